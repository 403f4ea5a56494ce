#pragma once

#include <QtQml/qqmlregistration.h>

#include <QList>
#include <QObject>

#include "platform/QmlList.h"

class OverlayChooseColorItem;
class ToggleGroup;
Q_MOC_INCLUDE("editing/OverlayChooseColorItem.h")

// The content of the palette tab: the grid that the palette entries are attached under, and
// its toggle group, which keeps one entry ticked at a time.
class OverlayChooseColorPaletteController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Colour choosers make their palettes")
    Q_PROPERTY(QQmlListProperty<OverlayChooseColorItem> items READ ItemList NOTIFY itemsChanged)
public:
    explicit OverlayChooseColorPaletteController(QObject* parent = nullptr);

    ToggleGroup* toggleGroupPaletteGrid = nullptr;

    // The entries attached under the grid, in order.
    const QList<OverlayChooseColorItem*>& Items() const { return items; }
    QQmlListProperty<OverlayChooseColorItem> ItemList() { return ReadOnlyQmlList(this, &items); }
    void Attach(OverlayChooseColorItem* item);

signals:
    void itemsChanged();

private:
    QList<OverlayChooseColorItem*> items;
};
