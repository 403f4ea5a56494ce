#pragma once

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QPointer>

#include "core/InterfaceScene.h"
#include "editing/OverlayChooseColour.h"
#include "platform/Color.h"
#include "text/LanguageGroupController.h"

// The settings screen: the app's language, the spin speed, whether the start screen shows at
// start, and the background colour. Every choice is stored at once; there is nothing to
// confirm for the screen as a whole.
class InterfaceSettings : public InterfaceScene {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the scene manager")
    Q_PROPERTY(LanguageGroupController* languageGroupController READ LanguageGroup CONSTANT)
    Q_PROPERTY(int sliderSpeed READ SliderSpeed WRITE SetSliderSpeed NOTIFY sliderSpeedChanged)
    Q_PROPERTY(bool toggleStartScreen READ ToggleStartScreen WRITE SetToggleStartScreen NOTIFY
                   toggleStartScreenChanged)
    Q_PROPERTY(QColor backgroundColor READ BackgroundQColor NOTIFY backgroundColorChanged)
    // Reading results aloud; the switch shows only where something can read them.
    Q_PROPERTY(bool voiceVisible READ VoiceVisible NOTIFY voiceVisibleChanged)
    Q_PROPERTY(bool toggleVoice READ ToggleVoice WRITE SetToggleVoice NOTIFY toggleVoiceChanged)
    Q_PROPERTY(bool aboutVisible READ AboutVisible CONSTANT)
public:
    // The slider's two ends.
    static constexpr int SPEED_NORMAL = 0;
    static constexpr int SPEED_FAST = 1;

    explicit InterfaceSettings(QObject* parent = nullptr);
    ~InterfaceSettings() override;

    Q_INVOKABLE void ClickBack();
    Q_INVOKABLE void ClickAbout();
    Q_INVOKABLE void ClickShowPalette();
    Q_INVOKABLE void OnClickLabelShowStartup();
    Q_INVOKABLE void OnClickLabelVoice();
    void OnChangeShowStartup(bool show);
    void OnSliderSpinSpeed();
    void OnChangeLanguage();
    void OnSceneBack() override { ClickBack(); }

    LanguageGroupController* LanguageGroup() const { return languageGroupController; }
    int SliderSpeed() const { return sliderSpeed; }
    // The slider moved: the spin speed follows.
    void SetSliderSpeed(int value);
    bool ToggleStartScreen() const { return toggleStartScreen; }
    // The switch changed: the setting follows.
    void SetToggleStartScreen(bool value);
    bool VoiceVisible() const { return voiceVisible; }
    bool ToggleVoice() const { return toggleVoice; }
    // The switch changed: the setting follows.
    void SetToggleVoice(bool value);
    Color CameraBackgroundColor() const { return cameraBackgroundColor; }
    QColor BackgroundQColor() const;
    // The information screens may not be part of the build; without them there is no About.
    bool AboutVisible() const;
    OverlayChooseColour* ColourChooser() const { return overlayChooseAppBackgroundColorController; }

signals:
    void sliderSpeedChanged();
    void toggleStartScreenChanged();
    void backgroundColorChanged();
    void voiceVisibleChanged();
    void toggleVoiceChanged();

protected:
    void Start() override;

private:
    void PaintBackground(const Color& colour);
    void UpdateVoiceVisible();
    void OnBackgroundColorChosen(const Color& colour);

    LanguageGroupController* languageGroupController;
    QPointer<OverlayChooseColour> overlayChooseAppBackgroundColorController;
    // The dimming layer the chooser shows while it is open.
    QObject* overlayBackground;
    int sliderSpeed = SPEED_NORMAL;
    bool toggleStartScreen = true;
    bool voiceVisible = false;
    bool toggleVoice = false;
    Color cameraBackgroundColor;
};
