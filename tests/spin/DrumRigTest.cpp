#include <gtest/gtest.h>

#include <QDebug>
#include <QElapsedTimer>

#include "DrumTestContext.h"

TEST(DrumRigTune, StopToRest500) {
    DrumTestContext ctx;
    QElapsedTimer timer;
    timer.start();
    auto balls = ctx.LoadBalls(500);
    ASSERT_TRUE(ctx.SettleLoadedBalls(balls));
    qInfo() << "loaded at" << ctx.SimulatedTime() << "wall ms" << timer.elapsed();
    int inside = 0;
    for (Ball* b : balls) inside += ctx.IsInsideDrum(b);
    qInfo() << "inside after load" << inside;
    ctx.StartSpinning();
    for (int s = 0; s < 10; ++s) {
        ctx.RunFrames(60);
        qInfo() << "t" << ctx.SimulatedTime() << "angle" << ctx.rig->CageAngleDegrees() << "w"
                << ctx.rig->Cage()->AngularVelocity().z();
    }
    ASSERT_TRUE(ctx.RequestStop());
    const double stopAt = ctx.SimulatedTime();
    int frames = 0;
    while (!ctx.rig->IsWeightAsleep() && frames < 60 * 20) {
        ctx.RunFrames(1);
        ++frames;
        if (frames % 30 == 0)
            qInfo() << "t" << ctx.SimulatedTime() - stopAt << "angle" << ctx.rig->CageAngleDegrees()
                    << "w" << ctx.rig->Cage()->AngularVelocity().z();
    }
    qInfo() << "rest after" << ctx.SimulatedTime() - stopAt << "wall ms" << timer.elapsed();
    inside = 0;
    for (Ball* b : balls) inside += ctx.IsInsideDrum(b);
    qInfo() << "inside" << inside;
}
