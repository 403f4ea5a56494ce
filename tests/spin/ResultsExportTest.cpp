/*
 * Drives the export of a visit's results from the history overlay, from choosing the file's path
 * to the finished share request. The fixture stores a cage, registers LoggedSpin as the "Spin"
 * scene and loads it; tests then hand it a made-up visit through Log instead of running the drum.
 * Export writes real files, while RecordingShareSheet stands in as the share sheet and keeps its
 * calls as strings, so their order can be compared too.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include "HeadlessApp.h"
#include "TempDataDir.h"
#include "cages/UserCage.h"
#include "cages/UserCageManager.h"
#include "core/DrumvoltaApp.h"
#include "device/PelmoraToast.h"
#include "device/ShareSheet.h"
#include "platform/Files.h"
#include "spin/InterfaceSpin.h"
#include "spin/ResultOverlayController.h"
#include "text/TextProvider.h"

namespace {

// Notes every call of a share request.
class RecordingShareSheet : public ShareSheet {
public:
    // Registers itself for as long as it lives; the destructor clears the pointer so that no later
    // share reaches a dead object.
    RecordingShareSheet() { ShareSheet::SetInstance(this); }
    ~RecordingShareSheet() override { ShareSheet::SetInstance(nullptr); }
    void NewRequest() override { calls.append("new"); }
    void AddFile(const QString& path) override { calls.append("file " + path); }
    void SetSubject(const QString& subject) override { calls.append("subject " + subject); }
    void SetText(const QString& text) override { calls.append("text " + text); }
    void Share() override { calls.append("share"); }
    QStringList calls;
};

class LoggedSpin : public InterfaceSpin {
public:
    using InterfaceSpin::InterfaceSpin;
    // Numbers and texts count from 1, so two draws are "Ball 1" and "Ball 2". No file is written
    // here: a test that needs the record on disk creates it itself.
    void Log(int draws, const QString& recordPath) {
        std::vector<VisitDraw> log;
        for (int i = 0; i < draws; ++i) {
            VisitDraw draw;
            draw.number = i + 1;
            draw.text = QStringLiteral("Ball %1").arg(i + 1);
            draw.time = QDateTime::currentDateTimeUtc();
            log.push_back(draw);
        }
        SetVisitDrawsForTest(std::move(log), recordPath);
    }
};

class ResultsExportTest : public ::testing::Test {
protected:
    // The cage is selected and the scene registered before the load, which needs both. Failures
    // use EXPECT because ASSERT returns from its function, which a constructor does not allow.
    ResultsExportTest() {
        EXPECT_TRUE(app.CageStore().AddNewCage(PlainCage("Raffle", 5, "Ball ")));
        app.App().SetLastSelectedCageIndex(app.CageStore().GetNumCages() - 1);
        FrameLoop& loop = app.Loop();
        app.Scenes().Register(QStringLiteral("Spin"), [&loop] { return new LoggedSpin(loop); });
        EXPECT_TRUE(app.Scenes().LoadSceneNow(QStringLiteral("Spin")));
        // Null if another kind of controller was loaded, hence the ASSERT_NE that opens the tests
        // using it. LoggedSpin has no Q_OBJECT, so qobject_cast would not do.
        spin = dynamic_cast<LoggedSpin*>(app.Scenes().CurrentController());
        app.Frames(1);
    }
    ResultOverlayController& History() { return *spin->ResultOverlay(); }

    HeadlessApp app{1, {"CageList"}};
    // Declared after app, so it is destroyed first and unregisters while the app still stands.
    RecordingShareSheet sheet;
    LoggedSpin* spin = nullptr;
};

// Only a last ".json" gives way to ".csv": visit.v1.json keeps its ".v1", and a name without a
// suffix just gains one. An empty record path falls back to results.csv in the data folder.
TEST_F(ResultsExportTest, TheResultsGoBesideTheRecordUnderItsName) {
    const struct {
        QString record;
        QString results;
    } cases[] = {
        {"", Files::InDataFolder("results.csv")},
        {"/d/records/20261225-011828-123.json", "/d/records/20261225-011828-123.csv"},
        {"/d/records/visit.v1.json", "/d/records/visit.v1.csv"},
        {"/d/records/visit", "/d/records/visit.csv"},
        {"/d/records/visit.CSV", "/d/records/visit.CSV.csv"},  // never over the record
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ResultOverlayController::ResultsPath(c.record), c.results) << qPrintable(c.record);
    }
}

TEST_F(ResultsExportTest, SharesTheResultsWithTheRecordThatIsThere) {
    ASSERT_NE(spin, nullptr);
    // Before any draw is logged, export is off, and a click returns false without starting a
    // request.
    EXPECT_FALSE(History().ExportEnabled());
    EXPECT_FALSE(History().OnClickExport());
    EXPECT_TRUE(sheet.calls.isEmpty());

    const QString record = Files::InDataFolder("visit.json");
    ASSERT_TRUE(Files::WriteText(record, "{}"));
    spin->Log(2, record);
    EXPECT_TRUE(History().ExportEnabled());
    ASSERT_TRUE(History().OnClickExport());
    const QString results = Files::InDataFolder("visit.csv");
    EXPECT_EQ(sheet.calls, QStringList({"new", "file " + results, "file " + record,
                                        "subject visit.csv", "text Results: Raffle", "share"}));
    // The check stops before the time, which Log takes from the running clock.
    EXPECT_TRUE(Files::ReadText(results).startsWith("draw,text,time\r\n1,Ball 1,"));

    // A record that has gone: the results alone.
    sheet.calls.clear();
    ASSERT_TRUE(Files::Delete(record));
    ASSERT_TRUE(History().OnClickExport());
    EXPECT_EQ(sheet.calls.filter("file "), QStringList({"file " + results}));
}

TEST_F(ResultsExportTest, AFileThatCannotBeWrittenIsToldAndNothingIsShared) {
    ASSERT_NE(spin, nullptr);
    // The record's folder is a file: nothing can be written beside the record. (Not
    // "records", which the screen's own recorder has made by now.)
    const QString blocker = Files::InDataFolder("blocked-records");
    ASSERT_TRUE(Files::WriteText(blocker, "not a folder"));
    // The results path becomes blocked-records/visit.csv, whose parent is a plain file, so the
    // write fails. The empty call list below shows that not even NewRequest comes before a
    // successful write.
    spin->Log(1, blocker + "/visit.json");
    EXPECT_FALSE(History().OnClickExport());
    EXPECT_TRUE(sheet.calls.isEmpty());
    EXPECT_TRUE(app.Toast().IsVisible());
    EXPECT_EQ(app.Toast().Message(), TextProvider::GetText("SpinExportFailed"));
}

}  // namespace
