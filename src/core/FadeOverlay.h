#pragma once

#include <functional>

#include "core/PelmoraAnimationController.h"
#include "platform/Behaviour.h"

// A full-screen overlay in the background colour that fades in (covering the screen before a
// scene change) or out (uncovering the new screen), then reports the end of its animation.
class FadeOverlay : public Behaviour {
    Q_OBJECT
    Q_PROPERTY(float opacity READ Opacity NOTIFY opacityChanged)
public:
    enum class Direction { Cover, Uncover };
    // Made for each use from a template: the app's fade templates are such factories.
    using Template = std::function<FadeOverlay*(QObject* canvas)>;

    FadeOverlay(Direction direction, float durationSeconds, QObject* canvas);

    static Template MakeTemplate(Direction direction, float durationSeconds);

    float Opacity() const { return opacity; }
    bool IsFinished() const { return finished; }
    PelmoraAnimationController& Animation() { return animation; }

signals:
    void opacityChanged();

protected:
    void Update() override;

private:
    Direction direction;
    float duration;
    float elapsed = 0.0f;
    float opacity;
    bool finished = false;
    PelmoraAnimationController animation;
};
