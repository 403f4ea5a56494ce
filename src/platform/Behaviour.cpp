#include "platform/Behaviour.h"

#include <QPointer>
#include <vector>

#include "platform/FrameLoop.h"

Behaviour::Behaviour(QObject* parent) : QObject(parent) {}

Behaviour::~Behaviour() {
    // Before QObject deletes the children, so a routine's locals still find them.
    StopAllRoutines();
}

void Behaviour::RunFrame() {
    if (!enabled || destroyPending) {
        return;
    }
    // Start or Update may end this object (a scene load, a parent destroyed).
    QPointer<Behaviour> self(this);
    // Children added by this frame's steps run from the next frame.
    std::vector<QPointer<Behaviour>> behaviours;
    for (QObject* child : children()) {
        if (auto* behaviour = qobject_cast<Behaviour*>(child)) {
            behaviours.emplace_back(behaviour);
        }
    }
    if (!started) {
        started = true;
        Start();
        if (!self) {
            return;
        }
    }
    Update();
    if (!self) {
        return;
    }
    for (const QPointer<Behaviour>& behaviour : behaviours) {
        if (!self) {
            return;
        }
        if (behaviour && behaviour->parent() == this) {
            behaviour->RunFrame();
        }
    }
}

void Behaviour::DestroyLater() {
    if (destroyPending) {
        return;
    }
    destroyPending = true;
    if (FrameLoop* loop = FrameLoop::Instance()) {
        loop->DestroyAtEndOfFrame(this);
    } else {
        deleteLater();
    }
}
