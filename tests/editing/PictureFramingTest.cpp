#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QImage>
#include <QThread>
#include <functional>

#include "CageScreenFixture.h"
#include "TestPictures.h"
#include "device/PelmoraToast.h"
#include "editing/PictureOverlayController.h"
#include "editing/PictureSelectorController.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "text/TextProvider.h"

namespace {

using Phase = PictureOverlayController::Phase;

const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kBlue(0, 0, 255);

// Vertical bands of colour, left to right, each as wide as the picture over their count.
QImage Bands(int width, int height, const QList<QColor>& colours) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int x = 0; x < width; ++x) {
        const QColor colour = colours.at(x * int(colours.size()) / width);
        for (int y = 0; y < height; ++y) {
            image.setPixelColor(x, y, colour);
        }
    }
    return image;
}

bool Near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
           std::abs(a.blue() - b.blue()) < 40;
}

// A picture selector on a screen of its own, as an editor holds one, whose accepted pictures
// are recorded (and stored in the selector, as an editor does).
class PictureFramingTest : public CageScreenFixture {
protected:
    PictureFramingTest() {
        Show<Behaviour>(QStringLiteral("FastCage"));
        selector = new PictureSelectorController(services->Scenes().CurrentController());
        selector->InitializePictureSelector(
            [this](const QString& path) {
                accepted.append(path);
                selector->AcceptPicture(path, {}, [this] { selector->UpdatePicturePreview(); });
            },
            QString());
    }

    // Frames (with real time for the worker) until the condition holds; false after 20 s.
    bool RunUntil(const std::function<bool()>& condition) {
        QElapsedTimer clock;
        clock.start();
        while (!condition()) {
            if (clock.elapsed() > 20000) {
                return false;
            }
            Frames(1);
            QThread::msleep(1);
        }
        return true;
    }

    QString WritePicture(const QString& name, const QImage& image) {
        const QString path = pictures.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // The framing overlay for the file, once it is ready (or none when it gave up).
    PictureOverlayController* Open(const QString& path) {
        selector->LoadImage(path);
        EXPECT_TRUE(RunUntil([this] {
            return !selector->PictureLoadingOverlayVisible() &&
                   (!selector->PictureOverlay() ||
                    selector->PictureOverlay()->GetPhase() != Phase::Preparing);
        }));
        return selector->PictureOverlay();
    }

    // OK, and the path it handed on.
    QString Accept(PictureOverlayController* overlay) {
        const qsizetype before = accepted.size();
        overlay->OnAcceptProcessing();
        EXPECT_TRUE(RunUntil([this, before] { return accepted.size() > before; }));
        return accepted.isEmpty() ? QString() : accepted.last();
    }

    QString ToastText() {
        Frames(2);
        return services->Toast().Message();
    }

    static QStringList FilesUnder(const QString& folder) {
        QStringList found;
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            found.append(it.next());
        }
        return found;
    }

    QTemporaryDir pictureFolder;
    QDir pictures{pictureFolder.path()};
    PictureSelectorController* selector = nullptr;
    QStringList accepted;
};

struct FitCase {
    const char* name;
    int width;
    int height;
    QVector2D initialSize;
    float scale;
    QVector2D maxDisplacement;
};

class PictureFit : public PictureFramingTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(PictureFit, ThePictureJustCoversTheFrameCentred) {
    const FitCase& c = GetParam();
    PictureOverlayController* overlay =
        Open(WritePicture(QStringLiteral("photo.png"), Bands(c.width, c.height, {kRed, kBlue})));
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->GetPhase(), Phase::Framing);
    EXPECT_TRUE(selector->OverlayBackgroundVisible());
    EXPECT_FALSE(selector->PictureLoadingOverlayVisible());
    EXPECT_FALSE(overlay->PictureSource().isEmpty());
    EXPECT_EQ(overlay->InitialSize(), c.initialSize);
    EXPECT_FLOAT_EQ(overlay->Scale(), c.scale);
    EXPECT_FLOAT_EQ(overlay->MinScale(), c.scale);
    EXPECT_FLOAT_EQ(overlay->InitialScale(), c.scale);
    EXPECT_EQ(overlay->MaxDisplacement(), c.maxDisplacement);
    EXPECT_EQ(overlay->Position(), QVector2D());
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PictureFit,
    ::testing::Values(FitCase{"Wide", 1000, 500, {300, 150}, 2.0f, {150, 0}},
                      FitCase{"Tall", 500, 1000, {150, 300}, 2.0f, {0, 150}},
                      FitCase{"Square", 400, 400, {300, 300}, 1.0f, {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

struct CutCase {
    const char* name;
    QVector2D drag;
    PictureOverlayController::CutOut cut;
    // The colours of the saved picture near its left edge, at 200 of 512 and near its right edge.
    QColor left;
    QColor leftMiddle;
    QColor right;
};

class PictureCutOut : public PictureFramingTest, public ::testing::WithParamInterface<CutCase> {};

// A 1000 x 500 photo of four bands: red, green, green, blue.
TEST_P(PictureCutOut, OkSavesWhatTheFrameShows) {
    const CutCase& c = GetParam();
    PictureOverlayController* overlay = Open(WritePicture(
        QStringLiteral("wide.png"), Bands(1000, 500, {kRed, kGreen, kGreen, kBlue})));
    ASSERT_NE(overlay, nullptr);
    overlay->OnSlowDrag(0.0f, c.drag);
    // Up and down there is no room at all.
    EXPECT_FLOAT_EQ(overlay->Position().y(), 0.0f);

    const PictureOverlayController::CutOut cut = overlay->ComputeCutOut();
    EXPECT_FLOAT_EQ(cut.uMin, c.cut.uMin);
    EXPECT_FLOAT_EQ(cut.uMax, c.cut.uMax);
    EXPECT_FLOAT_EQ(cut.vMin, 0.0f);
    EXPECT_FLOAT_EQ(cut.vMax, 1.0f);

    const QString path = Accept(overlay);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(path.startsWith(Files::DataFolder()));
    const QImage big(path);
    const QImage small(Tools::GetSmallImageFileNameFromBigImageFilename(path));
    ASSERT_EQ(big.size(), QSize(512, 512));
    ASSERT_EQ(small.size(), QSize(128, 128));
    EXPECT_TRUE(Near(big.pixelColor(40, 256), c.left)) << big.pixelColor(40, 256).name().toStdString();
    EXPECT_TRUE(Near(big.pixelColor(200, 256), c.leftMiddle));
    EXPECT_TRUE(Near(big.pixelColor(471, 256), c.right));
    EXPECT_TRUE(Near(small.pixelColor(10, 64), c.left));
    // The selector shows the new picture, and the overlay with its dimming layer is gone.
    EXPECT_EQ(selector->Holder().FilePath(), path);
    EXPECT_TRUE(selector->PictureVisible());
    EXPECT_EQ(selector->PictureOverlay(), nullptr);
    EXPECT_FALSE(selector->OverlayBackgroundVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Drags, PictureCutOut,
    ::testing::Values(
        // The middle half: green from edge to edge.
        CutCase{"AtRest", {0, 0}, {0.25f, 0.75f, 0, 1}, kGreen, kGreen, kGreen},
        // Fully to the right (further is held at 150): the left half.
        CutCase{"DraggedFullyRight", {400, 60}, {0.0f, 0.5f, 0, 1}, kRed, kRed, kGreen},
        CutCase{"DraggedFullyLeft", {-150, -60}, {0.5f, 1.0f, 0, 1}, kGreen, kGreen, kBlue}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PictureFramingTest, ASquarePhotoMovesOnlyOnceZoomedInAndAlwaysCoversTheFrame) {
    PictureOverlayController* overlay =
        Open(WritePicture(QStringLiteral("square.png"), Bands(400, 400, {kRed, kBlue})));
    ASSERT_NE(overlay, nullptr);
    overlay->OnSlowDrag(0.0f, {50, 50});
    EXPECT_EQ(overlay->Position(), QVector2D());

    // Fingers spreading by 200 pixels: twice as large.
    overlay->OnZoom(-200.0f);
    EXPECT_FLOAT_EQ(overlay->Scale(), 2.0f);
    EXPECT_EQ(overlay->MaxDisplacement(), QVector2D(150, 150));
    overlay->OnSlowDrag(0.0f, {100, -50});
    EXPECT_EQ(overlay->Position(), QVector2D(100, -50));
    // Where it stands, the picture covers the frame from 500 / 300 of its size on.
    EXPECT_FLOAT_EQ(overlay->MinScale(), 500.0f / 300.0f);

    // Fingers closing by 200 pixels halve it, but no further than covering the frame.
    overlay->OnZoom(200.0f);
    EXPECT_FLOAT_EQ(overlay->Scale(), 500.0f / 300.0f);
    overlay->OnZoom(100000.0f);
    EXPECT_FLOAT_EQ(overlay->Scale(), 500.0f / 300.0f);
    const PictureOverlayController::CutOut cut = overlay->ComputeCutOut();
    EXPECT_FLOAT_EQ(cut.uMin, 0.0f);  // the left edge of the picture touches the frame's
    EXPECT_NEAR(cut.uMax, 0.6f, 1e-6);

    for (int i = 0; i < 40; ++i) {
        overlay->OnZoom(-400.0f);
    }
    EXPECT_FLOAT_EQ(overlay->Scale(), 50.0f);
}

// The touches of the frame's area: one finger drags (window pixels to layout units, y up),
// a pinch from the wheel zooms.
TEST_F(PictureFramingTest, TouchesAndTheWheelReachTheFrameThroughTheGestureController) {
    PictureOverlayController* overlay =
        Open(WritePicture(QStringLiteral("wide.png"), Bands(1000, 500, {kRed, kBlue})));
    ASSERT_NE(overlay, nullptr);
    overlay->SetPixelsPerUnit(2.0);
    Input& input = services->InputState();
    input.PostTouch(Input::MOUSE_FINGER_ID, TouchPhase::Began, {200, 300});
    Frames(1);
    input.PostTouch(Input::MOUSE_FINGER_ID, TouchPhase::Moved, {260, 340});
    Frames(1);
    input.PostTouch(Input::MOUSE_FINGER_ID, TouchPhase::Ended, {260, 340});
    Frames(3);
    EXPECT_EQ(overlay->Position(), QVector2D(30, 0));  // 20 units down, but no room

    input.PostPinch({200, 300}, 40.0f);  // a wheel notch away from the user
    Frames(3);
    EXPECT_FLOAT_EQ(overlay->Scale(), 2.0f * 1.2f);
}

// Stored top-down as 40 x 20: the left half red, the right half blue, the top-left quarter
// green. Upright (a quarter turn clockwise) it is 20 x 40: red over blue, green at the top
// right.
TEST_F(PictureFramingTest, APhotoTakenWithThePhoneTurnedIsSavedUpright) {
    QImage stored = Bands(40, 20, {kRed, kBlue});
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 20; ++x) {
            stored.setPixelColor(x, y, kGreen);
        }
    }
    const QString path = pictures.filePath(QStringLiteral("turned.jpg"));
    ASSERT_TRUE(Files::WriteBytes(
        path, TestPictures::WithExifOrientation(TestPictures::Jpeg(stored, 100), 6)));
    PictureOverlayController* overlay = Open(path);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->InitialSize(), QVector2D(150, 300));

    // At rest the frame holds the middle half from top to bottom.
    const QImage saved(Accept(overlay));
    ASSERT_EQ(saved.size(), QSize(512, 512));
    EXPECT_TRUE(Near(saved.pixelColor(128, 128), kRed)) << saved.pixelColor(128, 128).name().toStdString();
    EXPECT_TRUE(Near(saved.pixelColor(384, 128), kGreen)) << saved.pixelColor(384, 128).name().toStdString();
    EXPECT_TRUE(Near(saved.pixelColor(256, 400), kBlue)) << saved.pixelColor(256, 400).name().toStdString();
}

TEST_F(PictureFramingTest, TwoPicturesFramedOneAfterTheOtherKeepTheirOwnFiles) {
    const QString red = WritePicture(QStringLiteral("red.png"), Bands(300, 300, {kRed}));
    const QString blue = WritePicture(QStringLiteral("blue.png"), Bands(300, 300, {kBlue}));
    PictureOverlayController* first = Open(red);
    ASSERT_NE(first, nullptr);
    const QString firstPath = Accept(first);
    PictureOverlayController* second = Open(blue);
    ASSERT_NE(second, nullptr);
    const QString secondPath = Accept(second);

    ASSERT_FALSE(firstPath.isEmpty());
    ASSERT_FALSE(secondPath.isEmpty());
    EXPECT_NE(firstPath, secondPath);
    EXPECT_TRUE(Near(QImage(firstPath).pixelColor(256, 256), kRed));
    EXPECT_TRUE(Near(QImage(Tools::GetSmallImageFileNameFromBigImageFilename(firstPath))
                         .pixelColor(64, 64),
                     kRed));
    EXPECT_TRUE(Near(QImage(secondPath).pixelColor(256, 256), kBlue));
}

struct FailCase {
    const char* name;
    QByteArray contents;  // of the picked file; none: no path at all
    const char* textId;
};

class PictureFailure : public PictureFramingTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(PictureFailure, GivesTheToastAndLeavesNoOverlayNorDimmingLayer) {
    QString path;
    if (!GetParam().contents.isNull()) {
        path = pictures.filePath(QStringLiteral("picked.jpg"));
        ASSERT_TRUE(Files::WriteBytes(path, GetParam().contents));
    }
    EXPECT_EQ(Open(path), nullptr);
    EXPECT_EQ(ToastText(), TextProvider::GetText(QString::fromLatin1(GetParam().textId)));
    EXPECT_FALSE(selector->OverlayBackgroundVisible());
    EXPECT_FALSE(selector->PictureLoadingOverlayVisible());
    EXPECT_FALSE(selector->IsBusy());
    EXPECT_TRUE(accepted.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Picks, PictureFailure,
    ::testing::Values(FailCase{"NotAPicture", QByteArray("this is no picture"), "ErrorLoadingImage"},
                      FailCase{"EmptyFile", QByteArray(""), "ErrorLoadingImage"},
                      FailCase{"NoPath", QByteArray(), "ErrorReadingImage"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PictureFramingTest, APictureThatCannotBeWrittenKeepsThePreviousOneAndLeavesNoFile) {
    selector->InitializePictureSelector(
        [this](const QString& path) {
            accepted.append(path);
            selector->AcceptPicture(path, [] { FAIL() << "nothing to store"; }, {});
        },
        QStringLiteral("/previous/picture.png"));
    PictureOverlayController* overlay =
        Open(WritePicture(QStringLiteral("photo.png"), Bands(600, 400, {kRed, kBlue})));
    ASSERT_NE(overlay, nullptr);
    // The data folder cannot hold files: a file stands where its parent should be.
    ASSERT_TRUE(Files::WriteBytes(data.File(QStringLiteral("blocker")), "x"));
    Files::SetDataFolder(data.File(QStringLiteral("blocker/data")));

    EXPECT_EQ(Accept(overlay), QString());
    EXPECT_EQ(ToastText(), TextProvider::GetText(QStringLiteral("ErrorSavingImage")));
    EXPECT_EQ(selector->Holder().FilePath(), QStringLiteral("/previous/picture.png"));
    EXPECT_EQ(selector->PictureOverlay(), nullptr);
    EXPECT_FALSE(selector->OverlayBackgroundVisible());
    QStringList files = FilesUnder(data.Path());
    files.removeAll(data.File(QStringLiteral("blocker")));
    for (const QString& file : files) {
        EXPECT_FALSE(file.contains(QStringLiteral("image-"))) << qPrintable(file);
    }
    Files::SetDataFolder(data.Path());
}

TEST_F(PictureFramingTest, RemovingThePictureDeletesBothFilesAndShowsTheGalleryButton) {
    PictureOverlayController* overlay =
        Open(WritePicture(QStringLiteral("photo.png"), Bands(300, 300, {kGreen})));
    ASSERT_NE(overlay, nullptr);
    const QString path = Accept(overlay);
    ASSERT_TRUE(Files::Exists(path));
    EXPECT_FALSE(selector->GalleryButtonVisible());

    int removed = 0;
    int updated = 0;
    selector->RemoveImage([&removed] { ++removed; },
                          [this, &updated] {
                              ++updated;
                              selector->UpdatePicturePreview();
                          });
    EXPECT_FALSE(Files::Exists(path));
    EXPECT_FALSE(Files::Exists(Tools::GetSmallImageFileNameFromBigImageFilename(path)));
    EXPECT_EQ(selector->Holder().FilePath(), QString());
    EXPECT_TRUE(selector->GalleryButtonVisible());
    EXPECT_FALSE(selector->PictureVisible());
    // Without a picture only the preview is refreshed.
    selector->RemoveImage([&removed] { ++removed; }, [&updated] { ++updated; });
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(updated, 2);
}

}  // namespace
