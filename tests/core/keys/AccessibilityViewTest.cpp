#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <functional>

#include "ActiveWindowTest.h"
#include "ViewHarness.h"
#include "cages/UserCage.h"
#include "cages/UserCageBall.h"
#include "cages/UserCageManager.h"
#include "core/DrumvoltaApp.h"
#include "platform/Behaviour.h"
#include "platform/SceneManager.h"
#include "spin/InterfaceSpin.h"
#include "text/PelmoraLanguage.h"
#include "text/TextProvider.h"
#include "tools/Tools.h"

namespace {

bool IsControl(QAccessible::Role role) {
    switch (role) {
        case QAccessible::Button:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
        case QAccessible::Slider:
        case QAccessible::EditableText:
        case QAccessible::ComboBox:
        case QAccessible::SpinBox:
            return true;
        default:
            return false;
    }
}

// The visible controls of the accessible tree, as "role name" lines; those without a name
// say so.
void CollectControls(QAccessibleInterface* node, QStringList& named, QStringList& unnamed) {
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);

        if (!child || child->state().invisible) {
            continue;
        }
        if (IsControl(child->role())) {
            const QString name = child->text(QAccessible::Name).trimmed();
            const QObject* object = child->object();
            const QString what = object && !object->objectName().isEmpty()
                                     ? object->objectName()
                                     : QString::number(int(child->role()));
            (name.isEmpty() ? unnamed : named).append(what + QLatin1Char(' ') + name);
        }
        CollectControls(child, named, unnamed);
    }
}

// The app's window as a screen reader sees it.
class AccessibilityView : public ActiveWindowTest {
protected:
    // As when a screen reader comes: the controls take their roles. (Without one on a
    // session bus the platform itself stays off, so names must come from the views.)
    static void TurnAccessibilityOn() {
        QAccessible::setActive(true);
        QCoreApplication::processEvents();
    }
    AccessibilityView() { TurnAccessibilityOn(); }
    ~AccessibilityView() override { QAccessible::setActive(false); }

    // Cages of five balls, 41 to 45; the first is selected.
    void StoreCages(int count) {
        ActiveWindowTest::StoreCages(count, 5, 41);
        SelectFirstCage();
    }
    // Every visible control of the screen has a name; the names found.
    QStringList ExpectEveryControlNamed(const QString& where) {
        TurnAccessibilityOn();
        QStringList named;
        QStringList unnamed;
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(view.Window());
        EXPECT_NE(window, nullptr);
        if (window) {
            CollectControls(window, named, unnamed);
        }
        EXPECT_FALSE(named.isEmpty()) << qPrintable(where);
        EXPECT_TRUE(unnamed.isEmpty()) << qPrintable(where + ": " + unnamed.join(QStringLiteral(", ")));
        return named;
    }
};

// In German, every control of the start screen, the settings, the cage list and the spin
// screen (with its menu) has its name in German.
TEST_F(AccessibilityView, EveryControlHasANameInTheAppsLanguage) {
    view.Services().App().SetLanguage(PelmoraLanguage::German);
    StoreCages(2);
    ASSERT_TRUE(StartOn("Start"));
    Settle();
    ExpectEveryControlNamed(QStringLiteral("start"));

    for (const char* scene : {"Settings", "CageList", "Spin"}) {
        view.Services().Scenes().LoadSceneNow(QString::fromLatin1(scene));
        Settle();
        const QStringList named = ExpectEveryControlNamed(QString::fromLatin1(scene));
        EXPECT_TRUE(named.contains(QStringLiteral("backButton Zurück")))
            << scene << ": " << qPrintable(named.join(QStringLiteral(", ")));
    }
    Spin()->OnButtonMenu();
    Settle();
    const QStringList menu = ExpectEveryControlNamed(QStringLiteral("spin menu"));
    EXPECT_TRUE(menu.contains(QStringLiteral("menuResults ") +
                              TextProvider::GetText(QStringLiteral("SpinResultListTitle"))))
        << qPrintable(menu.join(QStringLiteral(", ")));
    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join('\n'));
}

// Each drawn result is the name of a focused text, so that a screen reader reads it out.
TEST_F(AccessibilityView, TheDrawnResultIsAFocusedTextNamedAfterIt) {
    StoreCages(1);
    view.Services().Scenes().Register(QStringLiteral("CageList"), [] { return new Behaviour(); });
    ASSERT_TRUE(StartOn("Spin"));
    auto* result = qobject_cast<QQuickItem*>(view.Find(QStringLiteral("textResult")));
    ASSERT_NE(result, nullptr);
    for (int draw = 0; draw < 2; ++draw) {
        ASSERT_TRUE(Spinning());
        Spin()->OnButtonStartStop();
        ASSERT_TRUE(ResultShown());
        Settle();
        TurnAccessibilityOn();
        QAccessibleInterface* text = QAccessible::queryAccessibleInterface(result);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->role(), QAccessible::StaticText);
        EXPECT_EQ(text->text(QAccessible::Name), Spin()->LastResultText()) << "draw " << draw;
        EXPECT_TRUE(text->state().focused) << "draw " << draw;
        view.Frames(1);
        Spin()->OnButtonStartStop();
    }
    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join('\n'));
}

}  // namespace
