/*
 * Supplies the fixed colour palettes for cages, app background, balls and ball texts. Each palette
 * is written as hexadecimal texts, which FromTexts converts into a list on the first request.
 * Later calls return a reference to that same list.
 */
#include "cages/Colors.h"

#include <QString>
#include <initializer_list>

#include "tools/PelmoraColorTools.h"

namespace {

// Keeps the order of the texts, so a position in the source is also the index in the list. The
// cast is there because size() is unsigned while reserve takes a signed size.
QList<Color> FromTexts(std::initializer_list<const char*> texts) {
    QList<Color> colours;
    colours.reserve(qsizetype(texts.size()));
    for (const char* text : texts) {
        colours.append(PelmoraColorTools::StringToColor(QString::fromLatin1(text)));
    }
    return colours;
}

}  // namespace

const QList<Color>& Colors::GetCageColors() {
    // A function-local static is initialised once, even if several threads call at the same time,
    // and the reference returned stays valid until static objects are destroyed at program end.
    static const QList<Color> colours = FromTexts({
        "ffffff", "9b9b9b", "535353", "212121", "583065", "894b9d", "740017",
        "a70020", "e3002c", "ff6289", "ee837f", "ff7400", "eead10", "80be41",
        "25ae5f", "009688", "0090ba", "006582", "003f52",
    });
    return colours;
}

const QList<Color>& Colors::GetAppBackgroundColors() {
    // All twelve also occur among the cage colours but in another order, so an index into one list
    // does not fit the other.
    static const QList<Color> colours = FromTexts({
        "009688",
        "894b9d",
        "e3002c",
        "25ae5f",
        "80be41",
        "eead10",
        "ff7400",
        "ee837f",
        "ff6289",
        "0090BA",
        "535353",
        "212121",
    });
    return colours;
}

const QList<Color>& Colors::GetBallColors() {
    // Seven groups of fifteen, each over two lines.
    // clang-format off
    static const QList<Color> colours = FromTexts({
        "ff0000", "d50000", "e73434", "ba3535", "ff5252", "ff7e52", "cb4916", "af421c",
        "ff6d00", "ff7428", "e16f2e", "ff8c00", "d78c00", "ffab00", "f3b01b",
        "ffa365", "c65c47", "a6573b", "772d13", "3d170a", "795548", "a58352", "d1a368",
        "ffd157", "f9f871", "ffd600", "fff600", "b0b300", "b7c200", "aeea00",
        "64dd17", "4fb91f", "419529", "04bd00", "039800", "00c229", "00ff36", "00c853",
        "37c573", "1ca958", "40493b", "125f46", "00c289", "00bfa5", "07aba0",
        "31f8ff", "108f94", "20afc0", "00b8d4", "009bd1", "008ec2", "34495c", "546e7a",
        "90a4ae", "a3ae9e", "00669a", "0091ea", "2880b9", "00316d", "0049a3",
        "3570c1", "0049c2", "235bcf", "2962ff", "3161ff", "2c3ab9", "1d28c1", "2d179c",
        "6200ea", "5d1f55", "742fa5", "aa00ff", "bc4af1", "8d44ad", "9800af",
        "c11d9d", "e927be", "e45df8", "ff53c2", "ae3281", "a30f6b", "c70071", "eb1475",
        "c51162", "9c295a", "da3c77", "c32d62", "ec407a", "f477a5", "f38ba9",
        "ff738c", "cc495a", "c81f34", "ff2842", "000000", "1e1e1e", "212121", "494949",
        "4d4d4d", "737373", "999999", "a0a0a0", "bfbfbf", "d0d0d0", "fefefe",
    });
    // clang-format on
    return colours;
}

const QList<Color>& Colors::GetBallTextColors() {
    // This is the same list object, so an index means the same colour for a ball and its text, and
    // a change to the ball colours changes both.
    return GetBallColors();
}
