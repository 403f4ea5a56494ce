// Writes the draw record fuzzer's seed corpus: records written by the app's own writer, and
// a few damaged ones made from them.
//     drawrecord_corpus_generator OUTPUT_DIR

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QString>
#include <cstdio>
#include <limits>

#include "platform/Files.h"
#include "spin/DrawRecord.h"

namespace {

// Sets only the kind and the step; a shake's impulses and a speed change's speed are filled in by
// the caller.
VisitInput Input(VisitInput::Kind kind, std::int64_t step) {
    VisitInput input;
    input.kind = kind;
    input.step = step;
    return input;
}

VisitLog Visit() {
    VisitLog visit;
    visit.cageName = QStringLiteral("Fête \"du\" village");
    // The texts put JSON escaping to work with quotes, a backslash, a tab, non-ASCII characters
    // and an empty string; the third ball has no copies.
    visit.balls = {{QStringLiteral("Ana"), 1},
                   {QStringLiteral("Bruno 日本"), 2},
                   {QStringLiteral("tab\there \\ \"q\""), 0},
                   {QString(), 1}};
    // Above the signed 64-bit maximum of 9223372036854775807 and not exact as a double, so the
    // seed survives only as an unsigned 64-bit integer.
    visit.seed = 12345678901234567890ull;
    VisitInput shake = Input(VisitInput::Kind::Shake, 480);
    shake.impulses = {QVector3D(0.1f, 0.0f, 1e-7f), QVector3D(1.0f, -1.0f, -0.5f),
                      QVector3D(0.33333334f, -0.98765432f, 0.5f)};
    VisitInput speed = Input(VisitInput::Kind::Speed, 480);
    speed.speed = 1;
    // The steps run 0, 400, 480, 480, 700: two inputs may share a step, and
    // inputs-out-of-order.json is made by moving the last one back to 7.
    visit.inputs = {Input(VisitInput::Kind::Load, 0), Input(VisitInput::Kind::Spin, 400), shake,
                    speed, Input(VisitInput::Kind::Stop, 700)};
    const QDateTime at =
        QDateTime::fromString(QStringLiteral("2026-12-25T01:02:03.456Z"), Qt::ISODateWithMs);
    visit.draws = {{1, 1, visit.balls[1].text, 950, at},
                   {2, 0, visit.balls[0].text, 990, at.addSecs(9)}};
    return visit;
}

// A full drum: the most balls, and a shake with an impulse for each.
VisitLog FullDrum() {
    VisitLog visit;
    visit.cageName = QStringLiteral("Full");
    for (int b = 0; b < DrawRecord::MAX_BALLS; ++b) {
        visit.balls.push_back({QString::number(b), 1});
    }
    visit.seed = std::numeric_limits<std::uint64_t>::max();
    VisitInput shake = Input(VisitInput::Kind::Shake, 600);
    for (int b = 0; b < DrawRecord::MAX_BALLS; ++b) {
        // Ball 5 gets 5/7, -2/3 and 0.25. Where b % 3 is 0, the minus sign yields a negative zero,
        // which the writer meets too.
        shake.impulses.emplace_back(float(b % 7) / 7.0f, -float(b % 3) / 3.0f, 0.25f);
    }
    visit.inputs = {Input(VisitInput::Kind::Load, 0), Input(VisitInput::Kind::Spin, 310), shake};
    visit.draws = {{1, 499, QStringLiteral("499"), 2'000'000,
                    QDateTime::fromString(QStringLiteral("2026-01-01T00:00:00.000Z"),
                                          Qt::ISODateWithMs)}};
    return visit;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());
    int written = 0;
    const auto save = [&](const char* name, const QByteArray& bytes) {
        Files::WriteBytes(out.filePath(QString::fromLatin1(name)), bytes);
        ++written;
    };
    // The search strings depend on the writer's exact spacing, such as the space after a colon and
    // none inside an impulse; a string not found leaves the record unchanged.
    const auto edit = [](QByteArray text, const char* from, const char* to) {
        return text.replace(from, to);
    };

    const QByteArray valid = DrawRecord::Of(Visit()).ToJson();
    save("valid.json", valid);
    save("full-drum.json", DrawRecord::Of(FullDrum()).ToJson());
    VisitLog loaded = Visit();
    // Keeps the Load input at step 0 and drops the other four.
    loaded.inputs.resize(1);
    loaded.draws.clear();
    save("loaded-only.json", DrawRecord::Of(loaded).ToJson());

    save("truncated.json", valid.left(valid.size() / 2));
    save("version-2.json", edit(valid, "\"version\": 1", "\"version\": 2"));
    // Still 20 digits, but past the unsigned 64-bit maximum of 18446744073709551615.
    save("seed-too-large.json", edit(valid, "12345678901234567890", "99999999999999999999"));
    save("inputs-out-of-order.json", edit(valid, "\"step\": 700", "\"step\": 7"));
    save("impulse-of-two.json", edit(valid, "[0.1,0,1e-07]", "[0.1,0]"));
    // The visit has balls 0 to 3, so 4 is the first index past the end.
    save("draw-of-no-ball.json", edit(valid, "\"ball\": 1", "\"ball\": 4"));
    save("cage-changed.json", edit(valid, "\"copies\": 2", "\"copies\": 3"));
    // In the file this is a JSON escape, so the unknown kind ends in a line break once parsed.
    save("unknown-kind.json", edit(valid, "\"stop\"", "\"jump\\n\""));
    save("time-none.json", edit(valid, "2026-12-25T01:02:03.456Z", "soon"));
    save("fractional-step.json", edit(valid, "\"step\": 400", "\"step\": 400.5"));

    std::printf("wrote %d files to %s\n", written, qPrintable(out.path()));
    return 0;
}
