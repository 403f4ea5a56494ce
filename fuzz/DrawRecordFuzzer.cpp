// libFuzzer entry point over the draw record reader. Records come from other people, so
// beyond crashes, hangs and sanitizer reports an input fails (abort) when the reader breaks
// one of its promises:
//  - a refusal comes with a reason of one short line;
//  - a record it takes stays within the record's limits and its cage matches its hash;
//  - a record it takes is one this app writes: written again and read back, it is the same
//    record, and writing that gives the same bytes.
//
// The same entry point is linked into a plain program (CorpusReplay.cpp) that replays the seed
// corpus as an ordinary test.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "spin/DrawRecord.h"

namespace {

[[noreturn]] void Fail(const char* what, const QString& detail = QString()) {
    std::fprintf(stderr, "draw record reader broke a promise: %s %s\n", what,
                 detail.toLocal8Bit().constData());
    std::abort();
}

// Impulses bit for bit: a replay takes them as they are, and -0 is not 0 to it.
bool SameBits(const VisitInput& a, const VisitInput& b) {
    if (a.impulses.size() != b.impulses.size()) {
        return false;
    }
    for (size_t i = 0; i < a.impulses.size(); ++i) {
        for (int axis = 0; axis < 3; ++axis) {
            const float x = a.impulses[i][axis];
            const float y = b.impulses[i][axis];
            if (std::memcmp(&x, &y, sizeof x) != 0) {
                return false;
            }
        }
    }
    return true;
}

void ExpectSame(const DrawRecord& a, const DrawRecord& b) {
    if (a.app != b.app || a.physics != b.physics || a.cageSha256 != b.cageSha256) {
        Fail("the header changed when written and read back");
    }
    if (a.visit.cageName != b.visit.cageName || a.visit.balls != b.visit.balls ||
        a.visit.seed != b.visit.seed) {
        Fail("the cage or the seed changed when written and read back");
    }
    if (a.visit.inputs.size() != b.visit.inputs.size()) {
        Fail("the inputs changed when written and read back");
    }
    for (size_t k = 0; k < a.visit.inputs.size(); ++k) {
        const VisitInput& x = a.visit.inputs[k];
        const VisitInput& y = b.visit.inputs[k];
        if (x.kind != y.kind || x.step != y.step || x.speed != y.speed || !SameBits(x, y)) {
            Fail("an input changed when written and read back", QString::number(k));
        }
    }
    if (a.visit.draws.size() != b.visit.draws.size()) {
        Fail("the draws changed when written and read back");
    }
    for (size_t k = 0; k < a.visit.draws.size(); ++k) {
        const VisitDraw& x = a.visit.draws[k];
        const VisitDraw& y = b.visit.draws[k];
        if (!x.SameDraw(y) || x.text != y.text || x.time != y.time) {
            Fail("a draw changed when written and read back", QString::number(k));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const QByteArrayView input(reinterpret_cast<const char*>(bytes), qsizetype(size));
    QString reason;
    const std::optional<DrawRecord> record = DrawRecord::FromJson(input, &reason);
    if (!record) {
        if (reason.isEmpty()) {
            Fail("a refusal without a reason");
        }
        // Reasons quote parts of the file; they must stay short whatever it holds.
        if (reason.size() > 300) {
            Fail("a reason longer than a line", reason.left(400));
        }
        if (!reason.isValidUtf16()) {
            Fail("a reason that is no valid text", reason);
        }
        for (const QChar c : reason) {
            if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
                c == QChar::ParagraphSeparator) {
                Fail("a reason of more than one line", reason);
            }
        }
        return 0;
    }

    QString why;
    if (!DrawRecord::Fits(record->visit, &why)) {
        Fail("a record taken out of the limits", why);
    }
    if (record->cageSha256 != DrawRecord::CageSha256(record->visit.cageName, record->visit.balls)) {
        Fail("a record taken whose cage does not match its hash");
    }
    const QByteArray written = record->ToJson();
    const std::optional<DrawRecord> again = DrawRecord::FromJson(written, &why);
    if (!again) {
        Fail("a record taken that, written again, does not read", why);
    }
    ExpectSame(*record, *again);
    if (again->ToJson() != written) {
        Fail("a record taken that is written differently each time");
    }
    return 0;
}
