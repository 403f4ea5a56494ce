/*
 * Turns a visit's log (its cage, seed, inputs and draws) into a JSON record and back, with
 * identifiers for the app, the physics and the cage's content. Writing goes from Of, which fills
 * in the identifiers, to ToJson. Reading goes from ReadFile to FromJson, which walks the JSON with
 * one shared Reader, checks the whole with Fits and last recomputes the cage hash. Reader and Fits
 * use the same limits, and writer and reader the same key names, so a change in one place needs
 * its counterpart.
 */
#include "spin/DrawRecord.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cages/UserCageManager.h"
#include "platform/PhysicsBuild.h"
#include "platform/PhysicsWorld.h"
#include "spin/DrumRigLayout.h"
#include "spin/InterfaceSpin.h"

namespace {

// These words are part of the record format: ToJson writes them and KindFromName compares against
// them. Renaming one makes existing records with that input unreadable. The "?" is reached only by
// a value outside the enumeration, and no kind reads back from it.
const char* KindName(VisitInput::Kind kind) {
    switch (kind) {
        case VisitInput::Kind::Load:
            return "load";
        case VisitInput::Kind::Spin:
            return "spin";
        case VisitInput::Kind::Stop:
            return "stop";
        case VisitInput::Kind::Shake:
            return "shake";
        case VisitInput::Kind::Speed:
            return "speed";
    }
    return "?";
}

// Searches by calling KindName, so the two directions can't disagree on a spelling. A new kind
// must be added to this list as well, otherwise ToJson writes it and ReadInput then refuses it as
// unknown. The match is exact: "Spin" is not "spin".
std::optional<VisitInput::Kind> KindFromName(const QString& name) {
    for (const VisitInput::Kind kind :
         {VisitInput::Kind::Load, VisitInput::Kind::Spin, VisitInput::Kind::Stop,
          VisitInput::Kind::Shake, VisitInput::Kind::Speed}) {
        if (name == QLatin1String(KindName(kind))) {
            return kind;
        }
    }
    return std::nullopt;
}

// Every value the rig and the screen's physics decisions are made of, one per line, floats
// exactly (hexadecimal). A value added to the rig belongs here, or records made before and
// after it would claim the same physics.
QByteArray RigValues() {
    using namespace DrumRigLayout;
    // The text ends up in the hash of PhysicsBuildId, so the names, the order and the number
    // format count as much as the values. Renaming or moving a line gives unchanged physics a new
    // id.
    QByteArray text;
    const auto f = [&text](const char* name, double value) {
        text += name;
        text += ' ';
        text += QByteArray::fromStdString([value] {
            char buffer[64];
            // "%a" prints the double without rounding, and a float widens to double exactly, so
            // two values that differ in their last bit give different lines. A decimal format with
            // few digits could print them alike and hide the change.
            std::snprintf(buffer, sizeof buffer, "%a", value);
            return std::string(buffer);
        }());
        text += '\n';
    };
    const auto i = [&text](const char* name, long long value) {
        text += name;
        text += ' ';
        text += QByteArray::number(value);
        text += '\n';
    };
    f("FIXED_STEP", FIXED_STEP);
    i("SOLVER_ITERATIONS_SPINNING", SOLVER_ITERATIONS_SPINNING);
    i("SOLVER_ITERATIONS_SETTLING", SOLVER_ITERATIONS_SETTLING);
    f("BALL_RADIUS", BALL_RADIUS);
    f("BALL_MASS", BALL_MASS);
    f("BALL_FRICTION", BALL_FRICTION);
    f("BALL_RESTITUTION", BALL_RESTITUTION);
    f("BALL_ROLLING_FRICTION", BALL_ROLLING_FRICTION);
    f("BALL_SPINNING_FRICTION", BALL_SPINNING_FRICTION);
    f("BALL_LINEAR_DAMPING", BALL_LINEAR_DAMPING);
    f("BALL_ANGULAR_DAMPING", BALL_ANGULAR_DAMPING);
    f("BALL_SLEEP_LINEAR", BALL_SLEEP_LINEAR);
    f("BALL_SLEEP_ANGULAR", BALL_SLEEP_ANGULAR);
    f("BALL_CCD_MOTION_THRESHOLD", BALL_CCD_MOTION_THRESHOLD);
    f("BALL_CCD_SWEPT_RADIUS", BALL_CCD_SWEPT_RADIUS);
    f("DRUM_INNER_RADIUS", DRUM_INNER_RADIUS);
    f("DRUM_INNER_HALF_DEPTH", DRUM_INNER_HALF_DEPTH);
    f("DRUM_WALL_THICKNESS", DRUM_WALL_THICKNESS);
    i("DRUM_WALL_SEGMENTS", DRUM_WALL_SEGMENTS);
    f("DRUM_MASS", DRUM_MASS);
    f("DRUM_FRICTION", DRUM_FRICTION);
    f("DRUM_RESTITUTION", DRUM_RESTITUTION);
    f("DRUM_ANGULAR_DAMPING", DRUM_ANGULAR_DAMPING);
    f("DRUM_SLEEP_LINEAR", DRUM_SLEEP_LINEAR);
    f("DRUM_SLEEP_ANGULAR", DRUM_SLEEP_ANGULAR);
    i("BOUNCER_COUNT", BOUNCER_COUNT);
    f("BOUNCER_HEIGHT", BOUNCER_HEIGHT);
    f("BOUNCER_HALF_THICKNESS", BOUNCER_HALF_THICKNESS);
    f("MOTOR_TARGET_VELOCITY", MOTOR_TARGET_VELOCITY);
    f("MOTOR_BASE_TORQUE", MOTOR_BASE_TORQUE);
    f("MOTOR_TORQUE_PER_BALL", MOTOR_TORQUE_PER_BALL);
    f("WEIGHT_RADIUS", WEIGHT_RADIUS);
    f("WEIGHT_X", WEIGHT_X);
    f("WEIGHT_Y", WEIGHT_Y);
    f("WEIGHT_Z", WEIGHT_Z);
    f("WEIGHT_MASS_SPINNING", WEIGHT_MASS_SPINNING);
    f("WEIGHT_MASS_STOPPING", WEIGHT_MASS_STOPPING);
    f("WEIGHT_LINEAR_DAMPING", WEIGHT_LINEAR_DAMPING);
    f("WEIGHT_SLEEP_LINEAR", WEIGHT_SLEEP_LINEAR);
    f("WEIGHT_SLEEP_ANGULAR", WEIGHT_SLEEP_ANGULAR);
    f("DEACTIVATION_SECONDS", DEACTIVATION_SECONDS);
    f("HOLE_X", HOLE_X);
    f("HOLE_Y", HOLE_Y);
    f("HOLE_Z", HOLE_Z);
    f("TRIGGER_HALF_X", TRIGGER_HALF_X);
    f("TRIGGER_HALF_Y", TRIGGER_HALF_Y);
    f("TRIGGER_HALF_Z", TRIGGER_HALF_Z);
    f("TRIGGER_Y", TRIGGER_Y);
    f("CONTAINER_X", CONTAINER_X);
    f("CONTAINER_Y", CONTAINER_Y);
    f("CONTAINER_Z", CONTAINER_Z);
    f("CONTAINER_SCALE", CONTAINER_SCALE);
    f("LOAD_STEP_HEIGHT", LOAD_STEP_HEIGHT);
    f("LOAD_DEPTH", LOAD_DEPTH);
    f("LOAD_INTERVAL", LOAD_INTERVAL);
    f("CHUTE_SPEED", CHUTE_SPEED);
    f("CHUTE_RELEASE_MARGIN", CHUTE_RELEASE_MARGIN);
    f("CHUTE_SPIN", CHUTE_SPIN);
    i("GROUP_BALL", GROUP_BALL);
    i("GROUP_DRUM", GROUP_DRUM);
    i("GROUP_TRIGGER", GROUP_TRIGGER);
    i("GROUP_WEIGHT", GROUP_WEIGHT);

    // Default-constructed on purpose of the hash: what counts is the defaults of the settings, so
    // changing a default changes the id.
    const PhysicsWorldSettings world;
    f("WORLD_GRAVITY_X", world.gravity.x());
    f("WORLD_GRAVITY_Y", world.gravity.y());
    f("WORLD_GRAVITY_Z", world.gravity.z());
    f("WORLD_MIN_X", world.worldMin.x());
    f("WORLD_MIN_Y", world.worldMin.y());
    f("WORLD_MIN_Z", world.worldMin.z());
    f("WORLD_MAX_X", world.worldMax.x());
    f("WORLD_MAX_Y", world.worldMax.y());
    f("WORLD_MAX_Z", world.worldMax.z());
    f("WORLD_SHAPE_MARGIN", world.shapeMargin);
    f("WORLD_CONTACT_BREAKING_THRESHOLD", world.contactBreakingThreshold);
    i("WORLD_RAYCAST_ACCELERATOR", world.raycastAccelerator ? 1 : 0);
    // The behaviour of code can't be hashed like a value, so the id follows it only through this
    // revision number.
    i("WORLD_CONTACT_ALGORITHMS", PhysicsWorld::CONTACT_ALGORITHMS_REVISION);

    f("STOP_ANGLE_MIN", InterfaceSpin::STOP_ANGLE_MIN);
    f("STOP_ANGLE_MAX", InterfaceSpin::STOP_ANGLE_MAX);
    f("LOADED_BALL_HEIGHT", InterfaceSpin::LOADED_BALL_HEIGHT);
    f("DRAWN_BALL_TIMEOUT_SECONDS", InterfaceSpin::DRAWN_BALL_TIMEOUT_SECONDS);
    i("MAX_BALLS", UserCageManager::MAX_BALLS);
    i("MAX_BALL_COPIES", UserCageManager::MAX_BALL_COPIES);
    return text;
}

// JSON writing: strings escaped as JSON requires, numbers as integers or as the shortest
// text that reads back as the same float.
void AppendString(QByteArray& out, const QString& text) {
    out += '"';
    // The loop goes over UTF-8 bytes, not characters. Quote, backslash and control codes are
    // single bytes below 0x80, and no byte of a longer UTF-8 sequence is, so escaping byte by byte
    // can't split a character.
    for (const char c : text.toUtf8()) {
        // Plain char may be signed. Without the cast, a byte such as 0xC3 would be negative, pass
        // the test for being below 0x20 and be escaped as a control code.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            switch (c) {
                case '\n':
                    out += "\\n";
                    break;
                case '\r':
                    out += "\\r";
                    break;
                case '\t':
                    out += "\\t";
                    break;
                default: {
                    char buffer[8];
                    std::snprintf(buffer, sizeof buffer, "\\u%04x", unsigned(u));
                    out += buffer;
                }
            }
        } else {
            out += c;
        }
    }
    out += '"';
}

void AppendFloat(QByteArray& out, float value) {
    char buffer[64];
    // The shortest text of the float, unless reading it as a double (as JSON readers do)
    // and rounding that to a float could land elsewhere; then the double's exact text.
    std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer - 1, value);
    *result.ptr = '\0';
    // The text is read back the way a JSON reader would do it, through a double. For 0.1f the
    // short text "0.1" becomes the double nearest to 0.1, which rounds to the same float, so it
    // stays. Where the two roundings end at another float, the text of double(value) is written:
    // it reads back as that double, which converts to the float without loss. The terminating null
    // is there for strtod, and the size passed to to_chars leaves one byte for it.
    if (result.ec != std::errc() || float(std::strtod(buffer, nullptr)) != value) {
        result = std::to_chars(buffer, buffer + sizeof buffer - 1, double(value));
    }
    out.append(buffer, result.ptr - buffer);
}

// Where a value is in the record ("inputs[2].impulses[0][1]"). Spelt out only when a reason
// names it: a record holds up to a million values, and each is read with its path.
class Path {
public:
    // The default path is the root of the document, with neither parent nor key. Its text is
    // empty, and Fail then gives the reason without a prefix.
    Path() = default;
    // Both refer to this path, which must outlive them.
    Path operator/(const char* key) const { return Path(this, key, 0); }
    Path operator[](qsizetype index) const { return Path(this, nullptr, index); }

    QString Text() const {
        // Recursion to the root puts the outermost part first. For top / "inputs", [2], "kind" the
        // calls return "", "inputs", "inputs[2]" and "inputs[2].kind": a dot goes only before a
        // key that follows something, never before an index.
        QString text = parent ? parent->Text() : QString();
        if (key) {
            if (!text.isEmpty()) {
                text += QLatin1Char('.');
            }
            text += QLatin1String(key);
        } else if (parent) {
            text += QLatin1Char('[') + QString::number(index) + QLatin1Char(']');
        }
        return text;
    }

private:
    Path(const Path* parent, const char* key, qsizetype index)
        : parent(parent), key(key), index(index) {}

    // Not owned. A path built within a call's arguments, such as inputsPath[k], lives until that
    // call has returned, which is long enough for the callee. A path kept in a variable needs its
    // parent in a variable too, which is why FromJson names top and cagePath.
    const Path* parent = nullptr;
    const char* key = nullptr;  // none for an entry of a list
    qsizetype index = 0;
};

// A reader of one JSON document that keeps the first failure, with the path of the field.
class Reader {
public:
    bool Failed() const { return !error.isEmpty(); }
    const QString& Error() const { return error; }

    // Returns false so that a check can report and leave in one statement. Later failures are
    // ignored, as they may merely follow from the first. An empty error means success, so the
    // reason passed in must not be empty.
    bool Fail(const Path& path, const QString& what) {
        if (error.isEmpty()) {
            const QString where = path.Text();
            error = where.isEmpty() ? what : where + QStringLiteral(": ") + what;
        }
        return false;
    }

    // Looking up an absent key in a QJsonObject gives an undefined value, which is how "missing"
    // is told from a value of the wrong type. The other readers make the same distinction.
    bool Object(const QJsonValue& value, const Path& path, QJsonObject& out) {
        if (!value.isObject()) {
            return Fail(path, value.isUndefined() ? QStringLiteral("missing")
                                                  : QStringLiteral("not an object"));
        }
        out = value.toObject();
        return true;
    }

    bool Array(const QJsonValue& value, const Path& path, qsizetype maxSize, QJsonArray& out) {
        if (!value.isArray()) {
            return Fail(path, value.isUndefined() ? QStringLiteral("missing")
                                                  : QStringLiteral("not a list"));
        }
        out = value.toArray();
        // Checked before a caller sizes its vectors by this list, so the number of entries in the
        // input can't decide how much memory they take.
        if (out.size() > maxSize) {
            return Fail(path, QStringLiteral("%1 entries, more than the %2 a record may hold")
                                  .arg(out.size())
                                  .arg(maxSize));
        }
        return true;
    }

    bool String(const QJsonValue& value, const Path& path, QString& out) {
        if (!value.isString()) {
            return Fail(path, value.isUndefined() ? QStringLiteral("missing")
                                                  : QStringLiteral("not a text"));
        }
        out = value.toString();
        // size() counts UTF-16 units, so a character outside the basic plane, such as most emoji,
        // counts as two. Fits measures in the same way, so a text is accepted or refused by both.
        if (out.size() > DrawRecord::MAX_TEXT_LENGTH) {
            return Fail(path, QStringLiteral("longer than %1 characters")
                                  .arg(DrawRecord::MAX_TEXT_LENGTH));
        }
        // A lone surrogate ("\ud800") has no UTF-8 form: the cage hash and the writer would
        // both turn it into another character, so two texts would pass for one.
        if (!out.isValidUtf16()) {
            return Fail(path, QStringLiteral("not a valid Unicode text"));
        }
        return true;
    }

    bool Integer(const QJsonValue& value, const Path& path, std::int64_t min, std::int64_t max,
                 std::int64_t& out) {
        // JSON has one type of number, so a whole number is recognised by its value: 3 and 3.0
        // pass and 3.5 fails. The range is tested before the cast, because converting a double
        // that doesn't fit into the integer type is undefined behaviour.
        const double d = value.toDouble(std::nan(""));
        if (!value.isDouble() || !std::isfinite(d) || d != std::floor(d) || d < double(min) ||
            d > double(max)) {
            return Fail(path, value.isUndefined()
                                  ? QStringLiteral("missing")
                                  : QStringLiteral("not a whole number from %1 to %2").arg(min).arg(max));
        }
        out = std::int64_t(d);
        return true;
    }

    bool Int(const QJsonValue& value, const Path& path, int min, int max, int& out) {
        std::int64_t wide = 0;
        if (!Integer(value, path, min, max, wide)) {
            return false;
        }
        // Loses nothing, as Integer has held the value between two bounds that are themselves of
        // type int.
        out = int(wide);
        return true;
    }

    bool Component(const QJsonValue& value, const Path& path, float& out) {
        const double d = value.toDouble(std::nan(""));
        // The limit is tested on the double, before the conversion to float. That order matters,
        // since a double beyond the range of float can't be converted with a defined result.
        if (!value.isDouble() || !std::isfinite(d) ||
            std::fabs(d) > double(DrawRecord::MAX_IMPULSE_COMPONENT)) {
            return Fail(path, QStringLiteral("not a number from -%1 to %1")
                                  .arg(double(DrawRecord::MAX_IMPULSE_COMPONENT)));
        }
        // Adding 0 makes a negative zero positive: the JSON reader takes "-0" as 0, so a tiny
        // negative that rounds to -0 as a float would read back otherwise once written.
        out = float(d) + 0.0f;
        return true;
    }

private:
    QString error;
};

// Reads one entry of "inputs" into an element that FromJson has already made. Only the fields that
// belong to the kind are looked at: a "speed" on a spin is ignored, and the element keeps its
// default. The order of the steps between entries is left to Fits, as one entry can't show it.
bool ReadInput(Reader& r, const QJsonValue& value, const Path& path, VisitInput& input,
               int& impulsesLeft) {
    QJsonObject o;
    QString kindName;
    if (!r.Object(value, path, o) || !r.String(o.value(QLatin1String("kind")), path / "kind", kindName)) {
        return false;
    }
    // The kind comes first because it decides which other fields are required.
    const std::optional<VisitInput::Kind> kind = KindFromName(kindName);
    if (!kind) {
        // Quoted in part, and never cut between the two halves of a character.
        qsizetype shown = std::min<qsizetype>(kindName.size(), 40);
        if (shown < kindName.size() && kindName.at(shown - 1).isHighSurrogate()) {
            --shown;
        }
        return r.Fail(path / "kind",
                      QStringLiteral("unknown kind \"%1\"").arg(kindName.left(shown)));
    }
    input.kind = *kind;
    if (!r.Integer(o.value(QLatin1String("step")), path / "step", 0, DrawRecord::MAX_STEP,
                   input.step)) {
        return false;
    }
    if (input.kind == VisitInput::Kind::Speed &&
        !r.Int(o.value(QLatin1String("speed")), path / "speed", 0, 1, input.speed)) {
        return false;
    }
    if (input.kind != VisitInput::Kind::Shake) {
        return true;
    }
    const Path impulsesPath = path / "impulses";
    QJsonArray impulses;
    if (!r.Array(o.value(QLatin1String("impulses")), impulsesPath, DrawRecord::MAX_BALLS,
                 impulses)) {
        return false;
    }
    // The allowance is shared by all shakes of the record. If the limit were 1000 and earlier
    // shakes had used 900, a list of 101 would be refused here, before its vectors are read. Fits
    // adds up the same total for logs that didn't come from JSON.
    if (impulses.size() > impulsesLeft) {
        return r.Fail(impulsesPath, QStringLiteral("the shakes hold more than %1 impulses")
                                        .arg(DrawRecord::MAX_IMPULSES));
    }
    impulsesLeft -= int(impulses.size());
    input.impulses.reserve(size_t(impulses.size()));
    for (qsizetype k = 0; k < impulses.size(); ++k) {
        const Path at = impulsesPath[k];
        const QJsonValue item = impulses.at(k);
        // toArray gives an empty array for a value that isn't one, so the length test below can
        // run either way. With three entries ensured, the axis loop always finds a value to read.
        const QJsonArray xyz = item.toArray();
        if (!item.isArray() || xyz.size() != 3) {
            return r.Fail(at, QStringLiteral("not a list of three numbers"));
        }
        float c[3];
        for (int axis = 0; axis < 3; ++axis) {
            if (!r.Component(xyz.at(axis), at[axis], c[axis])) {
                return false;
            }
        }
        input.impulses.emplace_back(c[0], c[1], c[2]);
    }
    return true;
}

// Reads one entry of "draws". The caller must have read the balls first, since their number bounds
// the index. The && chain stops at the first field that fails, so the draw may be left half
// filled, and FromJson then drops the whole record.
bool ReadDraw(Reader& r, const QJsonValue& value, const Path& path, int balls, VisitDraw& draw) {
    QJsonObject o;
    QString time;
    if (!r.Object(value, path, o) ||
        !r.Int(o.value(QLatin1String("number")), path / "number", 1, DrawRecord::MAX_DRAWS,
               draw.number) ||
        !r.Int(o.value(QLatin1String("ball")), path / "ball", 0, std::max(0, balls - 1),
               draw.ballIndex) ||
        !r.String(o.value(QLatin1String("text")), path / "text", draw.text) ||
        !r.Integer(o.value(QLatin1String("step")), path / "step", 0, DrawRecord::MAX_STEP,
                   draw.step) ||
        !r.String(o.value(QLatin1String("time")), path / "time", time)) {
        return false;
    }
    // An overlong text is never handed to the date parser. It becomes an invalid QDateTime instead
    // and so ends in the same message as a malformed one.
    draw.time = time.size() <= 40 ? QDateTime::fromString(time, Qt::ISODateWithMs) : QDateTime();
    if (!draw.time.isValid()) {
        return r.Fail(path / "time", QStringLiteral("not a date and time (ISO 8601)"));
    }
    draw.time = draw.time.toUTC();
    // An offset can carry a time out of the years that ISO 8601 writes in four digits; such a
    // record could not be written back.
    if (draw.time.date().year() < 1 || draw.time.date().year() > 9999) {
        return r.Fail(path / "time", QStringLiteral("not a date and time from year 1 to 9999"));
    }
    return true;
}

}  // namespace

// Copies the log and adds what describes its origin. The limits are not tested here: call Fits to
// learn whether the record can be read back, since FromJson refuses what Fits refuses.
DrawRecord DrawRecord::Of(const VisitLog& visit) {
    DrawRecord record;
    record.app = QStringLiteral(DRUMVOLTA_VERSION);
    record.physics = PhysicsBuildId();
    record.cageSha256 = CageSha256(visit.cageName, visit.balls);
    record.visit = visit;
    return record;
}

// Joins the description of the physics build to the first 16 hexadecimal digits, thus 64 bits, of
// the SHA-256 over RigValues. The values are constants of the build, so the static is computed at
// the first call and reused, and C++ makes that first initialisation thread-safe.
QString DrawRecord::PhysicsBuildId() {
    static const QString id = [] {
        const QByteArray rig =
            QCryptographicHash::hash(RigValues(), QCryptographicHash::Sha256).toHex().left(16);
        return PhysicsBuild::Describe() + QStringLiteral("; rig ") + QString::fromLatin1(rig);
    }();
    return id;
}

// The exact bytes that the cage hash covers. A cage "A" with two copies of "7" gives the first
// line, then "name 1:A" and "ball 1:7 2". The order of the balls counts, as draws refer to them by
// index. Any change to this layout alters the hash of every cage, and FromJson would then refuse
// the records written before.
QByteArray DrawRecord::CanonicalCage(const QString& name, const std::vector<VisitBall>& balls) {
    QByteArray out = "drumvolta-cage 1\n";
    const QByteArray nameBytes = name.toUtf8();
    // The length in bytes ahead of the text keeps the form unambiguous. A name or ball may itself
    // contain a line break followed by "ball 1:7 2"; the length shows that this belongs to the
    // text, so two different cages can't yield the same bytes.
    out += "name " + QByteArray::number(nameBytes.size()) + ':' + nameBytes + '\n';
    for (const VisitBall& ball : balls) {
        const QByteArray text = ball.text.toUtf8();
        out += "ball " + QByteArray::number(text.size()) + ':' + text + ' ' +
               QByteArray::number(ball.copies) + '\n';
    }
    return out;
}

QString DrawRecord::CageSha256(const QString& name, const std::vector<VisitBall>& balls) {
    return QString::fromLatin1(
        QCryptographicHash::hash(CanonicalCage(name, balls), QCryptographicHash::Sha256).toHex());
}

// Tests a log against the limits of the record format and returns at the first breach, with its
// path in the reason if the caller passed a pointer. It serves a log from any source, and FromJson
// runs it too, for the rules that span several entries: steps that don't go back, draws numbered
// in sequence and indexes that exist.
bool DrawRecord::Fits(const VisitLog& visit, QString* reason) {
    const auto fail = [reason](const QString& why) {
        if (reason) {
            *reason = why;
        }
        return false;
    };
    if (visit.balls.size() > size_t(MAX_BALLS)) {
        return fail(QStringLiteral("the cage has more than %1 balls").arg(MAX_BALLS));
    }
    if (visit.cageName.size() > MAX_TEXT_LENGTH) {
        return fail(QStringLiteral("cage.name: longer than %1 characters").arg(MAX_TEXT_LENGTH));
    }
    for (size_t b = 0; b < visit.balls.size(); ++b) {
        const VisitBall& ball = visit.balls[b];
        if (ball.text.size() > MAX_TEXT_LENGTH || ball.copies < 0 || ball.copies > MAX_COPIES) {
            return fail(QStringLiteral("cage.balls[%1]: out of bounds").arg(b));
        }
    }
    if (visit.inputs.size() > size_t(MAX_INPUTS)) {
        return fail(QStringLiteral("more than %1 inputs").arg(MAX_INPUTS));
    }
    // 64 bits wide, because the total is compared only after the loop and may by then be far above
    // its limit.
    std::int64_t impulses = 0;
    std::int64_t last = 0;
    for (size_t k = 0; k < visit.inputs.size(); ++k) {
        const VisitInput& input = visit.inputs[k];
        // Named only for a reason: a record may hold 100,000 inputs.
        const auto at = [k] { return QStringLiteral("inputs[%1]").arg(k); };
        if (input.step < 0 || input.step > MAX_STEP) {
            return fail(at() + QStringLiteral(".step: not a whole number from 0 to %1").arg(MAX_STEP));
        }
        // Equal steps are allowed, so several inputs can share one: 5, 5, 9 passes and 5, 4 fails.
        // Starting at 0 makes the test harmless for the first input, whose step is known to be at
        // least 0.
        if (input.step < last) {
            return fail(at() + QStringLiteral(".step: before the input ahead of it"));
        }
        last = input.step;
        if (input.kind == VisitInput::Kind::Speed && (input.speed < 0 || input.speed > 1)) {
            return fail(at() + QStringLiteral(".speed: not 0 or 1"));
        }
        if (input.kind == VisitInput::Kind::Shake) {
            if (input.impulses.size() > size_t(MAX_BALLS)) {
                return fail(at() + QStringLiteral(".impulses: more than %1").arg(MAX_BALLS));
            }
            impulses += std::int64_t(input.impulses.size());
            for (const QVector3D& impulse : input.impulses) {
                for (int axis = 0; axis < 3; ++axis) {
                    // The finiteness test is needed beside the limit: every comparison with NaN is
                    // false, so NaN would pass as not too large.
                    if (!std::isfinite(impulse[axis]) ||
                        std::fabs(impulse[axis]) > MAX_IMPULSE_COMPONENT) {
                        return fail(at() + QStringLiteral(".impulses: out of bounds"));
                    }
                }
            }
        }
    }
    if (impulses > MAX_IMPULSES) {
        return fail(QStringLiteral("the shakes hold more than %1 impulses").arg(MAX_IMPULSES));
    }
    if (visit.draws.size() > size_t(MAX_DRAWS)) {
        return fail(QStringLiteral("more than %1 draws").arg(MAX_DRAWS));
    }
    // Starts afresh, since draws are ordered among themselves and not against the inputs.
    last = 0;
    for (size_t k = 0; k < visit.draws.size(); ++k) {
        const VisitDraw& draw = visit.draws[k];
        const auto at = [k] { return QStringLiteral("draws[%1]").arg(k); };
        // Numbers run from 1 without gaps or repeats, so the entry at index 0 must be 1 and the
        // one at index 2 must be 3.
        if (draw.number != int(k) + 1) {
            return fail(at() + QStringLiteral(".number: %1 where %2 was due").arg(draw.number).arg(k + 1));
        }
        // The sign is tested first, because the cast would turn a negative index into a huge one.
        // In an empty cage every index fails, so a log without balls can't have draws.
        if (draw.ballIndex < 0 || size_t(draw.ballIndex) >= visit.balls.size()) {
            return fail(at() + QStringLiteral(".ball: no such ball in the cage"));
        }
        if (draw.text.size() > MAX_TEXT_LENGTH) {
            return fail(at() + QStringLiteral(".text: longer than %1 characters").arg(MAX_TEXT_LENGTH));
        }
        if (draw.step < 0 || draw.step > MAX_STEP) {
            return fail(at() + QStringLiteral(".step: not a whole number from 0 to %1").arg(MAX_STEP));
        }
        if (draw.step < last) {
            return fail(at() + QStringLiteral(".step: before the draw ahead of it"));
        }
        last = draw.step;
        // Judged in UTC, because that is how ToJson writes the time and ReadDraw checks it.
        const int year = draw.time.toUTC().date().year();
        if (!draw.time.isValid() || year < 1 || year > 9999) {
            return fail(at() + QStringLiteral(".time: not a date and time from year 1 to 9999"));
        }
    }
    return true;
}

// Writes the JSON by hand, which fixes the order of the keys and the layout and lets AppendFloat
// choose the text of each float. The same record therefore gives the same bytes. Whatever may
// contain quotes or control codes has to go through AppendString; numbers and the kind names are
// appended as they are.
QByteArray DrawRecord::ToJson() const {
    QByteArray out;
    // A rough estimate that spares repeated growth. Impulses aren't counted, and the array still
    // grows if the text is longer.
    out.reserve(4096 + qsizetype(visit.balls.size()) * 40 + qsizetype(visit.inputs.size()) * 40 +
                qsizetype(visit.draws.size()) * 120);
    out += "{\n  \"format\": ";
    AppendString(out, FORMAT);
    out += ",\n  \"version\": " + QByteArray::number(VERSION);
    out += ",\n  \"app\": ";
    AppendString(out, app);
    out += ",\n  \"physics\": ";
    AppendString(out, physics);
    out += ",\n  \"cage\": {\n    \"name\": ";
    AppendString(out, visit.cageName);
    out += ",\n    \"sha256\": ";
    AppendString(out, cageSha256);
    out += ",\n    \"balls\": [";
    for (size_t b = 0; b < visit.balls.size(); ++b) {
        // The comma goes before each entry but the first, so none is left after the last, which
        // JSON wouldn't allow.
        out += b ? ",\n      {\"text\": " : "\n      {\"text\": ";
        AppendString(out, visit.balls[b].text);
        out += ", \"copies\": " + QByteArray::number(visit.balls[b].copies) + '}';
    }
    // An empty list closes on the same line as "[]"; otherwise the bracket gets a line of its own.
    out += visit.balls.empty() ? "]\n  },\n" : "\n    ]\n  },\n";
    // Written as text, because many JSON readers hold numbers as doubles, which are exact for
    // whole numbers only up to 2^53. As a number, 18446744073709551615 would come back as
    // 18446744073709551616, which no longer fits 64 bits.
    out += "  \"seed\": \"" + QByteArray::number(quint64(visit.seed)) + "\",\n";
    out += "  \"inputs\": [";
    for (size_t k = 0; k < visit.inputs.size(); ++k) {
        const VisitInput& input = visit.inputs[k];
        out += k ? ",\n    {\"kind\": \"" : "\n    {\"kind\": \"";
        out += KindName(input.kind);
        out += "\", \"step\": " + QByteArray::number(input.step);
        // Speed and impulses are written only for the kinds that use them, matching what ReadInput
        // asks for.
        if (input.kind == VisitInput::Kind::Speed) {
            out += ", \"speed\": " + QByteArray::number(input.speed);
        } else if (input.kind == VisitInput::Kind::Shake) {
            out += ", \"impulses\": [";
            for (size_t i = 0; i < input.impulses.size(); ++i) {
                out += i ? ",[" : "[";
                const QVector3D& v = input.impulses[i];
                AppendFloat(out, v.x());
                out += ',';
                AppendFloat(out, v.y());
                out += ',';
                AppendFloat(out, v.z());
                out += ']';
            }
            out += ']';
        }
        out += '}';
    }
    out += visit.inputs.empty() ? "],\n" : "\n  ],\n";
    out += "  \"draws\": [";
    for (size_t k = 0; k < visit.draws.size(); ++k) {
        const VisitDraw& draw = visit.draws[k];
        out += k ? ",\n    {\"number\": " : "\n    {\"number\": ";
        out += QByteArray::number(draw.number);
        out += ", \"ball\": " + QByteArray::number(draw.ballIndex) + ", \"text\": ";
        AppendString(out, draw.text);
        out += ", \"step\": " + QByteArray::number(draw.step) + ", \"time\": ";
        // Always in UTC, so the text doesn't depend on the time zone of the device that writes it.
        AppendString(out, draw.time.toUTC().toString(Qt::ISODateWithMs));
        out += '}';
    }
    out += visit.draws.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

// Reads a record in stages: size, JSON syntax, format, version, header fields, entries, Fits and
// the cage hash. Each stage relies on the ones before it. The result is either a complete record
// or nothing, never a partly read one. The physics text is returned without being compared, so a
// record made with other physics still loads and the caller can compare it with PhysicsBuildId.
std::optional<DrawRecord> DrawRecord::FromJson(QByteArrayView json, QString* reason) {
    const auto fail = [reason](QString why) -> std::optional<DrawRecord> {
        if (reason) {
            // Parts of the reason come from the file: it stays one line whatever they hold.
            for (QChar& c : why) {
                if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
                    c == QChar::ParagraphSeparator) {
                    c = QLatin1Char(' ');
                }
            }
            *reason = why;
        }
        return std::nullopt;
    };
    if (json.size() > MAX_BYTES) {
        return fail(QStringLiteral("the record is larger than %1 MiB").arg(MAX_BYTES >> 20));
    }
    QJsonParseError parseError;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromRawData(json.data(), json.size()), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        return fail(QStringLiteral("the record is damaged: not valid JSON (%1 at byte %2)")
                        .arg(parseError.errorString())
                        .arg(parseError.offset));
    }
    if (!document.isObject()) {
        return fail(QStringLiteral("the record is damaged: not a JSON object"));
    }
    const QJsonObject root = document.object();
    Reader r;
    const Path top;
    const Path cagePath = top / "cage";
    const Path ballsPath = cagePath / "balls";
    const Path inputsPath = top / "inputs";
    const Path drawsPath = top / "draws";
    QString format;
    // Tested before all other fields, so that some unrelated JSON file is called "not a draw
    // record" rather than a damaged one. The Reader's own error is passed over here, whether the
    // field is missing, of the wrong type or different.
    if (!r.String(root.value(QLatin1String("format")), top / "format", format) ||
        format != FORMAT) {
        return fail(QStringLiteral("not a draw record (its \"format\" is not \"%1\")").arg(FORMAT));
    }
    int version = 0;
    // The upper bound is far above VERSION on purpose of the message: a higher version gets
    // through to the test below and is reported as unknown, whereas 0 or 1.5 counts as damage.
    if (!r.Int(root.value(QLatin1String("version")), top / "version", 1, 1 << 30,
               version)) {
        return fail(QStringLiteral("the record is damaged: ") + r.Error());
    }
    if (version != VERSION) {
        return fail(QStringLiteral("record version %1 is not known to this app (it reads version %2)")
                        .arg(version)
                        .arg(VERSION));
    }

    DrawRecord record;
    VisitLog& visit = record.visit;
    QJsonObject cage;
    QJsonArray balls;
    QString seed;
    QJsonArray inputs;
    QJsonArray draws;
    // The && chain stops at the first failure. Its order matters for the cage, whose fields can be
    // looked up only once Object has filled it.
    const bool headerOk =
        r.String(root.value(QLatin1String("app")), top / "app", record.app) &&
        r.String(root.value(QLatin1String("physics")), top / "physics", record.physics) &&
        r.Object(root.value(QLatin1String("cage")), cagePath, cage) &&
        r.String(cage.value(QLatin1String("name")), cagePath / "name", visit.cageName) &&
        r.String(cage.value(QLatin1String("sha256")), cagePath / "sha256",
                 record.cageSha256) &&
        r.Array(cage.value(QLatin1String("balls")), ballsPath, MAX_BALLS, balls) &&
        r.String(root.value(QLatin1String("seed")), top / "seed", seed) &&
        r.Array(root.value(QLatin1String("inputs")), inputsPath, MAX_INPUTS, inputs) &&
        r.Array(root.value(QLatin1String("draws")), drawsPath, MAX_DRAWS, draws);
    if (!headerOk) {
        return fail(QStringLiteral("the record is damaged: ") + r.Error());
    }
    // Checked digit by digit, because toULongLong alone would also accept spaces around the
    // number. 18446744073709551615 has 20 digits, but so has 99999999999999999999; that one passes
    // here and is caught by toULongLong, which clears seedOk on overflow.
    bool seedOk = !seed.isEmpty() && seed.size() <= 20;
    for (const QChar c : seed) {
        seedOk = seedOk && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    }
    visit.seed = seedOk ? seed.toULongLong(&seedOk, 10) : 0;
    if (!seedOk) {
        return fail(QStringLiteral(
            "the record is damaged: seed: not a whole number from 0 to 18446744073709551615 in "
            "decimal digits"));
    }

    // Array has already capped the size. Sizing the vector first lets each field be read straight
    // into its place.
    visit.balls.resize(size_t(balls.size()));
    for (qsizetype b = 0; b < balls.size() && !r.Failed(); ++b) {
        const Path path = ballsPath[b];
        QJsonObject o;
        // The results need no handling here: a failure stays in the Reader, ends the loop through
        // Failed, keeps the later loops from starting and is reported once after them.
        if (r.Object(balls.at(b), path, o) &&
            r.String(o.value(QLatin1String("text")), path / "text", visit.balls[size_t(b)].text)) {
            r.Int(o.value(QLatin1String("copies")), path / "copies", 0, MAX_COPIES,
                  visit.balls[size_t(b)].copies);
        }
    }
    // One counter for the whole record, lowered by ReadInput with each shake.
    int impulsesLeft = MAX_IMPULSES;
    visit.inputs.resize(size_t(inputs.size()));
    for (qsizetype k = 0; k < inputs.size() && !r.Failed(); ++k) {
        ReadInput(r, inputs.at(k), inputsPath[k], visit.inputs[size_t(k)],
                  impulsesLeft);
    }
    visit.draws.resize(size_t(draws.size()));
    for (qsizetype k = 0; k < draws.size() && !r.Failed(); ++k) {
        ReadDraw(r, draws.at(k), drawsPath[k], int(visit.balls.size()),
                 visit.draws[size_t(k)]);
    }
    if (r.Failed()) {
        return fail(QStringLiteral("the record is damaged: ") + r.Error());
    }
    QString why;
    // Each value is within its range by now; what remains are the rules between entries, which the
    // Reader couldn't see.
    if (!Fits(visit, &why)) {
        return fail(QStringLiteral("the record is damaged: ") + why);
    }
    // Recomputed from the parsed texts, not from the bytes of the file, so other spacing or
    // escapes in the JSON don't matter, while a changed name, text, count or order of balls does.
    // The comparison is exact, and the computed digits are lower case.
    if (record.cageSha256 != CageSha256(visit.cageName, visit.balls)) {
        return fail(QStringLiteral("the cage's content does not match its SHA-256 in the record"));
    }
    return record;
}

// A file that can't be opened and one that is too large are reported here, and all other failures
// come from FromJson. The file closes when the QFile goes out of scope.
std::optional<DrawRecord> DrawRecord::ReadFile(const QString& path, QString* reason) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (reason) {
            *reason = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        }
        return std::nullopt;
    }
    // Refuses a large file before any of it is read into memory.
    if (file.size() > MAX_BYTES) {
        if (reason) {
            *reason = QStringLiteral("the record is larger than %1 MiB").arg(MAX_BYTES >> 20);
        }
        return std::nullopt;
    }
    // One byte more than allowed is requested, so that a file that has grown since the test above,
    // or whose size isn't known in advance, exceeds the limit in FromJson instead of being cut
    // short unnoticed. If reading fails, the array is empty and is refused as invalid JSON.
    return FromJson(file.read(MAX_BYTES + 1), reason);
}
