#pragma once

#include <QList>
#include <QObject>

class ToggleGroup;

// The content of the palette tab: the grid that the palette entries are attached under, and
// its toggle group, which keeps one entry ticked at a time.
class OverlayChooseColorPaletteController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<QObject*> items READ Items NOTIFY itemsChanged)
public:
    explicit OverlayChooseColorPaletteController(QObject* parent = nullptr);

    ToggleGroup* toggleGroupPaletteGrid = nullptr;

    // The entries attached under the grid, in order.
    QList<QObject*> Items() const { return items; }
    void Attach(QObject* item);

signals:
    void itemsChanged();

private:
    QList<QObject*> items;
};
