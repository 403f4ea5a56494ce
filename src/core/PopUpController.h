#pragma once

#include <QPointer>

#include "platform/Behaviour.h"

#include "core/InterfaceScene.h"

// A pop-up of a screen: registered on the screen's stack while shown.
class PopUpController : public Behaviour {
    Q_OBJECT
    Q_PROPERTY(bool visible READ IsVisible NOTIFY visibleChanged)
public:
    explicit PopUpController(QObject* parent = nullptr);

    Q_INVOKABLE void ShowPopUp();
    Q_INVOKABLE void OnPopUpOk();
    Q_INVOKABLE void OnPopUpCancel();

    virtual bool IsCancelablePopUp() const { return true; }
    virtual void OnBeforePopUpClosed(bool ok) { Q_UNUSED(ok); }

    // Hides the pop-up, destroys it when destroyWhenClosed, and pops the screen's stack.
    void Close();

    bool IsVisible() const { return visible; }
    bool DestroyWhenClosed() const { return destroyWhenClosed; }
    void SetDestroyWhenClosed(bool value) { destroyWhenClosed = value; }
    InterfaceScene* Scene() const { return interfaceScene; }

signals:
    void visibleChanged();

private:
    void SetVisible(bool value);

    QPointer<InterfaceScene> interfaceScene;
    bool destroyWhenClosed = true;
    bool visible = false;
};
