/*
 * Feeds the window's QML with the open overlays as a flat list model. Show appends a row and
 * watches the pop-up; hiding or destroying the pop-up leads to Remove, which takes the row out
 * again.
 */
#include "core/OverlayHost.h"

#include "core/PopUpController.h"

namespace {
// Turns null when the host is destroyed, so the next host created can take its place.
QPointer<OverlayHost> instance;
}

OverlayHost::OverlayHost(QObject* parent) : QAbstractListModel(parent) {
    if (!instance) {
        instance = this;
    }
}

OverlayHost::~OverlayHost() = default;

OverlayHost* OverlayHost::Instance() {
    return instance.data();
}

void OverlayHost::Show(PopUpController* popUp, const QUrl& view, QObject* controller) {
    if (!popUp || !view.isValid()) {
        return;
    }
    for (const Entry& entry : entries) {
        // A second Show for a listed pop-up changes nothing, not even its view.
        if (entry.popUp == popUp) {
            return;
        }
    }
    // The new row goes last: with two entries it is row 2, first and last alike.
    beginInsertRows(QModelIndex(), int(entries.size()), int(entries.size()));
    entries.append({popUp, view, controller ? controller : popUp});
    endInsertRows();
    connect(popUp, &PopUpController::visibleChanged, this, [this, popUp] {
        if (!popUp->IsVisible()) {
            Remove(popUp);
        }
    });
    // Covers a pop-up that is deleted without hiding first, whose row would otherwise stay.
    connect(popUp, &QObject::destroyed, this, [this, popUp] { Remove(popUp); });
}

void OverlayHost::Remove(const QObject* popUp) {
    for (int i = 0; i < entries.size(); ++i) {
        // A destroyed pop-up's QPointer is already null; match those too.
        if (entries[i].popUp == popUp || entries[i].popUp.isNull()) {
            beginRemoveRows(QModelIndex(), i, i);
            entries.removeAt(i);
            endRemoveRows();
            return;
        }
    }
}

int OverlayHost::rowCount(const QModelIndex& parent) const {
    // List items have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(entries.size());
}

QVariant OverlayHost::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= entries.size()) {
        return {};
    }
    const Entry& entry = entries[index.row()];
    switch (role) {
        case ViewRole:
            return entry.view;
        case ControllerRole:
            return QVariant::fromValue<QObject*>(entry.controller.data());
        default:
            return {};
    }
}

QHash<int, QByteArray> OverlayHost::roleNames() const {
    return {{ViewRole, "view"}, {ControllerRole, "controller"}};
}
