#pragma once

#include <QList>
#include <QPointer>

#include "platform/Behaviour.h"

class PopUpController;

// The base of every screen's controller: back-key handling and the stack of pop-ups.
// Each screen's Start() runs this base step first, prepares itself and then reports to the
// app controller with OnSceneStarted(this).
class InterfaceScene : public Behaviour {
    Q_OBJECT
    Q_PROPERTY(bool popUpVisible READ IsPopUpVisible NOTIFY popUpsChanged)
public:
    explicit InterfaceScene(QObject* parent = nullptr);
    ~InterfaceScene() override;

    // The object overlays of the screen are placed under: the main canvas if one was set,
    // otherwise the screen's controller itself.
    QObject* GetMainCanvas();
    void SetMainCanvas(QObject* canvas) { mainCanvas = canvas; }

    bool IsPopUpVisible() const { return !popUps.isEmpty(); }
    void RegisterPopUp(PopUpController* popUp);
    void OnPopUpClosed();
    PopUpController* TopPopUp() const;

    virtual bool IsInterfaceStart() const { return false; }
    virtual void OnSceneResolutionChanged() {}
    virtual void OnSceneBack() {}
    virtual void PrepareSceneForVideoSimulation() {}

signals:
    void popUpsChanged();

protected:
    void Start() override {}
    void Update() override;

private:
    QPointer<QObject> mainCanvas;
    QList<QPointer<PopUpController>> popUps;
};
