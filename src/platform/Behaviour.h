#pragma once

#include <QObject>

#include "platform/Routine.h"

// A scripted object of the app: the frame loop gives it a start step before its first
// frame and an every-frame step after that. Behaviours that are QObject children of a
// Behaviour run right after their parent, in child order, and die with it, so everything a
// screen creates goes away with the screen. Destroying a behaviour ends its routines.
class Behaviour : public QObject, public RoutineHost {
    Q_OBJECT
public:
    explicit Behaviour(QObject* parent = nullptr);
    ~Behaviour() override;

    // Runs Start once (the first time), then Update, then the same for the child behaviours.
    // Does nothing while the behaviour is disabled.
    void RunFrame();

    bool HasStarted() const { return started; }
    bool IsEnabled() const { return enabled; }
    void SetEnabled(bool value) { enabled = value; }

    // Destroys the object after the current frame's work (the engine's "Destroy").
    void DestroyLater();
    bool IsDestroyPending() const { return destroyPending; }

protected:
    virtual void Start() {}
    virtual void Update() {}

private:
    bool started = false;
    bool enabled = true;
    bool destroyPending = false;
};
