#include <gtest/gtest.h>

#include "ViewHarness.h"

#include <QCoreApplication>
#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QVector3D>
#include <cmath>
#include <memory>
#include <vector>

#include "../DrumTestContext.h"
#include "QmlWarningCollector.h"
#include "cages/UserCageBall.h"
#include "platform/Random.h"
#include "platform/Sprite.h"
#include "platform/SpriteImageProvider.h"
#include "platform/Texture.h"
#include "spin/DrumViewModel.h"

namespace {

// Ball colours of a party cage: strong, far apart, none close to the cage or the background.
const std::vector<Color> kBallColours = {
    {0.96f, 0.26f, 0.21f}, {1.00f, 0.76f, 0.03f}, {0.13f, 0.59f, 0.95f},
    {0.30f, 0.69f, 0.31f}, {0.61f, 0.15f, 0.69f}, {1.00f, 1.00f, 1.00f},
};

bool Near(QRgb pixel, const QColor& colour, int tolerance) {
    return std::abs(qRed(pixel) - colour.red()) <= tolerance &&
           std::abs(qGreen(pixel) - colour.green()) <= tolerance &&
           std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

// Pixels whose hue is the colour's, lit or shaded: the balls' colours survive the lighting as
// hues, not as exact values.
int CountHue(const QImage& image, const QColor& colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = QColor::fromRgb(line[x]);
            if (pixel.hsvSaturation() > 120 && pixel.value() > 60 &&
                std::abs(pixel.hsvHue() - colour.hsvHue()) <= 8) {
                ++count;
            }
        }
    }
    return count;
}

// The drum rig with its view model, shown by the 3D drum in a phone-sized window.
class DrumSceneViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        Random::Seed(20240611);
        context = std::make_unique<DrumTestContext>();
        model = std::make_unique<DrumViewModel>(context->rig.get(), context->loop.get());
    }
    void TearDown() override {
        view.reset();
        model.reset();
        context.reset();
    }

    bool Show() {
        view = std::make_unique<QQuickView>();
        view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        SpriteImageProvider::Install(*view->engine());
        view->setInitialProperties(
            {{QStringLiteral("drum"), QVariant::fromValue<QObject*>(model.get())}});
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->resize(450, 800);
        view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Drumvolta/spin/DrumScene.qml")));
        if (!view->rootObject()) {
            return false;
        }
        view->show();
        return QTest::qWaitForWindowExposed(view.get());
    }

    std::vector<Ball*> Load(int count) {
        std::vector<Ball*> balls;
        for (int i = 0; i < count; ++i) {
            Ball* ball = context->rig->CreateBall();
            ball->SetRendererColor(kBallColours[size_t(i) % kBallColours.size()]);
            balls.push_back(ball);
        }
        for (int i = 0; i < count; ++i) {
            context->rig->PlaceBallForLoading(balls[size_t(i)], i);
            context->RunFrames(1);
        }
        return balls;
    }

    // Runs frames and lets the window draw each one.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            context->RunFrames(1);
            view->update();
            QCoreApplication::processEvents();
        }
    }

    QImage Shot(const QString& name) {
        const QString folder = ViewHarness::ShotsFolder();
        const QImage image = view->grabWindow();
        EXPECT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(QDir(folder).filePath(name + QStringLiteral(".png"))));
        return image.convertToFormat(QImage::Format_RGB32);
    }

    // Where a point of the rig (metres) lands in the window.
    QPoint OnScreen(const QVector3D& metres) const {
        QVector3D p;
        QMetaObject::invokeMethod(view->rootObject(), "mapFrom3DScene", Q_RETURN_ARG(QVector3D, p),
                                  Q_ARG(QVector3D, metres * 100.0f));
        return QPoint(int(std::lround(p.x())), int(std::lround(p.y())));
    }

    QStringList Warnings() const { return warnings.Warnings(); }

    QmlWarningCollector warnings;
    std::unique_ptr<DrumTestContext> context;
    std::unique_ptr<DrumViewModel> model;
    std::unique_ptr<QQuickView> view;
};

class DrumSceneLoadTest : public DrumSceneViewTest, public ::testing::WithParamInterface<int> {};

// The drum filled, spinning and then at rest: every ball colour is on screen, the ridges
// are in exactly while it spins, and the view follows the physics.
TEST_P(DrumSceneLoadTest, ShowsTheTumblingBallsInTheirColours) {
    const int count = GetParam();
    model->SetCageColor(Color(0.85f, 0.1f, 0.35f));
    ASSERT_TRUE(Show()) << qPrintable(Warnings().join('\n'));
    const std::vector<Ball*> balls = Load(count);
    ASSERT_TRUE(context->SettleLoadedBalls(balls));
    context->StartSpinning();
    Frames(240);
    EXPECT_EQ(model->BallCount(), count);
    EXPECT_TRUE(model->BouncersVisible());
    EXPECT_FLOAT_EQ(model->Angle(), context->rig->CageAngleDegrees());

    const QImage spinning = Shot(QStringLiteral("drum-spinning-%1").arg(count));
    for (const Color& c : kBallColours) {
        const QColor colour = QColor::fromRgbF(c.r, c.g, c.b);
        if (colour.hsvSaturation() < 120) {
            continue;  // white has no hue to look for
        }
        EXPECT_GT(CountHue(spinning, colour), count / 2) << qPrintable(colour.name());
    }

    ASSERT_TRUE(context->RequestStop());
    for (int frame = 0; frame < 60 * 10 && !context->rig->IsWeightAsleep(); ++frame) {
        Frames(1);
    }
    context->rig->SetBouncersActive(false);
    Frames(2);
    EXPECT_FALSE(model->BouncersVisible());
    Shot(QStringLiteral("drum-stopped-%1").arg(count));
    EXPECT_TRUE(Warnings().isEmpty()) << qPrintable(Warnings().join('\n'));
}

INSTANTIATE_TEST_SUITE_P(Balls, DrumSceneLoadTest, ::testing::Values(100, 500));

// A drawn ball falls out of the spout at the hole, where the view draws it.
TEST_F(DrumSceneViewTest, DrawnBallLeavesThroughTheSpout) {
    ASSERT_TRUE(Show());
    const std::vector<Ball*> balls = Load(30);
    ASSERT_TRUE(context->SettleLoadedBalls(balls));
    Ball* lowest = context->rig->LowestBall();
    ASSERT_NE(lowest, nullptr);
    lowest->SetRendererColor(Color(1.0f, 0.0f, 1.0f));
    context->rig->MoveBallToHole(lowest);
    // Halfway between the spout and the cup.
    const float between = 0.5f * (model->property("holePosition").value<QVector3D>().y() +
                                  model->property("outTriggerPosition").value<QVector3D>().y());
    for (int frame = 0; frame < 60 && lowest->Body()->Position().y() > between; ++frame) {
        Frames(1);
    }
    const btVector3 at = lowest->Body()->Position();
    const QImage falling = Shot(QStringLiteral("drum-ball-out"));
    const QPoint p = OnScreen(QVector3D(float(at.x()), float(at.y()), float(at.z())));
    ASSERT_TRUE(falling.rect().contains(p));
    const QColor magenta = QColor::fromRgb(falling.pixel(p));
    EXPECT_GT(magenta.red(), 2 * magenta.green() + 20) << qPrintable(magenta.name());
    EXPECT_GT(magenta.blue(), 2 * magenta.green() + 20) << qPrintable(magenta.name());
    EXPECT_TRUE(Warnings().isEmpty()) << qPrintable(Warnings().join('\n'));
}

// The cage picture on its holder at the hub, and the cage colour on the rims; the holder is
// hidden again without a picture.
TEST_F(DrumSceneViewTest, ShowsTheCagePictureOnItsHolder) {
    Texture picture(64, 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            picture.SetPixel(x, y, Color(0.0f, 0.8f, 0.3f));
        }
    }
    ASSERT_TRUE(
        model->SetCagePicture(Sprite(picture, QRectF(0, 0, 64, 64), QVector2D(0.5f, 0.5f))));
    model->SetCagePictureVisible(true);
    model->SetCageColor(Color::White());
    ASSERT_TRUE(Show());
    const std::vector<Ball*> balls = Load(60);
    ASSERT_TRUE(context->SettleLoadedBalls(balls));
    Frames(3);

    const QPoint hub = OnScreen(QVector3D(0.0f, 0.0f, 0.58f));
    QImage shown = Shot(QStringLiteral("drum-cage-picture"));
    EXPECT_TRUE(Near(shown.pixel(hub), QColor::fromRgbF(0.0f, 0.8f, 0.3f), 40))
        << qPrintable(QColor::fromRgb(shown.pixel(hub)).name());

    model->SetCagePictureVisible(false);
    Frames(2);
    shown = view->grabWindow().convertToFormat(QImage::Format_RGB32);
    EXPECT_FALSE(Near(shown.pixel(hub), QColor::fromRgbF(0.0f, 0.8f, 0.3f), 40));
    EXPECT_TRUE(Warnings().isEmpty()) << qPrintable(Warnings().join('\n'));
}

}  // namespace
