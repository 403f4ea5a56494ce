#pragma once

#include <QtQml/qqmlregistration.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "platform/Behaviour.h"
#include "platform/QmlList.h"

Q_MOC_INCLUDE("spin/ResultItem.h")

class InterfaceSpin;
class ResultItem;
class UserCageBall;

// The history of the results drawn in this visit, oldest first. It lives with the spin
// screen and is never stored.
class ResultOverlayController : public Behaviour {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The spin screen makes its history")
    Q_PROPERTY(QQmlListProperty<ResultItem> items READ ItemList NOTIFY itemsChanged)
    Q_PROPERTY(int count READ Count NOTIFY itemsChanged)
public:
    explicit ResultOverlayController(InterfaceSpin* owner = nullptr);
    ~ResultOverlayController() override;

    // The action of the OK button, given each time the history is shown.
    void InitializeResultOverlay(std::function<void()> onClose);
    void AddBallToResult(const std::shared_ptr<UserCageBall>& ball);
    Q_INVOKABLE void OnClickOk();

    const QList<ResultItem*>& Items() const { return items; }
    QQmlListProperty<ResultItem> ItemList() { return ReadOnlyQmlList(this, &items); }
    int Count() const { return int(items.size()); }
    InterfaceSpin* Owner() const { return interfaceSpin; }

signals:
    void itemsChanged();

private:
    std::function<void()> onCloseAction;
    QObject* itemContainer;
    QList<ResultItem*> items;
    QPointer<InterfaceSpin> interfaceSpin;
};
