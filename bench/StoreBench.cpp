// The preference store against the way a phone's XML preference file does the same work.
// The 350,000-key fixtures (100 cages of 500 balls, 7 keys a ball) are built once per run.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <variant>

#include "platform/PreferenceStore.h"

namespace {

// The edit benchmarks address cages 42 and 7 and ball 17 directly, so these bounds must stay above
// those indices; otherwise their writes would add keys instead of overwriting fixture keys.
constexpr int kCages = 100;
constexpr int kBallsPerCage = 500;
// The position in this array is the field number that FixtureValue switches on, so the two must
// keep the same order: index 6, "copies", lands in the default case and gets the number.
constexpr const char* kBallFields[] = {"text",  "color",     "textcolor", "picture",
                                       "sound", "alignment", "copies"};
// Must equal the number of entries in kBallFields, because the fill loops index the array up to
// it.
constexpr int kFieldsPerBall = 7;

using Value = std::variant<QString, int>;

// Cage and ball are zero-based: BallKey(42, 17, "text") gives "cages/42/balls/17/text".
QString BallKey(int cage, int ball, const char* field) {
    return QStringLiteral("cages/%1/balls/%2/%3").arg(cage).arg(ball).arg(QLatin1String(field));
}

// The value a fixture holds under field `f` of a ball: the copies count is a number.
Value FixtureValue(int cage, int ball, int f) {
    switch (f) {
        case 0:
            // Only the ball is shown one-based: cage 42, ball 17 reads "Ball 18 of cage 42".
            return QStringLiteral("Ball %1 of cage %2").arg(ball + 1).arg(cage);
        case 1:
            return QStringLiteral("FF8800");
        case 2:
            return QStringLiteral("000000");
        case 3:
            return QStringLiteral("/data/image-2024-06-11-10-00-00-%1.png").arg(ball);
        case 4:
            return QStringLiteral("result");
        case 5:
            return QStringLiteral("middle");
        default:
            return 1;
    }
}

QTemporaryDir& Folder() {
    // Created on the first call and deleted with its contents at exit. EditStore's static finishes
    // construction after this one, so its store is destroyed before the folder goes.
    static QTemporaryDir folder;
    return folder;
}

// A closed store of the full key set at `name` in the fixture folder, built on first use.
QString FixtureStore(const QString& name) {
    static QHash<QString, QString> built;
    if (built.contains(name)) {
        return built.value(name);
    }
    const QString path = Folder().filePath(name);
    auto store = PreferenceStore::Open(path);
    if (store) {
        // One transaction spans all 350,000 writes, so the fixture is committed once rather than
        // key by key.
        PreferenceStore::Transaction transaction(*store);
        for (int c = 0; c < kCages; ++c) {
            for (int b = 0; b < kBallsPerCage; ++b) {
                for (int f = 0; f < kFieldsPerBall; ++f) {
                    const Value v = FixtureValue(c, b, f);
                    if (const auto* text = std::get_if<QString>(&v)) {
                        store->SetString(BallKey(c, b, kBallFields[f]), *text);
                    } else {
                        store->SetInt(BallKey(c, b, kBallFields[f]), std::get<int>(v));
                    }
                }
            }
        }
        transaction.Commit();
    }
    // Recorded even when the store did not open, so a later call does not build again. The count
    // checks in the benchmarks turn an incomplete fixture into a skipped run.
    built.insert(name, path);
    return path;
}

// The store that the edit benchmarks write into, kept open for the whole run.
PreferenceStore* EditStore() {
    // Static because the library may call a benchmark function several times while it settles on
    // an iteration count. The file is separate from "open.db", so edits never change what
    // BM_StoreOpen350k reads.
    static std::unique_ptr<PreferenceStore> store =
        PreferenceStore::Open(FixtureStore(QStringLiteral("edit.db")));
    return store.get();
}

// Each write stands alone here, with no transaction around it, in contrast to
// BM_StoreSaveCageKeys. The key already exists, so the store's count still matches on the next
// call.
void BM_StoreSingleEdit(benchmark::State& state) {
    PreferenceStore* store = EditStore();
    if (!store || store->Count() != kCages * kBallsPerCage * kFieldsPerBall) {
        state.SkipWithError("fixture store missing");
        return;
    }
    const QString key = BallKey(42, 17, "text");
    qint64 edit = 0;
    for (auto _ : state) {
        if (!store->SetString(key, QStringLiteral("edited %1").arg(++edit))) {
            state.SkipWithError("write failed");
            break;
        }
    }
}
BENCHMARK(BM_StoreSingleEdit)->Unit(benchmark::kMicrosecond);

void BM_StoreSaveCageKeys(benchmark::State& state) {
    PreferenceStore* store = EditStore();
    if (!store) {
        state.SkipWithError("fixture store missing");
        return;
    }
    // The keys are built once: the benchmark is about the store, not about formatting keys.
    QStringList keys;
    // 500 balls times 7 fields gives the 3,500 keys of cage 7.
    for (int b = 0; b < kBallsPerCage; ++b) {
        for (const char* field : kBallFields) {
            keys << BallKey(7, b, field);
        }
    }
    qint64 save = 0;
    for (auto _ : state) {
        ++save;
        // Lives for one iteration, so every pass pays for its own commit. The save number in the
        // values makes each pass write different text from the one before.
        PreferenceStore::Transaction transaction(*store);
        for (int i = 0; i < keys.size(); ++i) {
            store->SetString(keys[i], QStringLiteral("save %1 value %2").arg(save).arg(i));
        }
        if (!transaction.Commit()) {
            state.SkipWithError("commit failed");
            break;
        }
    }
    // Counts keys, not saves, so the reported rate is keys per second.
    state.SetItemsProcessed(state.iterations() * keys.size());
}
BENCHMARK(BM_StoreSaveCageKeys)->Unit(benchmark::kMillisecond);

void BM_StoreOpen350k(benchmark::State& state) {
    // Resolved before the loop, so building the fixture on first use is not timed.
    const QString path = FixtureStore(QStringLiteral("open.db"));
    for (auto _ : state) {
        auto store = PreferenceStore::Open(path);
        if (!store || store->Count() != kCages * kBallsPerCage * kFieldsPerBall) {
            state.SkipWithError("open failed");
            break;
        }
        benchmark::DoNotOptimize(store.get());
        state.PauseTiming();  // freeing the mirror is not part of opening
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StoreOpen350k)->Unit(benchmark::kMillisecond);

// The peer: a map in memory that is written out whole on every commit, as an XML file
// with one element per key, synced and renamed over the previous file.
class XmlPrefs {
public:
    explicit XmlPrefs(QString path) : path(std::move(path)) {}

    // Changes memory only, replacing any earlier value of the key; the file follows at the next
    // Commit.
    void Put(const QString& key, const Value& value) { values.insert(key, value); }

    // Writes a temporary file beside the target and renames it into place, so a failure before the
    // rename returns false and leaves the previous file untouched.
    bool Commit() {
        QByteArray xml;
        // The last output's size plus some room for longer values avoids regrowing the buffer; on
        // the first commit lastSize is 0 and it grows as needed.
        xml.reserve(lastSize + 4096);
        xml += "<?xml version='1.0' encoding='utf-8' standalone='yes' ?>\n<map>\n";
        for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
            const QByteArray name = Escape(it.key());
            if (const auto* text = std::get_if<QString>(&it.value())) {
                xml += "    <string name=\"" + name + "\">" + Escape(*text) + "</string>\n";
            } else {
                xml += "    <int name=\"" + name + "\" value=\"" +
                       QByteArray::number(std::get<int>(it.value())) + "\" />\n";
            }
        }
        xml += "</map>\n";
        lastSize = xml.size();

        const QByteArray target = QFile::encodeName(path);
        const QByteArray temporary = target + ".tmp";
        // O_TRUNC discards whatever an earlier failed commit left under this name.
        const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0) {
            return false;
        }
        qsizetype written = 0;
        while (written < xml.size()) {
            // A write may take fewer bytes than asked, so the loop resumes at the first unwritten
            // one. A result of 0 counts as failure, which keeps it from spinning.
            const ssize_t n = ::write(fd, xml.constData() + written, xml.size() - written);
            if (n <= 0) {
                ::close(fd);
                return false;
            }
            written += n;
        }
        // Synced before the rename, or a crash could leave the final name on incomplete data.
        const bool synced = ::fsync(fd) == 0;
        ::close(fd);
        if (!synced || std::rename(temporary.constData(), target.constData()) != 0) {
            return false;
        }
        // The rename itself is durable only once the folder is synced.
        const QByteArray folder = target.left(target.lastIndexOf('/') + 1);
        // A path without a slash gives an empty folder, hence ".". Failing to open the folder does
        // not fail the commit, since the new file is already in place.
        const int dirFd = ::open(folder.isEmpty() ? "." : folder.constData(), O_RDONLY);
        if (dirFd >= 0) {
            ::fsync(dirFd);
            ::close(dirFd);
        }
        return true;
    }

private:
    static QByteArray Escape(const QString& text) {
        QByteArray out = text.toUtf8();
        if (out.contains('&') || out.contains('<') || out.contains('>') || out.contains('"')) {
            // The ampersand goes first: "a<b" becomes "a&lt;b", while replacing it last would turn
            // that into "a&amp;lt;b".
            out.replace("&", "&amp;")
                .replace("<", "&lt;")
                .replace(">", "&gt;")
                .replace("\"", "&quot;");
        }
        return out;
    }

    QString path;
    QHash<QString, Value> values;
    qsizetype lastSize = 0;
};

void BM_XmlPrefsSingleEdit(benchmark::State& state) {
    static std::unique_ptr<XmlPrefs> prefs = [] {
        auto p = std::make_unique<XmlPrefs>(Folder().filePath(QStringLiteral("prefs.xml")));
        for (int c = 0; c < kCages; ++c) {
            for (int b = 0; b < kBallsPerCage; ++b) {
                for (int f = 0; f < kFieldsPerBall; ++f) {
                    p->Put(BallKey(c, b, kBallFields[f]), FixtureValue(c, b, f));
                }
            }
        }
        // This untimed commit also sets lastSize, so the timed ones reserve a fitting buffer from
        // the start.
        p->Commit();
        return p;
    }();
    const QString key = BallKey(42, 17, "text");
    qint64 edit = 0;
    for (auto _ : state) {
        // One key changes, yet the Commit below formats and writes all 350,000 again.
        prefs->Put(key, QStringLiteral("edited %1").arg(++edit));
        if (!prefs->Commit()) {
            state.SkipWithError("write failed");
            break;
        }
    }
}
BENCHMARK(BM_XmlPrefsSingleEdit)->Unit(benchmark::kMillisecond);

}  // namespace
