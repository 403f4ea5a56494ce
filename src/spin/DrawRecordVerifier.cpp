/*
 * Replays a recorded visit and compares its draws with the recorded ones, ending in one of three
 * outcomes. The physics build and the cage hashes are checked before the replay, which is the
 * costly part. Each replayed draw goes through one callback that prints it and keeps the first
 * difference; a single counter ties the callback, the list the replay returns and the recorded
 * draws together by position. The replay, the cage reader and the printer are passed in as
 * functions, and RunCommandLine supplies the real ones. Reading a cage file switches the data
 * folder for a while and sets it back afterwards.
 */
#include "spin/DrawRecordVerifier.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <cmath>
#include <cstdio>
#include <memory>

#include "cages/UserCage.h"
#include "cages/UserCageBall.h"
#include "cages/UserCageManager.h"
#include "files/UserCageImporterExporter.h"
#include "platform/Files.h"
#include "platform/FrameLoop.h"
#include "platform/Routine.h"
#include "spin/DrawRecord.h"
#include "spin/DrumRigLayout.h"
#include "spin/InterfaceSpin.h"
#include "spin/VisitReplay.h"

namespace {

// Texts of the record in a line of output: line breaks and other controls become spaces.
QString OneLine(QString text) {
    for (QChar& c : text) {
        // The two Unicode separators are named apart because their category is not Other_Control,
        // as that of line feed, carriage return and tab is.
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator) {
            c = QLatin1Char(' ');
        }
    }
    return text;
}

QString DrawText(const VisitDraw& draw) {
    return QStringLiteral("%1 at step %2").arg(OneLine(draw.text)).arg(draw.step);
}

bool SameResult(const VisitDraw& a, const VisitDraw& b) {
    return a.SameDraw(b) && a.text == b.text;
}

}  // namespace

DrawRecordVerifier::DrawRecordVerifier(Replayer replayer, CageReader cageReader, Printer printer)
    : replayer(std::move(replayer)), cageReader(std::move(cageReader)), printer(std::move(printer)) {}

DrawRecordVerifier::Outcome DrawRecordVerifier::Fail(const QString& reason) const {
    printer(QStringLiteral("cannot verify: ") + OneLine(reason));
    return CANNOT_VERIFY;
}

std::optional<QString> DrawRecordVerifier::OtherPhysics(const DrawRecord& record) {
    if (record.physics == DrawRecord::PhysicsBuildId()) {
        return std::nullopt;
    }
    return QStringLiteral("the record was made by another physics build (\"%1\"; this app has \"%2\")")
        .arg(record.physics, DrawRecord::PhysicsBuildId());
}

DrawRecordVerifier::Outcome DrawRecordVerifier::Verify(const QString& recordPath,
                                                       const QString& cagePath) const {
    QString reason;
    const std::optional<DrawRecord> record = DrawRecord::ReadFile(recordPath, &reason);
    if (!record) {
        return Fail(reason);
    }
    // The cheap refusals before the cage file is read.
    if (const std::optional<QString> other = OtherPhysics(*record)) {
        return Fail(*other);
    }
    std::optional<CageContent> cage;
    if (!cagePath.isEmpty()) {
        // A path given to a verifier that has no cage reader ends in a refusal, so the comparison
        // asked for is not skipped in silence.
        cage = cageReader ? cageReader(cagePath, &reason) : std::nullopt;
        if (!cage) {
            return Fail(QStringLiteral("the cage file cannot be read: ") + reason);
        }
    }
    return Verify(*record, cage);
}

DrawRecordVerifier::Outcome DrawRecordVerifier::Verify(const DrawRecord& record,
                                                       const std::optional<CageContent>& cage) const {
    // Checked here too, since a caller may hand over a record that did not come through the path
    // overload.
    if (const std::optional<QString> other = OtherPhysics(record)) {
        return Fail(*other);
    }
    const VisitLog& visit = record.visit;
    // Hashes the record's own name and balls, so content that no longer agrees with the stored
    // hash stops here, before the replay.
    if (record.cageSha256 != DrawRecord::CageSha256(visit.cageName, visit.balls)) {
        return Fail(QStringLiteral("the cage's content does not match its SHA-256 in the record"));
    }
    if (cage) {
        // The record's content already matches its hash, so equal hashes are enough and the ball
        // lists need no comparison. The hash covers name, texts, copies and order; a cage file
        // that differs in its pictures alone still matches.
        const QString hash = DrawRecord::CageSha256(cage->name, cage->balls);
        if (hash != record.cageSha256) {
            return Fail(QStringLiteral("the cage file's content does not match the record's cage "
                                       "(SHA-256 %1, the record's %2)")
                            .arg(hash, record.cageSha256));
        }
    }

    const std::vector<VisitDraw>& recorded = visit.draws;
    size_t seen = 0;
    std::optional<QString> difference;
    const auto onDraw = [&](const VisitDraw& draw) {
        // Counts the draws skipped below as well, so that seen stays the index of the next draw.
        // After the first difference the rest are counted but neither printed nor compared.
        const size_t k = seen++;
        // Draws after the last recorded one happened after the record was last written.
        if (difference || k >= recorded.size()) {
            return;
        }
        printer(QStringLiteral("draw %1: %2 (step %3)").arg(draw.number).arg(OneLine(draw.text)).arg(draw.step));
        if (!SameResult(recorded[k], draw)) {
            difference = QStringLiteral("draw %1 differs: recorded %2, replayed %3")
                             .arg(recorded[k].number)
                             .arg(DrawText(recorded[k]), DrawText(draw));
            printer(*difference);
        }
    };
    const Replayed replayed = replayer ? replayer(visit, StepsToReplay(visit), onDraw)
                                       : Replayed{{}, QStringLiteral("no replay")};
    // Draws the replay gave without reporting them as they came.
    for (size_t k = seen; k < replayed.draws.size(); ++k) {
        // onDraw moves seen on by one each turn, which keeps it level with k. With 2 draws
        // reported live and 3 returned, the loop handles index 2 alone.
        onDraw(replayed.draws[k]);
    }
    // A difference outranks an error: a draw that came out otherwise before the replay failed
    // already decides the verdict.
    if (difference) {
        return DIFFERS;
    }
    if (!replayed.error.isEmpty()) {
        return Fail(QStringLiteral("the replay failed: ") + replayed.error);
    }
    // With 3 recorded draws and 2 replayed, seen is 2 and recorded[2] is the first without a
    // counterpart.
    if (seen < recorded.size()) {
        printer(QStringLiteral("draw %1 differs: recorded %2, replayed none")
                    .arg(recorded[seen].number)
                    .arg(DrawText(recorded[seen])));
        return DIFFERS;
    }
    printer(QStringLiteral("verified: %1 draws match").arg(recorded.size()));
    return VERIFIED;
}

int DrawRecordVerifier::RunCommandLine(const QString& recordPath, const QString& cagePath) {
    const DrawRecordVerifier verifier(
        [](const VisitLog& visit, std::int64_t maxSteps, const OnDraw& onDraw) {
            ReplayResult result = VisitReplay::Run(visit, maxSteps, onDraw);
            return Replayed{std::move(result.draws), result.error};
        },
        &ReadCageFile,
        [](const QString& line) {
            std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
            std::fflush(stdout);  // each draw shows as it is replayed
        });
    return verifier.Verify(recordPath, cagePath);
}

std::vector<VisitBall> DrawRecordVerifier::BallsOf(const UserCage& cage) {
    std::vector<VisitBall> balls;
    for (int i = 0; i < cage.GetNumberOfBalls(); ++i) {
        const std::shared_ptr<UserCageBall> ball = cage.GetBallAt(i);
        VisitBall entry;
        if (ball) {
            entry.text = ball->Text();
            entry.copies = qBound(0, ball->NumCopies(), UserCageManager::MAX_BALL_COPIES);
        } else {
            // A missing ball keeps its place as an entry with no copies, so the balls after it
            // keep their positions, on which the hash depends.
            entry.copies = 0;
        }
        balls.push_back(entry);
    }
    return balls;
}

std::optional<DrawRecordVerifier::CageContent> DrawRecordVerifier::ReadCageFile(const QString& path,
                                                                                QString* reason) {
    // The reader stages a cage's pictures and sounds in the data folder: a scratch one.
    const QTemporaryDir scratch;
    if (!scratch.isValid()) {
        if (reason) {
            *reason = QStringLiteral("no temporary folder: ") + scratch.errorString();
        }
        return std::nullopt;
    }
    const QString previousFolder = Files::ChosenDataFolder();
    Files::SetDataFolder(scratch.path());
    FrameLoop loop;
    std::optional<CageContent> content;
    bool done = false;
    {
        // Host and reader live in this inner block so that they are gone before the data folder is
        // set back, and before the variables the callback holds by reference.
        RoutineHost host(loop);
        UserCageImporterExporter reader;
        host.StartRoutine(reader.ReadCageFromFile(
            host, path, nullptr,
            [&](std::shared_ptr<UserCage> cage, const QStringList& errors, const QStringList&) {
                // Set on failure as well, or the loop below would wait out its whole time limit
                // for a file with no cage in it.
                done = true;
                if (!cage) {
                    if (reason) {
                        *reason = errors.isEmpty() ? QStringLiteral("no cage in it")
                                                   : OneLine(errors.constFirst());
                    }
                    return;
                }
                content = CageContent{cage->Name(), BallsOf(*cage)};
                UserCageImporterExporter::DiscardImportedFiles(*cage);
            }));
        // The reader takes a ball a frame and decodes pictures on a worker thread; a file of
        // the largest size it accepts is read well within this.
        QElapsedTimer clock;
        clock.start();
        // The limit is 600,000 ms of real time, while each tick tells the loop that 1/60 s has
        // passed, however short it really was.
        while (!done && clock.elapsed() < 10 * 60 * 1000) {
            loop.Tick(1.0 / 60.0);
            if (!done) {
                QThread::yieldCurrentThread();
            }
        }
    }
    Files::SetDataFolder(previousFolder);
    if (!done && reason) {
        *reason = QStringLiteral("reading it took too long");
    }
    return content;
}

// Takes the later of the last draw and the last input, relying on both lists being in step order.
// The input counts because a visit can end with one whose draw was not recorded. With the last
// draw at step 900 and the last input at 1200, the result is 1200 plus the fall plus 1.
std::int64_t DrawRecordVerifier::StepsToReplay(const VisitLog& visit) {
    std::int64_t last = 0;
    if (!visit.draws.empty()) {
        last = visit.draws.back().step;
    }
    if (!visit.inputs.empty()) {
        last = std::max(last, visit.inputs.back().step);
    }
    const auto fall = std::int64_t(
        std::ceil(InterfaceSpin::DRAWN_BALL_TIMEOUT_SECONDS / double(DrumRigLayout::FIXED_STEP)));
    return last + fall + 1;
}
