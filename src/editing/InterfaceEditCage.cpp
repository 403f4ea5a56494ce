/*
 * Runs the cage editor, where the balls of the current cage are listed, added, deleted and
 * reordered, and the cage gets its name and picture. ballListItems keeps the rows in the cage's
 * storage order, the index that GetBallAt takes, while siblings holds the same rows in display
 * order, so a change to the list must keep both in step. Changes to the balls are made on the cage
 * in memory and then written whole by SaveCage; the name and picture go through the store's own
 * edit calls. A drag starts in OnElementGrabbed, and its drop or cancel ends in RestoreLayout.
 */
#include "editing/InterfaceEditCage.h"

#include "cages/UserCage.h"
#include "cages/UserCageBall.h"
#include "cages/UserCageManager.h"
#include "core/DrumvoltaApp.h"
#include "core/Scenes.h"
#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "text/TextProvider.h"
#include "tools/PelmoraColorTools.h"
#include "tools/Tools.h"

// The helpers are told here which end of the list they serve; their item counts follow in Start,
// once the rows are known.
InterfaceEditCage::InterfaceEditCage(QObject* parent) : InterfaceScene(parent) {
    addButton = new BallListAddButtonController(this);
    addButton->SetOnClick([this] { AddBall(); });
    ballCounterController = new BallCounterController(this);
    pictureSelectorController = new PictureSelectorController(this);
    topDragScrollHelper = new HoldableDragScrollHelper(this);
    topDragScrollHelper->SetIsTop(true);
    bottomDragScrollHelper = new HoldableDragScrollHelper(this);
    bottomDragScrollHelper->SetIsTop(false);
}

InterfaceEditCage::~InterfaceEditCage() = default;

// Looked up on each call, so callers follow the store's current cage. It is null without a store
// or a current cage, and the shared pointer keeps the cage alive while a caller works on it.
std::shared_ptr<UserCage> InterfaceEditCage::Cage() const {
    const UserCageManager* store = UserCageManager::Instance();
    return store ? store->GetCurrentEditingCage() : nullptr;
}

// The slot that SaveCage writes to and OnRemoveImage leaves out of its search. Without an app it
// falls back to 0.
int InterfaceEditCage::CageIndex() const {
    const DrumvoltaApp* app = DrumvoltaApp::Instance();
    return app ? app->LastSelectedCageIndex() : 0;
}

QColor InterfaceEditCage::BackgroundQColor() const {
    const DrumvoltaApp* app = DrumvoltaApp::Instance();
    const Color c = app ? app->BackgroundColor()
                        : PelmoraColorTools::StringToColor(DrumvoltaApp::DEFAULT_BACKGROUND_COLOR);
    return QColor::fromRgbF(c.r, c.g, c.b, c.a);
}

// LoadCage comes before the counter, the scroll helpers and the scroll position, which all depend
// on the rows. The position is applied after rowsChanged, so that the view has been told of the
// rows it refers to.
void InterfaceEditCage::Start() {
    InterfaceScene::Start();
    const DrumvoltaApp* app = DrumvoltaApp::Instance();
    addButton->TintIcon(app ? app->BackgroundColor()
                            : PelmoraColorTools::StringToColor(
                                  DrumvoltaApp::DEFAULT_BACKGROUND_COLOR));
    LoadCage();
    // Has to follow LoadCage, which fills cageName; it is true for a cage without a name.
    nameFocus = cageName.isEmpty();
    emit cageNameChanged();

    const std::shared_ptr<UserCage> cage = Cage();
    pictureSelectorController->InitializePictureSelector(
        [this](const QString& path) { AcceptCagePicture(path); },
        cage ? cage->PicturePath() : QString());
    pictureSelectorController->UpdatePicturePreview();

    emit appearanceChanged();
    emit rowsChanged();
    ApplyScroll(app ? app->ScrollWhenEditingCage() : 0.0f);

    // The add button counts as one more item after the balls. If MAX_BALLS were 50, 12 rows would
    // give 13 items, but 50 rows would stay at 50, since a full cage takes no further ball.
    const int items = std::min(int(ballListItems.size()) + 1, MAX_BALLS);
    topDragScrollHelper->InitializeHoldableDragScrollHelper(items, DRAG_SCROLL_INTERVAL);
    bottomDragScrollHelper->InitializeHoldableDragScrollHelper(items, DRAG_SCROLL_INTERVAL);
    ballCounterController->UpdateNumberOfBalls(int(ballListItems.size()));
    if (PelmoraApp* controller = PelmoraApp::Instance()) {
        controller->OnSceneStarted(this);
    }
}

// Rows are first made in storage order, and ArrangeRows then sorts siblings for display. The path
// without a cage still calls AdjustControls, which disables OK and hides the add button.
void InterfaceEditCage::LoadCage() {
    const std::shared_ptr<UserCage> cage = Cage();
    if (!cage) {
        qCWarning(lcCages) << "no cage to edit at" << CageIndex();
        AdjustControls();
        return;
    }
    cageName = cage->Name();
    for (const std::shared_ptr<UserCageBall>& ball : cage->Balls()) {
        if (ball) {
            AddBallListItem(*ball);
        }
    }
    ArrangeRows();
    AdjustControls();
}

// The callbacks capture the row's index when it is made, so a row must keep its place in
// ballListItems for life. This is why DeleteChoice moves contents between rows and drops the last
// one.
void InterfaceEditCage::AddBallListItem(const UserCageBall& ball) {
    if (ballListItems.size() >= MAX_BALLS) {
        return;
    }
    const std::shared_ptr<UserCage> cage = Cage();
    const int index = int(ballListItems.size());
    auto* row = new BallListItem(this);
    row->SetOnDelete([this, index] { DeleteChoice(index); });
    row->SetOnEdit([this, index] { OnEditBall(index, false); });
    // A single ball without text shows the hint in place of its text. Once there are two balls, an
    // empty one is shown as empty.
    const bool hint = cage && cage->GetNumberOfBalls() == 1 && ball.Text().isEmpty();
    row->ShowBall(ball, hint ? TextProvider::GetText(QStringLiteral("TouchToEdit")) : ball.Text(),
                  hint);
    row->UpdateThumbnail(ball);
    ballListItems.append(row);
    siblings.append(row);
    AdjustControls();
}

// Changes siblings only; ballListItems must stay in storage order, because the cage's indices
// refer to it.
void InterfaceEditCage::ArrangeRows() {
    const std::shared_ptr<UserCage> cage = Cage();
    if (!cage) {
        return;
    }
    // Placing the last position first leaves every earlier row to move into place.
    const int count = int(ballListItems.size());
    // For rows A, B, C and the display order 2, 0, 1, position 2 takes B and gives A, C, B;
    // position 1 takes A and gives C, A, B; position 0 finds C already there.
    for (int position = count - 1; position >= 0; --position) {
        const int index = cage->GetChoiceAtOrderedPosition(position);
        // An index without a row is skipped, since reading past the end of the list is not
        // allowed.
        if (index < 0 || index >= count) {
            continue;
        }
        const qsizetype from = siblings.indexOf(ballListItems.at(index));
        if (from >= 0) {
            siblings.move(from, position);
        }
    }
}

// Has to run after each change in the number of rows. The first flag given to a row is the same
// test that DeleteChoice makes before it deletes.
void InterfaceEditCage::AdjustControls() {
    const int rows = int(ballListItems.size());
    for (BallListItem* row : ballListItems) {
        row->SetControls(rows > MIN_BALLS, true);
    }
    const bool ok = rows > 0;
    if (okEnabled != ok) {
        okEnabled = ok;
        emit controlsChanged();
    }
    const std::shared_ptr<UserCage> cage = Cage();
    // This limit counts copies, so a few balls with many copies can hide the add button while the
    // list is still short.
    addButton->SetVisible(cage && cage->GetNumBalls(true) < MAX_BALLS);
}

int InterfaceEditCage::MaxNameLength() {
    return UserCageManager::MAX_TEXT_LENGTH;
}

// The view is told of each change, but the store only when the cage has at least one ball.
void InterfaceEditCage::SetCageName(const QString& input) {
    const QString text = input.left(MaxNameLength());
    if (text == cageName) {
        return;
    }
    cageName = text;
    emit cageNameChanged();
    const std::shared_ptr<UserCage> cage = Cage();
    UserCageManager* store = UserCageManager::Instance();
    if (cage && store && cage->GetNumberOfBalls() > 0) {
        store->EditCageName(text);
    }
}

// Returns false if there is no store or cage, or if the store refuses. Undoing is left to the
// caller: OnElementDropped puts the old order back, and DeleteChoice keeps the picture file.
bool InterfaceEditCage::SaveCage() {
    UserCageManager* store = UserCageManager::Instance();
    const std::shared_ptr<UserCage> cage = Cage();
    if (!store || !cage || !store->Save(CageIndex(), cage)) {
        qCWarning(lcCages) << "the edited cage could not be saved at" << CageIndex();
        return false;
    }
    return true;
}

// Two limits apply: the button's visibility carries the one that counts copies, and
// GetNumberOfBalls is tested for the number of balls. No row is made for the new ball, because the
// scene is left at once.
void InterfaceEditCage::AddBall() {
    const std::shared_ptr<UserCage> cage = Cage();
    // A second tap before the ball editor comes adds nothing more.
    if (leaving || !cage || !addButton->IsVisible() || cage->GetNumberOfBalls() >= MAX_BALLS) {
        return;
    }
    // Taken before the ball is added, so it is the new ball's index: with 3 balls at 0 to 2, the
    // new one gets 3.
    const int index = cage->GetNumberOfBalls();
    auto ball = std::make_shared<UserCageBall>(
        QString(), cage->GetNextBallColor(), QString(), nullptr, ResultTextAlignment::Id::Middle, 1,
        QString(UserCageManager::DEFAULT_BALL_TEXT_COLOR));
    cage->AddBall(ball);
    // The whole cage, so that the stored order holds the new ball too.
    SaveCage();
    // A new ball opens in the ball editor.
    OnEditBall(index, true);
}

// Rows and balls must be equal in number, because one index is used for both below. At MIN_BALLS
// the call does nothing.
void InterfaceEditCage::DeleteChoice(int buttonIndex) {
    const std::shared_ptr<UserCage> cage = Cage();
    const int count = int(ballListItems.size());
    if (!cage || buttonIndex < 0 || buttonIndex >= count || count <= MIN_BALLS ||
        cage->GetNumberOfBalls() != count) {
        return;
    }
    // Held here because the loop overwrites this slot, and the picture's path is needed after the
    // save.
    const std::shared_ptr<UserCageBall> deleted = cage->GetBallAt(buttonIndex);
    // Every row below takes over its neighbour's ball; the rows keep their own bindings.
    for (int a = buttonIndex; a < count - 1; ++a) {
        // Deleting row 1 of A, B, C, D gives C to row 1 and D to row 2, and the fourth row is then
        // dropped. The index captured by each remaining row's callbacks still names the ball it
        // shows.
        ballListItems.at(a)->TakeContentsOf(*ballListItems.at(a + 1));
        cage->SetBallAt(a, cage->GetBallAt(a + 1));
        if (const std::shared_ptr<UserCageBall> ball = cage->GetBallAt(a)) {
            ballListItems.at(a)->UpdateThumbnail(*ball);
        }
    }
    // The row is deleted later, not at once, because this may be running inside that row's own
    // delete callback.
    BallListItem* last = ballListItems.takeLast();
    siblings.removeOne(last);
    last->deleteLater();
    // After the shift the spare slot is the last one, while buttonIndex names the ball that was
    // deleted. ArrangeRows reads the cage's order, so it has to wait until this is done.
    cage->RemoveBallAt(count - 1, buttonIndex);

    ArrangeRows();
    AdjustControls();
    ballCounterController->UpdateNumberOfBalls(int(ballListItems.size()));
    const int items = std::min(int(ballListItems.size()) + 1, MAX_BALLS);
    topDragScrollHelper->UpdateItemCount(items, 1);
    bottomDragScrollHelper->UpdateItemCount(items, 1);
    emit rowsChanged();
    // The picture goes once the store no longer names it.
    if (SaveCage() && deleted && deleted->HasPicture()) {
        Tools::DeleteImageFile(deleted->PicturePath());
    }
}

// Setting leaving makes AddBall ignore further taps while the scene changes. The ball's index and
// the scroll position are both handed to the app before the load, the latter while the list can
// still be read.
void InterfaceEditCage::OnEditBall(int ballIndex, bool save) {
    leaving = true;
    if (DrumvoltaApp* app = DrumvoltaApp::Instance()) {
        app->SetLastSelectedBallIndex(ballIndex);
    }
    if (save) {
        UserCageManager* store = UserCageManager::Instance();
        const std::shared_ptr<UserCageBall> ball = store ? store->GetCurrentEditingBall() : nullptr;
        // Passes the ball's own values through the store's edit calls. AddBall asks for this for a
        // new ball; a tap on an existing row does not.
        if (ball) {
            store->EditBallText(ball->Text());
            store->EditBallColor(ball->Colour());
            store->EditBallPicture(ball->PicturePath());
        }
    }
    RememberScroll();
    PelmoraApp::LoadAppScene(Scenes::EDITBALL);
}

void InterfaceEditCage::OnSceneBack() {
    // The picture's loading cover takes the back key for itself.
    if (pictureSelectorController->IsBusy()) {
        return;
    }
    ClickBack();
}

// The cage list is opened only if it has something to show; with no cages, or no store, the start
// scene comes instead.
void InterfaceEditCage::ClickBack() {
    const UserCageManager* store = UserCageManager::Instance();
    PelmoraApp::LoadAppScene(store && store->GetNumCages() > 0 ? Scenes::CAGELIST : Scenes::START);
}

// okEnabled is false while there are no rows, so an empty cage does not lead to the spin scene
// from here.
void InterfaceEditCage::ClickOk() {
    if (!okEnabled) {
        return;
    }
    if (DrumvoltaApp* app = DrumvoltaApp::Instance()) {
        app->SetSceneToReturn(Scenes::EDITCAGE);
    }
    RememberScroll();
    PelmoraApp::LoadAppScene(Scenes::SPIN);
}

// The store is looked up when the step runs, not when it is made, so the lambda needs only its own
// copy of the path.
void InterfaceEditCage::AcceptCagePicture(const QString& processedFilePath) {
    pictureSelectorController->AcceptPicture(
        processedFilePath,
        [processedFilePath] {
            if (UserCageManager* store = UserCageManager::Instance()) {
                store->EditCagePicture(processedFilePath);
            }
        },
        [this] { pictureSelectorController->UpdatePicturePreview(); });
}

void InterfaceEditCage::OnRemoveImage() {
    // A duplicated cage shares its picture with the original: those files must stay.
    const QString path = pictureSelectorController->Holder().FilePath();
    bool shared = false;
    // An empty path skips the search, as it would otherwise match any other cage without a
    // picture. The edited cage is left out because it would match itself, and the loop stops at
    // the first match.
    if (const UserCageManager* store = UserCageManager::Instance(); store && !path.isEmpty()) {
        for (int i = 0; i < store->GetNumCages() && !shared; ++i) {
            const std::shared_ptr<UserCage> other = i == CageIndex() ? nullptr : store->GetCage(i);
            shared = other && other->PicturePath() == path;
        }
    }
    pictureSelectorController->RemoveImage(
        [] {
            if (UserCageManager* store = UserCageManager::Instance()) {
                store->EditCagePicture(QString());
            }
        },
        [this] { pictureSelectorController->UpdatePicturePreview(); }, shared);
}

// The list may arrive before or after Start. If it comes first, Start applies the position; if it
// comes later, the position that ApplyScroll kept is applied here.
void InterfaceEditCage::SetScrollRect(QObject* list) {
    if (scrollRect == list) {
        return;
    }
    scrollRect = list;
    topDragScrollHelper->SetScrollRect(list);
    bottomDragScrollHelper->SetScrollRect(list);
    emit scrollRectChanged();
    if (HasStarted()) {
        ApplyScroll(scrollPosition);
    }
}

// The position is kept even without a list, so that SetScrollRect can apply it later. forceLayout
// is called by name because the list is known here only as a QObject.
void InterfaceEditCage::ApplyScroll(float position) {
    scrollPosition = position;
    if (!scrollRect) {
        return;
    }
    // The list lays out the rows it was just given before its length is known.
    QMetaObject::invokeMethod(scrollRect, "forceLayout");
    HoldableDragScrollHelper::SetVerticalNormalizedPosition(scrollRect, position);
}

// Without a list the last applied position is passed on, so leaving early does not lose it. Start
// reads it back from the app on the next visit.
void InterfaceEditCage::RememberScroll() {
    if (scrollRect) {
        scrollPosition = HoldableDragScrollHelper::VerticalNormalizedPosition(scrollRect);
    }
    if (DrumvoltaApp* app = DrumvoltaApp::Instance()) {
        app->SetScrollWhenEditingCage(scrollPosition);
    }
}

// Signals only a real change, so RestoreLayout can call it even when no drag was under way.
void InterfaceEditCage::SetDragging(bool value) {
    if (dragging != value) {
        dragging = value;
        emit draggingChanged();
    }
}

// Only the add button's images are hidden. Its visibility stays as AdjustControls set it, because
// AddBall relies on that.
void InterfaceEditCage::OnElementGrabbed(const ReorderableListEventData& data) {
    Q_UNUSED(data);
    topDragScrollHelper->SetIsDragging(true);
    bottomDragScrollHelper->SetIsDragging(true);
    if (addButton->IsVisible()) {
        addButton->SetImagesVisible(false);
    }
    SetDragging(true);
}

void InterfaceEditCage::OnDragCanceled() {
    RestoreLayout();
}

// ToIndex may equal count, one past the last ball, while FromIndex must name a ball. Each path
// ends in RestoreLayout, so a refused drop also ends the drag.
void InterfaceEditCage::OnElementDropped(const ReorderableListEventData& data) {
    const int count = int(siblings.size());
    const std::shared_ptr<UserCage> cage = Cage();
    if (!cage || data.FromIndex < 0 || data.FromIndex >= count || data.ToIndex < 0 ||
        data.ToIndex > count) {
        qCWarning(lcCages) << "ball drop from" << data.FromIndex << "to" << data.ToIndex
                           << "ignored";
        RestoreLayout();
        return;
    }
    // The add row's place is after the last ball.
    const int to = data.ToIndex == count ? data.ToIndex - 1 : data.ToIndex;
    // With 4 balls, dropping row 1 on the add row arrives as 4 and becomes 3. Dropping the last
    // row there gives 3 for both, so nothing is moved or saved.
    if (to != data.FromIndex) {
        // The cage changes first because SaveCage writes it, and siblings follows only if that
        // works. A move from 1 to 3 is undone by one from 3 to 1.
        cage->ReorderChoices(data.FromIndex, to);
        if (SaveCage()) {
            siblings.move(data.FromIndex, to);
        } else {
            // The store keeps the old order, and so does the list.
            cage->ReorderChoices(to, data.FromIndex);
        }
    }
    RestoreLayout();
}

// A grab has no target yet, so its own index fills both fields.
void InterfaceEditCage::OnElementGrabbed(int fromIndex) {
    OnElementGrabbed({fromIndex, fromIndex});
}

void InterfaceEditCage::OnElementDropped(int fromIndex, int toIndex) {
    OnElementDropped({fromIndex, toIndex});
}

// The common end of a drop, a refused drop and a cancel. rowsChanged is sent even if the order is
// unchanged, so that the view can put the dragged row back in its place.
void InterfaceEditCage::RestoreLayout() {
    topDragScrollHelper->SetIsDragging(false);
    bottomDragScrollHelper->SetIsDragging(false);
    addButton->SetImagesVisible(true);
    // Stop a strip still held when the finger lifted over it.
    topDragScrollHelper->OnPointerUp();
    bottomDragScrollHelper->OnPointerUp();
    SetDragging(false);
    emit rowsChanged();
}
