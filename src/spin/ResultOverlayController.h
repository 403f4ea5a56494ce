#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "platform/Behaviour.h"

class InterfaceSpin;
class ResultItem;
class UserCageBall;

// The history of the results drawn in this visit, oldest first. It lives with the spin
// screen and is never stored.
class ResultOverlayController : public Behaviour {
    Q_OBJECT
    Q_PROPERTY(QList<QObject*> items READ ItemObjects NOTIFY itemsChanged)
    Q_PROPERTY(int count READ Count NOTIFY itemsChanged)
public:
    explicit ResultOverlayController(InterfaceSpin* owner = nullptr);
    ~ResultOverlayController() override;

    // The action of the OK button, given each time the history is shown.
    void InitializeResultOverlay(std::function<void()> onClose);
    void AddBallToResult(const std::shared_ptr<UserCageBall>& ball);
    Q_INVOKABLE void OnClickOk();

    const QList<ResultItem*>& Items() const { return items; }
    QList<QObject*> ItemObjects() const;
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
