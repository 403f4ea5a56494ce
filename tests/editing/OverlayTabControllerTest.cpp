/*
 * Tests the frame with tabs, OK and back that an overlay is built on, using a bare root object in
 * place of a real overlay. Make() builds the root and the frame, adds the tabs and sets the
 * callbacks; Initialize() must come after it, and opens the first tab. Tab loads and closing
 * events are recorded in lists, so the tests can check how often and in which order they came.
 * Closing destroys root and frame only when a frame runs.
 */
#include <gtest/gtest.h>

#include <QPointer>

#include "ChooserFixture.h"
#include "editing/OverlayTabController.h"
#include "editing/TabInfo.h"

namespace {

// A dimming layer as the callers give one: anything with a "visible" property.
class DimLayer : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool visible MEMBER visible)
public:
    // Bound to the property by MEMBER, so the overlay can clear it by name without knowing this
    // type. The property needs the moc output, which is included at the end.
    bool visible = false;
};

class OverlayTabControllerTest : public ChooserFixture {
protected:
    void Make(int tabs) {
        root = new Behaviour(Screen());
        frame = new OverlayTabController(root);
        frame->SetOverlayRoot(root);
        for (int i = 0; i < tabs; ++i) {
            frame->AddTab(QStringLiteral("SoundStock"), QString());
        }
        frame->SetOnOkCallback([this] { events.append(QStringLiteral("ok")); });
        frame->SetOnCancelCallback([this] { events.append(QStringLiteral("cancel")); });
    }
    // Without a background there is no dimming layer to hide, as in the tests that never close the
    // overlay.
    void Initialize(int firstTab, QObject* background = nullptr) {
        frame->Initialize([this](int tab) { loads.append(tab); }, firstTab, QString(), background,
                          QStringLiteral("Title"));
    }

    QPointer<Behaviour> root;
    QPointer<OverlayTabController> frame;
    QList<int> loads;
    QStringList events;
};

TEST_F(OverlayTabControllerTest, TheOpenTabIsDrawnActiveAndLoadsOnlyWhenItChanges) {
    Make(3);
    Initialize(1);
    EXPECT_TRUE(frame->TabHeaderVisible());
    EXPECT_EQ(frame->TitleText(), QStringLiteral("Title"));
    EXPECT_EQ(loads, QList<int>({1}));
    frame->OnTabClick(1);
    EXPECT_EQ(loads, QList<int>({1}));
    frame->OnTabClick(2);
    frame->ReloadCurrentTab();
    // The 1 comes from Initialize() and the first 2 from the click. The second 2 is the reload,
    // which loads the open tab again, whereas clicking the open tab 1 added nothing.
    EXPECT_EQ(loads, QList<int>({1, 2, 2}));
    EXPECT_EQ(frame->CurrentTabIndex(), 2);
    const QList<TabInfo*> tabs = frame->TabInfoList();
    for (int k = 0; k < tabs.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(tabs[k]->ActiveBorderVisible(), k == 2);
        EXPECT_EQ(tabs[k]->ActiveImageColor().alpha(), k == 2 ? 255 : 160);
        EXPECT_EQ(tabs[k]->TextColor(), tabs[k]->ActiveImageColor());
        EXPECT_EQ(tabs[k]->ActiveImageColor().rgb(), QColor(Qt::white).rgb());
        // SoundStock, given to AddTab(), is a text id and not the label itself.
        EXPECT_EQ(tabs[k]->Text(), QStringLiteral("Standard"));
    }
}

TEST_F(OverlayTabControllerTest, NoFirstTabHidesTheRowAndUsesTabZero) {
    Make(2);
    Initialize(-1);
    EXPECT_FALSE(frame->TabHeaderVisible());
    EXPECT_EQ(loads, QList<int>({0}));
    EXPECT_EQ(frame->CurrentTabIndex(), 0);
}

TEST_F(OverlayTabControllerTest, ClosingCallsOneCallbackHidesTheDimmingAndDestroysTheOverlay) {
    enum class Way { Ok, BackButton, BackKey };
    struct Case {
        Way way;
        const char* event;
    };
    const Case cases[] = {{Way::Ok, "ok"}, {Way::BackButton, "cancel"}, {Way::BackKey, "cancel"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        events.clear();
        // Lives on the stack for one case. The frame that holds a pointer to it is destroyed by
        // Frames(1) below, before this goes out of scope.
        DimLayer dim;
        dim.visible = true;  // the caller shows it
        Make(2);
        Initialize(0, &dim);
        EXPECT_TRUE(frame->IsVisible());
        EXPECT_TRUE(frame->BackgroundDimmed());
        EXPECT_EQ(Screen()->TopPopUp(), frame.data());
        if (c.way == Way::Ok) {
            frame->OnClickOk();
            frame->OnClickOk();  // a second tap on the closing overlay does nothing
        } else if (c.way == Way::BackButton) {
            frame->OnClickBack();
        } else {
            BackKey();
        }
        // Comparing the whole list also proves that the second OK added no event and that no way
        // of closing calls both callbacks.
        EXPECT_EQ(events, QStringList({QString::fromLatin1(c.event)}));
        EXPECT_FALSE(dim.visible);
        EXPECT_FALSE(Screen()->IsPopUpVisible());
        Frames(1);
        EXPECT_TRUE(root.isNull());
        EXPECT_TRUE(frame.isNull());
    }
}

}  // namespace

#include "OverlayTabControllerTest.moc"
