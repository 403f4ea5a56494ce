#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

#include "platform/FrameLoop.h"

class Behaviour;

// Scenes by name: a controller factory and the QML view that shows the controller.
// Loading replaces the current screen at the end of the frame in which it was asked for.
// Works without any QML engine; the app's scene host binds `view` and `controller`.
class SceneManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* controller READ CurrentControllerObject NOTIFY sceneChanged)
    Q_PROPERTY(QUrl view READ CurrentView NOTIFY sceneChanged)
    Q_PROPERTY(QString activeSceneName READ ActiveSceneName NOTIFY sceneChanged)
public:
    using Factory = std::function<Behaviour*()>;

    explicit SceneManager(FrameLoop& loop, QObject* parent = nullptr);
    ~SceneManager() override;

    // The scene manager of this process: the first one created, until it is destroyed.
    static SceneManager* Instance();

    void Register(const QString& name, Factory factory, const QUrl& view = QUrl());
    bool IsRegistered(const QString& name) const;

    // Asks for the scene; it replaces the current one at the end of this frame (or of the
    // next frame when asked outside a frame). A later request in the same frame wins.
    // An unregistered name logs an error and changes nothing.
    bool LoadScene(const QString& name);
    // Replaces the current scene at once; for the first scene of a run and for tests.
    bool LoadSceneNow(const QString& name);

    QString ActiveSceneName() const { return activeName; }
    QString PendingSceneName() const { return pendingName; }
    Behaviour* CurrentController() const;
    QObject* CurrentControllerObject() const;
    QUrl CurrentView() const { return activeView; }

signals:
    // Before the old controller is destroyed: views let go of it here.
    void sceneAboutToChange(const QString& from, const QString& to);
    void sceneChanged();

private:
    struct Scene {
        Factory factory;
        QUrl view;
    };
    void ApplyPending();

    FrameLoop& loop;
    QHash<QString, Scene> scenes;
    QPointer<Behaviour> current;
    QString activeName;
    QUrl activeView;
    QString pendingName;
    FrameLoop::Subscription screenStep;
    FrameLoop::Subscription endOfFrame;
};
