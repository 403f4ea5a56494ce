#pragma once

#include "audio/PelmoraAudioManager.h"

class DrumvoltaResultAudioElement;

// The cage app's audio manager: registers the stock result sounds a drawn ball can play and
// the two drum sounds of the spin screen, and answers the sound chooser's questions.
class DrumvoltaAudioManager : public PelmoraAudioManager {
    Q_OBJECT
public:
    static inline const QString STOCK = QStringLiteral("Stock");
    static inline const QString SEPARATOR = QStringLiteral("/");

    static inline const QString SOUND_NAME_RESULT_NONE = QStringLiteral("None");
    static inline const QString SOUND_NAME_RESULT_TADA = QStringLiteral("Tada");
    static inline const QString SOUND_NAME_RESULT_WAWAWA = QStringLiteral("WaWaWa");
    static inline const QString SOUND_NAME_RESULT_APPLAUSE = QStringLiteral("Applause");
    static inline const QString SOUND_NAME_RESULT_BOOO = QStringLiteral("Booo");
    static inline const QString SOUND_NAME_RESULT_BADUMTSS = QStringLiteral("BadumTss");
    static inline const QString SOUND_NAME_RESULT_SHOT = QStringLiteral("Shot");
    static inline const QString SOUND_NAME_RESULT_CLICK = QStringLiteral("Click");
    static inline const QString SOUND_NAME_RESULT_CRICKET = QStringLiteral("Cricket");
    static inline const QString SOUND_NAME_RESULT_DRUMS = QStringLiteral("Drums");
    static inline const QString SOUND_NAME_RESULT_FUN = QStringLiteral("Fun");
    static inline const QString SOUND_NAME_RESULT_GREAT = QStringLiteral("Great");
    static inline const QString SOUND_NAME_RESULT_HAPPY = QStringLiteral("Happy");
    static inline const QString SOUND_NAME_RESULT_MYSTERY = QStringLiteral("Mystery");
    static inline const QString SOUND_NAME_RESULT_SURPRISE = QStringLiteral("Surprise");

    static inline const QString SOUND_NAME_SPIN_COLLISION = QStringLiteral("Collision");
    static inline const QString SOUND_NAME_SPIN_SWIPE = QStringLiteral("Swipe");

    static inline const QString COLLISION_RESOURCE = QStringLiteral("Sounds/Spin/collision");
    static inline const QString SWIPE_RESOURCE = QStringLiteral("Sounds/Spin/swipe");

    // Loads the two drum clips from the built-in resources (a copy that destroys itself
    // does not).
    explicit DrumvoltaAudioManager(QObject* parent = nullptr);
    ~DrumvoltaAudioManager() override;

    void InitializeAudio() override;
    AudioElementList GetSoundChooserStockSounds() const override;
    std::shared_ptr<AudioElement> GetDefaultResultSound() const;
    std::shared_ptr<AudioElement> GetDeletedSoundSubstitute() const override;

    static QString GetStockResultSoundId(const QString& name);
    // The registered stock result sound of that name, or none.
    static std::shared_ptr<DrumvoltaResultAudioElement> GetResultStockSoundByName(
        const QString& name);

    static void PlaySpinCollision();
    static void PlaySpinSwipe();

private:
    std::shared_ptr<AudioClip> clipCollision;
    std::shared_ptr<AudioClip> clipSwipe;
};
