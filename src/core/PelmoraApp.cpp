/*
 * Holds the state that outlives single screens: the stored settings, the language list, the start
 * cover and the current scene transition. Start loads the settings once, in a fixed order, and the
 * setters write each change straight back to the preference store. A scene change goes from
 * LoadAppScene, through a fade-out if one applies, to FinalLoadScene; the new screen then calls
 * OnSceneStarted, which may fade it in and ends the transition. Both fades are reported through
 * FadeOpacity.
 */
#include "core/PelmoraApp.h"


#include "audio/PelmoraAudioManager.h"
#include "core/AppAddresses.h"
#include "core/AppFeatures.h"
#include "core/InterfaceScene.h"
#include "files/FileOpenHelper.h"
#include "device/PelmoraToolsPlugin.h"
#include "platform/DeviceServices.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/SceneManager.h"
#include "platform/Screen.h"
#include "spin/ClickCorrector.h"
#include "text/PelmoraLanguageTools.h"
#include "tools/PelmoraTools.h"

namespace {

// Set by the first controller constructed and cleared by its destructor; it doesn't own the
// object.
PelmoraApp* appInstance = nullptr;

QList<PelmoraApp::LanguagePair>& AvailableLanguages() {
    static QList<PelmoraApp::LanguagePair> languages;
    return languages;
}

QString& VersionOverride() {
    static QString versionOverride;
    return versionOverride;
}

// Without a store the read helpers return their defaults and the write helpers drop the value, so
// the settings still work in memory for this run.
PreferenceStore* Store() {
    PreferenceStore* store = PreferenceStore::Instance();
    if (!store) {
        qCWarning(lcApp) << "no preference store; settings are not kept";
    }
    return store;
}

QString ReadString(const QString& key, const QString& defaultValue) {
    PreferenceStore* store = Store();
    return store ? store->GetString(key, defaultValue) : defaultValue;
}

int ReadInt(const QString& key, int defaultValue) {
    PreferenceStore* store = Store();
    return store ? store->GetInt(key, defaultValue) : defaultValue;
}

void WriteString(const QString& key, const QString& value) {
    if (PreferenceStore* store = Store()) {
        store->SetString(key, value);
    }
}

void WriteInt(const QString& key, int value) {
    if (PreferenceStore* store = Store()) {
        store->SetInt(key, value);
    }
}

}  // namespace

PelmoraApp::PelmoraApp(QObject* parent) : Behaviour(parent) {
    if (appInstance) {
        // A scene that carries its own controller was loaded again: keep the first one.
        duplicate = true;
        // The object lives on for a while after this call, which is why Start and Update check the
        // duplicate flag.
        DestroyLater();
        return;
    }
    AddLineToLog(QStringLiteral("PelmoraApp: creation"));
    appInstance = this;
}

void PelmoraApp::SetStartCover(StartCoverController* cover) {
    startCover = cover;
    if (startCover) {
        startCover->Show();
    }
}

void PelmoraApp::ManageStartCover(std::function<void(StartCoverController*)> callback) {
    // Only the first call of a run can hand the callback to the cover, and without a cover the
    // callback is dropped. Later calls ignore their callback and just hide whatever cover is left.
    if (firstTimeStartCover) {
        if (startCover) {
            startCover->InitializeCallback(std::move(callback));
        }
        firstTimeStartCover = false;
        return;
    }
    HideStartCover();
}

void PelmoraApp::HideStartCover() {
    if (startCover) {
        startCover->Hide();
    }
}

PelmoraApp::~PelmoraApp() {
    // A duplicate being destroyed must not clear the pointer to the first controller.
    if (appInstance == this) {
        appInstance = nullptr;
    }
}

PelmoraApp* PelmoraApp::Instance() { return appInstance; }

QString PelmoraApp::CurrentVersion() {
    const QString& versionOverride = VersionOverride();
    // An empty override means the version built in, so passing an empty string to
    // SetCurrentVersionForTesting undoes an earlier override.
    return versionOverride.isEmpty() ? QStringLiteral(DRUMVOLTA_VERSION) : versionOverride;
}

void PelmoraApp::SetCurrentVersionForTesting(const QString& version) {
    VersionOverride() = version;
}

void PelmoraApp::Start() {
    if (duplicate || initialized) {
        return;
    }
    AddLineToLog(QStringLiteral("PelmoraApp: start"));

    // 1-2. Notice an update, then remember the version now running.
    const QString oldVersion = ReadString(ROUTE_MISC_VERSION, QString());
    const QString current = CurrentVersion();
    // An empty old version means none was stored yet, as on a first run, and doesn't count as an
    // update. The comparison has to precede SetVersion, which overwrites the stored value.
    if (!oldVersion.isEmpty() && oldVersion != current) {
        OnUpdateDetected(oldVersion, current);
    }
    SetVersion(current);

    // 3. Over the consent service installed now (the build's own unless a test put another).
    umpManager = std::make_unique<UmpManager>();

    // 4-5. Languages: the app's list, then the current one (written back at once).
    std::unique_ptr<AppFeatures> features = PelmoraTools::CreateSpecificAppFeatures();
    // The list must be filled before the current language is worked out, because the choice
    // between the Chinese variants looks into it. Without features the list is empty.
    InitializeLanguages(features ? features->GetAvailableLanguages() : QList<PelmoraLanguage>());
    SetLanguage(GetCurrentLanguageFromSettings());

    // 6. App-wide settings.
    soundEnabled = ReadString(ROUTE_SETTINGS_SOUND, YES) == YES;
    // A missing key reads as 0, so the first run stores 1 further down.
    numAppStarts = ReadInt(ROUTE_MISC_NUM_APP_STARTS, 0);
    showAskFeedback = ReadString(ROUTE_MISC_SHOW_ASK_FEEDBACK, YES) == YES;
    numExternalAddedSounds = ReadInt(ROUTE_MISC_NUM_EXTERNAL_ADDED_SOUNDS, 0);

    // 7.
    SetAndroidTopBarColor();

    // 8-9.
    lastScreenWidth = Screen::Width();
    SetNumAppStarts(numAppStarts + 1);

    // 10.
    if (FileOpenHelper* files = FileOpenHelper::Instance()) {
        files->DeleteCacheFile();
    }
    // 11. The audio manager initialises its audio and registers the user's gallery here.
    if (PelmoraAudioManager* audio = PelmoraAudioManager::Instance()) {
        audio->InitializeAudio();
        audio->RegisterSoundsFromExternalGallery();
    }

    // 12-14.
    FirstTimeSpecificInitialization();
    // Fetched once and kept; ShouldFade goes through this copy at each scene change.
    fadeSceneTransitions = GetFadeSceneTransitions();
    initialized = true;
    // The loading above set the field directly, past SetSoundEnabled, so listeners are told here.
    emit soundEnabledChanged();
}

void PelmoraApp::Update() {
    if (duplicate) {
        return;
    }
    const float width = Screen::Width();
    // Only the width is compared; a change of height alone doesn't reach the screen.
    if (width != lastScreenWidth) {
        ResolutionChanged();
        lastScreenWidth = width;
    }
}

void PelmoraApp::ResolutionChanged() {
    if (currentInterfaceScene) {
        currentInterfaceScene->OnSceneResolutionChanged();
    }
}

void PelmoraApp::SetAndroidTopBarColor() {
    // The task switcher's entry colour is an Android feature; a desktop window manager has
    // no such colour, so on this desktop there is nothing to do.
}

// ---- settings ----

void PelmoraApp::SetLanguage(PelmoraLanguage value) {
    // The code is stored even when the language stays the same, which is how Start writes back the
    // one it found; the signal is sent only on a real change.
    const bool changed = language != value;
    language = value;
    StoreLanguageCode(PelmoraLanguageTools::LanguageToString(value, QStringLiteral("en")));
    if (changed) {
        emit languageChanged();
    }
}

void PelmoraApp::StoreLanguageCode(const QString& code) {
    WriteString(ROUTE_SETTINGS_LANGUAGE, code);
}

void PelmoraApp::SetSoundEnabled(bool value) {
    const bool changed = soundEnabled != value;
    soundEnabled = value;
    // Stored as text; Start takes exactly YES as on, a missing key as YES and any other value as
    // off.
    WriteString(ROUTE_SETTINGS_SOUND, value ? YES : NO);
    if (changed) {
        emit soundEnabledChanged();
    }
}

void PelmoraApp::SetShowAskFeedback(bool value) {
    showAskFeedback = value;
    WriteString(ROUTE_MISC_SHOW_ASK_FEEDBACK, value ? YES : NO);
}

void PelmoraApp::SetNumAppStarts(int value) {
    numAppStarts = value;
    WriteInt(ROUTE_MISC_NUM_APP_STARTS, value);
}

void PelmoraApp::SetNumExternalAddedSounds(int value) {
    numExternalAddedSounds = value;
    WriteInt(ROUTE_MISC_NUM_EXTERNAL_ADDED_SOUNDS, value);
}

void PelmoraApp::SetVersion(const QString& value) {
    version = value;
    WriteString(ROUTE_MISC_VERSION, value);
}

// ---- languages ----

PelmoraLanguage PelmoraApp::GetCurrentLanguageFromSettings() {
    using L = PelmoraLanguage;
    PreferenceStore* store = Store();
    // A stored language wins over the system's. As the result is stored below, the system is asked
    // only while the key is missing.
    if (store && store->HasKey(ROUTE_SETTINGS_LANGUAGE)) {
        return PelmoraLanguageTools::StringToLanguage(store->GetString(ROUTE_SETTINGS_LANGUAGE),
                                                      L::English);
    }

    DeviceServices* services = DeviceServices::Instance();
    // Three sources in turn: the system locale, then the device plugin if that gives Unknown, then
    // English.
    L result = services ? PelmoraLanguageTools::Convert(services->SystemLocale()) : L::Unknown;
    if (result == L::Unknown) {
        result = PelmoraToolsPlugin::GetExtendedSystemLanguage();
    }
    if (result == L::Unknown) {
        result = L::English;
    }

    // Swaps one Chinese script for the other when only the other is offered. For example,
    // Traditional becomes Simplified if just Simplified is listed; with neither listed it stays as
    // it is.
    if (result == L::TraditionalChinese && !IsLanguageSupported(L::TraditionalChinese)) {
        if (IsLanguageSupported(L::SimplifiedChinese)) {
            result = L::SimplifiedChinese;
        }
    } else if (result == L::SimplifiedChinese && !IsLanguageSupported(L::SimplifiedChinese) &&
               IsLanguageSupported(L::TraditionalChinese)) {
        result = L::TraditionalChinese;
    }

    const QString code = PelmoraLanguageTools::LanguageToString(result, QStringLiteral("en"));
    StoreLanguageCode(code);
    // Converted back from the code just stored, so this run uses the same language that the next
    // one will read.
    return PelmoraLanguageTools::StringToLanguage(code, L::English);
}

void PelmoraApp::InitializeLanguages(const QList<PelmoraLanguage>& languages) {
    QList<LanguagePair>& pairs = AvailableLanguages();
    // The list is static and outlives the controller; without this, a second controller in the
    // same process would add its languages to the old ones.
    pairs.clear();
    for (PelmoraLanguage language : languages) {
        pairs.append({PelmoraLanguageTools::LanguageToString(language, QStringLiteral("en")),
                      language});
    }
}

const QList<PelmoraApp::LanguagePair>& PelmoraApp::GetAvailableLanguages() {
    return AvailableLanguages();
}

QList<PelmoraLanguage> PelmoraApp::GetAvailableLanguageCodes() {
    QList<PelmoraLanguage> languages;
    for (const LanguagePair& pair : AvailableLanguages()) {
        languages.append(pair.second);
    }
    return languages;
}

bool PelmoraApp::IsLanguageSupported(PelmoraLanguage language) {
    for (const LanguagePair& pair : AvailableLanguages()) {
        if (pair.second == language) {
            return true;
        }
    }
    return false;
}

// ---- links and scenes of the shared screens ----

void PelmoraApp::LoadFeedbackScene() { LoadAppScene(FEEDBACK_SCENE_NAME); }

void PelmoraApp::LoadKnowOurAppsScene(const QString& sceneToReturn) {
    sceneToReturnFromApps = sceneToReturn;
    LoadAppScene(APPS_SCENE_NAME);
}

QString PelmoraApp::GetAppShareLink() const {
    return AppAddresses::StorePage(GetAndroidPackageName());
}

QString PelmoraApp::GetAppRateLink() const {
    // A desktop build is not in the phone store: its users rate it on its project page.
    return AppAddresses::ProjectPage(GetAppUrlPart());
}

QString PelmoraApp::GetPrivacyPolicyUrl() const {
    return AppAddresses::PrivacyPolicy(GetAppUrlPart());
}

// ---- debug log ----

void PelmoraApp::AddLineToLog(const QString& message) { debugLogLines.append(message); }

QString PelmoraApp::GetLogContents() const { return debugLogLines.join(QStringLiteral("\r\n")); }

// ---- scene changes ----

void PelmoraApp::LoadAppScene(const QString& sceneName) {
    PelmoraApp* app = appInstance;
    if (!app) {
        // Before the controller exists there is no transition to keep track of.
        if (SceneManager* scenes = SceneManager::Instance()) {
            scenes->LoadScene(sceneName);
        }
        return;
    }
    SceneManager* scenes = SceneManager::Instance();
    const QString from = scenes ? scenes->ActiveSceneName() : QString();
    // Made before ShouldFade is asked, which matches against it, and kept until OnSceneStarted so
    // that the fade-in is judged by the same pair of scenes.
    app->currentSceneTransition = std::make_unique<SceneTransition>(from, sceneName);
    // A fade-out also needs a current screen, whose canvas holds the overlay, and a template to
    // make it from. If either is missing, the scene loads at once.
    if (app->ShouldFade() && app->currentInterfaceScene && app->fadeOutTemplate) {
        app->StartFadeOut(sceneName);
    } else {
        app->FinalLoadScene(sceneName);
    }
}

bool PelmoraApp::ShouldFade() const {
    // When the app fades everywhere, the list of transitions isn't consulted.
    if (ShouldFadeInAllSceneTransitions()) {
        return true;
    }
    for (const SceneTransition& transition : fadeSceneTransitions) {
        if (transition.Matches(currentSceneTransition.get())) {
            return true;
        }
    }
    return false;
}

void PelmoraApp::StartFadeOut(const QString& sceneName) {
    fadingOut = true;
    // The overlay belongs to the old screen's canvas and goes away with that screen.
    FadeOverlay* overlay = fadeOutTemplate(currentInterfaceScene->GetMainCanvas());
    WatchOverlay(overlay);
    // Runs when the overlay finishes, long after this method has returned, so the scene name is
    // captured by value.
    overlay->Animation().InitializeAnimation([this, sceneName](QObject*) {
        fadingOut = false;
        FinalLoadScene(sceneName);
    });
}

void PelmoraApp::FinalLoadScene(const QString& sceneName) {
    // The hook runs after any fade-out and just before the load.
    OnBeforeLoadScene(sceneName);
    if (SceneManager* scenes = SceneManager::Instance()) {
        scenes->LoadScene(sceneName);
    } else {
        qCWarning(lcApp) << "no scene manager to load" << sceneName;
    }
}

void PelmoraApp::OnSceneStarted(InterfaceScene* sceneInterface) {
    currentInterfaceScene = sceneInterface;
    // Has to be decided before the transition is reset below, since ShouldFade compares against
    // it.
    if (fadeInTemplate && currentInterfaceScene && ShouldFade()) {
        fadingIn = true;
        FadeOverlay* overlay = fadeInTemplate(currentInterfaceScene->GetMainCanvas());
        WatchOverlay(overlay);
        overlay->Animation().InitializeAnimation([this](QObject* finished) {
            fadingIn = false;
            if (auto* fade = qobject_cast<FadeOverlay*>(finished)) {
                // Deletion is deferred because this callback runs from inside the overlay's own
                // Update. The fade-out needs no such step, as its overlay goes with the old
                // screen.
                fade->DestroyLater();
            }
        });
    }
    currentSceneTransition.reset();
    if (ClickCorrector* clickCorrector = ClickCorrector::Instance()) {
        clickCorrector->Initialize();
    }
}

void PelmoraApp::SetFadeTemplates(FadeOverlay::Template fadeIn, FadeOverlay::Template fadeOut) {
    fadeInTemplate = std::move(fadeIn);
    fadeOutTemplate = std::move(fadeOut);
}

void PelmoraApp::WatchOverlay(FadeOverlay* overlay) {
    activeOverlay = overlay;
    // Both signals lead to a fresh reading of FadeOpacity: one as the overlay fades, the other
    // when it is gone and the value falls to 0.
    connect(overlay, &FadeOverlay::opacityChanged, this, &PelmoraApp::fadeOpacityChanged);
    connect(overlay, &QObject::destroyed, this, &PelmoraApp::fadeOpacityChanged);
    // A new overlay sends no signal for its starting opacity, so an uncovering one, which starts
    // at 1, would otherwise go unnoticed until its first step.
    emit fadeOpacityChanged();
}

float PelmoraApp::FadeOpacity() const {
    // An overlay waiting to be deleted counts as gone, so the value is 0 from the moment
    // DestroyLater is called.
    return activeOverlay && !activeOverlay->IsDestroyPending() ? activeOverlay->Opacity() : 0.0f;
}
