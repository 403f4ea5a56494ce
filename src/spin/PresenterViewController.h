#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

Q_MOC_INCLUDE("spin/BingoBoardModel.h")

class BingoBoardModel;
class InterfaceSpin;
class ResultOverlayController;
class UserCage;

// The spin screen for a room: the whole display, with the drum on one side and, on the
// other, the drawn result large, the results so far as a strip of balls and, for a cage of
// numbers, the bingo board. The window goes full screen while it shows and returns to its
// own place and size when it ends, also when the screen is left. A new game asked for in the
// view goes on in it: the next visit opens in the view, on the window still full screen.
class PresenterViewController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The spin screen makes its presenter view")
    Q_PROPERTY(bool active READ IsActive NOTIFY activeChanged)
    Q_PROPERTY(BingoBoardModel* board READ Board CONSTANT)
    Q_PROPERTY(bool boardVisible READ BoardVisible NOTIFY boardVisibleChanged)
    // A drawn ball has shown in this visit; until then there is nothing to show large.
    Q_PROPERTY(bool hasResult READ HasResult NOTIFY hasResultChanged)
public:
    // Fed by the screen's results and its history of them.
    explicit PresenterViewController(InterfaceSpin* spin);
    ~PresenterViewController() override;

    // The cage of the visit, whose ball texts decide the board.
    void SetCage(const std::shared_ptr<UserCage>& cage);

    Q_INVOKABLE void Toggle();
    void Enter();
    void Leave();
    // A new visit of the spin screen has been asked for: while the view shows, it carries over
    // to that visit, when the spin screen is what replaces this one.
    void KeepForTheNextVisit();

    bool IsActive() const { return active; }
    BingoBoardModel* Board() const { return board; }
    bool BoardVisible() const;
    bool HasResult() const { return hasResult; }

signals:
    void activeChanged();
    void boardVisibleChanged();
    void hasResultChanged();

private:
    void OnHistoryChanged();
    void SetHasResult(bool value);

    QPointer<ResultOverlayController> history;
    BingoBoardModel* board = nullptr;
    bool active = false;
    bool hasResult = false;
    bool keepForTheNextVisit = false;
    // The scene that replaces this screen, once the change has begun.
    QString nextScene;
};
