/*
 * Derives both colours and the border flag from one active state and announces them together,
 * while the label is looked up again on each read.
 */
#include "editing/TabInfo.h"

#include "text/TextProvider.h"

TabInfo::TabInfo(const QString& textId, const QString& iconName, QObject* parent)
    : QObject(parent), textId(textId), iconName(iconName) {
    SetActive(false);
}

QString TabInfo::Text() const {
    return textId.isEmpty() ? QString() : TextProvider::GetText(textId);
}

void TabInfo::SetActive(bool active) {
    QColor colour = Qt::white;
    colour.setAlphaF(active ? 1.0f : 160.0f / 255.0f);
    activeImageColor = colour;
    textColor = colour;
    activeBorderVisible = active;
    emit changed();
}
