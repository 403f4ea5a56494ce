#pragma once

#include <QtQml/qqmlregistration.h>

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlListProperty>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

#include "audio/SoundChooserToggleController.h"
#include "editing/OverlayTabController.h"
#include "platform/Behaviour.h"

class AudioElement;
class FileOpenHelperFileData;
class ToggleGroup;

// The sound chooser: the app's result sounds on one tab, the user's own on the other, each
// played when it is tapped; the user tab adds a sound from a file and deletes user sounds.
// Sound is switched on while it is open; cancelling switches the setting back. Made for one
// use; it destroys itself when it closes.
class OverlayChooseSoundController : public Behaviour {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the screens that choose a sound")
    Q_PROPERTY(OverlayTabController* tabController READ TabController CONSTANT)
    Q_PROPERTY(QQmlListProperty<SoundChooserToggleController> rows READ RowsProperty NOTIFY
                   rowsChanged)
    Q_PROPERTY(bool addButtonVisible READ AddButtonVisible NOTIFY rowsChanged)
    // Where the list shows after a tab load: 1 is the top, 0 the bottom.
    Q_PROPERTY(qreal scrollPosition READ ScrollPosition NOTIFY rowsChanged)
    // A picked file is being checked and copied; the add button waits.
    Q_PROPERTY(bool addingSound READ AddingSound NOTIFY addingSoundChanged)
public:
    static constexpr int TAB_INDEX_DEFAULT = 0;
    static constexpr int TAB_INDEX_EXTERNAL = 1;
    // Larger files are refused before they are read: a result sound is seconds long.
    static constexpr qint64 MAX_SOUND_FILE_BYTES = qint64(1) << 30;
    // A sound tapped while its file still loads plays when it arrives within this time.
    static constexpr double PENDING_PLAY_SECONDS = 3.0;
    static inline const QUrl VIEW_URL =
        QUrl(QStringLiteral("qrc:/qt/qml/Drumvolta/audio/OverlayChooseSoundView.qml"));

    using SoundAction = std::function<void(const std::shared_ptr<AudioElement>&)>;
    using DeleteAction = std::function<void(const std::shared_ptr<AudioElement>& deleted,
                                            const std::shared_ptr<AudioElement>& substitute)>;

    explicit OverlayChooseSoundController(QObject* parent = nullptr);
    ~OverlayChooseSoundController() override;

    // Opens the chooser on `currentSound`. An empty `titleFont` keeps the view's font;
    // `overlayBackground` (a dimming layer with a "visible" property) may be none. The
    // deleted sound is already gone from the gallery and from every stored ball when
    // `onDeleteExternalSound` hears of it.
    void InitializeSoundOverlay(const QString& titleFont, const QString& titleText,
                                std::shared_ptr<AudioElement> currentSound, SoundAction onOk,
                                DeleteAction onDeleteExternalSound,
                                QObject* overlayBackground = nullptr);

    void OnSelectSound(const std::shared_ptr<AudioElement>& element);
    Q_INVOKABLE void OnAddNewExternalSound();
    // The picker's answer to OnAddNewExternalSound.
    void OnExternalSoundPicked(const FileOpenHelperFileData& data);
    void OnDeleteExternalSound(const std::shared_ptr<AudioElement>& audioElement);

    // "sound-" and the local time, then "-" and the first counter from 1 whose file does not
    // exist yet when the plain name is taken, then the extension (with its dot, or none).
    static QString NewSoundFilePath(const QString& extension, const QDateTime& localTime);

    OverlayTabController* TabController() const { return overlayTabController; }
    const QList<SoundChooserToggleController*>& SoundToggles() const { return soundToggles; }
    SoundChooserToggleController* HiddenToggle() const { return hiddenToggle; }
    ToggleGroup* Group() const { return toggleGroup; }
    QQmlListProperty<SoundChooserToggleController> RowsProperty();
    bool AddButtonVisible() const { return addButtonVisible; }
    qreal ScrollPosition() const { return scrollPosition; }
    bool AddingSound() const { return addingSound; }
    const std::shared_ptr<AudioElement>& SelectedSound() const { return selectedSound; }
    const std::shared_ptr<AudioElement>& CurrentSound() const { return currentSound; }
    bool WasSoundEnabled() const { return wasSoundEnabled; }
    bool IsShown() const { return overlayTabController->IsVisible(); }

signals:
    void rowsChanged();
    void addingSoundChanged();

protected:
    void Update() override;

private:
    void OnTabLoaded(int tabIndex);
    void OnConfirm();
    void OnCancel();
    void ClearRows();
    void SetAddingSound(bool adding);
    Routine AddExternalSound(FileOpenHelperFileData data, QDateTime localTime);
    void RestoreSoundSetting();

    ToggleGroup* toggleGroup;
    OverlayTabController* overlayTabController;
    QObject* soundGroup;
    QPointer<SoundChooserToggleController> hiddenToggle;
    QList<SoundChooserToggleController*> soundToggles;
    SoundAction onOkCallback;
    DeleteAction onDeleteExternalSoundCallback;
    std::shared_ptr<AudioElement> selectedSound;
    std::shared_ptr<AudioElement> currentSound;
    bool wasSoundEnabled = true;
    bool soundSettingPending = false;  // sound was switched on and not yet confirmed or restored
    bool addButtonVisible = false;
    qreal scrollPosition = 1.0;
    bool addingSound = false;
    std::shared_ptr<AudioElement> pendingPlay;
    double pendingPlayUntil = 0.0;
};
