/*
 * Turns pointer events into a press that Update repeats as calls of the action while it lasts.
 * Press and Release change the pressed flag, and Update measures the hold and the pause between
 * calls from the two times that Press sets. Disabling fades the colours and ends a running press.
 */
#include "spin/HoldableButton.h"

#include "platform/FrameLoop.h"
#include "tools/PelmoraColorTools.h"

namespace {

// The colour's own RGB with a new alpha, through its stored text form.
Color WithAlpha(const Color& colour, std::uint8_t alpha) {
    // The alpha is padded to two hex digits, so 5 is appended as "05" and the text keeps its
    // length.
    const QString text = PelmoraColorTools::ColorToString(colour) +
                         QStringLiteral("%1").arg(alpha, 2, 16, QLatin1Char('0')).toUpper();
    return ToColor(PelmoraColorTools::StringToColor32(text));
}

QColor ToQColor(const std::optional<Color>& colour) {
    if (!colour) {
        return QColor(Qt::transparent);
    }
    return QColor::fromRgbF(colour->r, colour->g, colour->b, colour->a);
}

}  // namespace

HoldableButton::HoldableButton(QObject* parent) : Behaviour(parent) {}

double HoldableButton::Now() {
    const FrameLoop* loop = FrameLoop::Instance();
    return loop ? loop->RealTimeSinceStartup() : 0.0;
}

void HoldableButton::InitializeHoldableButton(PressedAction action, float seconds) {
    onPressed = std::move(action);
    minTimeBetweenEvents = seconds;
}

void HoldableButton::EnableButton(bool enable) {
    const bool changed = isButtonEnabled != enable;
    isButtonEnabled = enable;
    // The alpha is applied even when the enabled state does not change, so a colour set since the
    // last call gets faded or restored too.
    if (imageButton) {
        imageButton =
            WithAlpha(*imageButton, enable ? ENABLED_BUTTON_ALPHA : DISABLED_BUTTON_ALPHA);
    }
    if (imageIconButton) {
        imageIconButton =
            WithAlpha(*imageIconButton, enable ? ENABLED_ICON_ALPHA : DISABLED_ICON_ALPHA);
    }
    emit colorsChanged();
    if (!enable) {
        Release();
    }
    if (changed) {
        emit enabledChanged();
    }
}

void HoldableButton::OnPointerDown() {
    Press();
}
void HoldableButton::OnPointerEnter() {
    Press();
}
void HoldableButton::OnPointerUp() {
    Release();
}
void HoldableButton::OnPointerExit() {
    Release();
}

void HoldableButton::Press() {
    if (!isButtonEnabled) {
        return;
    }
    // A down followed by an enter restarts the hold time, but pressedChanged is emitted only for
    // the first.
    lastFiredEvent = 0.0;
    lastPressed = Now();
    if (!pressed) {
        pressed = true;
        emit pressedChanged();
    }
}

void HoldableButton::Release() {
    if (pressed) {
        pressed = false;
        emit pressedChanged();
    }
}

void HoldableButton::Update() {
    if (!pressed || !isButtonEnabled) {
        return;
    }
    const double now = Now();
    // 0 means "not fired since the press", so the first frame fires even at start-up.
    if (lastFiredEvent == 0.0 || now - lastFiredEvent > minTimeBetweenEvents) {
        lastFiredEvent = now;
        if (onPressed) {
            onPressed(float(now - lastPressed));
        }
    }
}

void HoldableButton::SetImageButton(std::optional<Color> colour) {
    imageButton = colour;
    emit colorsChanged();
}

void HoldableButton::SetImageIconButton(std::optional<Color> colour) {
    imageIconButton = colour;
    emit colorsChanged();
}

QColor HoldableButton::ButtonColor() const {
    return ToQColor(imageButton);
}
QColor HoldableButton::IconColor() const {
    return ToQColor(imageIconButton);
}
