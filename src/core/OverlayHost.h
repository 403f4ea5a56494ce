#pragma once

#include <QtQml/qqmlregistration.h>

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QUrl>

class PopUpController;

// The window's list of open overlays, top last, each with the view that shows it and the
// controller that view binds to. An overlay leaves the list as soon as its pop-up hides,
// before its controller is destroyed. The window makes one (QML: OverlayHost); without one,
// overlays still work, unseen, as in headless runs.
class OverlayHost : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
public:
    enum Role { ViewRole = Qt::UserRole + 1, ControllerRole };

    explicit OverlayHost(QObject* parent = nullptr);
    ~OverlayHost() override;

    // The first host created, while it lives.
    static OverlayHost* Instance();

    // Shows `view` bound to `controller` (the pop-up itself when none) while the pop-up is
    // visible.
    void Show(PopUpController* popUp, const QUrl& view, QObject* controller = nullptr);
    int Count() const { return int(entries.size()); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    struct Entry {
        QPointer<PopUpController> popUp;
        QUrl view;
        QPointer<QObject> controller;
    };
    void Remove(const QObject* popUp);

    QList<Entry> entries;
};
