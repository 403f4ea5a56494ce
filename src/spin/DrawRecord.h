#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1String>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "spin/VisitLog.h"

// A visit's draw record: what anyone needs to replay the visit and see the same draws, as a
// JSON file. It names the build of the physics that made it (a replay on another build need
// not come out the same), carries the cage's drawable content with its SHA-256, the seed of
// the visit's generator as a decimal text (JSON numbers lose 64-bit integers), every input
// with the fixed step before which it took effect, and every draw with its step and time.
//
// Records come from anywhere, so reading checks every field and every bound and gives one
// line saying what is wrong; the work it does is bounded by the limits below, whatever the
// file holds. The README describes the format.
struct DrawRecord {
    static constexpr QLatin1String FORMAT{"drumvolta-draw-record"};
    static constexpr int VERSION = 1;

    // Limits of what a record may hold. Steps run at 60 a second: MAX_STEP is over nine
    // hours of the drum, and a replay never runs further.
    static constexpr std::int64_t MAX_STEP = 2'000'000;
    static constexpr int MAX_INPUTS = 100'000;
    // All the shakes' impulses together: 500 shakes of a full drum.
    static constexpr int MAX_IMPULSES = 250'000;
    // A shake's impulses are at most 1 in each component; more is no shake of ours.
    static constexpr float MAX_IMPULSE_COMPONENT = 1000.0f;
    static constexpr int MAX_BALLS = 500;
    static constexpr int MAX_COPIES = 500;
    static constexpr int MAX_DRAWS = 500;
    static constexpr int MAX_TEXT_LENGTH = 10'000;
    // A file larger than this is refused unread.
    static constexpr qint64 MAX_BYTES = qint64(16) << 20;

    QString app;      // the app's version that wrote it
    QString physics;  // PhysicsBuildId() of the build that wrote it
    QString cageSha256;
    VisitLog visit;

    // The record of a visit, as this build of the app writes it.
    static DrawRecord Of(const VisitLog& visit);

    // The physics build: the physics library, the compiler and the processor, and a hash of
    // every value the drum rig and the spin screen's physics decisions are built from.
    static QString PhysicsBuildId();

    // The canonical form of a cage's drawable content that its hash is taken over (UTF-8):
    //     "drumvolta-cage 1\n"
    //     "name " <bytes> ":" <name> "\n"
    //     for each ball, in order: "ball " <bytes> ":" <text> " " <copies> "\n"
    // where <bytes> is the decimal length in bytes of the UTF-8 text that follows the colon,
    // so that no text can pass for a field boundary.
    static QByteArray CanonicalCage(const QString& name, const std::vector<VisitBall>& balls);
    // SHA-256 of CanonicalCage, 64 lower-case hexadecimal digits.
    static QString CageSha256(const QString& name, const std::vector<VisitBall>& balls);

    // Whether a visit stays within the limits above, so that its record can be read back;
    // otherwise the reason.
    static bool Fits(const VisitLog& visit, QString* reason = nullptr);

    QByteArray ToJson() const;
    // The record, or none with the reason (one line).
    static std::optional<DrawRecord> FromJson(QByteArrayView json, QString* reason);
    static std::optional<DrawRecord> ReadFile(const QString& path, QString* reason);
};
