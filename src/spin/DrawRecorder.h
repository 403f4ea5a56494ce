#pragma once

#include <QDateTime>
#include <QLatin1String>
#include <QString>

#include "spin/VisitLog.h"

// Keeps a visit's draw record on disk as the visit goes: the file is made when the balls
// start loading, and written anew whole at every draw and once more when the screen ends.
// Each write replaces the file durably (DurableFile), so whenever the app dies the record
// holds every draw that had been shown, or was about to be. A write that fails is logged and
// the visit goes on: the record proves a draw, it does not hold one up.
class DrawRecorder {
public:
    static constexpr QLatin1String FOLDER{"records"};

    // Records `visit`, which outlives the recorder and grows as the visit goes.
    explicit DrawRecorder(const VisitLog& visit);

    // An input has been added to the visit; at a Load a visit begins, and with it a new file.
    void OnInputAdded();
    void OnDrawAdded();
    // The screen ends: the record as the visit left it.
    void Finish();

    // The visit's record file; empty until it has been written.
    QString Path() const { return written ? path : QString(); }
    // The last write went through.
    bool LastWriteOk() const { return lastWriteOk; }

    // "records/yyyyMMdd-HHmmss-zzz.json" in the data folder, of the moment in UTC.
    static QString PathFor(const QDateTime& utc);

private:
    void Begin();
    void Write();

    const VisitLog& visit;
    QString path;  // of the visit under way; empty before its Load
    bool written = false;
    bool lastWriteOk = true;
    bool tooLarge = false;
};
