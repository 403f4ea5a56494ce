#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class AudioElement;
class Toggle;
class ToggleGroup;

// One row of the sound chooser: a switch in the chooser's group, the sound's name, a lock
// over a sound that is not available and, for the user's own sounds, a delete button.
class SoundChooserToggleController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the sound chooser")
    Q_PROPERTY(QString text READ Text NOTIFY changed)
    Q_PROPERTY(bool isOn READ IsOn NOTIFY isOnChanged)
    Q_PROPERTY(bool toggleVisible READ ToggleVisible NOTIFY changed)
    Q_PROPERTY(bool lockVisible READ LockVisible NOTIFY changed)
    Q_PROPERTY(bool trashBinVisible READ TrashBinVisible NOTIFY changed)
public:
    using SoundAction = std::function<void(const std::shared_ptr<AudioElement>&)>;

    explicit SoundChooserToggleController(QObject* parent = nullptr);
    ~SoundChooserToggleController() override;

    void Initialize(ToggleGroup* toggleGroup, const QString& text, bool isOn,
                    std::shared_ptr<AudioElement> soundElement, SoundAction onSoundSelected,
                    SoundAction onExternalSoundDeleted);
    // The invisible member of the group that is on while no visible row is: it never calls
    // back.
    void InitializeHidden(ToggleGroup* toggleGroup);

    // Touches from the view.
    Q_INVOKABLE void OnClickLabel();
    Q_INVOKABLE void OnClickToggle();
    Q_INVOKABLE void OnClickLock();
    Q_INVOKABLE void OnClickDelete();
    void OnValueChanged(bool newValue);
    // From now on the row changes nothing: the chooser is closing.
    void DisableCallback() { isEnabled = false; }

    QString Text() const { return text; }
    bool IsOn() const;
    bool ToggleVisible() const { return toggleVisible; }
    bool LockVisible() const { return lockVisible; }
    bool TrashBinVisible() const { return trashBinVisible; }
    bool IsCallbackEnabled() const { return isEnabled; }
    Toggle* ToggleSound() const { return toggleSound; }
    const std::shared_ptr<AudioElement>& ResultSound() const { return resultSound; }

signals:
    void changed();
    void isOnChanged();

private:
    Toggle* toggleSound;
    QString text;
    bool toggleVisible = true;
    bool lockVisible = false;
    bool trashBinVisible = false;
    std::shared_ptr<AudioElement> resultSound;
    SoundAction onSoundSelectedCallback;
    SoundAction onExternalSoundDeletedCallback;
    bool isEnabled = false;
};
