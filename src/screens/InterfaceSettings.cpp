/*
 * Copies the app's stored settings into properties for the view and passes the user's changes
 * straight back. Start reads the stored values, and the setters compare, signal and store. Two
 * things arrive from outside the view: the availability of speech, through a signal, and the
 * chosen colour, through the chooser's callback. Leaving the screen first tells the language
 * group, then loads the next scene.
 */
#include "screens/InterfaceSettings.h"

#include "cages/Colors.h"
#include "cages/StockCageManager.h"
#include "core/DrumvoltaApp.h"
#include "core/Scenes.h"
#include "editing/OverlayChooseColour.h"
#include "platform/SceneManager.h"
#include "platform/SpeechOutput.h"
#include "text/PelmoraLanguageTools.h"
#include "text/TextProvider.h"
#include "tools/PelmoraColorTools.h"

InterfaceSettings::InterfaceSettings(QObject* parent)
    : InterfaceScene(parent),
      languageGroupController(new LanguageGroupController(this)),
      overlayBackground(new QObject(this)),
      cameraBackgroundColor(PelmoraColorTools::StringToColor(DrumvoltaApp::DEFAULT_BACKGROUND_COLOR)) {
    if (SpeechOutput* speech = SpeechOutput::Instance()) {
        connect(speech, &SpeechOutput::availableChanged, this,
                &InterfaceSettings::UpdateVoiceVisible);
    }
    // The signal reports later changes only, so the present state is read once here.
    UpdateVoiceVisible();
}

InterfaceSettings::~InterfaceSettings() = default;

void InterfaceSettings::Start() {
    InterfaceScene::Start();
    // This runs before the app is looked up, so the languages are listed even without one.
    languageGroupController->FillLanguageList([this] { OnChangeLanguage(); });
    DrumvoltaApp* app = DrumvoltaApp::Instance();
    if (app) {
        const int speed =
            app->CageSpinSpeed() == Tools::SpinSpeed::Fast ? SPEED_FAST : SPEED_NORMAL;
        if (sliderSpeed != speed) {
            sliderSpeed = speed;
            emit sliderSpeedChanged();
        }
        // Writes the speed just read back to the app: Fast stays Fast, and anything else becomes
        // Normal.
        OnSliderSpinSpeed();
        PaintBackground(app->BackgroundColor());
        // The member starts as true, so a stored true changes nothing here, while a stored false
        // is signalled and written back unchanged.
        SetToggleStartScreen(app->ShowStartScreen());
        // Set directly because SetToggleVoice refuses while no speech is available, and the stored
        // choice has to be loaded even then.
        if (toggleVoice != app->VoiceEnabled()) {
            toggleVoice = app->VoiceEnabled();
            emit toggleVoiceChanged();
        }
        app->OnSceneStarted(this);
    }
}

void InterfaceSettings::SetSliderSpeed(int value) {
    // Snaps the value to one of the two ends: 5 becomes 1 (fast) and -3 becomes 0 (normal).
    const int speed = value >= SPEED_FAST ? SPEED_FAST : SPEED_NORMAL;
    if (sliderSpeed != speed) {
        sliderSpeed = speed;
        emit sliderSpeedChanged();
    }
    OnSliderSpinSpeed();
}

void InterfaceSettings::OnSliderSpinSpeed() {
    if (DrumvoltaApp* app = DrumvoltaApp::Instance()) {
        app->SetCageSpinSpeed(sliderSpeed == SPEED_FAST ? Tools::SpinSpeed::Fast
                                                        : Tools::SpinSpeed::Normal);
    }
}

void InterfaceSettings::SetToggleStartScreen(bool value) {
    // Also ends the round trip when the view, told of a change, writes the same value back.
    if (toggleStartScreen == value) {
        return;
    }
    toggleStartScreen = value;
    emit toggleStartScreenChanged();
    OnChangeShowStartup(value);
}

void InterfaceSettings::OnChangeShowStartup(bool show) {
    if (DrumvoltaApp* app = DrumvoltaApp::Instance()) {
        app->SetShowStartScreen(show);
    }
}

void InterfaceSettings::OnClickLabelShowStartup() {
    SetToggleStartScreen(!toggleStartScreen);
}

void InterfaceSettings::UpdateVoiceVisible() {
    const bool available = SpeechOutput::IsInstanceAvailable();
    if (voiceVisible != available) {
        voiceVisible = available;
        emit voiceVisibleChanged();
    }
}

void InterfaceSettings::SetToggleVoice(bool value) {
    // While the switch is hidden the stored choice cannot change, neither through the property nor
    // through the label.
    if (toggleVoice == value || !voiceVisible) {
        return;
    }
    toggleVoice = value;
    emit toggleVoiceChanged();
    if (DrumvoltaApp* app = DrumvoltaApp::Instance()) {
        app->SetVoiceEnabled(value);
    }
}

void InterfaceSettings::OnClickLabelVoice() {
    SetToggleVoice(!toggleVoice);
}

void InterfaceSettings::OnChangeLanguage() {
    // The stock cages carry names and balls in the language.
    if (StockCageManager* stock = StockCageManager::Instance()) {
        stock->Initialize();
    }
}

void InterfaceSettings::ClickShowPalette() {
    // The QPointer becomes null once the chooser is destroyed. Until then a second click opens
    // nothing; afterwards the palette can open again.
    if (overlayChooseAppBackgroundColorController) {
        return;
    }
    const DrumvoltaApp* app = DrumvoltaApp::Instance();
    overlayChooseAppBackgroundColorController = new OverlayChooseColour(GetMainCanvas());
    overlayChooseAppBackgroundColorController->ShowColorChooser(
        false, Colors::GetAppBackgroundColors(), QString(),
        TextProvider::GetText(QStringLiteral("SettingsBackground")),
        app ? app->BackgroundColor() : cameraBackgroundColor,
        [this](const Color& colour) { OnBackgroundColorChosen(colour); }, {}, overlayBackground);
    // The search covers texts at any depth below this screen. They are copied one by one because a
    // list of TextProvider pointers does not convert to a list of QObject pointers.
    QList<QObject*> texts;
    for (TextProvider* text : findChildren<TextProvider*>()) {
        texts.append(text);
    }
    PelmoraLanguageTools::ReloadSceneTexts(texts);
}

void InterfaceSettings::OnBackgroundColorChosen(const Color& colour) {
    if (DrumvoltaApp* app = DrumvoltaApp::Instance()) {
        app->SetBackgroundColor(colour);
    }
    // Painted here even without an app, so the screen shows the choice although nothing stores it.
    PaintBackground(colour);
}

void InterfaceSettings::PaintBackground(const Color& colour) {
    cameraBackgroundColor = colour;
    emit backgroundColorChanged();
}

QColor InterfaceSettings::BackgroundQColor() const {
    const Color& c = cameraBackgroundColor;
    // fromRgbF takes parts from 0 to 1, so a red of 0.5 is about 128 on the scale to 255.
    return QColor::fromRgbF(c.r, c.g, c.b, c.a);
}

bool InterfaceSettings::AboutVisible() const {
    const SceneManager* scenes = SceneManager::Instance();
    return scenes && scenes->IsRegistered(Scenes::ABOUT);
}

void InterfaceSettings::ClickAbout() {
    // QML can call this whether or not the button shows, so the check is repeated before anything
    // is loaded.
    if (!AboutVisible()) {
        return;
    }
    languageGroupController->OnBeforeLoadScene();
    PelmoraApp::LoadAppScene(Scenes::ABOUT);
    if (DrumvoltaApp* app = DrumvoltaApp::Instance()) {
        app->SetSceneToReturn(Scenes::SETTINGS);
    }
}

void InterfaceSettings::ClickBack() {
    // While the chooser is alive the back key is its own.
    if (overlayChooseAppBackgroundColorController) {
        return;
    }
    languageGroupController->OnBeforeLoadScene();
    PelmoraApp::LoadAppScene(Scenes::START);
}
