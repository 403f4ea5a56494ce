/*
 * Runs toasts frame by frame and checks when their messages were visible and for how long. Watch
 * samples the toast after each frame and turns the changes into Shown spans, which both tests
 * compare with the wanted durations, allowing about one frame of error. One test queues requests
 * on a toast stepped by its own loop subscription. The other starts the app's services over a
 * healthy or damaged store file and watches the toast they own.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QPointer>
#include <vector>

#include "FakeDeviceServices.h"
#include "TempDataDir.h"
#include "core/AppServices.h"
#include "device/PelmoraToast.h"
#include "platform/FrameLoop.h"

namespace {

struct Shown {
    QString message;
    double from;
    double to;
};

// Runs frames of 1/60 s for `seconds` and records each span a message was visible.
std::vector<Shown> Watch(FrameLoop& loop, const PelmoraToast& toast, double seconds) {
    std::vector<Shown> spans;
    bool wasVisible = false;
    auto note = [&] {
        const double now = loop.RealTimeSinceStartup();
        if (toast.IsVisible() && !wasVisible) {
            // An end of -1 marks a span still open. A message still visible when watching stops
            // keeps it, so its computed length is negative and the duration check fails.
            spans.push_back({toast.Message(), now, -1});
        } else if (!toast.IsVisible() && wasVisible) {
            spans.back().to = now;
        } else if (toast.IsVisible() && toast.Message() != spans.back().message) {
            spans.back().to = now;  // replaced without a gap
            spans.push_back({toast.Message(), now, -1});
        }
        wasVisible = toast.IsVisible();
    };
    // Samples once before the first frame, so a message already on screen starts its span now and
    // not a frame late.
    note();
    // 12.0 seconds give 720 frames and 5.0 give 300.
    const int frames = static_cast<int>(seconds * 60);
    for (int i = 0; i < frames; ++i) {
        loop.RunFrames(1);
        note();
    }
    return spans;
}

TEST(PelmoraToastTest, RequestsShowOneAfterAnotherWithTheirOwnDurations) {
    FrameLoop loop;
    PelmoraToast toast;
    ASSERT_EQ(PelmoraToast::Instance(), &toast);
    FrameLoop::Subscription step =
        loop.Subscribe(FrameStage::LongLived, [&toast] { toast.RunFrame(); });
    loop.RunFrames(1);

    toast.ShowToast("first, short", true);
    toast.ShowToast("second, long", false);
    toast.ShowToast("third, short", true);
    // The first shows at once; the others wait their turn.
    EXPECT_TRUE(toast.IsVisible());
    EXPECT_EQ(toast.Message(), "first, short");
    // The visible message is not counted: three requests less the one on screen leave two.
    EXPECT_EQ(toast.PendingCount(), 2);

    const std::vector<Shown> spans = Watch(loop, toast, 12.0);
    const double gap = PelmoraToast::GAP_SECONDS;
    const struct {
        const char* message;
        double seconds;
    } expected[] = {{"first, short", 2.0}, {"second, long", 3.5}, {"third, short", 2.0}};
    ASSERT_EQ(spans.size(), std::size(expected));
    // Changes are seen only between frames, so a span can be off by up to one frame; the 1e-9
    // absorbs rounding in the summed times.
    const double frame = 1.0 / 60 + 1e-9;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        SCOPED_TRACE(expected[i].message);
        EXPECT_EQ(spans[i].message, expected[i].message);
        EXPECT_NEAR(spans[i].to - spans[i].from, expected[i].seconds, frame);
        if (i > 0) {
            EXPECT_NEAR(spans[i].from - spans[i - 1].to, gap, frame);
        }
    }
    EXPECT_FALSE(toast.IsVisible());

    // A later copy destroys itself and leaves the first in charge.
    QPointer<PelmoraToast> copy = new PelmoraToast();
    copy->ShowToast("ignored", true);
    // One frame is enough for the copy to go. The QPointer then reads null, where a plain pointer
    // would dangle.
    loop.RunFrames(1);
    EXPECT_TRUE(copy.isNull());
    EXPECT_EQ(PelmoraToast::Instance(), &toast);
    EXPECT_FALSE(toast.IsVisible());
}

TEST(PelmoraToastTest, ADamagedStoreIsReportedOnceWithALongToast) {
    FakeDeviceServices device;
    for (bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "healthy");
        TempDataDir data;
        if (damaged) {
            // The damaged file has to be in place before AppServices is built, and the QFile
            // closes it at the end of this block, so its bytes are written out by then.
            QFile file(data.File(AppServices::StoreFileName()));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(8192, '\x5a'));
        }
        AppServices::Options options;
        options.registerScenes = false;
        options.audioDevice = AudioDevice::Kind::Null;
        AppServices services(options);
        ASSERT_EQ(services.StoreWasRecovered(), damaged);
        const std::vector<Shown> spans = Watch(services.Loop(), services.Toast(), 5.0);
        if (!damaged) {
            EXPECT_TRUE(spans.empty());
            continue;
        }
        // A single span within the five seconds shows that the report is not repeated.
        ASSERT_EQ(spans.size(), 1u);
        EXPECT_TRUE(spans[0].message.contains("could not be read"))
            << spans[0].message.toStdString();
        EXPECT_TRUE(spans[0].message.contains("kept"));
        EXPECT_NEAR(spans[0].to - spans[0].from, PelmoraToast::LONG_SECONDS, 1.0 / 60 + 1e-9);
    }
}

}  // namespace
