/*
 * Puts one string with an image tag and bold tags wherever a user's text can enter, through a
 * stored cage or an imported file, and walks the screens that show it. On each stop ExpectLiteral
 * searches the window's whole item tree for that string and checks that it is set as plain text. A
 * recording network stands in for the real one, so a picture load shows up as a request. It has to
 * be installed before the app starts, and its list grows over the whole test.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QQmlNetworkAccessManagerFactory>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <functional>

#include "ViewHarness.h"
#include "cages/UserCage.h"
#include "cages/UserCageBall.h"
#include "cages/UserCageManager.h"
#include "core/DrumvoltaApp.h"
#include "device/DesktopShareSheet.h"
#include "device/SharePanelController.h"
#include "files/InterfaceImport.h"
#include "platform/Base64.h"
#include "platform/Files.h"
#include "platform/SceneManager.h"
#include "spin/InterfaceSpin.h"
#include "tools/Tools.h"

namespace {

// Texts that come from users and cage files carry markup as literal characters: rich text
// would fetch the picture from the network and restyle the screen.
const QString MARKUP = QStringLiteral("<img src=\"http://127.0.0.1:1/x.png\"><b>bold</b>");

// Network access for the window's QML that only writes down what was asked for. QML loads
// pictures on a thread of its own, so it is locked.
class RecordingNetwork : public QQmlNetworkAccessManagerFactory {
public:
    // The manager belongs to the parent QML passes in, but keeps a reference to this factory,
    // which therefore has to outlive it.
    QNetworkAccessManager* create(QObject* parent) override {
        return new Manager(*this, parent);
    }
    // Returns a copy made under the lock, so the caller can read it while a loading thread goes on
    // adding.
    QStringList Requests() const {
        QMutexLocker lock(&mutex);
        return requests;
    }

private:
    class Manager : public QNetworkAccessManager {
    public:
        Manager(RecordingNetwork& owner, QObject* parent)
            : QNetworkAccessManager(parent), owner(owner) {}

    protected:
        QNetworkReply* createRequest(Operation op, const QNetworkRequest& request,
                                     QIODevice* data) override {
            {
                // The address is noted before it is replaced below, and the lock is held just for
                // that, not during the call to the base class.
                QMutexLocker lock(&owner.mutex);
                owner.requests.append(request.url().toString());
            }
            // Nothing is fetched: the request goes nowhere.
            QNetworkRequest nowhere(request);
            // The caller must still get a reply object. A scheme Qt does not know gives one that
            // ends in an error, without any connection being made.
            nowhere.setUrl(QUrl(QStringLiteral("invalid:")));
            return QNetworkAccessManager::createRequest(op, nowhere, data);
        }

    private:
        RecordingNetwork& owner;
    };

    mutable QMutex mutex;
    QStringList requests;
};

// Goes through the item and everything below it, and adds to the list it is given. An item under a
// hidden parent counts as hidden too, so texts of closed parts are left out. The markup may be
// just a piece of a longer text.
void CollectTexts(QQuickItem* item, QList<QQuickItem*>& found) {
    if (item->isVisible() && item->inherits("QQuickText") &&
        item->property("text").toString().contains(MARKUP)) {
        found.append(item);
    }
    for (QQuickItem* child : item->childItems()) {
        CollectTexts(child, found);
    }
}

class UserTextView : public ::testing::Test {
protected:
    // Runs before the test's body, and so before its call to Start.
    void SetUp() override { view.SetNetworkAccessManagerFactory(&network); }

    // The ball and the cage both carry the markup, so a screen that shows either of them is put to
    // the test. The tests call this before Start, so the cage is already there when the first
    // screen opens.
    void StoreHostileCage() {
        UserCage::BallList balls;
        balls.append(std::make_shared<UserCageBall>(
            MARKUP, Tools::GetDefaultOptionColour(0), QString(), nullptr,
            ResultTextAlignment::Id::Middle, 2, QStringLiteral("000000")));
        ASSERT_TRUE(view.Services().CageStore().AddNewCage(
            std::make_shared<UserCage>(MARKUP, balls, QString(), QStringLiteral("FFC107"))));
    }
    // The frames before the wait let a click or a change of screen take hold, the wait gives
    // animations and the picture loading thread real time, and the frames after it bring the
    // screen up to date.
    void Settle(int milliseconds = 450) {
        view.Frames(3);
        QTest::qWait(milliseconds);
        view.Frames(3);
    }
    // The condition is asked before each frame and once more at the end, so one that already holds
    // costs no frame and one met by the last frame still counts. It runs many times and should
    // change nothing that matters. The limit keeps a state that never comes from hanging the test.
    bool FramesUntil(const std::function<bool()>& condition, int maxFrames = 3600) {
        for (int i = 0; i < maxFrames && !condition(); ++i) {
            view.Frames(1);
        }
        return condition();
    }
    // Every visible text that holds the markup shows it as plain text, the named places among
    // them, and nothing was asked of the network.
    void ExpectLiteral(const QString& where, const QStringList& places) {
        Settle();
        QList<QQuickItem*> texts;
        CollectTexts(view.Window()->contentItem(), texts);
        QStringList shownIn;
        for (QQuickItem* text : texts) {
            // Text items guess the format by default and would take this string for rich text, so
            // plain text has to be set on each of them.
            EXPECT_EQ(text->property("textFormat").toInt(), int(Qt::PlainText))
                << qPrintable(where) << ": " << qPrintable(text->objectName()) << " in "
                << qPrintable(text->parentItem() ? text->parentItem()->objectName() : QString());
            // The names of the text and of everything around it are gathered. A place can thus be
            // the text itself, or a container such as the sheet, whose inner texts may have no
            // names.
            for (QQuickItem* up = text; up; up = up->parentItem()) {
                if (!up->objectName().isEmpty()) {
                    shownIn.append(up->objectName());
                }
            }
        }
        for (const QString& place : places) {
            // Without this a screen that shows no markup at all would pass, because the loop above
            // would have nothing to check.
            EXPECT_TRUE(shownIn.contains(place)) << qPrintable(where) << ": nothing in " << qPrintable(place);
        }
        // The list is not emptied between screens, so a request made on an earlier one, or on the
        // way here, fails this check too.
        EXPECT_TRUE(network.Requests().isEmpty())
            << qPrintable(where) << " fetched " << qPrintable(network.Requests().join(' '));
        view.SaveShot(QStringLiteral("plain-text-") + where);
    }

    // Declared before the view and so destroyed after it: the view's QML may use the network until
    // it is gone.
    RecordingNetwork network;
    ViewHarness view;
};

TEST_F(UserTextView, TheCageListItsOptionsAndTheDeleteQuestion) {
    StoreHostileCage();
    ASSERT_TRUE(view.Start(QStringLiteral("CageList")));
    Settle();
    ExpectLiteral(QStringLiteral("cagelist"), {QStringLiteral("cageName")});
    ASSERT_TRUE(view.Click(QStringLiteral("cageCard")));
    ExpectLiteral(QStringLiteral("cagelist-options"), {QStringLiteral("sheet")});
    // The question is looked for under the same name, sheet, as the options before it. The wait in
    // ExpectLiteral gives the change time to finish.
    ASSERT_TRUE(view.Click(QStringLiteral("optionDelete")));
    ExpectLiteral(QStringLiteral("cagelist-delete"), {QStringLiteral("sheet")});
    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join('\n'));
}

TEST_F(UserTextView, TheSpinScreenItsResultHistoryAndShare) {
    StoreHostileCage();
    // The spin screen is opened directly, not from the cage list, so the chosen cage and the
    // screen to go back to have to be set by hand. Index 0 is the cage stored above.
    view.Services().App().SetLastSelectedCageIndex(0);
    view.Services().App().SetSceneToReturn(QStringLiteral("CageList"));
    ASSERT_TRUE(view.Start(QStringLiteral("Spin")));
    auto* spin = qobject_cast<InterfaceSpin*>(view.Services().Scenes().CurrentController());
    ASSERT_NE(spin, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return spin->GetCageState() == InterfaceSpin::SPINNING; }));
    ExpectLiteral(QStringLiteral("spin"), {QStringLiteral("spinView")});

    spin->OnButtonStartStop();
    // A cage that has stopped may still have its result pending, so both have to be waited for
    // before the result's text is looked for.
    ASSERT_TRUE(FramesUntil([&] {
        return spin->GetCageState() == InterfaceSpin::STOPPED && !spin->IsResultPending();
    }));
    Settle(1200);  // the ball opens
    ExpectLiteral(QStringLiteral("spin-result"), {QStringLiteral("textResult")});

    spin->OnButtonMenu();
    Settle();
    ASSERT_TRUE(view.Click(QStringLiteral("menuResults")));
    ExpectLiteral(QStringLiteral("spin-history"), {QStringLiteral("historyList")});
    ASSERT_TRUE(view.Click(QStringLiteral("historyOk")));
    Settle();

    ASSERT_TRUE(view.Click(QStringLiteral("buttonShare")));
    // The wait runs the event loop, and the frame drawn inside the condition moves the app along;
    // the panel may need both to appear.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        view.Frames(1);
        return DesktopShareSheet::Default()->Panel()->IsVisible();
    }));
    ExpectLiteral(QStringLiteral("spin-share"), {QStringLiteral("sharePanelCard")});
    // The share sheet is reached through Default and does not belong to this fixture, so an open
    // panel could stay behind after the test.
    DesktopShareSheet::Default()->Panel()->Close();
    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join('\n'));
}

TEST_F(UserTextView, TheImportScreenWithANameABallAndASoundFromAFile) {
    ASSERT_TRUE(view.Start(QStringLiteral("Start")));
    // The name and the ball's text are written encoded, while the sound field gets the markup as
    // it is. The name is found on the screen only if the import decodes it.
    const QByteArray text = Base64::Encode(MARKUP.toUtf8());
    const QString path = Files::InDataFolder(QStringLiteral("hostile.vqx"));
    ASSERT_TRUE(Files::WriteBytes(
        path, "app:es.pelmora.drumvolta\nfileformat:v1\ndata:cage\nappversion:1.0.0\n"
              "platform:android\nname:" + text + "\ncolor:FFD600FF\nnumberofballs:1\norder:0\n"
              "ball0text:" + text + "\nball0color:2962FFFF\nball0picture:\nball0sound:" +
              MARKUP.toUtf8() + "\nball0resulttextalignment:top\nball0numcopies:1\n"
              "ball0textcolor:FFFFFFFF\npicture:"));
    view.Services().App().OnOpenWithUrl(path);
    InterfaceImport* screen = nullptr;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000 && !(screen && screen->ResultsVisible())) {
        view.Frames(1);
        // Asked again after each frame, since opening the file changes the screen. The cast gives
        // null as long as another screen's controller is current, and the loop gives up after ten
        // seconds.
        screen = qobject_cast<InterfaceImport*>(view.Services().Scenes().CurrentController());
    }
    // The two checks tell the ways of running out of time apart: the import screen never came, or
    // it came and its results did not.
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->ResultsVisible());
    ExpectLiteral(QStringLiteral("import"),
                  {QStringLiteral("cageName"), QStringLiteral("resultDetails")});
    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join('\n'));
}

}  // namespace
