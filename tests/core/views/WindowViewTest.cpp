#include <gtest/gtest.h>

#include <QColor>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <ostream>

#include "ViewHarness.h"
#include "core/DrumvoltaApp.h"

namespace {

// The phone-shaped content fits the window both ways: a landscape window shows all of it,
// narrower, between bars of the background colour. The add sheet, which rises from the bottom
// and is the tallest thing on the cage list, is the witness.
struct WindowSize {
    const char* name;
    int width;
    int height;
    QRect content;  // where the content shows in the window
};

void PrintTo(const WindowSize& size, std::ostream* out) { *out << size.name; }

class WindowView : public ::testing::TestWithParam<WindowSize> {};

TEST_P(WindowView, TheContentFitsTheWindowLetterboxedInTheBackgroundColour) {
    const WindowSize& size = GetParam();
    ViewHarness view;
    ASSERT_TRUE(view.Start(QStringLiteral("CageList")));  // no cages: the add sheet opens
    QQuickWindow* window = view.Window();
    window->resize(size.width, size.height);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        view.Frames(1);
        return window->width() == size.width && window->height() == size.height;
    }));
    QTest::qWait(500);
    view.Frames(3);

    auto* content = qobject_cast<QQuickItem*>(view.Find(QStringLiteral("windowContent")));
    auto* sheet = qobject_cast<QQuickItem*>(view.Find(QStringLiteral("sheet")));
    auto* lastEntry = qobject_cast<QQuickItem*>(view.Find(QStringLiteral("addImportedCage")));
    ASSERT_TRUE(content && sheet && lastEntry);
    const QRect shown = content->mapRectToScene(content->boundingRect()).toAlignedRect();
    EXPECT_LE(std::abs(shown.left() - size.content.left()), 1);
    EXPECT_LE(std::abs(shown.width() - size.content.width()), 1);
    EXPECT_EQ(shown.top(), size.content.top());
    EXPECT_LE(std::abs(shown.height() - size.content.height()), 1);
    const QRectF windowRect(0, 0, size.width, size.height);
    // The sheet's rounded bottom corners lie below the screen on purpose: its top counts.
    const QRectF sheetRect = sheet->mapRectToScene(sheet->boundingRect());
    EXPECT_GE(sheetRect.top(), 0);
    EXPECT_TRUE(windowRect.contains(lastEntry->mapRectToScene(lastEntry->boundingRect())));

    const QImage shot = view.Grab();
    const QColor background = view.Services().App().property("backgroundColor").value<QColor>();
    if (shown.left() > 2) {
        EXPECT_EQ(shot.pixelColor(1, size.height / 2).rgb(), background.rgb());
        EXPECT_EQ(shot.pixelColor(size.width - 2, size.height / 2).rgb(), background.rgb());
    }
    view.SaveShot(QStringLiteral("window-") + QString::fromLatin1(size.name));
    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join('\n'));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, WindowView,
    ::testing::Values(WindowSize{"1280x720", 1280, 720, QRect(438, 0, 405, 720)},
                      WindowSize{"450x800", 450, 800, QRect(0, 0, 450, 800)},
                      WindowSize{"450x1000", 450, 1000, QRect(0, 0, 450, 1000)}),
    [](const auto& info) { return "w" + std::to_string(info.param.width) + "h" +
                                  std::to_string(info.param.height); });

}  // namespace
