/*
 * Registers font files with Qt and puts the usable families in order. Load() goes through the
 * embedded files and then the system fallbacks, while LoadFile() records in one process-wide State
 * what Qt accepted. BodyFamilies() builds its list from that State, so before Load() it holds just
 * the system's default family. IsAvailable() leaves the State alone and looks for the files
 * themselves.
 */
#include "platform/Fonts.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QSet>

#include "platform/Log.h"

namespace {

const QString kEmbeddedFolder = QStringLiteral(":/fonts");

// The embedded fonts by family, with the beginning of their file names.
struct Embedded {
    const QString& family;
    const char* filePrefix;
};
const Embedded kEmbedded[] = {
    {Fonts::TITLE_FAMILY, "LuckiestGuy"},
    {Fonts::BODY_FAMILY, "OpenSans"},
};

// System fonts that cover what the embedded ones do not, most wanted first. Japanese needs
// its own font; DejaVu fills in the rest (Cyrillic, Greek, symbols).
struct Fallback {
    const char* family;
    // Up to two files for one family; a null entry is an unused slot, which the loops over the
    // paths skip.
    const char* paths[2];
};

constexpr Fallback kFallbacks[] = {
    {"IPAPGothic", {"/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf", nullptr}},
    {"Noto Sans CJK JP", {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", nullptr}},
    {"DejaVu Sans",
     {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"}},
};

// What has been registered so far. The two sets only grow, while the fallback list is built anew
// by each Load().
struct State {
    QSet<QString> loadedFiles;
    QSet<QString> families;
    QStringList fallbacks;
};

State& Loaded() {
    static State state;
    return state;
}

bool LoadFile(const QString& path) {
    State& state = Loaded();
    // Registering the same file again would add it to Qt a second time. A file that failed is not
    // recorded, so the next Load() tries it again.
    if (state.loadedFiles.contains(path)) {
        return true;
    }
    const int id = QFontDatabase::addApplicationFont(path);
    if (id < 0) {
        qCWarning(lcPlatform) << "font not loaded:" << path;
        return false;
    }
    state.loadedFiles.insert(path);
    // The names come from the font file itself, and one file may hold several families, as a .ttc
    // collection does.
    for (const QString& family : QFontDatabase::applicationFontFamilies(id)) {
        state.families.insert(family);
    }
    return true;
}

}  // namespace

bool Fonts::Load() {
    State& state = Loaded();
    const QStringList embedded = QDir(kEmbeddedFolder).entryList(QDir::Files, QDir::Name);
    for (const QString& name : embedded) {
        LoadFile(kEmbeddedFolder + QLatin1Char('/') + name);
    }
    // Without this, a second Load() would append the same fallbacks again.
    state.fallbacks.clear();
    for (const Fallback& fallback : kFallbacks) {
        bool any = false;
        for (const char* path : fallback.paths) {
            if (path && QFile::exists(QString::fromUtf8(path))) {
                // LoadFile() stands before the || so that it runs for each file found; the other
                // way round, a loaded DejaVuSans.ttf would keep the bold file from loading.
                any = LoadFile(QString::fromUtf8(path)) || any;
            }
        }
        const QString family = QString::fromUtf8(fallback.family);
        // A file may load and yet not contain the family named in the table; such a name must not
        // enter the list.
        if (any && state.families.contains(family)) {
            state.fallbacks.append(family);
        }
    }
    const bool hasBody = state.families.contains(BODY_FAMILY);
    if (!hasBody) {
        qCWarning(lcPlatform) << "body font" << BODY_FAMILY << "not embedded; using the system's";
    }
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // Starts from the current default font, so its size and other settings stay and only the
        // families change.
        QFont font = QGuiApplication::font();
        font.setFamilies(BodyFamilies());
        QGuiApplication::setFont(font);
    }
    return hasBody;
}

bool Fonts::IsAvailable(const QString& family) {
    for (const Embedded& embedded : kEmbedded) {
        if (embedded.family == family) {
            // Matches by the start of the file name: "Open Sans" becomes the pattern "OpenSans*",
            // which a file such as OpenSans-Bold.ttf would fit.
            const QString prefix = QString::fromUtf8(embedded.filePrefix) + QLatin1Char('*');
            return !QDir(kEmbeddedFolder).entryList({prefix}, QDir::Files).isEmpty();
        }
    }
    for (const Fallback& fallback : kFallbacks) {
        if (QString::fromUtf8(fallback.family) != family) {
            continue;
        }
        for (const char* path : fallback.paths) {
            if (path && QFile::exists(QString::fromUtf8(path))) {
                return true;
            }
        }
    }
    return false;
}

QStringList Fonts::BodyFamilies() {
    const State& state = Loaded();
    QStringList families;
    if (state.families.contains(BODY_FAMILY)) {
        families.append(BODY_FAMILY);
    }
    families.append(state.fallbacks);
    if (families.isEmpty()) {
        // Nothing of ours: let the system choose, as it would without us.
        families.append(QFont().defaultFamily());
    }
    return families;
}
