#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "platform/Behaviour.h"
#include "platform/Color.h"
#include "platform/PhysicsContact.h"

class AudioElement;
class PhysicsBody;
class UserCageBall;

// One ball object in the drum: stands for a ball record, has the ball colour, clicks when it
// hits another ball, and ends itself when it falls into the out trigger.
class Ball : public Behaviour {
    Q_OBJECT
public:
    static inline const QString TAG = QStringLiteral("Ball");
    static inline const QString OUT_TRIGGER_TAG = QStringLiteral("BallOutTrigger");

    // Takes over `body` (made from the ball template) and destroys it with the ball.
    Ball(PhysicsBody* body, QObject* parent = nullptr);
    ~Ball() override;

    // Stores the record and colours the ball's material with the record's ball colour.
    void InitializeData(std::shared_ptr<UserCageBall> data);

    const std::shared_ptr<UserCageBall>& BallData() const { return ballData; }
    // The index of the ball record in its cage (copies share it); -1 when not set.
    int CageIndex() const { return cageIndex; }
    void SetCageIndex(int index) { cageIndex = index; }
    void SetBallData(std::shared_ptr<UserCageBall> data) { ballData = std::move(data); }
    const std::function<void()>& OnDestroyCallback() const { return onDestroyCallback; }
    void SetOnDestroyCallback(std::function<void()> callback) {
        onDestroyCallback = std::move(callback);
    }

    // The colour of this ball's own material (the record is never changed through it).
    const Color& RendererColor() const { return rendererColor; }
    void SetRendererColor(const Color& colour) { rendererColor = colour; }

    // The clip of the ball's audio source.
    const std::shared_ptr<AudioElement>& CollisionSound() const { return collisionSound; }
    void SetCollisionSound(std::shared_ptr<AudioElement> sound) {
        collisionSound = std::move(sound);
    }

    PhysicsBody* Body() const { return body; }
    // An inactive ball is out of the physics world.
    bool IsActive() const;
    void SetActive(bool active);
    // Set once the ball has fallen out; it is removed at the end of the frame.
    bool HasEnded() const { return ended; }

    // Volume of a ball-on-ball click for a relative speed: silent below 0.5, then linear
    // up to 0.7 at 5.05 and above.
    static float CollisionVolume(float relativeSpeed);

    void HandleCollisionEnter(const PhysicsContact& contact);
    void HandleTriggerEnter(const PhysicsContact& contact);
    // Ends the ball as the out trigger does: it leaves the physics world at once, so that the
    // steps still to come in this frame run without it, is removed at the end of the frame,
    // and its callback is called now. Once only.
    void LeaveDrum();

signals:
    // A collision click was played at this volume.
    void collisionSoundPlayed(float volume);

private:
    PhysicsBody* body;
    std::shared_ptr<UserCageBall> ballData;
    std::function<void()> onDestroyCallback;
    std::shared_ptr<AudioElement> collisionSound;
    Color rendererColor = Color::White();
    int cageIndex = -1;
    bool ended = false;
};
