/*
 * Holds a permutation from item index to display position and converts it to and from
 * comma-separated text. Edits change the list in memory first and then pass the whole text to
 * SaveToStore, so after a failed write the list is still changed. LoadFromStore relies on
 * LoadFromString to reject text that does not fit the item count, and then puts the identity order
 * in its place.
 */
#include "cages/OrderList.h"

#include <QStringList>

#include "platform/PreferenceStore.h"
#include "tools/PelmoraTools.h"

bool OrderList::AddItem(const QString& key) {
    order.append(Count());
    return SaveToStore(key);
}

bool OrderList::DeleteItem(int index, const QString& key) {
    if (index < 0 || index >= Count()) {
        return true;
    }
    const int position = order.at(index);
    order.removeAt(index);
    // Closes the gap left by the removed position: with order 2,0,1, deleting item 1 frees
    // position 0 and leaves 2,1, which becomes 1,0.
    for (int& entry : order) {
        if (entry > position) {
            --entry;
        }
    }
    return SaveToStore(key);
}

bool OrderList::SetDefaultOrder(int numItems, const QString& key) {
    order.clear();
    order.reserve(numItems);
    for (int i = 0; i < numItems; ++i) {
        order.append(i);
    }
    return SaveToStore(key);
}

bool OrderList::LoadFromString(int numItems, const QString& text) {
    order.clear();
    const QStringList pieces = text.split(QLatin1Char(','));
    // Repeats are found through a table of seen positions; every accepted value is below
    // numItems, so the table is small.
    QList<bool> seen(qMax(numItems, 0), false);
    for (const QString& piece : pieces) {
        bool ok = false;
        const int value = piece.trimmed().toInt(&ok, 10);
        // Empty text splits into one empty piece that is skipped here, so it counts as a valid
        // order for zero items.
        if (!ok) {
            continue;
        }
        if (value < 0 || value >= numItems || seen.at(value)) {
            return false;
        }
        seen[value] = true;
        order.append(value);
    }
    return Count() == numItems;
}

void OrderList::LoadFromStore(int numItems, const QString& key) {
    PreferenceStore* store = PreferenceStore::Instance();
    const QString text = store ? store->GetString(key, QString()) : QString();
    if (!LoadFromString(numItems, text)) {
        SetDefaultOrder(numItems, key);
    }
}

bool OrderList::SaveToStore(const QString& key) const {
    if (key.isEmpty()) {
        return true;
    }
    PreferenceStore* store = PreferenceStore::Instance();
    return store && store->SetString(key, GetAsString());
}

QString OrderList::GetAsString() const {
    return PelmoraTools::ImplodeIntegerList(QStringLiteral(","), order);
}

int OrderList::GetOrderedPosition(int index) const {
    return index >= 0 && index < Count() ? order.at(index) : 0;
}

int OrderList::GetIndexAtOrderedPosition(int position) const {
    const qsizetype index = order.indexOf(position);
    return index >= 0 ? static_cast<int>(index) : 0;
}

void OrderList::ReorderList(int from, int to) {
    if (from == to || from < 0 || to < 0 || from >= Count() || to >= Count()) {
        return;
    }
    // Each entry is judged once by its old value, as the branches exclude each other: moving 2 to
    // 0 turns 0,1,2 into 1,2,0.
    for (int& p : order) {
        if (from > to && to <= p && p < from) {
            p = p + 1;
        } else if (from < to && from < p && p <= to) {
            p = p - 1;
        } else if (p == from) {
            p = to;
        }
    }
}
