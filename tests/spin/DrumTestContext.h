#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "CheckingContactListener.h"
#include "platform/FrameLoop.h"
#include "platform/PhysicsBody.h"
#include "spin/Ball.h"
#include "spin/DrumRig.h"
#include "spin/DrumRigLayout.h"

// A manual frame loop at 60 frames per second driving a drum rig, headless.
class DrumTestContext {
public:
    explicit DrumTestContext(bool bulletDefaults = false) {
        loop = std::make_unique<FrameLoop>();
        DrumRig::Options options;
        options.loop = loop.get();
        options.bulletDefaults = bulletDefaults;
        rig = std::make_unique<DrumRig>(options);
        listener = std::make_unique<CheckingContactListener>(rig->World());
    }
    // Every drum test also checks the rules of the events its drum delivered.
    ~DrumTestContext() {
        EXPECT_THAT(listener->Violations(), ::testing::IsEmpty());
        listener.reset();
        rig.reset();
        loop.reset();
    }

    static constexpr double FRAME = 1.0 / 60.0;

    void RunFrames(int count) { loop->RunFrames(count, FRAME); }
    // Scaled (simulated) seconds.
    double SimulatedTime() const { return loop->Time(); }

    // Creates `count` balls and drops them one per frame, as the spin screen loads a cage.
    std::vector<Ball*> LoadBalls(int count) {
        std::vector<Ball*> balls;
        for (int i = 0; i < count; ++i) {
            balls.push_back(rig->CreateBall());
        }
        for (int i = 0; i < count; ++i) {
            rig->PlaceBallForLoading(balls[i], i);
            RunFrames(1);
        }
        return balls;
    }

    // Runs frames until the last ball is down in the drum; false after `maxFrames`.
    bool SettleLoadedBalls(const std::vector<Ball*>& balls, int maxFrames = 60 * 60) {
        for (int frame = 0; frame < maxFrames; ++frame) {
            if (balls.empty() || rig->LocalPosition(balls.back()).y() <= -0.5f) {
                RunFrames(60);  // the screen's second of waiting
                return true;
            }
            RunFrames(1);
        }
        return false;
    }

    void StartSpinning() {
        rig->SetWeightMass(DrumRigLayout::WEIGHT_MASS_SPINNING);
        rig->SetMotorEnabled(true);
        rig->SetBouncersActive(true);
    }

    // Waits for the screen's stop moment (drum at 30..50 degrees, weight falling), then
    // switches the motor off and makes the weight heavy. False when the moment never came.
    bool RequestStop(int maxFrames = 60 * 30) {
        for (int frame = 0; frame < maxFrames; ++frame) {
            const float angle = rig->CageAngleDegrees();
            if (angle > 30.0f && angle < 50.0f && rig->WeightVelocity().y() < 0.0f) {
                rig->SetMotorEnabled(false);
                rig->SetWeightMass(DrumRigLayout::WEIGHT_MASS_STOPPING);
                return true;
            }
            RunFrames(1);
        }
        return false;
    }

    // Whether the ball's centre is inside the drum's inner room, in the drum's frame. A ball
    // pressed hard into the wall may sink in by part of its radius; its centre stays inside.
    bool IsInsideDrum(const Ball* ball) const {
        const btVector3 p = rig->Cage()->Transform().invXform(ball->Body()->Position());
        const float limit = DrumRigLayout::DRUM_INNER_RADIUS;
        return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z()) &&
               p.x() * p.x() + p.y() * p.y() < limit * limit &&
               std::abs(p.z()) < DrumRigLayout::DRUM_INNER_HALF_DEPTH;
    }

    std::unique_ptr<FrameLoop> loop;
    std::unique_ptr<DrumRig> rig;
    std::unique_ptr<CheckingContactListener> listener;
};
