#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;

// Keeps one running app per user: a second launch hands its file to the running one over a
// local socket and then exits.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    using Receiver = std::function<void(const QString& path)>;

    explicit SingleInstance(QString serverName, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when another instance took `path` (possibly empty); this one should exit.
    bool HandOverToRunningInstance(const QString& path, int timeoutMs = 1000);
    // Becomes the running instance: later launches' paths reach `receiver`.
    bool Listen(Receiver receiver);

    // The socket name for the app and this user's data folder.
    static QString ServerNameFor(const QString& dataFolder);

private:
    QString serverName;
    QLocalServer* server = nullptr;
    Receiver receiver;
};
