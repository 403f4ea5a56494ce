#include <gtest/gtest.h>

#include <QDateTime>
#include <QQuickItem>
#include <QQuickWindow>

#include "CsvReader.h"
#include "SpinViewFixture.h"
#include "core/DrumvoltaApp.h"
#include "device/DesktopShareSheet.h"
#include "platform/Files.h"
#include "platform/SceneManager.h"
#include "spin/DrumRig.h"
#include "spin/InterfaceSpin.h"
#include "spin/ResultItem.h"
#include "spin/ResultOverlayController.h"
#include "spin/ResultsCsv.h"

namespace {

// The spin screen with a hand on its log: the draws the history shows are logged as the
// screen logs them wherever the screen has not logged them itself, and the record's path is
// the test's.
class LoggedSpin : public InterfaceSpin {
public:
    using InterfaceSpin::InterfaceSpin;

    void LogShownDraws(const QString& recordPath) {
        std::vector<VisitDraw> draws = Visit().draws;
        const QList<ResultItem*>& shown = ResultOverlay()->Items();
        for (qsizetype i = qsizetype(draws.size()); i < shown.size(); ++i) {
            VisitDraw draw;
            draw.number = int(i) + 1;
            draw.text = shown[i]->BallText();
            draw.time = QDateTime::currentDateTimeUtc().addSecs(i);
            draws.push_back(draw);
        }
        SetVisitDrawsForTest(std::move(draws), recordPath);
    }
};

// "Export results" in the history: disabled until a ball is drawn, then it writes the visit's
// draws as CSV and hands it to the window's share panel, with the draw record when there is
// one.
class ResultsExportViewTest : public SpinViewFixture {
protected:
    void SetUp() override {
        // Texts a CSV must quote, and letters beyond Latin.
        CageLook look;
        look.name = QStringLiteral("Friday plans");
        StoreCage({"Smith, Anna", "The \"lucky\" one", "Zoë Ångström", "日本語のボール",
                   "Две\nстроки", "Picnic"},
                  look);
        SelectCage();
        view.Services().App().SetLanguage(PelmoraLanguage::English);
        FrameLoop& loop = view.Services().Loop();
        view.Services().Scenes().Register(
            QStringLiteral("Spin"), [&loop] { return new LoggedSpin(loop); },
            QUrl(QStringLiteral("qrc:/qt/qml/Drumvolta/spin/SpinView.qml")));
        ASSERT_TRUE(view.Start(QStringLiteral("Spin")));
        spin = dynamic_cast<LoggedSpin*>(view.Services().Scenes().CurrentController());
        ASSERT_NE(spin, nullptr);
    }
    void TearDown() override { DesktopShareSheet::Default()->Panel()->Close(); }

    // A draw, after which the drum spins again.
    void DrawAndSpinAgain() {
        ASSERT_TRUE(Spinning());
        spin->OnButtonStartStop();
        ASSERT_TRUE(ResultShown());
        view.Frames(1);
        spin->OnButtonStartStop();  // hides the result and spins again
    }
    void ShowHistory() {
        spin->OnShowPreviousResults();
        Settle();
        ASSERT_TRUE(Item("historyOverlay")->isVisible());
    }
    void CloseHistory() {
        ASSERT_TRUE(view.Click(QStringLiteral("historyOk")));
        Settle(300);
    }

    // The shared results as read back: one row per history row, in order, with the draw's
    // number, the row's text and the logged draw's time.
    void ExpectResultsOfTheHistory(const QString& path) {
        const std::optional<QList<QStringList>> rows = ReadCsv(Files::ReadBytes(path));
        ASSERT_TRUE(rows.has_value()) << qPrintable(path);
        const QList<ResultItem*>& history = spin->ResultOverlay()->Items();
        ASSERT_EQ(rows->size(), history.size() + 1);
        EXPECT_EQ(rows->at(0), QStringList({"draw", "text", "time"}));
        ASSERT_EQ(spin->Visit().draws.size(), size_t(history.size()));
        for (qsizetype i = 0; i < history.size(); ++i) {
            EXPECT_EQ(rows->at(i + 1),
                      QStringList({QString::number(i + 1), history[i]->BallText(),
                                   ResultsCsv::Time(spin->Visit().draws[size_t(i)].time)}))
                << "row " << i + 1;
        }
    }

    LoggedSpin* spin = nullptr;
    SharePanelController& panel = *DesktopShareSheet::Default()->Panel();
};

TEST_F(ResultsExportViewTest, ExportSharesTheHistoryAsCsvWithTheRecord) {
    // Nothing drawn: nothing to export.
    ASSERT_TRUE(Spinning());
    ShowHistory();
    EXPECT_FALSE(Item("historyExport")->isEnabled());
    ASSERT_TRUE(view.Click(QStringLiteral("historyExport")));
    view.Frames(2);
    EXPECT_FALSE(panel.IsVisible());
    CloseHistory();

    for (int i = 0; i < 3; ++i) {
        DrawAndSpinAgain();
    }
    ASSERT_EQ(spin->ResultOverlay()->Count(), 3);

    // Without a record, the results alone.
    spin->LogShownDraws(QString());
    ShowHistory();
    EXPECT_TRUE(Item("historyExport")->isEnabled());
    view.SaveShot(QStringLiteral("spin-history-export"));
    ASSERT_TRUE(view.Click(QStringLiteral("historyExport")));
    view.Frames(2);
    ASSERT_TRUE(panel.IsVisible());
    const QString results = Files::InDataFolder(ResultOverlayController::RESULTS_FILE_NAME);
    EXPECT_EQ(panel.FilePaths(), QStringList({results}));
    EXPECT_EQ(panel.Text(), "Results: Friday plans");
    ExpectResultsOfTheHistory(results);
    panel.Close();
    CloseHistory();

    // With a record, in German: the results beside it under its name, and the record.
    DrawAndSpinAgain();
    QString record = spin->DrawRecordPath();
    if (record.isEmpty()) {
        record = Files::InDataFolder(QStringLiteral("records/20261225-011828-123.json"));
        ASSERT_TRUE(Files::MakeFolder(Files::InDataFolder(QStringLiteral("records"))));
        ASSERT_TRUE(Files::WriteText(record, QStringLiteral("{}")));
    }
    spin->LogShownDraws(record);
    view.Services().App().SetLanguage(PelmoraLanguage::German);
    ShowHistory();
    EXPECT_EQ(Item("historyExport")->property("text").toString(),
              QString::fromUtf8("Ergebnisse exportieren"));
    view.SaveShot(QStringLiteral("spin-history-export-de"));
    ASSERT_TRUE(view.Click(QStringLiteral("historyExport")));
    view.Frames(2);
    ASSERT_TRUE(panel.IsVisible());
    const QString besideRecord = ResultOverlayController::ResultsPath(record);
    EXPECT_EQ(QFileInfo(besideRecord).absolutePath(), QFileInfo(record).absolutePath());
    EXPECT_TRUE(besideRecord.endsWith(".csv"));
    EXPECT_EQ(panel.FilePaths(), QStringList({besideRecord, record}));
    EXPECT_EQ(view.Find("sharePanelTitle")->property("text").toString(),
              QString::fromUtf8("Dateien teilen"));
    ExpectResultsOfTheHistory(besideRecord);
    Settle(300);
    view.SaveShot(QStringLiteral("spin-export-share-de"));

    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join(QLatin1Char('\n')));
}

}  // namespace
