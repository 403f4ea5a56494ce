#include "cages/ResultTextAlignment.h"

namespace {

const QString kTop = QStringLiteral("top");
const QString kMiddle = QStringLiteral("middle");
const QString kBottom = QStringLiteral("bottom");

}  // namespace

QString ResultTextAlignment::AlignmentToString(Id id) {
    switch (id) {
        case Id::Top:
            return kTop;
        case Id::Bottom:
            return kBottom;
        case Id::Middle:
            break;
    }
    return kMiddle;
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
