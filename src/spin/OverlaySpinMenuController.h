#pragma once

#include <QtQml/qqmlregistration.h>

#include <QPointer>

#include "platform/Behaviour.h"
#include "platform/Color.h"

class InterfaceSpin;
class OverlayChooseColour;

// The spin screen's small menu: the sound switch, the cage colour (previewed on the drum
// while choosing), the results history and the way to the cage editor.
class OverlaySpinMenuController : public Behaviour {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The spin screen makes its menu")
    Q_PROPERTY(bool visible READ IsVisible NOTIFY visibleChanged)
    Q_PROPERTY(bool soundOnVisible READ SoundOnVisible NOTIFY soundChanged)
    Q_PROPERTY(bool soundOffVisible READ SoundOffVisible NOTIFY soundChanged)
    // The voice switch shows only where something can read the results aloud.
    Q_PROPERTY(bool voiceVisible READ VoiceVisible NOTIFY voiceChanged)
    Q_PROPERTY(bool voiceOn READ VoiceOn NOTIFY voiceChanged)
public:
    explicit OverlaySpinMenuController(InterfaceSpin* owner = nullptr);
    ~OverlaySpinMenuController() override;

    // Shows the menu and hides the screen's menu button.
    void InitializeMenu();
    void UpdateSound();
    Q_INVOKABLE void OnClickSound();
    void UpdateVoice();
    Q_INVOKABLE void OnClickVoice();
    Q_INVOKABLE void OnChangeCageColor();
    bool IsShowingCageColorOverlay() const;
    Q_INVOKABLE void OnShowResults();
    Q_INVOKABLE void OnEditCage();
    // The list of the spin screen's keys.
    Q_INVOKABLE void OnShowKeys();
    // The presenter view, full screen.
    Q_INVOKABLE void OnPresenterView();
    Q_INVOKABLE void OnClickBack();
    void Close();

    bool IsVisible() const { return visible; }
    bool SoundOnVisible() const { return soundOn; }
    bool SoundOffVisible() const { return soundOff; }
    bool VoiceVisible() const { return voiceVisible; }
    bool VoiceOn() const { return voiceOn; }
    OverlayChooseColour* ColourChooser() const;

signals:
    void visibleChanged();
    void soundChanged();
    void voiceChanged();

private:
    void OnColorChanged(const Color& colour);
    void OnColorSelected(const Color& colour);
    // Shows the screen's menu button again.
    void Restore();
    void SetVisible(bool value);

    QPointer<InterfaceSpin> interfaceSpin;
    QPointer<OverlayChooseColour> overlayChooseColour;
    bool visible = false;
    bool soundOn = false;
    bool soundOff = false;
    bool voiceVisible = false;
    bool voiceOn = false;
};
