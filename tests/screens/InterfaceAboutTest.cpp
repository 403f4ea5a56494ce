/*
 * Drives the about screen through a headless app: which blocks it shows, what a tap on a block
 * does, and what the copied log holds. The fixture's Run starts the app on a scene; the tests then
 * call the controllers directly and advance frames where a scene has to change. A tap is judged by
 * what the recording device received, an opened address or a clipboard text, and by the block
 * manager's details overlay. The conversion of label text is tested alone, without an app.
 */
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include "InformationScreenFixture.h"
#include "TestCageFiles.h"
#include "cages/UserCageManager.h"
#include "files/InterfaceImport.h"
#include "platform/Files.h"
#include "screens/AboutBlockController.h"
#include "screens/InterfaceAbout.h"
#include "screens/InterfaceSettings.h"
#include "text/TextProvider.h"

namespace {

class AboutTest : public InformationScreenTest {
protected:
    // Goes through the settings screen, so that back has a place to return to. Gives null when
    // another controller is current after the two frames, hence the ASSERT_NE in the tests that
    // call it.
    InterfaceAbout* OpenAbout() {
        Run("Settings");
        Screen<InterfaceSettings>()->ClickAbout();
        Frames(2);
        return Screen<InterfaceAbout>();
    }
    // Dereferences the current controller, so call it only while the about screen is open.
    AboutBlockManager& Manager() { return *Screen<InterfaceAbout>()->Manager(); }
    // The block whose line starts with the text of `id`.
    AboutBlockController* BlockOf(const QString& id) {
        const QString line = TextProvider::GetText(id);
        // Compares by prefix because the shown text may go on with " - " and the details link. The
        // first match wins; an id without a match gives null.
        for (AboutBlockController* block : Manager().BlockControllers()) {
            if (block->Text().startsWith(line)) {
                return block;
            }
        }
        return nullptr;
    }
};

// The screen shows the app's blocks in their order; the link to the details follows exactly
// the blocks that have a text to show, not the two action blocks.
TEST_F(AboutTest, ShowsTheAppsBlocksWithTheDetailsLinkOnlyAfterRealDetails) {
    ASSERT_NE(OpenAbout(), nullptr);
    const QList<AboutBlock> expected = App().GetAppAboutBlocks();
    const QList<AboutBlockController*>& blocks = Manager().BlockControllers();
    ASSERT_EQ(blocks.size(), expected.size());
    const QString link = " - " + TextProvider::FormatLink("View details");
    int withDetails = 0;
    bool logBlock = false;
    for (int i = 0; i < blocks.size(); ++i) {
        const AboutBlock& block = blocks[i]->Block();
        EXPECT_EQ(block, expected[i]);
        EXPECT_EQ(block.Text.endsWith(link), block.HasRealDetails()) << qPrintable(block.Text);
        withDetails += block.HasRealDetails();
        logBlock = logBlock || block.DetailsText == AboutBlock::COPY_LOG;
        // Tappable is wider than having real details: a block whose DetailsText is only a marker
        // such as COPY_LOG, or one that has just an address, counts too.
        EXPECT_EQ(blocks[i]->IsTappable(), !block.DetailsText.isEmpty() || !block.Url.isEmpty());
    }
    EXPECT_TRUE(logBlock);
    EXPECT_GE(withDetails, 5);  // at least the libraries
    EXPECT_TRUE(BlockOf("AboutContentQt")->StyledText().endsWith(
        " - <font color=\"#00838f\">View details</font>"));
}

TEST_F(AboutTest, BackWithTheDetailsOpenClosesOnlyThem) {
    ASSERT_NE(OpenAbout(), nullptr);
    AboutBlockController* qt = BlockOf("AboutContentQt");
    ASSERT_NE(qt, nullptr);
    qt->OnClick();
    EXPECT_TRUE(Manager().IsShowingDetailsOverlay());
    EXPECT_EQ(Manager().DetailsText(), qt->Block().DetailsText);
    Back();
    EXPECT_FALSE(Manager().IsShowingDetailsOverlay());
    EXPECT_EQ(Active(), "About");

    // The close button does the same; the next back returns to the settings.
    qt->OnClick();
    Manager().CloseDetailsOverlay();
    EXPECT_FALSE(Manager().IsShowingDetailsOverlay());
    Back();
    EXPECT_EQ(Active(), "Settings");
}

TEST_F(AboutTest, TheLogBlockCopiesTheWholeLogWithAShortToast) {
    ASSERT_NE(OpenAbout(), nullptr);
    App().AddLineToLog("first line");
    App().AddLineToLog("second line");
    AboutBlockController* log = BlockOf("CopyLogToClipboard");
    ASSERT_NE(log, nullptr);
    log->OnClick();
    ASSERT_EQ(services->device.clipboard.size(), 1);
    const QString copied = services->device.clipboard.first();
    EXPECT_EQ(copied, App().GetLogContents());
    EXPECT_TRUE(copied.endsWith("\r\nfirst line\r\nsecond line"));
    EXPECT_TRUE(copied.split("\r\n").contains("Random seed: 7"));
    // Every line feed must follow a carriage return; the pattern finds one that comes after
    // another character.
    EXPECT_FALSE(copied.contains(QRegularExpression("[^\r]\n")));
    EXPECT_FALSE(Manager().IsShowingDetailsOverlay());
    // Comes last because the check itself runs the frames of the toast's whole time.
    EXPECT_TRUE(ShowsShortToast("The debug information has been copied to the clipboard"));
}

// Only a block with an address opens a page; a plain block does nothing at all.
TEST_F(AboutTest, AnAddressBlockOpensItsPagePlainBlocksNothing) {
    // Set before the app starts. The flag is static and outlives the app, so the fixture's
    // destructor clears it for the next test.
    Gdpr::SetAdvertisingComponentPresent(true);  // the only block with an address
    ASSERT_NE(OpenAbout(), nullptr);
    BlockOf("AboutWarranty")->OnClick();
    EXPECT_TRUE(Opened().isEmpty());
    EXPECT_FALSE(Manager().IsShowingDetailsOverlay());
    EXPECT_FALSE(BlockOf("AboutWarranty")->IsTappable());
    BlockOf("AboutPrivacyAds")->OnClick();
    EXPECT_EQ(Opened(), QStringList{"https://www.pelmora.es/adproviders"});
}

TEST(AboutBlockText, TheLabelEscapesEverythingButItsLinks) {
    // A closed color=aqua pair turns into a coloured font element and a newline into a line break
    // element; other markup is escaped, also inside a link, as the img case shows. An opening tag
    // that is never closed stays visible as escaped text.
    const struct {
        const char* text;
        const char* styled;
    } cases[] = {
        {"Plain", "Plain"},
        {"A & B <b>bold</b> \"q\"", "A &amp; B &lt;b&gt;bold&lt;/b&gt; &quot;q&quot;"},
        {"Drumvolta\nCopyright", "Drumvolta<br>Copyright"},
        {"Touch <color=aqua>here</color> to copy",
         "Touch <font color=\"#00838f\">here</font> to copy"},
        {"<color=aqua><img src=\"http://x/y.png\"></color>",
         "<font color=\"#00838f\">&lt;img src=&quot;http://x/y.png&quot;&gt;</font>"},
        {"Open <color=aqua>never closed", "Open &lt;color=aqua&gt;never closed"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AboutBlockController::ToStyledText(QString::fromUtf8(c.text)),
                  QString::fromUtf8(c.styled))
            << c.text;
    }
}

// What the log block copies goes into bug reports: the run's seed, and nothing of the user's
// files, even after the user has imported cage files from elsewhere, good and bad.
TEST_F(AboutTest, TheCopiedLogHoldsTheSeedAndNothingOfTheUsersFiles) {
    Run("Start");
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString good = QDir(elsewhere.path()).filePath("Family secrets.vqx");
    const QString bad = QDir(elsewhere.path()).filePath("Broken diary.vqx");
    const QString missing = QDir(elsewhere.path()).filePath("Gone.vqx");
    ASSERT_TRUE(Files::WriteBytes(good, TestCageFile("Private name", "Hidden ball ", 3)));
    ASSERT_TRUE(Files::WriteBytes(bad, "app:es.pelmora.drumvolta\nname:c2VjcmV0\ngarbage"));
    // One path for each kind of import: a good cage file, one with garbage after its header lines,
    // and one that was never written.
    for (const QString& path : {good, bad, missing}) {
        App().OnOpenWithUrl(path);
        QElapsedTimer clock;
        clock.start();
        Frames(1);
        // Waits in real time as well as in frames: each turn runs one frame and sleeps a
        // millisecond, for at most ten seconds. The asserts after the loop then tell a timeout
        // from a finished import.
        while (clock.elapsed() < 10000 &&
               !(Screen<InterfaceImport>() && Screen<InterfaceImport>()->ResultsVisible())) {
            Frames(1);
            QThread::msleep(1);
        }
        ASSERT_NE(Screen<InterfaceImport>(), nullptr);
        ASSERT_TRUE(Screen<InterfaceImport>()->ResultsVisible()) << qPrintable(path);
        // Closes the results before the next path, which could otherwise end its wait on the
        // results of this one.
        Screen<InterfaceImport>()->OnButtonOk();
        Frames(2);
    }
    ASSERT_EQ(services->CageStore().GetNumCages(), 1);

    // OpenAbout would not do here: it calls Run, which drops the app and with it the log of the
    // imports.
    PelmoraApp::LoadAppScene("Settings");
    Frames(1);
    Screen<InterfaceSettings>()->ClickAbout();
    Frames(2);
    BlockOf("CopyLogToClipboard")->OnClick();
    ASSERT_EQ(services->device.clipboard.size(), 1);
    const QString log = services->device.clipboard.first();
    // Shows that a real log was copied, so that the checks for absence below mean something.
    EXPECT_TRUE(log.contains("Random seed: 7"));
    for (const QString& secret :
         {elsewhere.path(), QStringLiteral("Family secrets"), QStringLiteral("Broken diary"),
          QStringLiteral("Gone.vqx"), QStringLiteral("Private name"), QStringLiteral("Hidden ball"),
          QStringLiteral("c2VjcmV0")}) {
        EXPECT_FALSE(log.contains(secret)) << qPrintable(secret);
    }
}

}  // namespace
