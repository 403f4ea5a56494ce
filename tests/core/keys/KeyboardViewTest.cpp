#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTest>
#include <functional>

#include "ActiveWindowTest.h"
#include "ViewHarness.h"
#include "cages/UserCage.h"
#include "cages/UserCageBall.h"
#include "cages/UserCageManager.h"
#include "core/DrumvoltaApp.h"
#include "platform/Behaviour.h"
#include "editing/InterfaceCages.h"
#include "platform/SceneManager.h"
#include "spin/InterfaceSpin.h"
#include "spin/ResultItem.h"
#include "spin/ResultOverlayController.h"
#include "tools/Tools.h"

namespace {

// Every control a finger can use on the screen: the visible, enabled buttons and the items
// that take the keyboard's focus.
void CollectControls(QQuickItem* item, QList<QQuickItem*>& controls) {
    if (!item->isVisible() || !item->isEnabled() || item->opacity() <= 0.0) {
        return;
    }
    if (item->inherits("QQuickAbstractButton") || item->activeFocusOnTab()) {
        controls.append(item);
    }
    for (QQuickItem* child : item->childItems()) {
        CollectControls(child, controls);
    }
}

bool HasVisibleRing(const QQuickItem* item) {
    for (QQuickItem* child : item->childItems()) {
        if ((child->objectName() == QLatin1String("focusRing") && child->isVisible()) ||
            HasVisibleRing(child)) {
            return true;
        }
    }
    return false;
}

QString Describe(const QQuickItem* item) {
    return item->objectName().isEmpty() ? QString::fromLatin1(item->metaObject()->className())
                                        : item->objectName();
}

// The app's window with the display's focus, driven by keys as a person would.
class KeyboardView : public ActiveWindowTest {
protected:
    void Press(Qt::Key key) {
        QTest::keyClick(view.Window(), key);
        view.Frames(1);
    }
    // Tabs around the screen and checks that every control was reached, each with its ring.
    void ExpectTabReachesEveryControl(const QString& where) {
        QList<QQuickItem*> controls;
        CollectControls(view.Window()->contentItem(), controls);
        ASSERT_FALSE(controls.isEmpty()) << qPrintable(where);
        QSet<QQuickItem*> reached;
        for (int i = 0; i < controls.size() + 4; ++i) {
            Press(Qt::Key_Tab);
            QQuickItem* focused = view.Window()->activeFocusItem();
            if (focused && controls.contains(focused)) {
                reached.insert(focused);
                EXPECT_TRUE(HasVisibleRing(focused))
                    << qPrintable(where + ": " + Describe(focused));
            }
        }
        for (QQuickItem* control : controls) {
            EXPECT_TRUE(reached.contains(control))
                << qPrintable(where + ": Tab never reached " + Describe(control));
        }
    }
    // Tabs until the control of that name has the focus; false when it never comes.
    bool TabTo(const char* name) {
        for (int i = 0; i < 40; ++i) {
            Press(Qt::Key_Tab);
            const QQuickItem* focused = view.Window()->activeFocusItem();
            if (focused && focused->objectName() == QLatin1String(name)) {
                return true;
            }
        }
        return false;
    }
    QString Active() { return view.Services().Scenes().ActiveSceneName(); }
    bool Visible(const char* name) const {
        const auto* item = qobject_cast<QQuickItem*>(view.Find(QString::fromUtf8(name)));
        return item && item->isVisible();
    }
    // The spin screen on the first cage, with the cage list to go back to.
    bool StartSpin(int balls) {
        StoreCages(1, balls);
        SelectFirstCage();
        return StartOn("Spin") && Spin() != nullptr;
    }
};

// The start screen: Tab reaches its buttons, and Enter on one presses it.
TEST_F(KeyboardView, TheStartScreenByTabAndEnter) {
    ASSERT_TRUE(StartOn("Start"));
    Settle();
    ExpectTabReachesEveryControl(QStringLiteral("start"));
    ASSERT_TRUE(TabTo("settingsButton"));
    view.SaveShot(QStringLiteral("focus-start"));
    Press(Qt::Key_Return);
    view.Frames(2);
    EXPECT_EQ(Active(), QStringLiteral("Settings"));
    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join('\n'));
}

// The cage list: Tab reaches the title bar's buttons, every cage and the add slot; Enter on a
// cage opens its options, as a tap does.
TEST_F(KeyboardView, TheCageListByTabAndEnter) {
    StoreCages(3);
    ASSERT_TRUE(StartOn("CageList"));
    Settle();
    ExpectTabReachesEveryControl(QStringLiteral("cage list"));
    ASSERT_TRUE(TabTo("cageSlot"));
    view.SaveShot(QStringLiteral("focus-cagelist"));
    Press(Qt::Key_Return);
    Settle();
    auto* list = qobject_cast<InterfaceCages*>(view.Services().Scenes().CurrentController());
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->IsOptionsOverlayVisible());
    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join('\n'));
}

// The spin screen: Tab reaches its buttons while the drum spins and after a draw; Enter on the
// menu button opens the menu rather than stopping the drum.
TEST_F(KeyboardView, TheSpinScreenByTabAndEnter) {
    ASSERT_TRUE(StartSpin(4));
    ASSERT_TRUE(Spinning());
    ExpectTabReachesEveryControl(QStringLiteral("spinning"));
    Spin()->OnButtonStartStop();
    ASSERT_TRUE(ResultShown());
    Settle();
    ExpectTabReachesEveryControl(QStringLiteral("result"));
    view.Frames(1);
    Spin()->OnButtonStartStop();
    ASSERT_TRUE(Spinning());

    ASSERT_TRUE(TabTo("buttonMenu"));
    view.SaveShot(QStringLiteral("focus-spin"));
    Press(Qt::Key_Return);
    EXPECT_TRUE(Spin()->IsShowingMenu());
    EXPECT_FALSE(Spin()->WantsToStop());
    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join('\n'));
}

// A visit by the keyboard alone: Space stops the drum, Space again spins it, Space draws
// another; H shows the history and Enter closes it; "?" lists the keys and Esc closes the
// list; Esc then leaves for the cage list.
TEST_F(KeyboardView, AVisitByTheKeyboardAlone) {
    view.Services().Scenes().Register(QStringLiteral("CageList"), [] { return new Behaviour(); });
    ASSERT_TRUE(StartSpin(6));
    ASSERT_TRUE(Spinning());
    Press(Qt::Key_Space);
    EXPECT_TRUE(Spin()->WantsToStop());
    ASSERT_TRUE(ResultShown());
    const QString first = Spin()->LastResultText();
    Press(Qt::Key_Space);
    EXPECT_EQ(Spin()->GetCageState(), InterfaceSpin::SPINNING);
    ASSERT_TRUE(Spinning());
    Press(Qt::Key_Space);
    ASSERT_TRUE(ResultShown());
    const QString second = Spin()->LastResultText();

    Press(Qt::Key_H);
    Settle();
    ASSERT_TRUE(Visible("historyOverlay"));
    QStringList history;
    for (const ResultItem* row : Spin()->ResultOverlay()->Items()) {
        history.append(row->BallText());
    }
    EXPECT_EQ(history, (QStringList{first, second}));
    EXPECT_EQ(view.Find(QStringLiteral("historyList"))->property("count").toInt(), 2);
    view.SaveShot(QStringLiteral("spin-keys-history"));
    Press(Qt::Key_Escape);  // the back key leaves an open history as it is
    EXPECT_TRUE(Spin()->IsShowingHistoryPanel());
    Press(Qt::Key_Return);
    EXPECT_FALSE(Spin()->IsShowingHistoryPanel());

    Press(Qt::Key_Question);
    Settle();
    ASSERT_TRUE(Visible("keysHelp"));
    EXPECT_TRUE(Visible("keysList"));
    view.SaveShot(QStringLiteral("spin-keys"));
    Press(Qt::Key_Escape);
    Settle();
    EXPECT_FALSE(Visible("keysHelp"));
    EXPECT_EQ(view.Services().Scenes().ActiveSceneName(), "Spin");
    EXPECT_EQ(Spin()->GetCageState(), InterfaceSpin::STOPPED);
    EXPECT_EQ(Spin()->LastResultText(), second);

    Press(Qt::Key_Escape);
    view.Frames(2);
    EXPECT_EQ(view.Services().Scenes().ActiveSceneName(), "CageList");
    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join('\n'));
}

}  // namespace
