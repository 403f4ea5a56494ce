#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QVector3D>
#include <cmath>

#include "DrumTestContext.h"
#include "platform/Random.h"
#include "platform/Sprite.h"
#include "platform/SpriteImageProvider.h"
#include "platform/Texture.h"
#include "spin/BallGeometry.h"
#include "spin/BallInstancing.h"
#include "spin/DrumViewModel.h"

using namespace DrumRigLayout;

namespace {

class DrumViewModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        Random::Seed(5);
        model = std::make_unique<DrumViewModel>(context.rig.get(), context.loop.get());
    }
    DrumTestContext context;
    std::unique_ptr<DrumViewModel> model;
};

// Each frame the view model takes the rig's state: ball count, drum rotation, weight place,
// and one instance per active ball at its physical position.
TEST_F(DrumViewModelTest, FollowsTheRigEveryFrame) {
    const std::vector<Ball*> balls = context.LoadBalls(40);
    ASSERT_TRUE(context.SettleLoadedBalls(balls));
    context.StartSpinning();
    context.RunFrames(50);

    EXPECT_EQ(model->BallCount(), 40);
    EXPECT_TRUE(model->BouncersVisible());
    EXPECT_FLOAT_EQ(model->Angle(), context.rig->CageAngleDegrees());
    const btVector3 weight = context.rig->WeightRigidBody()->Position();
    EXPECT_FLOAT_EQ(model->WeightPosition().y(), float(weight.y()));
    // The drum's rotation about z gives the same angle as the rig reports.
    const QVector3D euler = model->DrumRotation().toEulerAngles();
    EXPECT_NEAR(std::fmod(euler.z() + 360.0f, 360.0f), context.rig->CageAngleDegrees(), 0.01f);

    ASSERT_EQ(model->Balls()->Count(), 40);
    const QVector3D first = model->Balls()->instancePosition(0);
    const btVector3 p = balls[0]->Body()->Position();
    EXPECT_NEAR(first.x(), float(p.x()), 1e-5f);
    EXPECT_NEAR(first.y(), float(p.y()), 1e-5f);
    EXPECT_NEAR(first.z(), float(p.z()), 1e-5f);

    // A ball that falls out is no longer drawn.
    context.rig->MoveBallToHole(context.rig->LowestBall());
    for (int frame = 0; frame < 120 && model->BallCount() == 40; ++frame) {
        context.RunFrames(1);
    }
    EXPECT_EQ(model->BallCount(), 39);
    context.rig->SetBouncersActive(false);
    context.RunFrames(1);
    EXPECT_FALSE(model->BouncersVisible());
}

// Instances carry the ball colour and the ball radius as their scale.
TEST_F(DrumViewModelTest, InstancesCarryTheBallColourAndSize) {
    const std::vector<Ball*> balls = context.LoadBalls(2);
    balls[0]->SetRendererColor(Color(0.2f, 0.4f, 0.6f));
    balls[1]->SetRendererColor(Color(1.5f, -1.0f, 0.5f));  // out of range: clamped
    context.RunFrames(1);
    BallInstancing* instancing = model->Balls();
    ASSERT_EQ(instancing->Count(), 2);
    // The table keeps colours linear, as the shading uses them.
    const auto linear = [](double c) { return std::pow((c + 0.055) / 1.055, 2.4); };
    const QColor first = instancing->instanceColor(0);
    EXPECT_NEAR(first.redF(), linear(0.2), 0.003);
    EXPECT_NEAR(first.greenF(), linear(0.4), 0.003);
    EXPECT_NEAR(first.blueF(), linear(0.6), 0.003);
    const QColor second = instancing->instanceColor(1);
    EXPECT_EQ(second.red(), 255);
    EXPECT_EQ(second.green(), 0);
    EXPECT_NEAR(instancing->instanceScale(0).x(), BALL_RADIUS, 1e-6f);
}

// The emission rule: mid grey only for a cage whose six-digit text is FFFFFF.
TEST_F(DrumViewModelTest, CageColourSetsTheEmission) {
    struct Case {
        Color colour;
        const char* emission;
    };
    const Case cases[] = {
        {Color::White(), "#808080"},
        {Color(0.999f, 1.0f, 1.0f), "#0f0f0f"},      // written as FE: not white
        {Color(1.0f, 1.0f, 1.0f, 0.2f), "#808080"},  // alpha is not part of the text
        {Color(0.8f, 0.1f, 0.3f), "#0f0f0f"},
        {Color::Black(), "#0f0f0f"},
    };
    QSignalSpy changed(model.get(), &DrumViewModel::cageColorChanged);
    for (const Case& c : cases) {
        model->SetCageColor(c.colour);
        EXPECT_EQ(model->CageEmissionColor().name(), QString::fromLatin1(c.emission));
        EXPECT_NEAR(model->CageColor().redF(), c.colour.r, 0.01);
        EXPECT_NEAR(model->CageEmissiveFactor().x(), model->CageEmissionColor().redF(), 1e-6);
    }
    EXPECT_EQ(changed.count(), int(std::size(cases)));
}

// Each new picture gets a new source (the view caches by source) and the old one is dropped;
// no sprite changes nothing.
TEST_F(DrumViewModelTest, CagePictureGetsAFreshSource) {
    Texture picture(8, 8);
    const Sprite sprite(picture, QRectF(0, 0, 8, 8), QVector2D(0.5f, 0.5f));
    ASSERT_TRUE(model->SetCagePicture(sprite));
    const QUrl first = model->CagePictureSource();
    const QString firstId = first.path().mid(1);
    EXPECT_EQ(first.scheme(), QStringLiteral("image"));
    EXPECT_TRUE(SpriteImageProvider::IsRegistered(firstId));

    ASSERT_TRUE(model->SetCagePicture(sprite));
    EXPECT_NE(model->CagePictureSource(), first);
    EXPECT_FALSE(SpriteImageProvider::IsRegistered(firstId));

    const QUrl second = model->CagePictureSource();
    EXPECT_FALSE(model->SetCagePicture(Sprite()));
    EXPECT_EQ(model->CagePictureSource(), second);
    EXPECT_FALSE(model->CagePictureVisible());
    model->SetCagePictureVisible(true);
    EXPECT_TRUE(model->CagePictureVisible());

    const QString secondId = second.path().mid(1);
    model.reset();
    EXPECT_FALSE(SpriteImageProvider::IsRegistered(secondId));
}

// The view draws the ridges where the rig's collision shape has them.
TEST_F(DrumViewModelTest, BouncerPlacesMatchTheRig) {
    context.rig->SetBouncersActive(true);
    const auto* compound =
        dynamic_cast<const btCompoundShape*>(context.rig->Cage()->Native()->getCollisionShape());
    ASSERT_NE(compound, nullptr);
    const float centreRadius = model->property("bouncerCentreRadius").toFloat();
    const float firstAngle = model->property("bouncerFirstAngle").toFloat();
    const float height = model->property("bouncerHeight").toFloat();
    int found = 0;
    for (int i = 0; i < compound->getNumChildShapes(); ++i) {
        const auto* box = dynamic_cast<const btBoxShape*>(compound->getChildShape(i));
        if (!box) {
            continue;
        }
        const btVector3 half = box->getHalfExtentsWithMargin();
        if (std::abs(float(half.x()) - BOUNCER_HALF_THICKNESS) > 1e-4f) {
            continue;  // a wall segment or a plate
        }
        const btVector3 at = compound->getChildTransform(i).getOrigin();
        const float angle = std::atan2(float(at.x()), -float(at.y())) * 180.0f / PI;
        const float expected = firstAngle + 360.0f * float(found) / float(BOUNCER_COUNT);
        EXPECT_NEAR(std::fmod(angle + 360.0f, 360.0f), expected, 0.01f) << found;
        EXPECT_NEAR(float(at.length()), centreRadius, 1e-4f);
        EXPECT_NEAR(2.0f * float(half.y()), height, 1e-4f);
        ++found;
    }
    EXPECT_EQ(found, BOUNCER_COUNT);
}

TEST(BallGeometryTest, IsAClosedSphereOfRadiusOne) {
    const BallGeometry geometry(12, 8);
    // Two triangles per quad, one at each pole.
    EXPECT_EQ(geometry.TriangleCount(), 12 * (2 * 8 - 2));
    const QByteArray data = geometry.vertexData();
    const auto* v = reinterpret_cast<const float*>(data.constData());
    const int count = int(data.size() / (6 * sizeof(float)));
    ASSERT_EQ(count, 9 * 13);
    for (int i = 0; i < count; ++i) {
        const QVector3D position(v[6 * i], v[6 * i + 1], v[6 * i + 2]);
        EXPECT_NEAR(position.length(), 1.0f, 1e-5f);
    }
    // Every triangle faces outwards (counter-clockwise seen from outside), or culling would
    // show the balls inside out.
    const QByteArray indexData = geometry.indexData();
    const auto* index = reinterpret_cast<const quint32*>(indexData.constData());
    const int indices = int(indexData.size() / sizeof(quint32));
    ASSERT_EQ(indices, 3 * geometry.TriangleCount());
    const auto at = [v](quint32 i) { return QVector3D(v[6 * i], v[6 * i + 1], v[6 * i + 2]); };
    int inward = 0;
    for (int t = 0; t < indices; t += 3) {
        const QVector3D a = at(index[t]), b = at(index[t + 1]), c = at(index[t + 2]);
        if (QVector3D::dotProduct(QVector3D::crossProduct(b - a, c - a), a + b + c) <= 0.0f) {
            ++inward;
        }
    }
    EXPECT_EQ(inward, 0);
}

}  // namespace

// Multisampling stays on while the frames keep up, pauses between frames (an idle screen, a
// stall) do not count as a frame rate, and it goes off for good once frames run below 30 a
// second after the first ones.
TEST_F(DrumViewModelTest, MultisamplingGoesOffOnceTheFramesRunSlow) {
    struct Case {
        const char* name;
        double seconds;  // between frames
        bool stillOn;
    };
    const Case cases[] = {{"Smooth", 1.0 / 60, true},
                          {"JustKeepingUp", 1.0 / 31, true},
                          {"Pauses", 0.5, true},
                          {"Slow", 1.0 / 25, false}};
    constexpr int kFrames = 3 * DrumViewModel::FRAME_RATE_WINDOW;
    for (const Case& c : cases) {
        DrumViewModel view(context.rig.get(), context.loop.get());
        QSignalSpy changes(&view, &DrumViewModel::multisamplingChanged);
        context.loop->RunFrames(kFrames, c.seconds);
        EXPECT_EQ(view.Multisampling(), c.stillOn) << c.name;
        EXPECT_EQ(changes.count(), c.stillOn ? 0 : 1) << c.name;
        context.loop->RunFrames(kFrames, 1.0 / 60);
        EXPECT_EQ(view.Multisampling(), c.stillOn) << c.name << ": stays off for the visit";
    }
}
