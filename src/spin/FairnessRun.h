#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

// Many visits of the real spin screen, headless, counting which ball each first draw takes:
// how fair the drum is. Each visit is a fresh install: the app's services over a temporary
// data folder of its own (the Null audio device, a manual 60 fps clock), one stored cage at
// fast speed; it seeds the app's Random with its own seed, opens "Spin", and touches to stop
// a seed-chosen number of frames after the drum spins. A visit's draw depends on its seed alone, so a run split over
// several processes counts what one process would.
//
// Needs a QGuiApplication (the offscreen platform will do); creates no window. Uses the
// process-wide data folder while it runs and gives the previous one back afterwards.
class FairnessRun {
public:
    struct Options {
        int balls = 10;  // the cage's balls, "Ball 1" … "Ball <balls>", one copy each
        std::int64_t firstVisit = 0;
        std::int64_t visits = 0;
        std::uint64_t firstSeed = 1000;  // visit v is seeded with firstSeed + v
    };
    struct Result {
        std::vector<int> counts;  // first draws per ball, ball 1 first
        std::int64_t visitsRun = 0;
        QString error;  // empty when every visit drew
    };
    // Called after each visit with its number and the ball (1-based) it drew first.
    using VisitDone = std::function<void(std::int64_t visit, int ball)>;

    static constexpr int MIN_BALLS = 2;
    static constexpr int MAX_BALLS = 100;
    static constexpr int FRAMES_PER_SECOND = 60;
    // The touch comes 0 to 3 s after the drum spins: every moment of the turn gets its share.
    static constexpr int TOUCH_WINDOW_FRAMES = 3 * FRAMES_PER_SECOND;

    static Result Run(const Options& options, const VisitDone& onVisit = {});

    // The frames between the spin and the touch for a seed.
    static int TouchAfterFrames(std::uint64_t seed);
    static QString BallText(int ball) { return QStringLiteral("Ball %1").arg(ball); }
};
