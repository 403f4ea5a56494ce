#pragma once

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <memory>

#include "core/InterfaceScene.h"
#include "editing/BallCounterController.h"
#include "editing/BallListAddButtonController.h"
#include "editing/BallListItem.h"
#include "editing/PictureSelectorController.h"
#include "editing/ReorderableListEventData.h"
#include "platform/QmlList.h"
#include "spin/HoldableDragScrollHelper.h"

class UserCage;

// The cage editor: the selected cage's name, its picture, and one row per ball in the cage's
// order with the add row last. Every change is written to the cage store at once; OK spins
// the cage. Rows are dragged to reorder the balls; the view's list reports the drags through
// the OnElement... events, with list positions (the add row's place is the row count).
class InterfaceEditCage : public InterfaceScene {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the scene manager for the EditCage scene")
    Q_PROPERTY(QString cageName READ CageName NOTIFY cageNameChanged)
    // An empty name takes the keyboard focus when the screen opens.
    Q_PROPERTY(bool nameFocus READ NameFocus NOTIFY cageNameChanged)
    Q_PROPERTY(int maxNameLength READ MaxNameLength CONSTANT)
    // The rows in the order the list shows them.
    Q_PROPERTY(QQmlListProperty<BallListItem> ballRows READ RowList NOTIFY rowsChanged)
    Q_PROPERTY(BallListAddButtonController* addButton READ AddButton CONSTANT)
    Q_PROPERTY(BallCounterController* ballCounter READ GetBallCounterController CONSTANT)
    Q_PROPERTY(PictureSelectorController* pictureSelector READ GetPictureSelectorController CONSTANT)
    Q_PROPERTY(HoldableDragScrollHelper* topDragScrollHelper READ TopDragScrollHelper CONSTANT)
    Q_PROPERTY(HoldableDragScrollHelper* bottomDragScrollHelper READ BottomDragScrollHelper CONSTANT)
    Q_PROPERTY(QObject* scrollRect READ ScrollRect WRITE SetScrollRect NOTIFY scrollRectChanged)
    Q_PROPERTY(bool okEnabled READ OkEnabled NOTIFY controlsChanged)
    Q_PROPERTY(QColor backgroundColor READ BackgroundQColor NOTIFY appearanceChanged)
    Q_PROPERTY(bool dragging READ IsDragging NOTIFY draggingChanged)
public:
    static constexpr int MAX_BALLS = 500;
    static constexpr int MIN_BALLS = 1;
    // Seconds between two scroll steps of a drag-scroll strip.
    static constexpr float DRAG_SCROLL_INTERVAL = 0.05f;

    explicit InterfaceEditCage(QObject* parent = nullptr);
    ~InterfaceEditCage() override;

    // The name input changed.
    Q_INVOKABLE void SetCageName(const QString& text);
    Q_INVOKABLE void AddBall();
    void DeleteChoice(int buttonIndex);
    void OnEditBall(int ballIndex, bool save);
    Q_INVOKABLE void ClickBack();
    Q_INVOKABLE void ClickOk();
    void AcceptCagePicture(const QString& processedFilePath);
    Q_INVOKABLE void OnRemoveImage();

    void OnElementGrabbed(const ReorderableListEventData& data);
    void OnDragCanceled();
    void OnElementDropped(const ReorderableListEventData& data);
    Q_INVOKABLE void OnElementGrabbed(int fromIndex);
    Q_INVOKABLE void OnElementDropped(int fromIndex, int toIndex);
    Q_INVOKABLE void CancelDrag() { OnDragCanceled(); }

    // Row i stands for ball record i of the cage.
    const QList<BallListItem*>& BallListItems() const { return ballListItems; }
    // The rows in the order the list shows them.
    const QList<BallListItem*>& SiblingOrder() const { return siblings; }
    QQmlListProperty<BallListItem> RowList() { return ReadOnlyQmlList(this, &siblings); }

    QString CageName() const { return cageName; }
    static int MaxNameLength();
    bool NameFocus() const { return nameFocus; }
    BallListAddButtonController* AddButton() const { return addButton; }
    BallCounterController* GetBallCounterController() const { return ballCounterController; }
    PictureSelectorController* GetPictureSelectorController() const {
        return pictureSelectorController;
    }
    HoldableDragScrollHelper* TopDragScrollHelper() const { return topDragScrollHelper; }
    HoldableDragScrollHelper* BottomDragScrollHelper() const { return bottomDragScrollHelper; }
    QObject* ScrollRect() const { return scrollRect; }
    void SetScrollRect(QObject* list);
    bool OkEnabled() const { return okEnabled; }
    QColor BackgroundQColor() const;
    bool IsDragging() const { return dragging; }

signals:
    void cageNameChanged();
    void rowsChanged();
    void scrollRectChanged();
    void controlsChanged();
    void appearanceChanged();
    void draggingChanged();

protected:
    void Start() override;
    void OnSceneBack() override;

private:
    std::shared_ptr<UserCage> Cage() const;
    int CageIndex() const;
    void LoadCage();
    void AddBallListItem(const UserCageBall& ball);
    // Puts the rows in the cage's order.
    void ArrangeRows();
    void AdjustControls();
    void RestoreLayout();
    bool SaveCage();
    // The list's position, 0 (bottom) to 1 (top), into the shared selection.
    void RememberScroll();
    // The shared selection's position onto the list, once both the rows and the list are there.
    void ApplyScroll(float position);
    void SetDragging(bool value);

    QList<BallListItem*> ballListItems;
    QList<BallListItem*> siblings;
    BallListAddButtonController* addButton = nullptr;
    BallCounterController* ballCounterController = nullptr;
    PictureSelectorController* pictureSelectorController = nullptr;
    HoldableDragScrollHelper* topDragScrollHelper = nullptr;
    HoldableDragScrollHelper* bottomDragScrollHelper = nullptr;
    QPointer<QObject> scrollRect;
    QString cageName;
    bool nameFocus = false;
    bool okEnabled = false;
    bool dragging = false;
    // Where the list stands (or would, without a view): what leaving the screen remembers.
    float scrollPosition = 0.0f;
    // The ball editor has been asked for; the screen is about to go.
    bool leaving = false;
};
