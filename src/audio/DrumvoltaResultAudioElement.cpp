/*
 * Builds sound effects loaded from resources and works out each one's resource path when asked.
 */
#include "audio/DrumvoltaResultAudioElement.h"

#include "platform/AudioClip.h"

DrumvoltaResultAudioElement::DrumvoltaResultAudioElement(const QString& id,
                                                         const QString& friendlyName,
                                                         const QString& filename, float pitch)
    : AudioElement(id, friendlyName, filename, nullptr, pitch, eAudioType::SoundEffect,
                   eLoadType::DynamicResources) {}

std::shared_ptr<DrumvoltaResultAudioElement> DrumvoltaResultAudioElement::CreateStockResultSound(
    const QString& id, const QString& friendlyName, const QString& filename, float pitch) {
    // The constructor is private, which std::make_shared cannot reach.
    return std::shared_ptr<DrumvoltaResultAudioElement>(
        new DrumvoltaResultAudioElement(id, friendlyName, filename, pitch));
}

QString DrumvoltaResultAudioElement::GetSoundPath() const {
    // A file name "x" gives "Sounds/Results/x"; an empty one gives an empty path, not the bare
    // folder.
    return Filename().isEmpty() ? QString() : RESULTS_FOLDER + Filename();
}
