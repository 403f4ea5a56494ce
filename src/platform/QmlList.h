#pragma once

#include <QList>
#include <QObject>
#include <QQmlListProperty>

// A list that QML reads with its elements' own type (list<T>: a model, `length`, `[i]`) but
// cannot change, over a QList that `owner` keeps and outlives the list's use.
template <typename T>
QQmlListProperty<T> ReadOnlyQmlList(QObject* owner, const QList<T*>* list) {
    using Property = QQmlListProperty<T>;
    return Property(
        owner, const_cast<QList<T*>*>(list),
        [](Property* property) { return static_cast<const QList<T*>*>(property->data)->size(); },
        [](Property* property, qsizetype index) {
            return static_cast<const QList<T*>*>(property->data)->at(index);
        });
}
