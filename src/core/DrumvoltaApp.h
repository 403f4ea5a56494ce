#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include "core/PelmoraApp.h"
#include "platform/Color.h"
#include "text/AppTextProvider.h"
#include "tools/Tools.h"

// The cage app's controller: its three settings, the selection the screens share, and its
// answers to the base controller's hooks.
class DrumvoltaApp : public PelmoraApp {
    Q_OBJECT
    Q_PROPERTY(QColor backgroundColor READ BackgroundQColor NOTIFY backgroundColorChanged)
public:
    enum class FastCageType { LinesCage = 0, NumbersCage = 1 };

    static inline const QString DEFAULT_BACKGROUND_COLOR = QStringLiteral("009688");
    static inline const QString ROUTE_SETTINGS_BACKGROUND_COLOR =
        QStringLiteral("settings/backgroundcolor");
    static inline const QString ROUTE_SETTINGS_SHOW_START_SCREEN =
        QStringLiteral("settings/showstartscreen");
    static inline const QString ROUTE_SETTINGS_SPIN_SPEED = QStringLiteral("settings/spinspeed");
    static inline const QString ROUTE_SETTINGS_VOICE = QStringLiteral("settings/voice");

    explicit DrumvoltaApp(QObject* parent = nullptr);

    static DrumvoltaApp* Instance();

    int NumLoads() const { return numLoads; }
    void SetNumLoads(int value) { numLoads = value; }
    int NumSpins() const { return numSpins; }
    void SetNumSpins(int value) { numSpins = value; }
    int LastSelectedCageIndex() const { return lastSelectedCageIndex; }
    void SetLastSelectedCageIndex(int value) { lastSelectedCageIndex = value; }
    int LastSelectedBallIndex() const { return lastSelectedBallIndex; }
    void SetLastSelectedBallIndex(int value) { lastSelectedBallIndex = value; }
    QString SceneToReturn() const { return sceneToReturn; }
    void SetSceneToReturn(const QString& value) { sceneToReturn = value; }
    float ScrollWhenEditingCage() const { return scrollWhenEditingCage; }
    void SetScrollWhenEditingCage(float value) { scrollWhenEditingCage = value; }
    QString CagePathToImport() const { return cagePathToImport; }
    void SetCagePathToImport(const QString& value) { cagePathToImport = value; }
    FastCageType CurrentFastCageType() const { return currentFastCageType; }
    void SetCurrentFastCageType(FastCageType value) { currentFastCageType = value; }
    // The next spin screen opens in the presenter view: a new game asked for from it.
    bool SpinInPresenterView() const { return spinInPresenterView; }
    void SetSpinInPresenterView(bool value) { spinInPresenterView = value; }

    Tools::SpinSpeed CageSpinSpeed() const { return cageSpinSpeed; }
    void SetCageSpinSpeed(Tools::SpinSpeed value);
    Color BackgroundColor() const { return backgroundColor; }
    void SetBackgroundColor(const Color& value);
    // Read from the store each time it is asked.
    bool ShowStartScreen() const;
    void SetShowStartScreen(bool value);
    // Each result is read aloud; off unless the user turned it on.
    bool VoiceEnabled() const { return voiceEnabled; }
    void SetVoiceEnabled(bool value);

    // A cage file handed to the app: remember it and open the import screen. One that comes
    // while an import runs waits for it, so that each gets its own result.
    void OnOpenWithUrl(const QString& url);
    // True from the moment the import screen is asked for until it shows its result.
    bool IsImportRunning() const;
    // Files that came while an import ran, in the order they came.
    QStringList PendingImports() const { return pendingImports; }
    // Opens the import screen on the first waiting file; false when none waits.
    bool StartNextImport();

    QString GetSceneToReturnFromAbout() const override { return QStringLiteral("Settings"); }
    void GetShareInfo(const QString& result, QString& shareText, QString& appName) const override;
    QList<AboutBlock> GetAppAboutBlocks() const override;
    QString GetAppText(const QString& id) const override {
        return AppTextProvider::GetAppSpecificText(id);
    }
    QString GetFeedbackInfo() const override { return QStringLiteral("FeedbackDesc"); }
    QString GetAppUrlPart() const override { return QStringLiteral("drumvolta"); }
    int GetCurrentPrivacyPolicyVersion() const override { return 2; }
    bool AllowExternalGallery() const override { return true; }
    QString GetAndroidPackageName() const override { return QStringLiteral("es.pelmora.drumvolta"); }
    QString GetAppColor() const override { return QStringLiteral("009688"); }
    bool TargetIncludesChildren() const override { return false; }
    bool AppUsesBanner() const override { return true; }
    bool AllowPersonalizedAds() const override { return true; }
    // The debug log (the run's random seed and the app's own notes, nothing of the user's)
    // is offered on the About screen, so that a bug report can carry it.
    bool IsDebugLogEnabled() const override { return true; }

    QColor BackgroundQColor() const;

signals:
    void backgroundColorChanged();
    void voiceEnabledChanged();

protected:
    void FirstTimeSpecificInitialization() override;

private:
    int numLoads = 0;
    int numSpins = 0;
    int lastSelectedCageIndex = 0;
    int lastSelectedBallIndex = 0;
    QString sceneToReturn;
    float scrollWhenEditingCage = 0.0f;
    Tools::SpinSpeed cageSpinSpeed = Tools::SpinSpeed::Normal;
    Color backgroundColor;
    bool showStartScreen = true;
    bool voiceEnabled = false;
    QString cagePathToImport;
    QStringList pendingImports;
    FastCageType currentFastCageType = FastCageType::LinesCage;
    bool spinInPresenterView = false;
};
