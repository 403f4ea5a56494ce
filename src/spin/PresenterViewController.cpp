#include "spin/PresenterViewController.h"

#include "cages/UserCage.h"
#include "cages/UserCageBall.h"
#include "core/DrumvoltaApp.h"
#include "core/Scenes.h"
#include "platform/AppWindow.h"
#include "platform/SceneManager.h"
#include "spin/BingoBoardModel.h"
#include "spin/InterfaceSpin.h"
#include "spin/ResultItem.h"
#include "spin/ResultOverlayController.h"

PresenterViewController::PresenterViewController(InterfaceSpin* spin)
    : QObject(spin), history(spin->ResultOverlay()), board(new BingoBoardModel(this)) {
    if (history) {
        connect(history, &ResultOverlayController::itemsChanged, this,
                &PresenterViewController::OnHistoryChanged);
    }
    // The ball opens before it joins the history.
    connect(spin, &InterfaceSpin::resultChanged, this, [this] { SetHasResult(true); });
    if (SceneManager* scenes = SceneManager::Instance()) {
        connect(scenes, &SceneManager::sceneAboutToChange, this,
                [this](const QString&, const QString& to) { nextScene = to; });
    }
    // Taken at once, so that the new visit's first frame already shows the view.
    if (DrumvoltaApp* app = DrumvoltaApp::Instance(); app && app->SpinInPresenterView()) {
        app->SetSpinInPresenterView(false);
        Enter();
    }
}

PresenterViewController::~PresenterViewController() {
    // The window stays full screen only for the new visit that takes the view over; it keeps
    // the place and size it had before the view, to go back to when the view ends.
    DrumvoltaApp* app = DrumvoltaApp::Instance();
    if (active && keepForTheNextVisit && nextScene == Scenes::SPIN && app) {
        app->SetSpinInPresenterView(true);
        return;
    }
    // The window never stays full screen behind another screen.
    Leave();
}

void PresenterViewController::KeepForTheNextVisit() {
    keepForTheNextVisit = active;
}

void PresenterViewController::SetCage(const std::shared_ptr<UserCage>& cage) {
    const bool before = BoardVisible();
    QStringList texts;
    const int n = cage ? cage->GetNumberOfBalls() : 0;
    for (int i = 0; i < n; ++i) {
        // A ball without copies never goes into the drum.
        const std::shared_ptr<UserCageBall> ball = cage->GetBallAt(i);
        if (ball && ball->NumCopies() > 0) {
            texts.append(ball->Text());
        }
    }
    board->SetTexts(texts);
    OnHistoryChanged();
    if (before != BoardVisible()) {
        emit boardVisibleChanged();
    }
}

void PresenterViewController::Toggle() {
    if (active) {
        Leave();
    } else {
        Enter();
    }
}

void PresenterViewController::Enter() {
    if (active) {
        return;
    }
    active = true;
    if (AppWindow* window = AppWindow::Instance()) {
        window->EnterFullScreen();
    }
    emit activeChanged();
}

void PresenterViewController::Leave() {
    if (!active) {
        return;
    }
    active = false;
    keepForTheNextVisit = false;
    if (AppWindow* window = AppWindow::Instance()) {
        window->LeaveFullScreen();
    }
    emit activeChanged();
}

bool PresenterViewController::BoardVisible() const {
    return board->HasBoard();
}

void PresenterViewController::OnHistoryChanged() {
    QList<BingoBoardModel::Draw> draws;
    if (history) {
        for (const ResultItem* item : history->Items()) {
            draws.append({item->BallText(), item->BallImageColor()});
        }
    }
    board->SetDraws(draws);
    if (!draws.isEmpty()) {
        SetHasResult(true);
    }
}

void PresenterViewController::SetHasResult(bool value) {
    if (hasResult != value) {
        hasResult = value;
        emit hasResultChanged();
    }
}
