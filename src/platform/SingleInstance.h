#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;

// One running app per data folder. The running app holds an exclusive lock on its folder for
// its whole life and listens on a local socket that only its own user can reach; a later
// launch for the same folder hands its file over on that socket and ends.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    using Receiver = std::function<void(const QString& path)>;

    enum class Claim {
        // This launch is the app for the folder: it holds the lock and, when it could make
        // its socket, receives later launches' paths.
        Running,
        // The app that holds the folder took the path; this launch should end.
        HandedOver,
        // The folder is held by a live process that does not take the path.
        NotAnswering,
        // The folder cannot be locked at all (a read-only medium, no such folder).
        Unlockable,
    };

    // `dataFolder` is the canonical absolute folder (Files::DataFolder()).
    explicit SingleInstance(QString dataFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the folder for this launch, or hands `path` (possibly empty) to the app that has
    // it. With `handOver` false a held folder is only reported. `receiver` gets the paths of
    // later launches, on this thread, once its event loop runs.
    Claim ClaimFolder(const QString& path, Receiver receiver, bool handOver = true);

    bool IsListening() const;
    QString SocketPath() const { return socketPath; }

    static QString LockFileName() { return QStringLiteral(".drumvolta.lock"); }
    // Where the sockets live: $XDG_RUNTIME_DIR, or a folder of this user's own (mode 0700)
    // under the temporary folder; empty when neither is safe to use.
    static QString SocketFolder();
    // The socket of the app for a data folder, in `socketFolder`.
    static QString SocketPathFor(const QString& dataFolder, const QString& socketFolder);

    // How long a launch waits for the running app to take its path.
    static constexpr int HAND_OVER_TIMEOUT_MS = 10000;
    void SetHandOverTimeoutMs(int value) { handOverTimeoutMs = value; }

private:
    enum class HandOverResult { Delivered, NoServer, Refused };

    HandOverResult HandOver(const QString& path);
    bool Listen();
    void Accept(QLocalSocket* socket);

    QString dataFolder;
    QString socketPath;
    QLockFile lock;
    QLocalServer* server = nullptr;
    Receiver receiver;
    int handOverTimeoutMs = HAND_OVER_TIMEOUT_MS;
};
