#pragma once

#include <QList>
#include <QString>

// The display order of n items: entry i is the position at which item i is shown, and the
// entries are a permutation of 0..n-1. The same list orders the balls of a cage and the
// cages of the cage list. Operations that take a key write the result under that key of the
// preference store; "" means "do not store".
class OrderList {
public:
    OrderList() = default;

    // Appends the last position for a new item.
    bool AddItem(const QString& key);
    // Removes item `index`; the positions after its own close up. An index out of range
    // changes nothing.
    bool DeleteItem(int index, const QString& key);
    bool SetDefaultOrder(int numItems, const QString& key);
    // True only when every piece was read and exactly `numItems` entries came out; on
    // failure the list keeps what it read so far, and the caller sets the default order.
    bool LoadFromString(int numItems, const QString& text);
    // Falls back to the default order, and writes it back, when the stored text does not fit.
    void LoadFromStore(int numItems, const QString& key);
    // False only when a key was given and the write failed.
    bool SaveToStore(const QString& key) const;

    QString GetAsString() const;
    // The position of item `index`; 0 for an index out of range.
    int GetOrderedPosition(int index) const;
    // The first item shown at `position`; 0 when none is.
    int GetIndexAtOrderedPosition(int position) const;
    // Moves the item shown at position `from` to position `to`; nothing is stored. Positions
    // out of range change nothing, so the list stays a permutation.
    void ReorderList(int from, int to);
    OrderList GetCopy() const { return *this; }

    int Count() const { return static_cast<int>(order.size()); }
    const QList<int>& Order() const { return order; }

    friend bool operator==(const OrderList&, const OrderList&) = default;

private:
    QList<int> order;
};
