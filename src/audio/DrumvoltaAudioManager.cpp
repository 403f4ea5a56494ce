/*
 * Adds the stock result sounds and the drum's collision and swipe sounds to the base audio
 * manager. The constructor loads the two drum clips and InitializeAudio hands them over for
 * registration, together with the table of result sounds. Result sounds are registered under ids
 * from GetStockResultSoundId and looked up by building the same id again, so both sides must keep
 * using that function. The play calls and the lookup by name go through the base class's current
 * instance; without one, playing does nothing and the lookup gives null.
 */
#include "audio/DrumvoltaAudioManager.h"

#include "audio/DrumvoltaResultAudioElement.h"
#include "platform/AudioClip.h"
#include "platform/Log.h"

namespace {

// The name is held by reference, so it must refer to a string that outlives the table. It is read
// when InitializeAudio builds the ids.
struct StockResultSound {
    const QString& name;
    const char* filename;  // under Sounds/Results/; empty: no audio
    const char* friendlyName;
};

// In registration order, which is also the order of the sound chooser's stock tab.
const StockResultSound kStockResultSounds[] = {
    {DrumvoltaAudioManager::SOUND_NAME_RESULT_NONE, "", "None"},
    {DrumvoltaAudioManager::SOUND_NAME_RESULT_TADA, "tada", "Ta da"},
    {DrumvoltaAudioManager::SOUND_NAME_RESULT_WAWAWA, "wawa", "Wa Wa Wa Waa"},
    {DrumvoltaAudioManager::SOUND_NAME_RESULT_APPLAUSE, "applause", "Applause"},
    {DrumvoltaAudioManager::SOUND_NAME_RESULT_BOOO, "booo", "Booooo"},
    {DrumvoltaAudioManager::SOUND_NAME_RESULT_BADUMTSS, "badumtss", "Badum Tssss"},
    {DrumvoltaAudioManager::SOUND_NAME_RESULT_SHOT, "shot", "Shot"},
    {DrumvoltaAudioManager::SOUND_NAME_RESULT_CLICK, "click", "Click"},
    {DrumvoltaAudioManager::SOUND_NAME_RESULT_CRICKET, "cricket", "Cricket"},
    {DrumvoltaAudioManager::SOUND_NAME_RESULT_DRUMS, "drums", "Drums"},
    {DrumvoltaAudioManager::SOUND_NAME_RESULT_FUN, "fun", "Fun"},
    {DrumvoltaAudioManager::SOUND_NAME_RESULT_GREAT, "great", "Great"},
    {DrumvoltaAudioManager::SOUND_NAME_RESULT_HAPPY, "happy", "Happy"},
    {DrumvoltaAudioManager::SOUND_NAME_RESULT_MYSTERY, "mystery", "Mystery"},
    {DrumvoltaAudioManager::SOUND_NAME_RESULT_SURPRISE, "surprise", "Surprise"},
};

// The pitches are fixed at registration, while the volumes are passed with each play: a swipe goes
// out at 0.1 against 1.0 for a collision.
constexpr float kCollisionPitch = 0.75f;
constexpr float kSwipePitch = 0.5f;
constexpr float kCollisionVolume = 1.0f;
constexpr float kSwipeVolume = 0.1f;

// Null when there is no instance, and also when the instance is another kind of manager.
DrumvoltaAudioManager* DrumvoltaInstance() {
    return qobject_cast<DrumvoltaAudioManager*>(PelmoraAudioManager::Instance());
}

}  // namespace

DrumvoltaAudioManager::DrumvoltaAudioManager(QObject* parent) : PelmoraAudioManager(parent) {
    // A duplicate stops here, before it loads clips of its own.
    if (IsDuplicate()) {
        return;
    }
    clipCollision = AudioClip::LoadFromResource(COLLISION_RESOURCE);
    clipSwipe = AudioClip::LoadFromResource(SWIPE_RESOURCE);
    if (!clipCollision || !clipSwipe) {
        // The drum then spins in silence; nothing else depends on these clips.
        qCWarning(lcAudio) << "the drum sounds are missing from the built-in resources";
    }
}

DrumvoltaAudioManager::~DrumvoltaAudioManager() = default;

void DrumvoltaAudioManager::InitializeAudio() {
    PelmoraAudioManager::InitializeAudio();
    for (const StockResultSound& sound : kStockResultSounds) {
        RegisterAudioElement(DrumvoltaResultAudioElement::CreateStockResultSound(
            GetStockResultSoundId(sound.name), QString::fromUtf8(sound.friendlyName),
            QString::fromLatin1(sound.filename), 1.0f));
    }
    // A clip that failed to load is still passed on, as null.
    RegisterStockStaticSoundEffect(SOUND_NAME_SPIN_COLLISION, clipCollision, kCollisionPitch);
    RegisterStockStaticSoundEffect(SOUND_NAME_SPIN_SWIPE, clipSwipe, kSwipePitch);
}

AudioElementList DrumvoltaAudioManager::GetSoundChooserStockSounds() const {
    AudioElementList stock;
    for (const std::shared_ptr<AudioElement>& element : GetAudioCollection()) {
        // Both tests are needed: the load type leaves out user files, even those of the result
        // class, and the cast leaves out elements of other classes.
        if (!element->IsLoadTypeDynamicExternal() &&
            dynamic_cast<const DrumvoltaResultAudioElement*>(element.get())) {
            stock.append(element);
        }
    }
    return stock;
}

std::shared_ptr<AudioElement> DrumvoltaAudioManager::GetDefaultResultSound() const {
    return GetResultStockSoundByName(SOUND_NAME_RESULT_TADA);
}

std::shared_ptr<AudioElement> DrumvoltaAudioManager::GetDeletedSoundSubstitute() const {
    return GetResultStockSoundByName(SOUND_NAME_RESULT_NONE);
}

QString DrumvoltaAudioManager::GetStockResultSoundId(const QString& name) {
    return STOCK + SEPARATOR + name;
}

std::shared_ptr<DrumvoltaResultAudioElement> DrumvoltaAudioManager::GetResultStockSoundByName(
    const QString& name) {
    const PelmoraAudioManager* manager = PelmoraAudioManager::Instance();
    if (!manager) {
        return nullptr;
    }
    // The cast also turns an element of another class into null, so callers must be ready for null
    // even when the id is known.
    return std::dynamic_pointer_cast<DrumvoltaResultAudioElement>(
        manager->FindAudioElementById(GetStockResultSoundId(name)));
}

void DrumvoltaAudioManager::PlaySpinCollision() {
    if (DrumvoltaAudioManager* manager = DrumvoltaInstance()) {
        manager->PlaySoundEffect(SOUND_NAME_SPIN_COLLISION, kCollisionVolume);
    }
}

void DrumvoltaAudioManager::PlaySpinSwipe() {
    if (DrumvoltaAudioManager* manager = DrumvoltaInstance()) {
        manager->PlaySoundEffect(SOUND_NAME_SPIN_SWIPE, kSwipeVolume);
    }
}
