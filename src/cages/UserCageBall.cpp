/*
 * Builds and copies ball records; a ball constructed without a sound gets the default one if the
 * audio manager can supply it. The setters in the header do not repeat that step, so a ball can
 * lose its sound later.
 */
#include "cages/UserCageBall.h"

#include "audio/AudioElement.h"
#include "audio/DrumvoltaAudioManager.h"
#include "tools/PelmoraColorTools.h"

namespace {

std::shared_ptr<AudioElement> DefaultResultSound() {
    // qobject_cast gives null for a null pointer as well as for a manager of another class, so one
    // check covers both.
    const auto* manager = qobject_cast<DrumvoltaAudioManager*>(PelmoraAudioManager::Instance());
    return manager ? manager->GetDefaultResultSound() : nullptr;
}

}  // namespace

UserCageBall::UserCageBall(const QString& text, const Color& colour, const QString& picturePath,
                           std::shared_ptr<AudioElement> resultSound,
                           ResultTextAlignment::Id textAlignmentForResult, int numCopies,
                           const QString& textColourName)
    : text(text),
      colour(colour),
      textColour(PelmoraColorTools::StringToColor(textColourName)),
      picturePath(picturePath),
      textAlignmentForResult(textAlignmentForResult),
      numCopies(numCopies),
      resultSound(resultSound ? std::move(resultSound) : DefaultResultSound()) {}

// Goes through the constructor, so a ball whose sound was set to null comes out with the default
// sound when one is available.
std::shared_ptr<UserCageBall> UserCageBall::GetCopy() const {
    return std::make_shared<UserCageBall>(text, colour, picturePath, resultSound,
                                          textAlignmentForResult, numCopies,
                                          PelmoraColorTools::ColorToString(textColour));
}

QString UserCageBall::ResultSoundId() const {
    return resultSound ? resultSound->Id() : QString();
}
