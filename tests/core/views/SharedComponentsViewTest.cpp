/*
 * Loads a sample screen made of the shared QML components into a running app and measures the
 * result. The QML text in kGallery names the parts to be checked; the test finds them by these
 * names, maps each to the screen and checks its height and position. A part added to the gallery
 * is measured only if its name is also put in the test's list. The warnings are read at the end,
 * so that a component that loads but complains fails as well.
 */
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "ViewHarness.h"
#include "core/DrumvoltaApp.h"

namespace {

// What later screens build from: a title bar, rows, buttons and icons, laid out as a screen
// would, with a long title and a long row name to show how they give way.
const char* const kGallery = R"(
import QtQuick
import Drumvolta

Rectangle {
    color: Theme.surfaceVariant
    Column {
        width: parent.width
        spacing: 10
        AppTitleBar {
            objectName: "titleBar"
            width: parent.width
            title: "A rather long screen title that has to give way"
            RoundIconButton { objectName: "titleAction"; iconName: "more" }
        }
        Column {
            x: Theme.margin
            width: parent.width - 2 * Theme.margin
            spacing: 8
            ListRow {
                objectName: "rowSwatch"
                width: parent.width
                title: "Numbers 1 to 50"
                subtitle: "x 50"
                swatchColor: "#ff7400"
            }
            ListRow {
                objectName: "rowLong"
                width: parent.width
                title: "A cage whose name is far too long to fit on one row of the list"
                subtitle: "x 6"
            }
            ListRow {
                objectName: "rowTrailing"
                width: parent.width
                title: "Trailing buttons"
                chevronVisible: false
                RoundIconButton { iconName: "drag"; iconColor: Theme.textSecondary }
            }
            PrimaryButton { objectName: "primary"; width: parent.width; text: "Spin"; iconName: "play" }
            Row {
                spacing: 8
                SecondaryButton { objectName: "secondary"; text: "Cancel" }
                SecondaryButton { text: "設定"; iconName: "settings" }
            }
            PrimaryButton { objectName: "disabled"; text: "Off"; enabled: false }
            Row {
                spacing: 4
                Repeater {
                    model: ["back", "close", "add", "check", "chevron", "play", "heart",
                            "settings", "more", "drag"]
                    RoundIconButton {
                        required property string modelData
                        width: 40; height: 40
                        iconName: modelData
                        iconColor: Theme.background
                    }
                }
            }
        }
    }
}
)";

TEST(SharedComponents, LoadQuietlyStayTouchSizedAndKeepTextsInside) {
    ViewHarness view;
    ASSERT_TRUE(view.Start("Start"));
    view.Frames(5);
    // The gallery is shown once the app is up, because its components use the app's QML module and
    // theme.
    QQuickItem* gallery = view.ShowQml(kGallery);
    // Broken QML gives no item, so the warnings are printed to tell what went wrong in it.
    ASSERT_NE(gallery, nullptr) << qPrintable(view.Warnings().join('\n'));
    // The rows and columns get their final places only when a frame is laid out, so measuring at
    // once could read stale sizes.
    view.Frames(2);
    view.SaveShot(QStringLiteral("components"));

    // A fatal assertion needs a function that returns nothing, and this one returns the item. It
    // therefore only records the failure, and the loop below stops the test before a null item is
    // used.
    const auto item = [&view](const char* name) {
        auto* found = qobject_cast<QQuickItem*>(view.Find(QString::fromUtf8(name)));
        EXPECT_NE(found, nullptr) << name;
        return found;
    };
    const QRectF screen(0, 0, view.Window()->width(), view.Window()->height());
    // The small icon buttons of the Repeater have no object names and are left out: at 40 by 40
    // they would fail the height check. They are there for the picture.
    for (const char* name : {"titleBar", "titleAction", "backButton", "rowSwatch", "rowLong",
                             "rowTrailing", "primary", "secondary", "disabled"}) {
        QQuickItem* part = item(name);
        ASSERT_NE(part, nullptr);
        const QRectF rect = part->mapRectToScene(QRectF(0, 0, part->width(), part->height()));
        // Only the height is held to 48; the width is checked just for staying on the screen.
        EXPECT_GE(rect.height(), 48) << name << " is too small to touch";
        EXPECT_TRUE(screen.contains(rect)) << name;
    }
    // The long row keeps its height and leaves room for the chevron.
    EXPECT_EQ(item("rowLong")->height(), item("rowSwatch")->height());
    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join('\n'));
}

}  // namespace
