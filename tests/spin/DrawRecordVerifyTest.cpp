// "drumvolta --verify" on the records that real visits of the spin screen leave: a record
// verifies, a changed one fails with the right verdict, a record cut short by a kill verifies
// with the draws it holds, and records that are damaged are refused with a reason.

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <random>

#include "HeadlessApp.h"
#include "SpinScreenFixture.h"
#include "TestChild.h"
#include "files/UserCageImporterExporter.h"
#include "platform/Files.h"
#include "spin/DrawRecord.h"
#include "spin/DrawRecorder.h"

#ifndef DRUMVOLTA_APP_BINARY
#error "the tests of --verify run the app"
#endif

namespace {

// A run that did not end by itself keeps exitCode at -1, which matches none of the codes the tests
// expect, and leaves lines empty, so callers check lines before they take the last one.
struct Verdict {
    int exitCode = -1;
    QStringList lines;
};

// Runs the app's --verify over a data folder of its own, which it must leave as it found it.
Verdict RunVerify(const QStringList& arguments) {
    QTemporaryDir untouched;
    QProcess app;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DRUMVOLTA_DATA_DIR"), untouched.path());
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));  // it chooses its own
    app.setProcessEnvironment(environment);
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app.start(QStringLiteral(DRUMVOLTA_APP_BINARY), QStringList{"--verify"} + arguments);
    Verdict verdict;
    // A timeout of two minutes and a crash both land here. The process is killed and waited for
    // because a QProcess must not be destroyed while its program runs. The failure is not fatal:
    // the caller goes on with exit code -1.
    if (!app.waitForFinished(120000) || app.exitStatus() != QProcess::NormalExit) {
        app.kill();
        app.waitForFinished();
        ADD_FAILURE() << "--verify did not end by itself";
        return verdict;
    }
    verdict.exitCode = app.exitCode();
    // Without SkipEmptyParts a newline after the verdict would add an empty string, and
    // lines.last() would no longer be the verdict.
    verdict.lines = QString::fromUtf8(app.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // Hidden has to be asked for, or a dot file left in the folder would go unnoticed.
    EXPECT_TRUE(QDir(untouched.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        << "--verify wrote into the data folder";
    return verdict;
}

// Bytes that do not parse give an empty object, which callers then see as a draws array of size 0.
QJsonObject ReadJson(const QString& path) {
    return QJsonDocument::fromJson(Files::ReadBytes(path)).object();
}

QString WriteJson(const QString& path, const QJsonObject& object) {
    EXPECT_TRUE(Files::WriteBytes(path, QJsonDocument(object).toJson()));
    return path;
}

// A visit of a small cage with a shake, drawn partly: `draws` results, then the screen is
// left. Frames of uneven length, as a live app has them.
class RecordedVisit : public SpinScreenFixture {
protected:
    QString Visit(int draws) {
        StoreCage(QStringLiteral("Raffle"), 12);
        InterfaceSpin* spin = ShowSpin();
        EXPECT_NE(spin, nullptr);
        // The fixed seed gives the same sequence of frame lengths in each run, so the visit is
        // uneven yet repeatable.
        std::mt19937 random(3);
        const double lengths[] = {0.005, 0.016, 0.04};
        const auto unevenFrames = [&](int n) {
            for (int i = 0; i < n; ++i) {
                services->Loop().RunFrames(1, lengths[random() % 3]);
            }
        };
        for (int d = 0; d < draws; ++d) {
            EXPECT_TRUE(RunUntil([spin] { return spin->GetCageState() == InterfaceSpin::SPINNING; }));
            // The wait before the stop grows with each draw: 40, 53, 66 and 79 frames for four
            // draws. The second draw adds the shake, the stall and 30 more frames.
            unevenFrames(40 + d * 13);
            if (d == 1) {
                spin->OnKeyShake();
                services->Loop().RunFrames(1, 0.2);  // a stall
                unevenFrames(30);
            }
            spin->OnButtonStartStop();
            EXPECT_TRUE(RunUntil([spin] { return ResultShown(spin); }));
            Frames(1);
            spin->OnButtonStartStop();
        }
        // The path and the number of draws are read while the spin screen is still current; after
        // the scene change spin must not be used.
        const QString path = spin->DrawRecordPath();
        EXPECT_EQ(spin->Visit().draws.size(), size_t(draws));
        services->Scenes().LoadSceneNow(QStringLiteral("CageList"));  // the record's last write
        return path;
    }
};

TEST_F(RecordedVisit, ARecordVerifiesAndEveryChangeToItIsCaught) {
    const QString path = Visit(4);
    ASSERT_FALSE(path.isEmpty());
    const QJsonObject record = ReadJson(path);
    ASSERT_EQ(record["draws"].toArray().size(), 4);
    // Four draws take eight presses of the button and there is one shake, so six is a lower bound
    // and not an exact count.
    ASSERT_TRUE(record["inputs"].toArray().size() >= 6);

    const Verdict verified = RunVerify({path});
    EXPECT_EQ(verified.exitCode, 0);
    QStringList expected;
    // The expected lines are built from the record itself, in its order, so the output must repeat
    // each draw's number, text and step as recorded.
    for (const QJsonValue draw : record["draws"].toArray()) {
        expected.append(QStringLiteral("draw %1: %2 (step %3)")
                            .arg(draw["number"].toInt())
                            .arg(draw["text"].toString())
                            .arg(draw["step"].toInteger()));
    }
    expected.append(QStringLiteral("verified: 4 draws match"));
    EXPECT_EQ(verified.lines, expected);

    // The cage file of the cage the visit drew from matches; one with a ball's text changed
    // does not.
    const QString outside = data.File(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(outside));
    const QString sameCage = outside + QStringLiteral("/same.vqx");
    ASSERT_TRUE(Files::Move(UserCageImporterExporter().CreateSharedCageFile(
                                services->CageStore().GetCage(0)),
                            sameCage));
    const auto changedCage = PlainCage(QStringLiteral("Raffle"), 12, QStringLiteral("Raffle "));
    changedCage->GetBallAt(6)->SetText(QStringLiteral("Raffle 77"));
    const QString otherCage = outside + QStringLiteral("/other.vqx");
    ASSERT_TRUE(Files::Move(UserCageImporterExporter().CreateSharedCageFile(changedCage), otherCage));
    EXPECT_EQ(RunVerify({path, "--cage", sameCage}).exitCode, 0);

    const QJsonArray draws = record["draws"].toArray();
    const QJsonObject second = draws[1].toObject();
    // The next ball, wrapped to 0..11: ball 4 becomes 5 and ball 11 becomes 0. It is never the
    // recorded one, so the change really alters the result.
    const int otherBall = (second["ball"].toInt() + 1) % 12;
    // An empty change leaves the record as it is, and more holds arguments that follow its path.
    // Exit code 1 stands for a replay with another result, 2 for a record or cage file that is
    // refused.
    const struct {
        const char* name;
        std::function<void(QJsonObject&)> change;
        QStringList more;
        int exitCode;
        // Looked for in the last line only, as lines about draws may come before it. QString::arg
        // fills every place of a marker, so the step given once for %2 appears twice in the first
        // case.
        QString line;  // the verdict, or a part of it
    } cases[] = {
        {"a result changed",
         [&](QJsonObject& o) {
             // toArray and toObject return copies, so the draw has to go back into the list and
             // the list into the record, or the change would be lost.
             QJsonArray list = o["draws"].toArray();
             QJsonObject draw = list[1].toObject();
             // Ball and text change together, since the texts count from 1: ball 0 is "Raffle 1".
             // The record stays consistent in itself, and the replay has to expose it.
             draw["ball"] = otherBall;
             draw["text"] = QStringLiteral("Raffle %1").arg(otherBall + 1);
             list[1] = draw;
             o["draws"] = list;
         },
         {}, 1,
         QStringLiteral("draw 2 differs: recorded Raffle %1 at step %2, replayed %3 at step %2")
             .arg(otherBall + 1)
             .arg(second["step"].toInteger())
             .arg(second["text"].toString())},
        {"the first spin a step later",
         [](QJsonObject& o) {
             QJsonArray list = o["inputs"].toArray();
             // The first spin is found by its kind, not assumed to be at index 0. Starting one
             // step later changes the course of the simulation, but not in a way the test
             // predicts, so the expected text leaves the draw and the results open.
             for (qsizetype k = 0; k < list.size(); ++k) {
                 QJsonObject input = list[k].toObject();
                 if (input["kind"].toString() == QLatin1String("spin")) {
                     input["step"] = input["step"].toInteger() + 1;
                     list[k] = input;
                     break;
                 }
             }
             o["inputs"] = list;
         },
         {}, 1, QStringLiteral(" differs: recorded ")},
        {"a ball's text changed in the cage",
         [](QJsonObject& o) {
             // Only the cage's content changes while the stored hash stays, so the two no longer
             // agree.
             QJsonObject cage = o["cage"].toObject();
             QJsonArray balls = cage["balls"].toArray();
             balls[6] = QJsonObject{{"text", "Raffle 77"}, {"copies", 1}};
             cage["balls"] = balls;
             o["cage"] = cage;
         },
         {}, 2, QStringLiteral("cannot verify: the cage's content does not match its SHA-256")},
        {"a cage file of other content", nullptr, {"--cage", otherCage}, 2,
         QStringLiteral("cannot verify: the cage file's content does not match the record's cage")},
        {"another physics build",
         [](QJsonObject& o) { o["physics"] = o["physics"].toString().replace("bullet", "bullet 2"); },
         {}, 2, QStringLiteral("cannot verify: the record was made by another physics build")},
    };
    for (const auto& c : cases) {
        QJsonObject changed = record;
        if (c.change) {
            c.change(changed);
        }
        const Verdict verdict = RunVerify(
            QStringList{WriteJson(data.File(QStringLiteral("changed.json")), changed)} + c.more);
        EXPECT_EQ(verdict.exitCode, c.exitCode) << c.name;
        ASSERT_FALSE(verdict.lines.isEmpty()) << c.name;
        EXPECT_TRUE(verdict.lines.last().contains(c.line))
            << c.name << ": " << verdict.lines.last().toStdString();
    }
}

// The child: a visit that reports each draw once it is in the record, and goes on drawing
// until it is killed. Arguments: the data folder.
int VisitUntilKilled(const QStringList& arguments) {
    // The return codes tell the failures apart: 2 for wrong arguments, 3 for no spin screen, 4
    // when the frames ran out before a kill.
    if (arguments.size() != 1) {
        return 2;
    }
    HeadlessApp services(7, QStringList{"CageList"}, arguments.at(0));
    services.CageStore().AddNewCage(PlainCage(QStringLiteral("Kill"), 10, QStringLiteral("Kill ")));
    services.App().SetLastSelectedCageIndex(services.CageStore().GetNumCages() - 1);
    services.App().SetSceneToReturn(QStringLiteral("CageList"));
    services.Scenes().LoadSceneNow(QStringLiteral("Spin"));
    auto* spin = qobject_cast<InterfaceSpin*>(services.Scenes().CurrentController());
    if (!spin) {
        return 3;
    }
    // Connected after the screen's own recorder (its start, in the first frame, connects
    // it), so the draw is on disk when this runs.
    services.Frames(1);
    QObject::connect(spin, &InterfaceSpin::visitDrawAdded, spin, [spin] {
        std::printf("recorded %d\n", int(spin->Visit().draws.size()));
        // Output to a pipe is buffered in blocks, so without the flush the line could sit in the
        // child's memory and be lost with the kill.
        std::fflush(stdout);
    });
    for (int frame = 0; frame < 60 * 60 * 10; ++frame) {
        services.Frames(1);
        // A spinning drum is stopped only on multiples of 97 (frames 97, 194 and so on), which
        // leaves it time to turn. Once stopped, the button is pressed as soon as no result is
        // pending; otherwise the frames just run on.
        if (spin->GetCageState() == InterfaceSpin::SPINNING && frame % 97 == 0) {
            spin->OnButtonStartStop();
        } else if (spin->GetCageState() == InterfaceSpin::STOPPED && !spin->IsResultPending()) {
            spin->OnButtonStartStop();
        }
    }
    return 4;
}
// Registered while the program starts up, before a test runs. The name must be the one given to
// StartTestChild below.
const bool registered = RegisterTestChild("VisitUntilKilled", &VisitUntilKilled);

TEST(DrawRecordKillTest, AVisitKilledAfterItsThirdDrawLeavesARecordOfThreeThatVerifies) {
    ASSERT_TRUE(registered);
    TempDataDir data;
    QProcess child;
    StartTestChild(child, "VisitUntilKilled", {data.Path()});
    ASSERT_TRUE(child.waitForStarted(10000));
    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    // Output is gathered over several reads because a line may arrive in pieces, and the newline
    // in the pattern keeps 30 from passing for 3. The loop also ends after two minutes or when the
    // child has exited.
    while (!output.contains("recorded 3\n") && clock.elapsed() < 120000 &&
           child.state() == QProcess::Running) {
        child.waitForReadyRead(100);
        output += child.readAllStandardOutput();
    }
    child.kill();  // SIGKILL: no destructor runs, no last write
    child.waitForFinished(10000);
    // Checked only after the kill, since a fatal failure returns from the test at once.
    ASSERT_TRUE(output.contains("recorded 3\n")) << output.toStdString();

    // A write the kill cut short may have left its temporary file; the record is whole.
    const QStringList records =
        QDir(data.File(QStringLiteral("records"))).entryList({QStringLiteral("*.json")}, QDir::Files);
    ASSERT_EQ(records.size(), 1) << records.join(' ').toStdString();
    const QString path = data.File(QStringLiteral("records/") + records.first());
    const QJsonObject record = ReadJson(path);
    ASSERT_EQ(record["draws"].toArray().size(), 3);
    const Verdict verdict = RunVerify({path});
    EXPECT_EQ(verdict.exitCode, 0);
    ASSERT_FALSE(verdict.lines.isEmpty());
    EXPECT_EQ(verdict.lines.last(), QStringLiteral("verified: 3 draws match"));
}

TEST(DrawRecordMalformedTest, DamagedRecordsAreRefusedWithAReason) {
    TempDataDir data;
    VisitLog visit;
    visit.cageName = QStringLiteral("Cage");
    visit.balls = {{QStringLiteral("A"), 1}, {QStringLiteral("B"), 1}};
    VisitInput load;
    visit.inputs = {load};
    // The damage below is mostly done by text replacement, which relies on ToJson writing the
    // default input's step as 0 after one space. A replace that finds nothing would pass the valid
    // record on unchanged.
    const QByteArray valid = DrawRecord::Of(visit).ToJson();
    QByteArray million = valid;
    {
        QByteArray inputs = "\"inputs\": [";
        // The first entry has no comma before it, and the comma added at the end joins the list to
        // the input already there, so the JSON stays well formed. At about 25 bytes each the
        // entries make some 25 MB, well over 16 MiB (16,777,216 bytes).
        for (int k = 0; k < 1'000'000; ++k) {
            inputs += k ? ",{\"kind\":\"stop\",\"step\":9}" : "{\"kind\":\"stop\",\"step\":9}";
        }
        million.replace("\"inputs\": [", inputs + ",");
    }
    // The number of thirty digits is still within a double's range, so it parses and the check of
    // the field has to refuse it, like the negative step. 1e999999 is beyond a double and fails in
    // the parser already.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"truncated JSON", valid.left(valid.size() - 20), "not valid JSON"},
        {"a huge number",
         QByteArray(valid).replace("\"step\": 0", "\"step\": 123456789012345678901234567890"),
         "inputs[0].step"},
        {"a number past a double", QByteArray(valid).replace("\"step\": 0", "\"step\": 1e999999"),
         "not valid JSON"},
        {"a negative step", QByteArray(valid).replace("\"step\": 0", "\"step\": -3"), "inputs[0].step"},
        {"a million inputs", million, "larger than 16 MiB"},
        {"not JSON at all", QByteArray("\x89PNG\r\n\x1a\n", 8), "not valid JSON"},
    };
    for (const auto& c : cases) {
        const QString path = data.File(QStringLiteral("bad.json"));
        ASSERT_TRUE(Files::WriteBytes(path, c.bytes));
        const Verdict verdict = RunVerify({path});
        EXPECT_EQ(verdict.exitCode, 2) << c.name;
        // A refusal is the whole output: no line about a draw may come before it.
        ASSERT_EQ(verdict.lines.size(), 1) << c.name;
        EXPECT_TRUE(verdict.lines[0].startsWith(QLatin1String("cannot verify: ")) &&
                    verdict.lines[0].contains(QLatin1String(c.reason)))
            << c.name << ": " << verdict.lines[0].toStdString();
    }
    EXPECT_EQ(RunVerify({data.File(QStringLiteral("missing.json"))}).exitCode, 2);
}

}  // namespace
