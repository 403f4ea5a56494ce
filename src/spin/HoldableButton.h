#pragma once

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <functional>
#include <optional>

#include "platform/Behaviour.h"
#include "platform/Color.h"

// A button that repeats while it is held: every frame it is held it reports how long, at
// most once every `minTimeBetweenEvents` seconds of real time. The view forwards its
// pointer events and binds the two colours.
class HoldableButton : public Behaviour {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the screens that use it")
    Q_PROPERTY(bool pressed READ IsPressed NOTIFY pressedChanged)
    Q_PROPERTY(bool isButtonEnabled READ IsButtonEnabled WRITE EnableButton NOTIFY enabledChanged)
    Q_PROPERTY(QColor buttonColor READ ButtonColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor iconColor READ IconColor NOTIFY colorsChanged)
public:
    using PressedAction = std::function<void(float secondsHeld)>;

    static constexpr float DEFAULT_SPEED = 0.1f;
    static constexpr std::uint8_t ENABLED_BUTTON_ALPHA = 0x2D;
    static constexpr std::uint8_t DISABLED_BUTTON_ALPHA = 0x14;
    static constexpr std::uint8_t ENABLED_ICON_ALPHA = 0xFF;
    static constexpr std::uint8_t DISABLED_ICON_ALPHA = 0x28;

    explicit HoldableButton(QObject* parent = nullptr);

    void InitializeHoldableButton(PressedAction onPressed, float minTimeBetweenEvents);
    // A disabled button shows faded and stops a press that is going on.
    Q_INVOKABLE void EnableButton(bool enable);

    // Pointer events from the view. Enter means a pointer that is already down slides onto
    // the button (a hovering mouse is no press).
    Q_INVOKABLE void OnPointerDown();
    Q_INVOKABLE void OnPointerEnter();
    Q_INVOKABLE void OnPointerUp();
    Q_INVOKABLE void OnPointerExit();

    bool IsPressed() const { return pressed; }
    bool IsButtonEnabled() const { return isButtonEnabled; }
    float MinTimeBetweenEvents() const { return minTimeBetweenEvents; }
    void SetMinTimeBetweenEvents(float seconds) { minTimeBetweenEvents = seconds; }
    double LastPressed() const { return lastPressed; }
    double LastFiredEvent() const { return lastFiredEvent; }
    const PressedAction& OnPressed() const { return onPressed; }
    void SetOnPressed(PressedAction action) { onPressed = std::move(action); }

    // The button's background and icon; a button may have neither.
    void SetImageButton(std::optional<Color> colour);
    void SetImageIconButton(std::optional<Color> colour);
    std::optional<Color> ImageButton() const { return imageButton; }
    std::optional<Color> ImageIconButton() const { return imageIconButton; }
    QColor ButtonColor() const;
    QColor IconColor() const;

signals:
    void pressedChanged();
    void enabledChanged();
    void colorsChanged();

protected:
    void Update() override;
    static double Now();

private:
    void Press();
    void Release();

    bool pressed = false;
    double lastPressed = 0.0;
    double lastFiredEvent = 0.0;
    PressedAction onPressed;
    bool isButtonEnabled = true;
    std::optional<Color> imageButton;
    std::optional<Color> imageIconButton;
    float minTimeBetweenEvents = DEFAULT_SPEED;
};
