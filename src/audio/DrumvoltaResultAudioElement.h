#pragma once

#include "audio/AudioElement.h"

// A stock result sound: loaded on demand from the built-in "Sounds/Results/" resources.
// One without a file name ("None") never has audio and plays as silence.
class DrumvoltaResultAudioElement : public AudioElement {
public:
    static inline const QString RESULTS_FOLDER = QStringLiteral("Sounds/Results/");

    static std::shared_ptr<DrumvoltaResultAudioElement> CreateStockResultSound(
        const QString& id, const QString& friendlyName, const QString& filename, float pitch);

    QString GetSoundPath() const override;

private:
    DrumvoltaResultAudioElement(const QString& id, const QString& friendlyName,
                                const QString& filename, float pitch);
};
