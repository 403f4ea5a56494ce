// The draw record's file format: a visit written and read back unchanged, the cage hash, and
// records that are damaged, hostile or too large refused with a one-line reason.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <cmath>
#include <functional>
#include <limits>

#include "TempDataDir.h"
#include "platform/Files.h"
#include "spin/DrawRecord.h"
#include "spin/DrawRecordVerifier.h"
#include "spin/DrawRecorder.h"

namespace {

// Builds one visit that uses all five kinds of input and values that are hard to write. It has to
// give the same result on every call, since tests compare a record made from one call with draws
// or inputs from another; that is why its time is a constant and not the clock.
VisitLog SampleVisit() {
    VisitLog visit;
    // Accents, quotes and a line break: the first must survive as UTF-8, the others need escaping
    // in JSON.
    visit.cageName = QStringLiteral("Fête \"du\" village\n2026");
    // A ball is referred to by its place in this list, so with four entries 0 to 3 are valid and 4
    // is the first that is not. Among them are a backslash and a tab, a character outside the
    // 16-bit range, a ball with no copies and an empty text.
    visit.balls = {{QStringLiteral("Ball 1"), 1},
                   {QStringLiteral("two, \\ \"quoted\"\t"), 3},
                   {QStringLiteral("日本語 🎲"), 0},
                   {QString(), 2}};
    // The largest 64-bit value. A double holds whole numbers exactly only up to 2^53, so as a JSON
    // number this seed would come back changed; the record keeps it as text.
    visit.seed = std::numeric_limits<std::uint64_t>::max();
    VisitInput load;
    load.kind = VisitInput::Kind::Load;
    VisitInput spin;
    spin.kind = VisitInput::Kind::Spin;
    spin.step = 400;
    VisitInput shake;
    shake.kind = VisitInput::Kind::Shake;
    shake.step = 480;
    // Floats whose shortest texts are awkward: tiny, zero, a denormal, the extremes of a
    // shake, values with all their digits.
    shake.impulses = {QVector3D(0.1f, 0.0f, 1e-7f), QVector3D(1.0f, -1.0f, 1.17549435e-38f / 4),
                      QVector3D(0.33333334f, -0.98765432f, 0.5f)};
    VisitInput speed;
    speed.kind = VisitInput::Kind::Speed;
    speed.step = 480;
    // The highest speed that the tests show as accepted; a speed of 2 is among the refused
    // records.
    speed.speed = 1;
    VisitInput stop;
    stop.kind = VisitInput::Kind::Stop;
    stop.step = 700;
    // The list is in step order. Shake and speed share step 480, so equal steps must be accepted,
    // while going back to an earlier step is refused.
    visit.inputs = {load, spin, shake, speed, stop};
    // Written with milliseconds and in UTC, so its text comes back digit for digit.
    const QDateTime at = QDateTime::fromString(QStringLiteral("2026-12-25T01:02:03.456Z"), Qt::ISODateWithMs);
    // Each draw holds its number counted from 1, the ball's index, that ball's text, the step and
    // the time. Both fall on step 950, which shows that two draws may share a step.
    visit.draws = {{1, 1, visit.balls[1].text, 950, at}, {2, 0, visit.balls[0].text, 950, at.addSecs(9)}};
    return visit;
}

// Goes through the real writer and a plain JSON parser, so tests see and change the same fields
// that a file would hold.
QJsonObject SampleObject() {
    return QJsonDocument::fromJson(DrawRecord::Of(SampleVisit()).ToJson()).object();
}

QByteArray Json(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The sample with one change made to its JSON tree.
QByteArray Changed(const std::function<void(QJsonObject&)>& change) {
    // The tree is made anew for every call, so one case's change cannot reach another.
    QJsonObject o = SampleObject();
    change(o);
    return Json(o);
}

// Qt's JSON arrays and objects are taken out as copies, so the changed item has to be put back
// into the list and the list back into the root; without either step the change would be lost. For
// example, "inputs", 1, "step", -1 changes the step of the sample's spin.
void SetIn(QJsonObject& root, const QString& array, int index, const QString& key,
           const QJsonValue& value) {
    QJsonArray list = root[array].toArray();
    QJsonObject item = list[index].toObject();
    item[key] = value;
    list[index] = item;
    root[array] = list;
}

TEST(DrawRecordTest, AVisitReadsBackAsItWasWritten) {
    const VisitLog visit = SampleVisit();
    const DrawRecord written = DrawRecord::Of(visit);
    // A record carries the identifier of the physics build that wrote it, which the verifier later
    // uses to refuse a replay by another build.
    EXPECT_EQ(written.physics, DrawRecord::PhysicsBuildId());
    QString reason;
    const std::optional<DrawRecord> read = DrawRecord::FromJson(written.ToJson(), &reason);
    ASSERT_TRUE(read) << reason.toStdString();
    EXPECT_EQ(read->app, written.app);
    EXPECT_EQ(read->physics, written.physics);
    EXPECT_EQ(read->cageSha256, written.cageSha256);
    EXPECT_EQ(read->visit.cageName, visit.cageName);
    EXPECT_EQ(read->visit.balls, visit.balls);
    EXPECT_EQ(read->visit.seed, visit.seed);
    // Bit for bit: a replay takes these impulses as they are.
    ASSERT_EQ(read->visit.inputs, visit.inputs);
    ASSERT_EQ(read->visit.draws.size(), visit.draws.size());
    for (size_t k = 0; k < visit.draws.size(); ++k) {
        // Text and time get checks of their own below, so the test does not depend on whether
        // SameDraw counts them.
        EXPECT_TRUE(read->visit.draws[k].SameDraw(visit.draws[k]));
        EXPECT_EQ(read->visit.draws[k].text, visit.draws[k].text);
        EXPECT_EQ(read->visit.draws[k].time, visit.draws[k].time);
    }
    // The format's own fields, as a reader without this app sees them.
    const QJsonObject o = SampleObject();
    EXPECT_EQ(o["format"].toString(), QStringLiteral("drumvolta-draw-record"));
    EXPECT_EQ(o["version"].toInt(), 1);
    // As a double this number would be rounded up to 18446744073709551616, one more than the seed.
    EXPECT_EQ(o["seed"].toString(), QStringLiteral("18446744073709551615"));
    EXPECT_EQ(o["draws"][0]["time"].toString(), QStringLiteral("2026-12-25T01:02:03.456Z"));
}

TEST(DrawRecordTest, TheCageHashIsTakenOverItsDocumentedCanonicalForm) {
    // Lengths in the canonical form count UTF-8 bytes, not characters: "é" is one character but
    // has length 2, and "a\nb" has length 3 with its line break left as it is.
    const std::vector<VisitBall> balls = {{QStringLiteral("a\nb"), 2}, {QStringLiteral("é"), 1}};
    EXPECT_EQ(DrawRecord::CanonicalCage(QStringLiteral("Cage"), balls),
              QByteArray("drumvolta-cage 1\nname 4:Cage\nball 3:a\nb 2\nball 2:\xc3\xa9 1\n"));
    // Fixed, so that a change of the hash (which would orphan every record) shows.
    EXPECT_EQ(DrawRecord::CageSha256(QStringLiteral("Cage"), balls),
              QStringLiteral("c4afa8896431b497a58559f0c555ae51eb057c09debcf8494c8230478acb688f"));

    // Every part of the drawable content counts, and no two contents share a form.
    const QString base = DrawRecord::CageSha256(QStringLiteral("C"), {{"ab", 1}, {"c", 1}});
    // The length in front of each text is what keeps similar contents apart. "ab", "c" and "a",
    // "bc" both join to "abc". The single text posing as a field would print exactly like the two
    // balls of the base, except that its length is 13 where the base has 2. A ball with zero
    // copies counts as well.
    const struct {
        const char* change;
        QString name;
        std::vector<VisitBall> balls;
    } others[] = {
        {"name", QStringLiteral("D"), {{"ab", 1}, {"c", 1}}},
        {"text", QStringLiteral("C"), {{"ab", 1}, {"d", 1}}},
        {"copies", QStringLiteral("C"), {{"ab", 2}, {"c", 1}}},
        {"order", QStringLiteral("C"), {{"c", 1}, {"ab", 1}}},
        {"boundary", QStringLiteral("C"), {{"a", 1}, {"bc", 1}}},
        {"a ball more", QStringLiteral("C"), {{"ab", 1}, {"c", 1}, {"", 0}}},
        {"text posing as a field", QStringLiteral("C"), {{"ab 1\nball 1:c", 1}}},
    };
    for (const auto& other : others) {
        EXPECT_NE(DrawRecord::CageSha256(other.name, other.balls), base) << other.change;
    }
}

TEST(DrawRecordTest, DamagedOrHostileRecordsAreRefusedWithAOneLineReason) {
    const QByteArray valid = DrawRecord::Of(SampleVisit()).ToJson();
    // The sample with `count` spins for inputs, written as a writer would.
    const auto withInputs = [](int count) {
        QByteArray list = "[";
        for (int k = 0; k < count; ++k) {
            list += k ? ",{\"kind\":\"spin\",\"step\":1}" : "{\"kind\":\"spin\",\"step\":1}";
        }
        list += "]";
        return Changed([](QJsonObject& o) { o["inputs"] = "@"; }).replace("\"@\"", list);
    };
    // The longest impulse list that one shake may have, with harmless values, so the cases built
    // from it fail on their count.
    const QJsonArray impulses = [] {
        QJsonArray list;
        for (int b = 0; b < DrawRecord::MAX_BALLS; ++b) {
            list.append(QJsonArray{0.5, 0.5, 0.5});
        }
        return list;
    }();

    // Cases made with Changed start from a record that reads well, so the reason must name the
    // field that was altered. Some values sit just past an edge: the seed 18446744073709551616 is
    // 2^64, one more than 64 bits hold, and 23:30 on the last day of 9999 at -05:00 is 04:30 UTC
    // on the first day of year 10000, which four digits cannot write.
    const struct {
        const char* name;
        QByteArray json;
        const char* reason;  // a part of the reason
    } cases[] = {
        {"empty", "", "not valid JSON"},
        {"truncated", valid.left(valid.size() / 2), "not valid JSON"},
        {"a list", "[1,2]", "not a JSON object"},
        {"another format", Changed([](QJsonObject& o) { o["format"] = "drumvolta-cage"; }),
         "not a draw record"},
        {"a later version", Changed([](QJsonObject& o) { o["version"] = 2; }), "version 2"},
        {"no physics", Changed([](QJsonObject& o) { o.remove("physics"); }), "physics: missing"},
        {"seed as a number", Changed([](QJsonObject& o) { o["seed"] = 12; }), "seed: not a text"},
        {"seed too large",
         Changed([](QJsonObject& o) { o["seed"] = "18446744073709551616"; }), "seed"},
        {"seed with a sign", Changed([](QJsonObject& o) { o["seed"] = "+5"; }), "seed"},
        {"negative step", Changed([](QJsonObject& o) { SetIn(o, "inputs", 1, "step", -1); }),
         "inputs[1].step"},
        {"huge step", Changed([](QJsonObject& o) { SetIn(o, "inputs", 1, "step", 1e300); }),
         "inputs[1].step"},
        {"step past the bound",
         Changed([](QJsonObject& o) { SetIn(o, "draws", 1, "step", double(DrawRecord::MAX_STEP + 1)); }),
         "draws[1].step"},
        {"fractional step", Changed([](QJsonObject& o) { SetIn(o, "inputs", 1, "step", 400.5); }),
         "inputs[1].step"},
        {"inputs out of order", Changed([](QJsonObject& o) { SetIn(o, "inputs", 4, "step", 3); }),
         "inputs[4].step: before"},
        {"draws out of order", Changed([](QJsonObject& o) { SetIn(o, "draws", 1, "step", 2); }),
         "draws[1].step: before"},
        {"unknown input", Changed([](QJsonObject& o) { SetIn(o, "inputs", 1, "kind", "jump\nnow"); }),
         "unknown kind"},
        {"speed of 2", Changed([](QJsonObject& o) { SetIn(o, "inputs", 3, "speed", 2); }),
         "inputs[3].speed"},
        {"impulse out of bounds",
         Changed([](QJsonObject& o) {
             // A valid double that is beyond the largest float, about 3.4e38, so a plain
             // conversion would not keep it finite.
             SetIn(o, "inputs", 2, "impulses", QJsonArray{QJsonArray{1e39, 0, 0}});
         }),
         "inputs[2].impulses[0][0]"},
        {"impulse of two numbers",
         Changed([](QJsonObject& o) { SetIn(o, "inputs", 2, "impulses", QJsonArray{QJsonArray{1, 0}}); }),
         "inputs[2].impulses[0]"},
        {"more impulses than balls",
         Changed([&impulses](QJsonObject& o) {
             QJsonArray more = impulses;
             // One triple more than MAX_BALLS, the most that a single shake can have.
             more.append(QJsonArray{0, 0, 0});
             SetIn(o, "inputs", 2, "impulses", more);
         }),
         "inputs[2].impulses"},
        {"too many impulses in all",
         Changed([&impulses](QJsonObject& o) {
             QJsonArray inputs;
             // Runs once more than the quotient, so the total passes MAX_IMPULSES whether or not
             // the division leaves a remainder. Each shake stays within its own limit, and the
             // shared step keeps the order valid.
             for (int k = 0; k <= DrawRecord::MAX_IMPULSES / DrawRecord::MAX_BALLS; ++k) {
                 inputs.append(QJsonObject{{"kind", "shake"}, {"step", 500}, {"impulses", impulses}});
             }
             o["inputs"] = inputs;
         }),
         "more than 250000 impulses"},
        {"too many inputs", withInputs(DrawRecord::MAX_INPUTS + 1), "more than the 100000"},
        {"a million inputs", withInputs(1'000'000), "larger than 16 MiB"},
        {"a draw of no ball", Changed([](QJsonObject& o) { SetIn(o, "draws", 0, "ball", 4); }),
         "draws[0].ball"},
        {"draws skipping a number", Changed([](QJsonObject& o) { SetIn(o, "draws", 1, "number", 3); }),
         "draws[1].number"},
        {"a time that is none", Changed([](QJsonObject& o) { SetIn(o, "draws", 0, "time", "soon"); }),
         "draws[0].time"},
        {"a time past year 9999 in UTC",
         Changed([](QJsonObject& o) { SetIn(o, "draws", 1, "time", "9999-12-31T23:30:00.000-05:00"); }),
         "draws[1].time: not a date and time from year 1 to 9999"},
        {"a lone surrogate", Changed([](QJsonObject& o) { o["app"] = "@"; }).replace("\"@\"", "\"1.0\\ud800\""),
         "app: not a valid Unicode text"},
        {"copies past the bound",
         Changed([](QJsonObject& o) {
             QJsonObject cage = o["cage"].toObject();
             QJsonArray balls = cage["balls"].toArray();
             // This change breaks the cage's hash too, but the reason must name the field: the
             // bounds are reported ahead of the hash.
             balls[0] = QJsonObject{{"text", "Ball 1"}, {"copies", 501}};
             cage["balls"] = balls;
             o["cage"] = cage;
         }),
         "cage.balls[0].copies"},
        {"a ball text changed",
         Changed([](QJsonObject& o) {
             QJsonObject cage = o["cage"].toObject();
             QJsonArray balls = cage["balls"].toArray();
             // Every field is valid by itself here, and the stored hash is still that of the old
             // text, so only comparing the hash can find the change.
             balls[0] = QJsonObject{{"text", "Ball 7"}, {"copies", 1}};
             cage["balls"] = balls;
             o["cage"] = cage;
         }),
         "does not match its SHA-256"},
    };
    for (const auto& c : cases) {
        // Fresh for every case, so a reason left from the one before cannot satisfy the checks.
        QString reason;
        EXPECT_FALSE(DrawRecord::FromJson(c.json, &reason)) << c.name;
        EXPECT_TRUE(reason.contains(QLatin1String(c.reason))) << c.name << ": " << reason.toStdString();
        // The unknown kind above contains a line break, so this fails if text from a record is put
        // into the reason unescaped.
        EXPECT_FALSE(reason.contains(QLatin1Char('\n'))) << c.name;
    }
}

TEST(DrawRecordTest, AFileTooLargeIsRefusedUnread) {
    TempDataDir data;
    const QString path = data.File(QStringLiteral("big.json"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Sets the length without writing content, one byte past the limit. What such a file holds is
    // not JSON, so a reason that speaks of the size shows that the size was checked first.
    ASSERT_TRUE(file.resize(DrawRecord::MAX_BYTES + 1));
    file.close();
    QString reason;
    EXPECT_FALSE(DrawRecord::ReadFile(path, &reason));
    EXPECT_TRUE(reason.contains(QLatin1String("larger than 16 MiB"))) << reason.toStdString();
    // A missing file gets a reason of its own, which replaces the one left from the file before.
    EXPECT_FALSE(DrawRecord::ReadFile(data.File(QStringLiteral("none.json")), &reason));
    EXPECT_TRUE(reason.startsWith(QLatin1String("cannot read"))) << reason.toStdString();
}

// The recorder over a visit that grows as the screen's would.
struct RecorderFixture : ::testing::Test {
    // The input goes into the visit before the recorder is told. The notification carries no data,
    // so the recorder has to find the new input in the visit itself.
    void AddInput(VisitInput::Kind kind, std::int64_t step) {
        VisitInput input;
        input.kind = kind;
        input.step = step;
        visit.inputs.push_back(input);
        recorder.OnInputAdded();
    }
    // Numbers the draw by what the visit already holds, so the first is 1, and takes the text from
    // the ball list; `ball` must be a valid index there.
    void AddDraw(int ball, std::int64_t step) {
        visit.draws.push_back({int(visit.draws.size()) + 1, ball, visit.balls[size_t(ball)].text,
                               step, QDateTime::currentDateTimeUtc()});
        recorder.OnDrawAdded();
    }
    // Reads with the same strict reader as the app, so a look at the disk also proves that the
    // file is complete and acceptable. A failure is noted but does not end the test, and an empty
    // result comes back.
    std::optional<DrawRecord> OnDisk(const QString& path) {
        QString reason;
        std::optional<DrawRecord> record = DrawRecord::ReadFile(path, &reason);
        EXPECT_TRUE(record) << reason.toStdString();
        return record;
    }
    // Hidden files are listed too, so a temporary file left behind would show up in the
    // comparisons.
    QStringList RecordFolder() const {
        return QDir(data.File(QStringLiteral("records"))).entryList(QDir::Files | QDir::Hidden);
    }

    // The order of these members matters: they are built from top to bottom, so the data folder
    // and the visit exist before the recorder, which works on this same visit for the whole test
    // and is destroyed first.
    TempDataDir data;
    VisitLog visit = [] {
        VisitLog v;
        v.cageName = QStringLiteral("Raffle");
        v.balls = {{QStringLiteral("A"), 1}, {QStringLiteral("B"), 1}, {QStringLiteral("C"), 1}};
        v.seed = 42;
        return v;
    }();
    DrawRecorder recorder{visit};
};

TEST_F(RecorderFixture, TheRecordIsMadeAtTheLoadAndHoldsEveryDrawAsItComes) {
    AddInput(VisitInput::Kind::Spin, 0);  // nothing to record before the balls load
    EXPECT_TRUE(recorder.Path().isEmpty());
    // Taken out again, so that the load below is the visit's first input.
    visit.inputs.clear();
    AddInput(VisitInput::Kind::Load, 0);
    const QString path = recorder.Path();
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("/records/\\d{8}-\\d{6}-\\d{3}\\.json$"))
                    .match(path)
                    .hasMatch())
        << path.toStdString();
    // The canonical form resolves symbolic links, as a temporary folder may be reached through
    // one. It is empty for a folder that does not exist, so it can be compared only once the
    // record has been made.
    EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(data.File(QStringLiteral("records"))).canonicalPath());
    ASSERT_TRUE(OnDisk(path));
    EXPECT_EQ(OnDisk(path)->visit.inputs.size(), 1u);

    AddInput(VisitInput::Kind::Spin, 300);
    AddInput(VisitInput::Kind::Stop, 400);
    // The draw brings the file up to date with everything before it: the load, the spin and the
    // stop make three inputs.
    AddDraw(2, 520);
    std::optional<DrawRecord> record = OnDisk(path);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->visit.inputs.size(), 3u);
    ASSERT_EQ(record->visit.draws.size(), 1u);
    EXPECT_EQ(record->visit.draws[0].text, QStringLiteral("C"));

    // Inputs after the last draw reach the disk when the screen ends.
    AddInput(VisitInput::Kind::Spin, 600);
    // Still three, because an input after the load does not cause a write by itself.
    EXPECT_EQ(OnDisk(path)->visit.inputs.size(), 3u);
    recorder.Finish();
    EXPECT_EQ(OnDisk(path)->visit.inputs.size(), 4u);
    // Replaced whole every time: nothing else is left in the folder.
    EXPECT_EQ(RecordFolder(), QStringList{QFileInfo(path).fileName()});

    // A new visit (the drum refilled) is a new record; the old one stays as it was, and
    // what a kill in the middle of a write left goes.
    ASSERT_TRUE(Files::WriteBytes(path + QStringLiteral(".part"), "{\"format\""));
    visit.inputs.clear();
    visit.draws.clear();
    // The load is what begins a new record, so both lists are emptied before it, as for a refilled
    // drum.
    AddInput(VisitInput::Kind::Load, 0);
    EXPECT_NE(recorder.Path(), path);
    // The old record and the new one; with the unfinished file still there it would be three.
    EXPECT_EQ(RecordFolder().size(), 2) << RecordFolder().join(' ').toStdString();
    EXPECT_EQ(OnDisk(path)->visit.draws.size(), 1u);
}

TEST_F(RecorderFixture, AFailedWriteIsLoggedAndTheVisitGoesOn) {
    // A file where the records folder belongs: nothing can be written there.
    ASSERT_TRUE(Files::WriteBytes(data.File(QStringLiteral("records")), "in the way"));
    AddInput(VisitInput::Kind::Load, 0);
    EXPECT_FALSE(recorder.LastWriteOk());
    // The path stays empty until a record has really been written, so it does not point to a
    // missing file.
    EXPECT_TRUE(recorder.Path().isEmpty());
    // Another attempt under the same conditions: it fails again, and the visit keeps the draw in
    // memory.
    AddDraw(0, 100);
    EXPECT_FALSE(recorder.LastWriteOk());

    // Once the folder can be made, the next draw writes the whole record.
    ASSERT_TRUE(Files::Delete(data.File(QStringLiteral("records"))));
    AddDraw(1, 200);
    EXPECT_TRUE(recorder.LastWriteOk());
    ASSERT_FALSE(recorder.Path().isEmpty());
    // The draw made while nothing could be written is included, because each write takes the whole
    // visit and not just what is new.
    EXPECT_EQ(OnDisk(recorder.Path())->visit.draws.size(), 2u);
}

TEST_F(RecorderFixture, AVisitPastTheRecordsLimitsKeepsTheLastRecordThatFits) {
    AddInput(VisitInput::Kind::Load, 0);
    AddDraw(0, 100);
    const QString path = recorder.Path();
    // Together with the load this makes one input more than a record may have. The spins are added
    // straight to the visit, so the recorder first meets the excess at the next draw.
    for (int k = 0; k < DrawRecord::MAX_INPUTS; ++k) {
        VisitInput spin;
        spin.kind = VisitInput::Kind::Spin;
        spin.step = 200;
        visit.inputs.push_back(spin);
    }
    AddDraw(1, 300);
    // Finishing tries the same oversized visit once more and must leave the file alone as well.
    recorder.Finish();
    // A record that no reader would take is never written.
    std::optional<DrawRecord> record = OnDisk(path);
    ASSERT_TRUE(record);
    // The file still dates from the first draw, so the second one is absent.
    EXPECT_EQ(record->visit.draws.size(), 1u);
}

// The verdicts, with a replay that gives what the test says.
struct VerifierFixture : ::testing::Test {
    DrawRecordVerifier::Outcome Verify(const DrawRecord& record,
                                       const std::optional<DrawRecordVerifier::CageContent>& cage = {}) {
        // Emptied first, so the lines checked after a call belong to that call alone.
        lines.clear();
        const DrawRecordVerifier verifier(
            [this](const VisitLog& visit, std::int64_t maxSteps, const DrawRecordVerifier::OnDraw& onDraw) {
                // The replay must be given the recorded inputs unchanged, since they decide how
                // the drum moves.
                EXPECT_EQ(visit.inputs, SampleVisit().inputs);
                stepsAsked = maxSteps;
                for (const VisitDraw& draw : replayed) {
                    onDraw(draw);
                }
                return DrawRecordVerifier::Replayed{replayed, replayError};
            },
            nullptr, [this](const QString& line) { lines.append(line); });
        return verifier.Verify(record, cage);
    }

    // Record and replay start from the same sample and therefore agree; a test alters one side and
    // puts it back before the next check.
    DrawRecord record = DrawRecord::Of(SampleVisit());
    std::vector<VisitDraw> replayed = SampleVisit().draws;
    QString replayError;
    QStringList lines;
    std::int64_t stepsAsked = 0;
};

TEST_F(VerifierFixture, EqualDrawsVerifyAndTheFirstDifferenceIsNamed) {
    EXPECT_EQ(Verify(record), DrawRecordVerifier::VERIFIED);
    // The tab at the end of the ball's text is printed as a space, which together with the
    // separator makes the two spaces before the bracket.
    EXPECT_EQ(lines, (QStringList{"draw 1: two, \\ \"quoted\"  (step 950)",
                                  "draw 2: Ball 1 (step 950)", "verified: 2 draws match"}));
    // Far enough for the last draw's ball to fall its whole time, and no further.
    EXPECT_GT(stepsAsked, 950 + 5 * 60);
    EXPECT_LT(stepsAsked, 950 + 7 * 60);

    // Another ball at another step.
    replayed[0] = {1, 0, QStringLiteral("Ball 1"), 990, {}};
    EXPECT_EQ(Verify(record), DrawRecordVerifier::DIFFERS);
    EXPECT_EQ(lines.last(), QStringLiteral("draw 1 differs: recorded two, \\ \"quoted\"  at step "
                                           "950, replayed Ball 1 at step 990"));
    EXPECT_EQ(lines.size(), 2);  // nothing after the first difference

    // The same ball a step later.
    replayed = SampleVisit().draws;
    // A single step is enough to differ: the comparison allows no tolerance in time.
    replayed[1].step += 1;
    EXPECT_EQ(Verify(record), DrawRecordVerifier::DIFFERS);
    EXPECT_EQ(lines.last(), QStringLiteral("draw 2 differs: recorded Ball 1 at step 950, replayed "
                                           "Ball 1 at step 951"));

    // A recorded result whose text was changed.
    replayed = SampleVisit().draws;
    // Only the draw's text changes, not the cage's, so the hash still matches and the verdict is a
    // difference, not a record that cannot be verified.
    record.visit.draws[1].text = QStringLiteral("Ball 9");
    EXPECT_EQ(Verify(record), DrawRecordVerifier::DIFFERS);
    record = DrawRecord::Of(SampleVisit());

    // A draw the replay never made.
    replayed.pop_back();
    EXPECT_EQ(Verify(record), DrawRecordVerifier::DIFFERS);
    EXPECT_EQ(lines.last(), QStringLiteral("draw 2 differs: recorded Ball 1 at step 950, replayed none"));

    // Draws after the last recorded one came after the record was written: they do not count.
    replayed = SampleVisit().draws;
    // Lies far past the last recorded step; the verdict still counts two draws.
    replayed.push_back({3, 3, QString(), 2000, {}});
    EXPECT_EQ(Verify(record), DrawRecordVerifier::VERIFIED);
    EXPECT_EQ(lines.last(), QStringLiteral("verified: 2 draws match"));
}

TEST_F(VerifierFixture, WhatCannotBeVerifiedIsSaidInOneLine) {
    const std::vector<VisitBall> balls = SampleVisit().balls;
    // `change` alters the fixture before the check and is left empty where the cage file alone
    // makes the case. Swapping the copies breaks the match with the stored hash, as that is not
    // recomputed. In the failing replay the draws themselves all agree, so the case shows that an
    // error outweighs matching draws.
    const struct {
        const char* name;
        std::function<void(VerifierFixture&)> change;
        std::optional<DrawRecordVerifier::CageContent> cage;
        const char* reason;
    } cases[] = {
        {"another physics build", [](VerifierFixture& f) { f.record.physics += "x"; }, {},
         "another physics build"},
        {"a cage that is not the hashed one",
         [](VerifierFixture& f) { f.record.visit.balls[0].copies = 2; }, {}, "SHA-256"},
        {"a cage file of other content", nullptr,
         DrawRecordVerifier::CageContent{SampleVisit().cageName + "!", balls},
         "the cage file's content does not match"},
        {"a replay that fails", [](VerifierFixture& f) { f.replayError = "no scene"; }, {},
         "the replay failed: no scene"},
    };
    for (const auto& c : cases) {
        // Record and error text are reset for each case because cases alter them; the replayed
        // draws are left alone by all of them.
        record = DrawRecord::Of(SampleVisit());
        replayError.clear();
        // Calling an empty std::function throws, so the case without a change is skipped here.
        if (c.change) {
            c.change(*this);
        }
        EXPECT_EQ(Verify(record, c.cage), DrawRecordVerifier::CANNOT_VERIFY) << c.name;
        // Ends the test when nothing was printed, since last() on an empty list is not allowed.
        ASSERT_FALSE(lines.isEmpty()) << c.name;
        EXPECT_TRUE(lines.last().startsWith(QLatin1String("cannot verify: "))) << c.name;
        EXPECT_TRUE(lines.last().contains(QLatin1String(c.reason))) << lines.last().toStdString();
    }
    // The cage file with the record's content passes.
    record = DrawRecord::Of(SampleVisit());
    // The last case left its error text behind, which would make this check fail too.
    replayError.clear();
    EXPECT_EQ(Verify(record, DrawRecordVerifier::CageContent{SampleVisit().cageName, balls}),
              DrawRecordVerifier::VERIFIED);
}

}  // namespace
