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
    if (qEnvironmentVariableIsSet("ITER")) ctx.rig->World().Native().getSolverInfo().m_numIterations = qEnvironmentVariableIntValue("ITER");
    if (qEnvironmentVariableIsSet("REST")) for (Ball* b : balls) b->Body()->Native()->setRestitution(0);
    if (qEnvironmentVariableIsSet("ERP")) ctx.rig->World().Native().getSolverInfo().m_splitImpulsePenetrationThreshold = -1;
    if (qEnvironmentVariableIsSet("NOB")) ctx.rig->SetBouncersActive(false);
    ASSERT_TRUE(ctx.RequestStop());
    const double stopAt = ctx.SimulatedTime();
    int frames = 0;
    while (!ctx.rig->IsWeightAsleep() && frames < 60 * 6) {
        ctx.RunFrames(1);
        ++frames;
        if (frames % 30 == 0) {
            int fastLin = 0, fastAng = 0;
            float maxLin = 0, maxAng = 0;
            for (Ball* b : balls) {
                float l = b->Body()->LinearVelocity().length(), a = b->Body()->AngularVelocity().length();
                fastLin += l > DrumRigLayout::BALL_SLEEP_LINEAR; fastAng += a > DrumRigLayout::BALL_SLEEP_ANGULAR;
                maxLin = std::max(maxLin, l); maxAng = std::max(maxAng, a);
                if (frames > 150 && l > DrumRigLayout::BALL_SLEEP_LINEAR) {
                    btVector3 p = b->Body()->Position(); btVector3 v = b->Body()->LinearVelocity();
                    qInfo() << "  ball" << b->Body()->Id() << p.x() << p.y() << p.z() << "v" << v.x() << v.y() << v.z() << "r" << std::sqrt(p.x()*p.x()+p.y()*p.y());
                }
            }
            qInfo() << "t" << ctx.SimulatedTime() - stopAt << "angle" << ctx.rig->CageAngleDegrees()
                    << "w" << ctx.rig->Cage()->AngularVelocity().z() << "wv" << ctx.rig->WeightVelocity().length()
                    << "fast" << fastLin << fastAng << maxLin << maxAng << "drumlin" << ctx.rig->Cage()->LinearVelocity().length()
                    << "wang" << ctx.rig->WeightRigidBody()->AngularVelocity().length();
        }
    }
    qInfo() << "rest after" << ctx.SimulatedTime() - stopAt << "wall ms" << timer.elapsed();
    inside = 0;
    for (Ball* b : balls) inside += ctx.IsInsideDrum(b);
    qInfo() << "inside" << inside;
}
