/*
 * Exercises the colour chooser with finger, mouse and keyboard, once as a view handed its
 * controller and once through the window's overlay layer. Open creates the controller and its
 * palette, and Load shows a QML file in a window. For the view alone Open comes first, since Load
 * passes the controller on; for the layer Load comes first, so the layer is there when the chooser
 * opens. Colours confirmed with OK are collected in okColours, which lets a test tell a confirmed
 * choice from one that was merely tried or abandoned.
 */
#include <gtest/gtest.h>

#include "ViewHarness.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <memory>

#include "../ChooserFixture.h"
#include "QmlWarningCollector.h"
#include "cages/Colors.h"
#include "core/OverlayHost.h"
#include "editing/ColorPickerController.h"
#include "editing/OverlayChooseColour.h"
#include "editing/OverlayTabController.h"
#include "editing/Toggle.h"

namespace {

// The chooser's own view, or the window's overlay layer, in a phone-sized window of its own.
class OverlayChooseColourViewTest : public ChooserFixture {
protected:
    void TearDown() override {
        // The view goes before the base fixture is torn down, so no QML binding outlives the
        // objects it reads.
        view.reset();
        ChooserFixture::TearDown();
    }

    bool Load(const QString& file, QObject* controller) {
        view = std::make_unique<QQuickView>();
        view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        if (controller) {
            // The controller has to be set before the source is loaded, because the root object is
            // created then and its bindings use it from the start. The overlay layer is loaded
            // without one.
            view->setInitialProperties(
                {{QStringLiteral("controller"), QVariant::fromValue<QObject*>(controller)}});
        }
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->resize(450, 800);
        view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Drumvolta/") + file));
        // There is no root object if the QML could not be loaded or created; going on would only
        // show an empty window.
        if (!view->rootObject()) {
            return false;
        }
        view->show();
        // The window must be on screen before input can be delivered or its contents grabbed. On a
        // timeout this is false, and Load returns it.
        const bool exposed = QTest::qWaitForWindowExposed(view.get());
        Settle();
        return exposed;
    }
    // Three short rounds are used because handling one event can queue others, such as a layout or
    // a deferred signal, which the next round picks up.
    void Settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(10);
        }
    }
    QQuickItem* Find(const QString& name) const { return FindIn(view->contentItem(), name); }
    // Searches depth first, testing an item before its children, and returns the first match or
    // null. It follows the visual tree, so it also reaches items that a list or repeater created.
    static QQuickItem* FindIn(QQuickItem* item, const QString& name) {
        if (item->objectName() == name) {
            return item;
        }
        for (QQuickItem* child : item->childItems()) {
            if (QQuickItem* found = FindIn(child, name)) {
                return found;
            }
        }
        return nullptr;
    }
    // The position is given in shares of the item's size, so 0.5 and 0.5 mean its centre and drags
    // do not depend on the layout's pixel sizes.
    QPoint At(QQuickItem* item, qreal fx, qreal fy) const {
        return item->mapToScene(QPointF(item->width() * fx, item->height() * fy)).toPoint();
    }
    bool Tap(const QString& name) {
        QQuickItem* item = Find(name);
        // A click on a hidden item's place would hit whatever is shown there, so it is refused and
        // the test's assertion fails.
        if (!item || !item->isVisible()) {
            return false;
        }
        QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, At(item, 0.5, 0.5));
        Settle();
        return true;
    }
    void Type(const QString& text) {
        for (const QChar c : text) {
            QTest::keyClick(view.get(), c.toLatin1());
        }
    }
    void Shot(const QString& name) {
        const QString folder = ViewHarness::ShotsFolder();
        const QImage image = view->grabWindow();
        // A failed assertion leaves only this function; the calling test goes on, marked as
        // failed.
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(QDir(folder).filePath(name + QStringLiteral(".png"))));
    }
    OverlayChooseColour* Open(bool allowCustom, const QList<Color>& palette, const Color& initial) {
        // The chooser is not deleted here. It is held by a QPointer, which turns null when the
        // object is destroyed, so a test can check that it is gone. The callback writes into the
        // fixture and must not be called after it.
        chooser = new OverlayChooseColour(Screen());
        chooser->ShowColorChooser(allowCustom, palette, QString(), title, initial,
                                  [this](const Color& c) { okColours.append(c); });
        return chooser;
    }

    // Declared before the view, so it exists before any QML is loaded and can also collect what is
    // reported while the view is destroyed.
    QmlWarningCollector warnings;
    std::unique_ptr<QQuickView> view;
    QPointer<OverlayChooseColour> chooser;
    QList<Color> okColours;
    QString title = QStringLiteral("Background color");
};

TEST_F(OverlayChooseColourViewTest, PaletteOnlyFillsTheBodyAndPicksByTouch) {
    const QList<Color>& palette = Colors::GetAppBackgroundColors();
    Open(false, palette, palette[3]);
    ASSERT_TRUE(Load(QStringLiteral("editing/OverlayChooseColourView.qml"), chooser));

    QQuickItem* row = Find(QStringLiteral("overlayTabRow"));
    QQuickItem* body = Find(QStringLiteral("overlayBody"));
    QQuickItem* titleLabel = Find(QStringLiteral("overlayTitle"));
    ASSERT_TRUE(row && body && titleLabel);
    EXPECT_FALSE(row->isVisible());
    // The body starts right under the title, where the tab row would be.
    EXPECT_EQ(body->mapToScene(QPointF()).y(),
              titleLabel->mapToScene(QPointF(0, titleLabel->height())).y());
    EXPECT_TRUE(Find(QStringLiteral("paletteCheckmark3"))->isVisible());
    EXPECT_FALSE(Find(QStringLiteral("CustomColorPicker"))->isVisible());
    Shot(QStringLiteral("colour-chooser-palette"));

    ASSERT_TRUE(Tap(QStringLiteral("paletteEntry5")));
    // The controller takes the colour at the touch, before OK; the callback is checked only after
    // the button is pressed.
    EXPECT_EQ(chooser->CurrentColor(), palette[5]);
    EXPECT_TRUE(chooser->ToggleButtons()[5]->IsOn());
    EXPECT_TRUE(Find(QStringLiteral("paletteCheckmark5"))->isVisible());
    // The earlier mark must vanish, as one colour at most can be ticked.
    EXPECT_FALSE(Find(QStringLiteral("paletteCheckmark3"))->isVisible());

    ASSERT_TRUE(Tap(QStringLiteral("overlayOkButton")));
    EXPECT_EQ(okColours, QList<Color>({palette[5]}));
    EXPECT_TRUE(warnings.Warnings().isEmpty()) << qPrintable(warnings.Warnings().join('\n'));
}

TEST_F(OverlayChooseColourViewTest, CustomTabDragsByFingerAndMouseAndRefusesBadHex) {
    const QList<Color>& palette = Colors::GetBallColors();
    // Open reads the title from this member, so it is changed beforehand.
    title = QStringLiteral("Ball color:");
    Open(true, palette, palette[0]);
    ASSERT_TRUE(Load(QStringLiteral("editing/OverlayChooseColourView.qml"), chooser));
    EXPECT_TRUE(Find(QStringLiteral("overlayTabRow"))->isVisible());
    ASSERT_TRUE(Find(QStringLiteral("CustomColorPicker"))->isVisible());
    ColorPickerController* picker = chooser->CustomColorPickerControl();
    ASSERT_NE(picker, nullptr);

    // A finger drags the marker over the square: saturation left to right, value bottom up.
    QQuickItem* square = Find(QStringLiteral("pickerSquare"));
    QPointingDevice* touchscreen = QTest::createTouchDevice();
    // A touch sequence is sent at the end of its statement, so press, move and release arrive as
    // three events. They share the id 0 and count as the same finger.
    QTest::touchEvent(view.get(), touchscreen).press(0, At(square, 0.9, 0.1));
    Settle();
    QTest::touchEvent(view.get(), touchscreen).move(0, At(square, 0.6, 0.3));
    Settle();
    QTest::touchEvent(view.get(), touchscreen).release(0, At(square, 0.6, 0.3));
    Settle();
    // The finger ends at 0.6 from the left and 0.3 from the top. Value grows upwards, so it is 1 -
    // 0.3 = 0.7, and the tolerance absorbs rounding to whole pixels.
    EXPECT_NEAR(picker->Saturation(), 0.6, 0.02);
    EXPECT_NEAR(picker->Value(), 0.7, 0.02);
    EXPECT_EQ(chooser->CurrentColor(), picker->CurrentColor());

    // The mouse drags the hue strip.
    QQuickItem* strip = Find(QStringLiteral("pickerHueStrip"));
    QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, At(strip, 0.1, 0.5));
    // A stop on the way makes this a real drag; only the final position of 0.55 counts for the
    // hue.
    QTest::mouseMove(view.get(), At(strip, 0.4, 0.5));
    QTest::mouseMove(view.get(), At(strip, 0.55, 0.5));
    QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, At(strip, 0.55, 0.5));
    Settle();
    EXPECT_NEAR(picker->Hue(), 0.55, 0.02);
    // Kept so that the check after the bad text can show that the colour did not change.
    const Color dragged = picker->CurrentColor();
    EXPECT_EQ(chooser->CurrentColor(), dragged);

    // A text that is not six hex digits is shown as invalid and changes nothing.
    ASSERT_TRUE(Tap(QStringLiteral("pickerHexField")));
    // Everything in the field is selected first, so the typed characters replace the old code
    // instead of being added to it.
    QTest::keyClick(view.get(), Qt::Key_A, Qt::ControlModifier);
    Type(QStringLiteral("12ZZ"));
    Settle();
    EXPECT_FALSE(picker->HexValid());
    EXPECT_EQ(picker->CurrentColor(), dragged);
    EXPECT_NE(Find(QStringLiteral("pickerHexField"))->property("color").value<QColor>(),
              QColor("#1d2230"));
    Shot(QStringLiteral("colour-chooser-custom-invalid-hex"));
    QTest::keyClick(view.get(), Qt::Key_A, Qt::ControlModifier);
    Type(QStringLiteral("2962ff"));
    Settle();
    EXPECT_TRUE(picker->HexValid());
    // Reading with value() gives a default colour if the palette were too short, so the comparison
    // would fail without an index error.
    EXPECT_EQ(chooser->CurrentColor(), palette.value(63));
    Shot(QStringLiteral("colour-chooser-custom"));

    // The palette tab ticks the typed colour, which is a palette entry.
    ASSERT_TRUE(Tap(QStringLiteral("overlayTab0")));
    EXPECT_EQ(chooser->TabController()->CurrentTabIndex(), 0);
    EXPECT_FALSE(Find(QStringLiteral("CustomColorPicker"))->isVisible());
    EXPECT_TRUE(chooser->ToggleButtons()[63]->IsOn());
    // Scrolled to the ticked entry, far down the ball palette.
    QQuickItem* grid = Find(QStringLiteral("paletteGrid"));
    QQuickItem* ticked = Find(QStringLiteral("paletteEntry63"));
    ASSERT_TRUE(grid && ticked);
    const QRectF shown(grid->mapToScene(QPointF()), grid->size());
    // The centre of the entry must lie inside the grid's area in the window. An entry partly cut
    // off at the edge still passes, one scrolled out of sight does not.
    EXPECT_TRUE(
        shown.contains(ticked->mapToScene(QPointF(ticked->width() / 2, ticked->height() / 2))));
    Shot(QStringLiteral("colour-chooser-ball-palette"));

    ASSERT_TRUE(Tap(QStringLiteral("overlayBackButton")));
    // The colour was changed several times, yet leaving with the back button must not report any
    // of them.
    EXPECT_TRUE(okColours.isEmpty());
    EXPECT_TRUE(warnings.Warnings().isEmpty()) << qPrintable(warnings.Warnings().join('\n'));
}

TEST_F(OverlayChooseColourViewTest, TheWindowsOverlayLayerShowsTheChooserUntilItCloses) {
    // No controller is passed, as the layer is to find the chooser through the overlay host once
    // it opens.
    ASSERT_TRUE(Load(QStringLiteral("core/OverlayLayer.qml"), nullptr));
    ASSERT_NE(OverlayHost::Instance(), nullptr);
    const QList<Color>& palette = Colors::GetCageColors();
    Open(false, palette, palette[1]);
    Settle();
    EXPECT_EQ(OverlayHost::Instance()->Count(), 1);
    ASSERT_NE(Find(QStringLiteral("overlayChooseColour")), nullptr);

    ASSERT_TRUE(Tap(QStringLiteral("paletteEntry4")));
    ASSERT_TRUE(Tap(QStringLiteral("overlayOkButton")));
    EXPECT_EQ(okColours, QList<Color>({palette[4]}));
    // Host and view let go of the chooser as soon as OK is pressed, while the object itself lives
    // until the frame ends; hence the order of these checks.
    EXPECT_EQ(OverlayHost::Instance()->Count(), 0);
    EXPECT_EQ(Find(QStringLiteral("overlayChooseColour")), nullptr);
    Frames(1);  // the controller goes at the end of the frame, after its view
    Settle();
    EXPECT_TRUE(chooser.isNull());
    EXPECT_TRUE(warnings.Warnings().isEmpty()) << qPrintable(warnings.Warnings().join('\n'));
}

}  // namespace
