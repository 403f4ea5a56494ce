#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "spin/DrawRecord.h"
#include "spin/VisitLog.h"

class UserCage;

// Checks a draw record by replaying its visit: the record must be whole and of this app's
// physics build, its cage must match its hash (and a cage file given with it), and the replay
// must draw the same balls at the same steps. Prints each replayed draw as it comes, then the
// verdict, one line each.
class DrawRecordVerifier {
public:
    enum Outcome { VERIFIED = 0, DIFFERS = 1, CANNOT_VERIFY = 2 };

    using OnDraw = std::function<void(const VisitDraw&)>;
    struct Replayed {
        std::vector<VisitDraw> draws;
        QString error;  // the replay could not run
    };
    // Replays the visit for at most `maxSteps` fixed steps, reporting each draw as it happens.
    using Replayer =
        std::function<Replayed(const VisitLog& visit, std::int64_t maxSteps, const OnDraw& onDraw)>;
    struct CageContent {
        QString name;
        std::vector<VisitBall> balls;
    };
    // A cage file's drawable content, or none with the reason.
    using CageReader =
        std::function<std::optional<CageContent>(const QString& path, QString* reason)>;
    using Printer = std::function<void(const QString& line)>;

    DrawRecordVerifier(Replayer replayer, CageReader cageReader, Printer printer);

    // The record at `recordPath`, against the cage file at `cagePath` when one is given.
    Outcome Verify(const QString& recordPath, const QString& cagePath = QString()) const;
    // The same for a record already read (its hash checked).
    Outcome Verify(const DrawRecord& record,
                   const std::optional<CageContent>& cage = std::nullopt) const;

    // "drumvolta --verify": the real replay of the spin screen headless, the app's own cage
    // file reader, and stdout. Needs a QGuiApplication; uses a temporary data folder.
    static int RunCommandLine(const QString& recordPath, const QString& cagePath);

    // The cage's balls as the drum takes them: texts, copies limited as the drum limits them.
    static std::vector<VisitBall> BallsOf(const UserCage& cage);
    // Reads a cage file with the import's reader, keeping nothing of it: its pictures and
    // sounds are staged in the data folder and discarded.
    static std::optional<CageContent> ReadCageFile(const QString& path, QString* reason);
    // How far a replay must run to see every recorded draw, with a drawn ball's full time
    // to fall.
    static std::int64_t StepsToReplay(const VisitLog& visit);

private:
    Outcome Fail(const QString& reason) const;
    static std::optional<QString> OtherPhysics(const DrawRecord& record);

    Replayer replayer;
    CageReader cageReader;
    Printer printer;
};
