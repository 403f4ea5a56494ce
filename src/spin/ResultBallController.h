#pragma once

#include <QtQml/qqmlregistration.h>

#include <QPointer>

#include "platform/Behaviour.h"

class InterfaceSpin;

// Sits on the animated result ball and receives the end of its animation, which needs no
// reaction: the result routine runs on its own clock.
class ResultBallController : public Behaviour {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The spin screen makes its result ball")
public:
    explicit ResultBallController(InterfaceSpin* owner = nullptr);

    Q_INVOKABLE void OnAnimationEnd() {}

private:
    QPointer<InterfaceSpin> interfaceSpin;
};
