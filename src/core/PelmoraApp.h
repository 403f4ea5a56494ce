#pragma once

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

#include "core/FadeOverlay.h"
#include "core/SceneTransition.h"
#include "core/StartCoverController.h"
#include "screens/UmpManager.h"
#include "platform/Behaviour.h"
#include "text/AboutBlock.h"
#include "text/PelmoraLanguage.h"

class AppFeatures;
#include "core/InterfaceScene.h"

// The application controller: one long-lived object from the first scene until the app
// ends. It keeps the app-wide settings in the preference store, counts starts, notices
// updates, resolves the language and performs every change of scene.
class PelmoraApp : public Behaviour {
    Q_OBJECT
    Q_PROPERTY(bool soundEnabled READ SoundEnabled WRITE SetSoundEnabled NOTIFY soundEnabledChanged)
    Q_PROPERTY(int language READ LanguageValue NOTIFY languageChanged)
    Q_PROPERTY(float fadeOpacity READ FadeOpacity NOTIFY fadeOpacityChanged)
public:
    using LanguagePair = QPair<QString, PelmoraLanguage>;

    static inline const QString ROUTE_MISC = QStringLiteral("misc");
    static inline const QString ROUTE_SETTINGS = QStringLiteral("settings");
    static inline const QString ROUTE_SEPARATOR = QStringLiteral("/");
    static inline const QString YES = QStringLiteral("yes");
    static inline const QString NO = QStringLiteral("no");
    static inline const QString ROUTE_MISC_VERSION = QStringLiteral("misc/version");
    static inline const QString ROUTE_MISC_NUM_APP_STARTS = QStringLiteral("misc/numappstarts");
    static inline const QString ROUTE_MISC_SHOW_ASK_FEEDBACK = QStringLiteral("misc/showaskfeedback");
    static inline const QString ROUTE_MISC_NUM_EXTERNAL_ADDED_SOUNDS =
        QStringLiteral("misc/numexternaladdedsounds");
    static inline const QString ROUTE_SETTINGS_LANGUAGE = QStringLiteral("settings/language");
    static inline const QString ROUTE_SETTINGS_SOUND = QStringLiteral("settings/sound");
    static inline const QString START_SCENE_NAME = QStringLiteral("Start");
    static inline const QString GDPR_SCENE_NAME = QStringLiteral("Agreement");
    static inline const QString FEEDBACK_SCENE_NAME = QStringLiteral("Feedback");
    static inline const QString APPS_SCENE_NAME = QStringLiteral("Apps");
    static inline const QString ABOUT_SCENE_NAME = QStringLiteral("About");

    // The creation step: the first controller becomes Instance; a later one destroys itself.
    explicit PelmoraApp(QObject* parent = nullptr);
    ~PelmoraApp() override;

    static PelmoraApp* Instance();

    // The app's version string (the build's version unless a test sets another).
    static QString CurrentVersion();
    static void SetCurrentVersionForTesting(const QString& version);

    // The only way screens change scene; works before the controller exists too.
    static void LoadAppScene(const QString& sceneName);
    void OnSceneStarted(InterfaceScene* sceneInterface);

    // Settings, each written at once when set.
    PelmoraLanguage Language() const { return language; }
    void SetLanguage(PelmoraLanguage value);
    bool SoundEnabled() const { return soundEnabled; }
    void SetSoundEnabled(bool value);
    bool ShowAskFeedback() const { return showAskFeedback; }
    void SetShowAskFeedback(bool value);
    int NumAppStarts() const { return numAppStarts; }
    void SetNumAppStarts(int value);
    int NumExternalAddedSounds() const { return numExternalAddedSounds; }
    void SetNumExternalAddedSounds(int value);
    QString Version() const { return version; }
    void SetVersion(const QString& value);

    InterfaceScene* CurrentInterfaceScene() const { return currentInterfaceScene; }
    const SceneTransition* CurrentSceneTransition() const { return currentSceneTransition.get(); }
    QString SceneToReturnFromApps() const { return sceneToReturnFromApps; }
    void SetSceneToReturnFromApps(const QString& scene) { sceneToReturnFromApps = scene; }
    const QList<SceneTransition>& FadeSceneTransitions() const { return fadeSceneTransitions; }
    void SetFadeSceneTransitions(QList<SceneTransition> transitions) {
        fadeSceneTransitions = std::move(transitions);
    }

    // Languages.
    PelmoraLanguage GetCurrentLanguageFromSettings();
    static void StoreLanguageCode(const QString& code);
    static void InitializeLanguages(const QList<PelmoraLanguage>& languages);
    static const QList<LanguagePair>& GetAvailableLanguages();
    static QList<PelmoraLanguage> GetAvailableLanguageCodes();
    static bool IsLanguageSupported(PelmoraLanguage language);

    void LoadFeedbackScene();
    void LoadKnowOurAppsScene(const QString& sceneToReturn);
    QString GetAppShareLink() const;
    QString GetAppRateLink() const;
    QString GetPrivacyPolicyUrl() const;

    bool IsFading() const { return fadingIn || fadingOut; }
    bool IsFadingIn() const { return fadingIn; }
    bool IsFadingOut() const { return fadingOut; }
    bool IsInitialized() const { return initialized; }
    bool IsDuplicate() const { return duplicate; }

    // The start cover: shown when it is attached (the controller's creation shows it),
    // armed by the start screen's first visit, hidden on every later one.
    void SetStartCover(StartCoverController* cover);
    StartCoverController* StartCover() const { return startCover; }
    bool FirstTimeStartCover() const { return firstTimeStartCover; }
    void ManageStartCover(std::function<void(StartCoverController*)> callback);
    void HideStartCover();

    // The consent manager, made at the start; none before it.
    UmpManager* GetUmpManager() const { return umpManager.get(); }

    // The picture of the feedback screen: the name of one of the views' icons.
    QString ImageFeedback() const { return imageFeedback; }
    void SetImageFeedback(const QString& icon) { imageFeedback = icon; }

    void AddLineToLog(const QString& message);
    QString GetLogContents() const;

    // Overlay templates for the fades, set with the app; none means "no fade".
    void SetFadeTemplates(FadeOverlay::Template fadeIn, FadeOverlay::Template fadeOut);
    float FadeOpacity() const;
    int LanguageValue() const { return static_cast<int>(language); }

    // Hooks the concrete app answers.
    virtual QString GetSceneToReturnFromAbout() const = 0;
    // The app's own text for an id that the common table does not hold.
    virtual QString GetAppText(const QString& id) const = 0;
    // The text handed to the share sheet with a result, and the app's name for its title.
    virtual void GetShareInfo(const QString& result, QString& shareText, QString& appName) const = 0;
    virtual QList<AboutBlock> GetAppAboutBlocks() const = 0;
    virtual QString GetFeedbackInfo() const = 0;  // the id of the main description text
    virtual QString GetAppUrlPart() const = 0;
    virtual int GetCurrentPrivacyPolicyVersion() const = 0;
    virtual bool AllowExternalGallery() const { return false; }
    virtual void OnBeforeLoadScene(const QString& sceneName) { Q_UNUSED(sceneName); }
    virtual bool ShouldMakeVideoSimulations() const { return false; }
    virtual bool HasBackgroundMusic() const { return false; }
    virtual bool HasAmbientSounds() const { return false; }
    virtual void OnFeedbackClickBack() { LoadAppScene(START_SCENE_NAME); }
    virtual void OnUpdateDetected(const QString& oldVersion, const QString& newVersion) {
        Q_UNUSED(oldVersion);
        Q_UNUSED(newVersion);
    }
    virtual void FirstTimeSpecificInitialization() {}
    virtual void ResolutionChanged();
    virtual bool ShouldShowFeedbackHeart() const { return showAskFeedback && numAppStarts > 4; }
    virtual bool TargetIncludesChildren() const { return true; }
    virtual bool AppUsesBanner() const { return false; }
    virtual bool AllowPersonalizedAds() const { return false; }
    virtual bool ShouldShowBannerNow() const { return false; }
    virtual QString GetAdMobAppId() const { return QString(); }
    virtual void InitializeAds() {}
    // The entries of the apps screen: a text (QString) or one of the maker's apps
    // (AppInfo::AppId).
    virtual QVariantList GetAppList() const { return {}; }
    virtual QString GetIosAppId() const { return QString(); }
    virtual QString GetAndroidPackageName() const { return QString(); }
    virtual QString GetAppColor() const = 0;
    virtual QList<SceneTransition> GetFadeSceneTransitions() const { return {}; }
    virtual bool ShouldFadeInAllSceneTransitions() const { return false; }
    virtual bool IsDebugLogEnabled() const { return false; }

signals:
    void soundEnabledChanged();
    void languageChanged();
    void fadeOpacityChanged();

protected:
    void Start() override;
    void Update() override;

private:
    bool ShouldFade() const;
    void StartFadeOut(const QString& sceneName);
    void FinalLoadScene(const QString& sceneName);
    void SetAndroidTopBarColor();
    void WatchOverlay(FadeOverlay* overlay);

    bool showAskFeedback = true;
    PelmoraLanguage language = PelmoraLanguage::English;
    QString version;
    int numAppStarts = 0;
    int numExternalAddedSounds = 0;
    bool soundEnabled = true;
    float lastScreenWidth = 0.0f;
    bool initialized = false;
    bool duplicate = false;
    QStringList debugLogLines;
    QString sceneToReturnFromApps;
    QPointer<InterfaceScene> currentInterfaceScene;
    QPointer<StartCoverController> startCover;
    QString imageFeedback = QStringLiteral("heart");
    bool firstTimeStartCover = true;
    std::unique_ptr<UmpManager> umpManager;
    std::unique_ptr<SceneTransition> currentSceneTransition;
    QList<SceneTransition> fadeSceneTransitions;
    FadeOverlay::Template fadeInTemplate;
    FadeOverlay::Template fadeOutTemplate;
    bool fadingIn = false;
    bool fadingOut = false;
    QPointer<FadeOverlay> activeOverlay;
};
