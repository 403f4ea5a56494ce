/*
 * Clicks through the real import and save dialogs inside a ViewHarness window and checks what the
 * app shows afterwards. Both tests store a cage, start the CageList scene, click a control by its
 * object name and then find the button of the opened dialog by its text. Clicks are followed by
 * Settle, because the checks read the state of the scene straight afterwards. The save test also
 * moves HOME to a temporary folder, so that the copy lands there and can be compared with the
 * shared file.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <QDir>
#include <QFileInfo>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include "ViewHarness.h"
#include "cages/UserCage.h"
#include "cages/UserCageBall.h"
#include "cages/UserCageManager.h"
#include "device/DesktopShareSheet.h"
#include "device/PelmoraToast.h"
#include "device/SharePanelController.h"
#include "editing/InterfaceCages.h"
#include "platform/FilePicker.h"
#include "platform/Files.h"
#include "platform/SceneManager.h"
#include "tools/Tools.h"

namespace {

// Qt's own file dialogs, as the app opens them: a module they need that is missing crashes
// the app at the first tap, so these open the real dialogs and use their own buttons.

void StoreCage(ViewHarness& view) {
    UserCage::BallList balls;
    balls.append(std::make_shared<UserCageBall>(QStringLiteral("1"), Tools::GetDefaultOptionColour(0),
                                                QString(), nullptr, ResultTextAlignment::Id::Middle,
                                                1, QStringLiteral("000000")));
    // A failed ASSERT returns from this helper alone, which is why the helper must be void; the
    // calling test goes on with its next line.
    ASSERT_TRUE(view.Services().CageStore().AddNewCage(
        std::make_shared<UserCage>(QStringLiteral("Raffle"), balls, QString(),
                                   QStringLiteral("FFEB3B"))));
}

// QTest::qWait keeps the event loop running, so timers and animations that need real time advance
// between the two runs of frames. A call costs at least 450 ms.
void Settle(ViewHarness& view) {
    view.Frames(3);
    QTest::qWait(450);
    view.Frames(3);
}

// Searches the QObject children of the window at any depth instead of the visual item tree, since
// a dialog need not be an item. The result is null when no object has the name.
QObject* Dialog(const ViewHarness& view, const char* name) {
    return view.Window()->findChild<QObject*>(QString::fromUtf8(name));
}

// Null counts as not shown, so false does not tell a missing dialog from a closed one; the tests
// assert that the pointer is set first.
bool Shown(const QObject* dialog) { return dialog && dialog->property("visible").toBool(); }

// A visible button of the window (the dialogs' buttons have no object names) by its text.
QQuickItem* ButtonWithText(QQuickItem* item, const QString& text) {
    // isVisible is the effective visibility, so a button inside a hidden parent is passed over.
    // The whole text has to match apart from case: "Save" does not find "Save a copy…".
    if (item->isVisible() && item->inherits("QQuickAbstractButton") &&
        item->property("text").toString().compare(text, Qt::CaseInsensitive) == 0) {
        return item;
    }
    // Depth first in child order: of two visible buttons with the same text, the one met first
    // wins.
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = ButtonWithText(child, text)) {
            return found;
        }
    }
    return nullptr;
}

// True means that the click was sent, not that it had an effect; callers check the dialog for
// that. A missing or disabled button gives false without a click.
bool ClickButton(ViewHarness& view, const QString& text) {
    QQuickItem* button = ButtonWithText(view.Window()->contentItem(), text);
    if (!button || !button->isEnabled()) {
        return false;
    }
    // The event needs window coordinates, so the button's own centre is mapped: an unscaled 80 by
    // 40 button at (100, 200) is clicked at (140, 220).
    const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
    QTest::mouseClick(view.Window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    Settle(view);
    return true;
}

struct ImportEntry {
    const char* name;
    const char* control;
    // When set, the test calls OnAddCage before it clicks the control.
    bool inAddOverlay;
};

// GoogleTest finds this by argument type and prints the name; otherwise a failure would show the
// raw bytes of the struct.
void PrintTo(const ImportEntry& c, std::ostream* out) { *out << c.name; }


class FilePickerView : public ::testing::TestWithParam<ImportEntry> {};

TEST_P(FilePickerView, TheImportEntryShowsTheDialogAndCancelLeavesTheAppOnTheCageList) {
    ViewHarness view;
    StoreCage(view);
    ASSERT_TRUE(view.Start(QStringLiteral("CageList")));
    Settle(view);
    if (GetParam().inAddOverlay) {
        // What the add slot does.
        auto* list = qobject_cast<InterfaceCages*>(view.Services().Scenes().CurrentController());
        ASSERT_NE(list, nullptr);
        list->OnAddCage(1);
        Settle(view);
    }
    // Looked up once, while still closed: the same dialog object has to serve both rounds.
    QObject* dialog = Dialog(view, "pickerDialog");
    ASSERT_NE(dialog, nullptr);

    // Twice: a cancelled pick leaves nothing behind that keeps the next one from opening.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(view.Click(QString::fromUtf8(GetParam().control))) << "round " << round;
        Settle(view);
        ASSERT_TRUE(Shown(dialog)) << "round " << round;
        EXPECT_TRUE(view.Services().Picker().IsPending());
        // The picture's name does not contain the round, so one round takes it.
        if (round == 0) {
            view.SaveShot(QStringLiteral("picker-") + QString::fromUtf8(GetParam().name));
        }
        ASSERT_TRUE(ClickButton(view, QStringLiteral("Cancel")));
        EXPECT_FALSE(Shown(dialog));
        EXPECT_FALSE(view.Services().Picker().IsPending());
        EXPECT_EQ(view.Services().Scenes().ActiveSceneName(), "CageList");
        auto* list = qobject_cast<QQuickItem*>(view.Find(QStringLiteral("cageList")));
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->isVisible());
        // Cancelling is not an error, so no message may appear.
        EXPECT_FALSE(view.Services().Toast().IsVisible());
    }
    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join('\n'));
}

INSTANTIATE_TEST_SUITE_P(Entries, FilePickerView,
                         ::testing::Values(ImportEntry{"add-overlay", "addImportedCage", true},
                                           ImportEntry{"title-bar", "buttonImport", false}),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the hyphenated names of the entries cannot be used.
                             return std::string(info.param.inAddOverlay ? "AddOverlay"
                                                                        : "TitleBar");
                         });

// The share panel's "Save a copy…" on a shared cage file: the dialog opens in the user's
// pictures folder with the file's name; Cancel keeps the panel, Save writes the copy.
class SaveCopyView : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        oldHome = qgetenv("HOME");
        oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        // On Linux Qt reads the pictures folder from user-dirs.dirs in the config folder, and this
        // variable could lead back to the real user's. Without it the config folder lies under the
        // temporary HOME, and Qt falls back to Pictures there.
        qunsetenv("XDG_CONFIG_HOME");
        ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Pictures")));
    }
    void TearDown() override {
        qputenv("HOME", oldHome);
        // qgetenv gives an empty array for an unset variable, so an empty value is restored by
        // unsetting it.
        if (oldConfig.isEmpty()) {
            qunsetenv("XDG_CONFIG_HOME");
        } else {
            qputenv("XDG_CONFIG_HOME", oldConfig);
        }
    }

    // Outlives TearDown, so the folder exists for as long as HOME points to it; its destructor
    // then removes the saved copy too.
    QTemporaryDir home;
    QByteArray oldHome;
    QByteArray oldConfig;
};

TEST_F(SaveCopyView, CancelKeepsThePanelAndSaveWritesTheCopy) {
    ViewHarness view;
    StoreCage(view);
    ASSERT_TRUE(view.Start(QStringLiteral("CageList")));
    Settle(view);
    ASSERT_TRUE(view.Click(QStringLiteral("cageCard")));
    Settle(view);
    ASSERT_TRUE(view.Click(QStringLiteral("optionShare")));
    Settle(view);
    SharePanelController& panel = *DesktopShareSheet::Default()->Panel();
    ASSERT_TRUE(panel.IsVisible());
    const QString shared = panel.FilePath();
    ASSERT_TRUE(shared.endsWith(QLatin1String(".vqx")));
    QObject* dialog = Dialog(view, "sharePanelSaveDialog");
    ASSERT_NE(dialog, nullptr);

    ASSERT_TRUE(view.Click(QStringLiteral("sharePanelSaveButton")));
    Settle(view);
    ASSERT_TRUE(Shown(dialog));
    // The panel's subject doubles as the file name, here and in the status text at the end.
    const QString target = QDir(home.path()).filePath(QStringLiteral("Pictures/") + panel.Subject());
    EXPECT_EQ(dialog->property("selectedFile").toUrl(), QUrl::fromLocalFile(target));
    view.SaveShot(QStringLiteral("picker-save-copy"));
    ASSERT_TRUE(ClickButton(view, QStringLiteral("Cancel")));
    EXPECT_FALSE(Shown(dialog));
    EXPECT_TRUE(panel.IsVisible());
    // Also proves that the file read further down comes from the Save click and not from this
    // cancelled round.
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(view.Services().Scenes().ActiveSceneName(), "CageList");

    ASSERT_TRUE(view.Click(QStringLiteral("sharePanelSaveButton")));
    Settle(view);
    ASSERT_TRUE(Shown(dialog));
    ASSERT_TRUE(ClickButton(view, QStringLiteral("Save")));
    EXPECT_FALSE(Shown(dialog));
    // Tells a failed read from a file that was read but is empty.
    bool ok = false;
    const QByteArray copy = Files::ReadBytes(target, &ok);
    ASSERT_TRUE(ok) << qPrintable(target);
    EXPECT_EQ(copy, Files::ReadBytes(shared));
    EXPECT_EQ(panel.Status(), QStringLiteral("Saved as ") + panel.Subject());
    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join('\n'));
}

}  // namespace
