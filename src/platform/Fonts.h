#pragma once

#include <QString>
#include <QStringList>

// The app's fonts: the embedded title and body fonts, and the system's fonts that fill in the
// scripts those two lack (Japanese, Cyrillic, ...). Load() runs once before the first view.
class Fonts {
public:
    Fonts() = delete;

    static inline const QString TITLE_FAMILY = QStringLiteral("Luckiest Guy");
    static inline const QString BODY_FAMILY = QStringLiteral("Open Sans");

    // Loads the embedded fonts and the fallbacks found on the system, and makes the body font
    // with the fallbacks the application's default font. Loads each font file only once, so it
    // may be called again. False when the body font is missing (the system's default is used).
    static bool Load();

    // The default font's families in the order they are tried: the body font, then the
    // fallbacks that were found. Views put the title font in front of these.
    static QStringList BodyFamilies();

    // Whether the app has the family's font file with it: embedded, or found on the system as
    // a fallback. No font is loaded to answer.
    static bool IsAvailable(const QString& family);
};
