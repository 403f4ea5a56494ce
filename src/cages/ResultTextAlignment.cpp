/*
 * Translates the alignment of a ball's text between its enumerator, its stored word and the Qt
 * flags used to place it, with the middle as the common fallback.
 */
#include "cages/ResultTextAlignment.h"

namespace {

constexpr QLatin1String kTop("top");
constexpr QLatin1String kMiddle("middle");
constexpr QLatin1String kBottom("bottom");

}  // namespace

QString ResultTextAlignment::AlignmentToString(Id id) {
    switch (id) {
        case Id::Top:
            return QString(kTop);
        case Id::Bottom:
            return QString(kBottom);
        // Middle leaves the switch to share the final return, which a number cast to Id without a
        // matching enumerator also reaches.
        case Id::Middle:
            break;
    }
    return QString(kMiddle);
}

ResultTextAlignment::Id ResultTextAlignment::StringToAlignment(const QString& text) {
    if (text == kTop) {
        return Id::Top;
    }
    if (text == kBottom) {
        return Id::Bottom;
    }
    return Id::Middle;
}

Qt::Alignment ResultTextAlignment::AlignmentToTextAnchor(Id id) {
    switch (id) {
        case Id::Top:
            return Qt::AlignHCenter | Qt::AlignTop;
        case Id::Bottom:
            return Qt::AlignHCenter | Qt::AlignBottom;
        case Id::Middle:
            break;
    }
    return Qt::AlignHCenter | Qt::AlignVCenter;
}
