/*
 * Keeps the app-wide settings and leads cage files opened from outside to the import screen.
 * FirstTimeSpecificInitialization reads the settings from the preference store, readies the cages
 * and registers OnOpenWithUrl; later the setters change the field and, when there is a store, the
 * stored value. An opened file becomes cagePathToImport and loads the import scene, or waits in
 * pendingImports until StartNextImport takes it. Without a store, the settings last only as long
 * as this object.
 */
#include "core/DrumvoltaApp.h"

#include <QColor>

#include "cages/UserCage.h"
#include "cages/UserCageManager.h"
#include "core/DrumvoltaAppFeatures.h"
#include "files/FileOpenHelper.h"
#include "files/InterfaceImport.h"
#include "files/UserCageImporterExporter.h"
#include "core/Scenes.h"
#include "device/PelmoraToolsPlugin.h"
#include "platform/Files.h"
#include "platform/Fonts.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/SceneManager.h"
#include "platform/SpeechOutput.h"
#include "text/TextProvider.h"
#include "tools/PelmoraColorTools.h"

DrumvoltaApp::DrumvoltaApp(QObject* parent)
    : PelmoraApp(parent),
      backgroundColor(PelmoraColorTools::StringToColor(DEFAULT_BACKGROUND_COLOR)) {
    AppFeatures::RegisterSpecificAppFeatures([] { return std::make_unique<DrumvoltaAppFeatures>(); });
}

DrumvoltaApp* DrumvoltaApp::Instance() {
    // Null when there is no app or when it is not a DrumvoltaApp, so callers have to test it.
    return qobject_cast<DrumvoltaApp*>(PelmoraApp::Instance());
}

void DrumvoltaApp::FirstTimeSpecificInitialization() {
    PelmoraApp::FirstTimeSpecificInitialization();
    PreferenceStore* store = PreferenceStore::Instance();

    const QString background =
        store ? store->GetString(ROUTE_SETTINGS_BACKGROUND_COLOR, DEFAULT_BACKGROUND_COLOR)
              : DEFAULT_BACKGROUND_COLOR;
    bool ok = true;
    Color color = PelmoraColorTools::StringToColor(background, &ok);
    // A damaged stored colour (too short, or not hex) would paint every screen transparent
    // black; it counts as no colour stored.
    const bool valid = ok && background.size() >= 6;
    // A stored text of 4 characters, for example, fails the length test and gives the default
    // colour. The stored text itself is left as it is.
    backgroundColor = valid ? color : PelmoraColorTools::StringToColor(DEFAULT_BACKGROUND_COLOR);
    emit backgroundColorChanged();

    showStartScreen = !store || store->GetString(ROUTE_SETTINGS_SHOW_START_SCREEN, YES) == YES;

    // Unlike the other settings read here, a missing speed is written back as Normal, so the key
    // exists from the first start on.
    if (store && store->HasKey(ROUTE_SETTINGS_SPIN_SPEED)) {
        cageSpinSpeed = Tools::StringToSpinSpeed(store->GetString(ROUTE_SETTINGS_SPIN_SPEED));
    } else {
        if (store) {
            store->SetString(ROUTE_SETTINGS_SPIN_SPEED,
                             Tools::SpinSpeedToString(Tools::SpinSpeed::Normal));
        }
        cageSpinSpeed = Tools::SpinSpeed::Normal;
    }

    voiceEnabled = store && store->GetString(ROUTE_SETTINGS_VOICE, NO) == YES;
    emit voiceEnabledChanged();
    if (voiceEnabled) {
        if (SpeechOutput* speech = SpeechOutput::Instance()) {
            speech->Prepare();  // the first result need not wait for the engine to start
        }
    }

    PelmoraToolsPlugin::DisableDeathOnFileUriExposure();
    if (UserCageManager* cages = UserCageManager::Instance()) {
        cages->InitializeUserCageManager();
        // What an import killed half-way left behind, now that the stored cages are known.
        // Only then are the cages read: otherwise each is read when first needed.
        if (!Files::FilesIn(UserCageImporterExporter::StagingFolder()).isEmpty()) {
            QList<std::shared_ptr<UserCage>> stored;
            for (int i = 0; i < cages->GetNumCages(); ++i) {
                stored.append(cages->GetCage(i));
            }
            UserCageImporterExporter::CleanUpStagingFolder(stored);
        }
    }
    if (FileOpenHelper* files = FileOpenHelper::Instance()) {
        // The callback holds a bare this, so it must not be called once the app object is gone.
        files->SetOpenUrlCallback([this](const QString& url) { OnOpenWithUrl(url); });
    }
    cagePathToImport.clear();
}

void DrumvoltaApp::SetCageSpinSpeed(Tools::SpinSpeed value) {
    cageSpinSpeed = value;
    if (PreferenceStore* store = PreferenceStore::Instance()) {
        store->SetString(ROUTE_SETTINGS_SPIN_SPEED, Tools::SpinSpeedToString(value));
    }
}

void DrumvoltaApp::SetBackgroundColor(const Color& value) {
    backgroundColor = value;
    if (PreferenceStore* store = PreferenceStore::Instance()) {
        store->SetString(ROUTE_SETTINGS_BACKGROUND_COLOR, PelmoraColorTools::ColorToString(value));
    }
    emit backgroundColorChanged();
}

bool DrumvoltaApp::ShowStartScreen() const {
    PreferenceStore* store = PreferenceStore::Instance();
    // The store is asked each time; the field is only the fallback for running without one.
    return store ? store->GetString(ROUTE_SETTINGS_SHOW_START_SCREEN, YES) == YES : showStartScreen;
}

void DrumvoltaApp::SetShowStartScreen(bool value) {
    showStartScreen = value;
    if (PreferenceStore* store = PreferenceStore::Instance()) {
        store->SetString(ROUTE_SETTINGS_SHOW_START_SCREEN, value ? YES : NO);
    }
}

// The choice is stored and the speech engine prepared on each call, even when the value is
// unchanged; only the signal is kept for a real change.
void DrumvoltaApp::SetVoiceEnabled(bool value) {
    if (PreferenceStore* store = PreferenceStore::Instance()) {
        store->SetString(ROUTE_SETTINGS_VOICE, value ? YES : NO);
    }
    if (value) {
        if (SpeechOutput* speech = SpeechOutput::Instance()) {
            speech->Prepare();
        }
    }
    if (voiceEnabled != value) {
        voiceEnabled = value;
        emit voiceEnabledChanged();
    }
}

void DrumvoltaApp::OnOpenWithUrl(const QString& url) {
    if (url.isEmpty()) {
        return;
    }
    if (IsImportRunning()) {
        // Opening the screen again would abandon the import under way.
        pendingImports.append(url);
        qCInfo(lcApp) << "a cage file waits for the import under way:" << url;
        return;
    }
    // Set before the scene is requested, so that the path is there when the import screen comes
    // up.
    cagePathToImport = url;
    LoadAppScene(Scenes::IMPORT);
}

// A requested scene outranks the current one: if it is the import, a second file opened in the
// same frame already has to wait; if it is another, the import screen is about to go and does not
// count. With no request, an import runs while its screen is current and shows no results yet.
bool DrumvoltaApp::IsImportRunning() const {
    const SceneManager* scenes = SceneManager::Instance();
    if (!scenes) {
        return false;
    }
    // The latest request of a frame is the screen that comes next.
    if (!scenes->PendingSceneName().isEmpty()) {
        return scenes->PendingSceneName() == Scenes::IMPORT;
    }
    const auto* screen = qobject_cast<const InterfaceImport*>(scenes->CurrentController());
    return screen && !screen->ResultsVisible();
}

// Takes the oldest waiting file: with A and B queued, A is loaded and B stays. False means that
// nothing waited and no scene was requested, so the caller decides where to go.
bool DrumvoltaApp::StartNextImport() {
    if (pendingImports.isEmpty()) {
        return false;
    }
    cagePathToImport = pendingImports.takeFirst();
    LoadAppScene(Scenes::IMPORT);
    return true;
}

void DrumvoltaApp::GetShareInfo(const QString& result, QString& shareText, QString& appName) const {
    shareText = TextProvider::GetText(QStringLiteral("ShareApp")) + result + QStringLiteral(" \n") +
                GetAppShareLink();
    appName = TextProvider::GetText(QStringLiteral("AppName"));
}

QList<AboutBlock> DrumvoltaApp::GetAppAboutBlocks() const {
    QList<AboutBlock> extra;
    // The title font is embedded only when the build found it (scripts/setup fetches it).
    if (Fonts::IsAvailable(Fonts::TITLE_FAMILY)) {
        // Its licence file as the font comes with it: the Apache License with its notice.
        extra.append(AboutBlock(TextProvider::GetText(QStringLiteral("AboutContentLuckiestGuy")),
                                QStringLiteral("Luckiest Guy\n\n") +
                                    TextProvider::GetLicenseFileText(
                                        QStringLiteral("luckiest-guy.txt"))));
    }
    return TextProvider::GetAboutBlocks(TextProvider::GetText(QStringLiteral("AppName")),
                                        TextProvider::GetText(QStringLiteral("AboutThanks")),
                                        extra);
}

QColor DrumvoltaApp::BackgroundQColor() const {
    return QColor::fromRgbF(backgroundColor.r, backgroundColor.g, backgroundColor.b,
                            backgroundColor.a);
}
