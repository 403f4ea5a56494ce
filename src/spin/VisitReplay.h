#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "spin/VisitLog.h"

// What a replay drew, how far it ran, and why it could not run (empty when it did).
struct ReplayResult {
    std::vector<VisitDraw> draws;
    std::int64_t stepsRun = 0;
    QString error;
};

// Replays a visit of the spin screen from its log, headless and as fast as the machine
// goes: app services of its own over a temporary data folder with a silent audio device, a
// cage made of the log's balls, and the real "Spin" screen taking its inputs from the log,
// one fixed physics step per frame. It runs until the last recorded draw's step plus the time
// a drawn ball may take to come out, or `maxSteps` steps, whichever comes first.
//
// Needs a QGuiApplication (the offscreen platform will do) and no other app services in the
// process: the services are the process's own while they live. Creates no window.
class VisitReplay {
public:
    // onDraw is called with each replayed draw as it happens.
    static ReplayResult Run(const VisitLog& log, std::int64_t maxSteps,
                            std::function<void(const VisitDraw&)> onDraw = {});

    // Real time that passes per replayed frame: the screen's waits in real time (the result
    // showing) then end within a few steps. The physics does not depend on it.
    static constexpr double FRAME_REAL_SECONDS = 0.1;
};
