#pragma once

#include <QDateTime>
#include <QString>
#include <QVector3D>
#include <cstdint>
#include <vector>

// What one visit of the spin screen did to its physics, and what it drew. The physics runs in
// fixed steps; every input takes effect just before a step, and every decision the screen
// makes from the physics (the stop window, the drum at rest, the drawn ball at the trigger)
// is made right after a step. So the inputs and their steps are all a replay needs, however
// long the live frames were.
struct VisitInput {
    enum class Kind {
        Load,   // the balls start dropping into the drum
        Spin,   // motor on, bouncers in: a spin begins
        Stop,   // a stop request is honoured from here on: the drum stops in the next window
        Shake,  // an impulse on every active ball
        Speed,  // the spin speed (time scale) changed; the physics per step is the same
    };
    Kind kind = Kind::Load;
    // Applied before this fixed step runs (the world's step count at that moment).
    std::int64_t step = 0;
    // Shake: one impulse per active ball, in the container's child order.
    std::vector<QVector3D> impulses;
    // Speed: 0 normal, 1 fast.
    int speed = 0;

    bool operator==(const VisitInput&) const = default;
};

struct VisitDraw {
    int number = 0;     // 1 for the first draw of the visit
    int ballIndex = 0;  // the ball's index in the cage
    QString text;
    // The fixed step in which the ball reached the out trigger (or was taken out stuck).
    std::int64_t step = 0;
    QDateTime time;  // wall clock, UTC

    // Equal as draws: the wall clock is not part of what a replay reproduces.
    bool SameDraw(const VisitDraw& other) const {
        return number == other.number && ballIndex == other.ballIndex && step == other.step;
    }
};

// The balls of the cage as the drum sees them: each ball's text and copies, in cage order.
struct VisitBall {
    QString text;
    int copies = 1;
    bool operator==(const VisitBall&) const = default;
};

struct VisitLog {
    QString cageName;
    std::vector<VisitBall> balls;
    // Seeds the visit's own generator: the choice of copies, the filling order, the shakes.
    std::uint64_t seed = 0;
    std::vector<VisitInput> inputs;  // in step order
    std::vector<VisitDraw> draws;    // in draw order
};
