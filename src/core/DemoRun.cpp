/*
 * Plays the app by itself: coroutines call the screens' controllers directly and take a picture
 * after each stage. Walk is the top routine; it awaits the others one after another, from the
 * start screen to the feedback screen, and then quits the application. The routines share little
 * more than the scene manager: after a wait they look up the current controller again, because a
 * scene change may have replaced it meanwhile. Some depend on where the one before left off, as
 * EditLastCage needs the cage list and EditFirstBall the cage editor. A missing screen usually
 * means that a step is skipped, but the waits are given no time limit, so the scene they name has
 * to come.
 */
#include "core/DemoRun.h"

#include <QDir>

#include "cages/StockCageManager.h"
#include "cages/UserCage.h"
#include "cages/UserCageManager.h"
#include "core/DrumvoltaApp.h"
#include "core/InterfaceStart.h"
#include "core/PelmoraApp.h"
#include "core/Scenes.h"
#include "audio/OverlayChooseSoundController.h"
#include "cages/Colors.h"
#include "editing/BallListItem.h"
#include "editing/InterfaceCages.h"
#include "editing/InterfaceEditBall.h"
#include "editing/InterfaceEditCage.h"
#include "editing/InterfaceFastCage.h"
#include "editing/InterfaceStockCageList.h"
#include "editing/OverlayAddCageController.h"
#include "editing/OverlayCageOptionsController.h"
#include "editing/PictureOverlayController.h"
#include "editing/PictureSelectorController.h"
#include "platform/Application.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "screens/InterfaceAbout.h"
#include "screens/InterfaceFeedback.h"
#include "screens/InterfaceSettings.h"
#include "text/TextProvider.h"
#include "spin/InterfaceSpin.h"
#include "spin/PresenterViewController.h"
#include "spin/ResultOverlayController.h"
#include "tools/Tools.h"

#include <cmath>
#include <vector>

DemoRun::DemoRun(QString folder, Capture capture, QObject* parent)
    : Behaviour(parent), folder(std::move(folder)), capture(std::move(capture)) {
    // The member is meant here: the parameter of the same name has just been moved from. mkpath
    // also creates missing parent folders and accepts a folder that already exists.
    QDir().mkpath(this->folder);
}

// Only launches the walk, which then goes on over many frames; IsFinished turns true at its end.
void DemoRun::Start() { StartRoutine(Walk()); }

// Waits, then captures one numbered picture. The coroutine keeps only a reference to the name, so
// a caller must co_await it in the same expression that makes the string; that keeps a temporary
// alive until the routine ends.
Routine DemoRun::Shot(const QString& name) {
    // Let the view settle (animations, first 3D frames) before the picture is taken.
    co_await WaitRealSeconds(1.0);
    co_await EndOfFrame();
    // Counted before the capture and also when it fails, so a failed shot leaves a gap in the
    // numbers. The first file is 01-start.png; if the second shot failed, the next would still be
    // 03.
    ++step;
    const QString path =
        QDir(folder).filePath(QStringLiteral("%1-%2.png").arg(step, 2, 10, QLatin1Char('0')).arg(name));
    // An empty capture function counts as a failed shot, since calling it would throw. Only
    // captured paths reach SavedShots, and a failure does not stop the walk.
    if (capture && capture(path)) {
        saved.append(path);
    } else {
        qCWarning(lcApp) << "demo: no screenshot for" << name;
    }
}

namespace {

// The current screen's controller when the scene `name` is active.
template <typename T>
T* Screen(const QString& name) {
    // Null in three cases: there is no scene manager, another scene is active, or the controller
    // is not a T. Callers therefore need a single test. The name matters most when T is Behaviour,
    // because the cast alone would then accept any screen that is one.
    SceneManager* scenes = SceneManager::Instance();
    if (!scenes || scenes->ActiveSceneName() != name) {
        return nullptr;
    }
    return qobject_cast<T*>(scenes->CurrentController());
}

// A condition for WaitUntil: the scene `name` is active and its screen has started. `name` is
// one of the Scenes constants; the condition holds only its address, because g++ 12 releases
// a lambda's owned captures inside a co_await expression too early.
std::function<bool()> Started(const QString& name) {
    return [scene = &name] {
        // Behaviour is enough to ask HasStarted, so one condition serves screens of different
        // types. The lookup is repeated at each call, as the screen may not exist yet when the
        // wait begins.
        Behaviour* screen = Screen<Behaviour>(*scene);
        return screen && screen->HasStarted();
    };
}

// The cage list's add overlay. An empty list opens it by itself; with cages, touch the add
// slot.
void ShowAddOverlay() {
    InterfaceCages* cages = Screen<InterfaceCages>(Scenes::CAGELIST);
    if (cages && !cages->IsAddOverlayVisible()) {
        // The add slot is taken to be the last one: with 4 slot controllers the index is 3.
        cages->OnAddCage(int(cages->CageSlotControllers().size()) - 1);
    }
}

// The framing overlay of the cage editor, while it is open.
PictureOverlayController* CurrentFraming() {
    InterfaceEditCage* editor = Screen<InterfaceEditCage>(Scenes::EDITCAGE);
    return editor ? editor->GetPictureSelectorController()->PictureOverlay() : nullptr;
}

}  // namespace

// Returns the path of the written PNG, or an empty string when it could not be written. The file
// lies in a QTemporaryDir, which removes it together with this object, so the path must not be
// used after that.
QString DemoRun::WriteDemoPhoto() {
    // A sunset over green hills, 1200 x 900, drawn pixel by pixel (bottom row first).
    constexpr int width = 1200;
    constexpr int height = 900;
    std::vector<Color32> pixels(std::size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        // Height as a fraction, from 0 in the bottom row to just under 1 in the top one. That
        // keeps the colour sums below within a byte: the sky's red, for example, falls from 250 to
        // about 130.
        const float up = float(y) / height;
        for (int x = 0; x < width; ++x) {
            // Two waves around 0.28 with amplitudes 0.06 and 0.04 keep the hill line between 0.18
            // and 0.38 of the height. The sun's lowest point is row 520 - 90 = 430, or about 0.48,
            // so the hills never cut into it.
            const float hill = 0.28f + 0.06f * std::sin(float(x) * 0.008f) +
                               0.04f * std::sin(float(x) * 0.021f + 1.3f);
            const float dx = float(x - 760);
            const float dy = float(y - 520);
            Color32& p = pixels[std::size_t(y) * width + x];
            if (up < hill) {
                // Here up is smaller than hill, so the green runs from 90 at the bottom edge to
                // just under 190 at the hill line.
                const auto g = std::uint8_t(90 + 100 * up / hill);
                p = {std::uint8_t(40 + 30 * up), g, 50, 255};
            } else if (dx * dx + dy * dy < 90.0f * 90.0f) {
                p = {255, 214, 90, 255};
            } else {
                p = {std::uint8_t(250 - 120 * up), std::uint8_t(150 + 40 * up),
                     std::uint8_t(110 + 120 * up), 255};
            }
        }
    }
    Texture photo(width, height);
    photo.SetPixels32(pixels);
    const QString path = QDir(photoFolder.path()).filePath(QStringLiteral("sunset.png"));
    return Files::WriteBytes(path, photo.EncodeToPNG()) ? path : QString();
}

// Has to begin on the cage list and ends in the cage editor. It returns without a picture when the
// editor is not registered, the list is not the active screen or there is no cage; the last test
// also keeps the index below from becoming -1.
Routine DemoRun::EditLastCage() {
    SceneManager* scenes = SceneManager::Instance();
    InterfaceCages* cages = Screen<InterfaceCages>(Scenes::CAGELIST);
    const UserCageManager* store = UserCageManager::Instance();
    if (!scenes || !scenes->IsRegistered(Scenes::EDITCAGE) || !cages || !store ||
        store->GetNumCages() == 0) {
        co_return;
    }
    // The selection comes first, because the edit button takes no index. With 3 cages the index is
    // 2.
    cages->OnSelectCage(store->GetNumCages() - 1);
    cages->OverlayCageOptionsControllerObject()->OnButtonEdit();
    // The cage list may be gone after this wait, so the cages pointer is not used again.
    co_await WaitUntil(Started(Scenes::EDITCAGE));
    co_await Shot(QStringLiteral("editcage"));

    // The gallery button's road, with a photo as if picked.
    const QString photo = WriteDemoPhoto();
    if (InterfaceEditCage* editor = Screen<InterfaceEditCage>(Scenes::EDITCAGE);
        editor && !photo.isEmpty()) {
        editor->GetPictureSelectorController()->LoadImage(photo);
    }
    // There are three ways out: the editor has gone, the selector is idle, or the overlay is past
    // Preparing. The last one covers a selector that still counts as busy while its overlay is
    // open; the first two keep the walk from hanging when no overlay appears.
    co_await WaitUntil([] {
        InterfaceEditCage* editor = Screen<InterfaceEditCage>(Scenes::EDITCAGE);
        PictureSelectorController* selector =
            editor ? editor->GetPictureSelectorController() : nullptr;
        return !selector || !selector->IsBusy() ||
               (selector->PictureOverlay() &&
                selector->PictureOverlay()->GetPhase() != PictureOverlayController::Phase::Preparing);
    });
    if (PictureOverlayController* framing = CurrentFraming()) {
        // Zoomed in a little and moved towards the sun.
        framing->OnZoom(-80.0f);
        framing->OnSlowDrag(0.0f, QVector2D(-60.0f, -20.0f));
    }
    co_await Shot(QStringLiteral("editcage-framing"));
    if (PictureOverlayController* framing = CurrentFraming()) {
        framing->OnAcceptProcessing();
    }
    // Accepting may leave work to be done over later frames, so the picture waits until the
    // selector is idle. A vanished editor also ends the wait.
    co_await WaitUntil([] {
        InterfaceEditCage* editor = Screen<InterfaceEditCage>(Scenes::EDITCAGE);
        return !editor || !editor->GetPictureSelectorController()->IsBusy();
    });
    co_await Shot(QStringLiteral("editcage-picture"));
    co_await EditFirstBall();
}

// Begins in the cage editor and comes back to it. Without that screen, or with an empty ball list,
// it returns at once; constFirst must not be called on an empty list.
Routine DemoRun::EditFirstBall() {
    InterfaceEditCage* cageEditor = Screen<InterfaceEditCage>(Scenes::EDITCAGE);
    if (!cageEditor || cageEditor->BallListItems().isEmpty()) {
        co_return;
    }
    cageEditor->BallListItems().constFirst()->ClickEdit();
    co_await WaitUntil(Started(Scenes::EDITBALL));
    if (InterfaceEditBall* editor = Screen<InterfaceEditBall>(Scenes::EDITBALL)) {
        // A prize of its own: its text, colours and place in the result.
        editor->SetInputText(QStringLiteral("Free coffee"));
        // value() gives white when the palette has no entry 20, where at() would need the index to
        // exist.
        editor->AcceptBallColor(Colors::GetBallColors().value(20, Color::White()));
        editor->AcceptTextColor(Color::White());
        editor->OnAlignmentBottom();
    }
    co_await Shot(QStringLiteral("editball"));

    if (InterfaceEditBall* editor = Screen<InterfaceEditBall>(Scenes::EDITBALL)) {
        editor->OnClickSelectSound();
    }
    co_await Shot(QStringLiteral("editball-sound"));
    // The chooser is tested as well as the editor, since it may not be there. Both are looked up
    // again after each shot, because the routine was suspended meanwhile.
    if (InterfaceEditBall* editor = Screen<InterfaceEditBall>(Scenes::EDITBALL);
        editor && editor->SoundChooser()) {
        editor->SoundChooser()->TabController()->OnTabClick(
            OverlayChooseSoundController::TAB_INDEX_EXTERNAL);
    }
    co_await Shot(QStringLiteral("editball-sound-user"));
    if (InterfaceEditBall* editor = Screen<InterfaceEditBall>(Scenes::EDITBALL);
        editor && editor->SoundChooser()) {
        editor->SoundChooser()->TabController()->OnClickBack();
    }
    co_await NextFrame();
    if (InterfaceEditBall* editor = Screen<InterfaceEditBall>(Scenes::EDITBALL)) {
        editor->OnClickSave();
    }
    // Saving is expected to lead back to the cage editor, so the routine ends on the screen where
    // it began.
    co_await WaitUntil(Started(Scenes::EDITCAGE));
}

Routine DemoRun::Walk() {
    // Waits for the controller only, not for HasStarted as the later scene waits do; the pause in
    // Shot comes before the button is used.
    co_await WaitUntil([] { return Screen<InterfaceStart>(Scenes::START) != nullptr; });
    co_await Shot(QStringLiteral("start"));

    if (InterfaceStart* start = Screen<InterfaceStart>(Scenes::START)) {
        start->ClickPlay();
    }
    co_await WaitUntil(Started(Scenes::CAGELIST));
    ShowAddOverlay();
    co_await Shot(QStringLiteral("cagelist-add"));

    if (InterfaceCages* cages = Screen<InterfaceCages>(Scenes::CAGELIST)) {
        cages->OverlayAddNewCageController()->AddStockCage();
    }
    co_await WaitUntil(Started(Scenes::STOCKCAGELIST));
    co_await Shot(QStringLiteral("stockcagelist"));

    SceneManager* scenes = SceneManager::Instance();
    InterfaceStockCageList* stock = Screen<InterfaceStockCageList>(Scenes::STOCKCAGELIST);
    const StockCageManager* catalogue = StockCageManager::Instance();
    const std::shared_ptr<UserCage> numbers =
        catalogue ? catalogue->GetStockCage(StockCage::Numbers50) : nullptr;
    // indexOf compares shared pointers, so it finds the cage only if the list holds the very
    // object that the catalogue returns. A choice of 0 or more also proves that stock is not null,
    // which the branch below relies on.
    const int choice = stock ? int(stock->UserCages().indexOf(numbers)) : -1;
    if (!scenes || !scenes->IsRegistered(Scenes::SPIN) || choice < 0) {
        // Only the spin, presenter and cage editor part is left out in this case; the walk goes on
        // with FastCages.
        qCInfo(lcApp) << "demo: no spin screen yet, the walk ends at the stock cages";
    } else {
        stock->OnLoadCage(choice);
        co_await WaitUntil(
            [] { return SceneManager::Instance()->ActiveSceneName() == Scenes::SPIN; });
        const auto spinning = [] {
            InterfaceSpin* spin = Screen<InterfaceSpin>(Scenes::SPIN);
            return spin && spin->GetCageState() == InterfaceSpin::SPINNING;
        };
        // STOPPED alone would come too early, as a result can still be pending after the stop.
        // Both conditions are false while the spin screen is missing, so they also wait for it to
        // appear.
        const auto resultShown = [] {
            InterfaceSpin* spin = Screen<InterfaceSpin>(Scenes::SPIN);
            return spin && spin->GetCageState() == InterfaceSpin::STOPPED &&
                   !spin->IsResultPending();
        };
        co_await WaitUntil(spinning);
        co_await WaitRealSeconds(1.5);  // the balls tumble for a moment
        co_await Shot(QStringLiteral("spin"));
        // Two draws, so that the history has more than one row.
        for (int draw = 0; draw < 2; ++draw) {
            // In the first round the cage is already turning: the button stops it, the result is
            // pictured and a second press starts the next spin. The second round stops that spin
            // and presses no more, so the cage rests with its result shown, which is how
            // PresenterView takes over.
            co_await WaitUntil(spinning);
            if (InterfaceSpin* spin = Screen<InterfaceSpin>(Scenes::SPIN)) {
                spin->OnButtonStartStop();
            }
            co_await WaitUntil(resultShown);
            if (draw == 0) {
                co_await Shot(QStringLiteral("spin-result"));
                if (InterfaceSpin* spin = Screen<InterfaceSpin>(Scenes::SPIN)) {
                    spin->OnButtonStartStop();
                }
            }
        }
        if (InterfaceSpin* spin = Screen<InterfaceSpin>(Scenes::SPIN)) {
            spin->OnShowPreviousResults();
        }
        co_await Shot(QStringLiteral("spin-history"));
        co_await PresenterView();
        // Back on the list, the stock cage's copy is the last cage.
        PelmoraApp::LoadAppScene(Scenes::CAGELIST);
        co_await WaitUntil(Started(Scenes::CAGELIST));
        co_await Shot(QStringLiteral("cagelist"));
        co_await EditLastCage();
    }
    // The routines from here on load the scene they need themselves, so they work after either
    // branch.
    co_await FastCages();
    co_await SettingsInAnotherLanguage();
    co_await InformationScreens();
    // Set before quitting, so that code running after the event loop has ended can already read
    // it.
    finished = true;
    Application::Quit();
}

// Begins on the spin screen with the last result still up, which it dismisses before entering the
// presenter view. The drum is then drawn spin by spin until half of it is on the board.
Routine DemoRun::PresenterView() {
    const auto spinScreen = [] { return Screen<InterfaceSpin>(Scenes::SPIN); };
    InterfaceSpin* spin = spinScreen();
    DrumvoltaApp* app = DrumvoltaApp::Instance();
    if (!spin || !app) {
        co_return;
    }
    spin->ResultOverlay()->OnClickOk();
    spin->Presenter()->Enter();
    // Half the drum drawn, at fast speed so that the walk does not take minutes; the speed
    // the demo found is put back.
    const Tools::SpinSpeed speed = app->CageSpinSpeed();
    app->SetCageSpinSpeed(Tools::SpinSpeed::Fast);
    // Unlike the conditions in Walk, these two also hold when the spin screen has gone. The waits
    // then end, the loop test finds null and the speed is still put back.
    const auto resultShown = [spinScreen] {
        InterfaceSpin* s = spinScreen();
        return !s || (s->GetCageState() == InterfaceSpin::STOPPED && !s->IsResultPending());
    };
    const auto spinning = [spinScreen] {
        InterfaceSpin* s = spinScreen();
        return !s || s->GetCageState() == InterfaceSpin::SPINNING;
    };
    // The bound is half of left plus drawn, rounded down: 48 left and 2 drawn give 25, while 5
    // left and 2 drawn give 3. The screen is fetched anew for each round.
    while ((spin = spinScreen()) && spin->BallsDrawn() < (spin->BallsLeft() + spin->BallsDrawn()) / 2) {
        // The button toggles, so it is pressed only when the cage stands still; pressed during a
        // spin, it would stop it.
        if (spin->GetCageState() == InterfaceSpin::STOPPED) {
            spin->OnButtonStartStop();  // the next spin
        }
        co_await WaitUntil(spinning);
        if (InterfaceSpin* s = spinScreen()) {
            s->OnButtonStartStop();
        }
        co_await WaitUntil(resultShown);
    }
    // The setter also writes the preference store, so without this line Fast would remain as the
    // user's stored speed.
    app->SetCageSpinSpeed(speed);
    co_await Shot(QStringLiteral("spin-presenter"));
    if (InterfaceSpin* s = spinScreen()) {
        s->Presenter()->Leave();
    }
}

namespace {

// The add overlay of the cage list, opened from wherever the walk is.
Routine OpenAddOverlay() {
    PelmoraApp::LoadAppScene(Scenes::CAGELIST);
    // ShowAddOverlay does nothing unless the cage list is the active screen, so the scene has to
    // be up first.
    co_await WaitUntil(Started(Scenes::CAGELIST));
    ShowAddOverlay();
}

}  // namespace

// Fills in the same screen twice, once from lines and once from numbers. Passing through the cage
// list in between means that the second wait for FASTCAGE cannot be met by the first screen.
// Nothing is saved here; the next scene load simply leaves the form.
Routine DemoRun::FastCages() {
    co_await OpenAddOverlay();
    if (InterfaceCages* cages = Screen<InterfaceCages>(Scenes::CAGELIST)) {
        cages->OverlayAddNewCageController()->AddFastCageLines();
    }
    co_await WaitUntil(Started(Scenes::FASTCAGE));
    if (InterfaceFastCage* fast = Screen<InterfaceFastCage>(Scenes::FASTCAGE)) {
        fast->SetInputTitle(QStringLiteral("Secret Santa"));
        fast->SetInputChoices(QStringLiteral(
            "Anna\nBen\nCarla\nDavid\nElif\nFrancesco\nGreta\nHiroshi\nIngrid\nJonas"));
    }
    co_await Shot(QStringLiteral("fastcage-lines"));

    co_await OpenAddOverlay();
    if (InterfaceCages* cages = Screen<InterfaceCages>(Scenes::CAGELIST)) {
        cages->OverlayAddNewCageController()->AddFastCageNumber();
    }
    co_await WaitUntil(Started(Scenes::FASTCAGE));
    if (InterfaceFastCage* fast = Screen<InterfaceFastCage>(Scenes::FASTCAGE)) {
        fast->SetInputTitle(QStringLiteral("Tickets"));
        for (int i = 0; i < 20; ++i) {
            fast->OnButtonNumberTo(true, 2.0f);  // held: steps of 10, up to 1-300
        }
    }
    co_await Shot(QStringLiteral("fastcage-numbers"));
}

Routine DemoRun::SettingsInAnotherLanguage() {
    PelmoraApp* app = PelmoraApp::Instance();
    // Remembered before the German row is clicked. The English fallback is never applied, because
    // the restore below also needs the app.
    const PelmoraLanguage language = app ? app->Language() : PelmoraLanguage::English;
    PelmoraApp::LoadAppScene(Scenes::START);
    co_await WaitUntil(Started(Scenes::START));
    if (InterfaceStart* start = Screen<InterfaceStart>(Scenes::START)) {
        start->ClickSettings();
    }
    co_await WaitUntil(Started(Scenes::SETTINGS));
    // German, as a user would choose it: the longest texts of the offered languages.
    if (InterfaceSettings* settings = Screen<InterfaceSettings>(Scenes::SETTINGS)) {
        for (LanguageToggleController* row : settings->LanguageGroup()->ToggleControllers()) {
            if (row->Language() == PelmoraLanguage::German) {
                row->OnClickLabel();
            }
        }
    }
    co_await Shot(QStringLiteral("settings-de"));
    if (InterfaceSettings* settings = Screen<InterfaceSettings>(Scenes::SETTINGS)) {
        settings->ClickBack();
    }
    co_await WaitUntil(Started(Scenes::START));
    co_await Shot(QStringLiteral("start-de"));
    // The demo leaves the app in the language it found.
    if (app) {
        app->SetLanguage(language);
    }
    if (StockCageManager* stock = StockCageManager::Instance()) {
        // Comes after SetLanguage, so that whatever the catalogue takes from the current language
        // is in the restored one.
        stock->Initialize();
    }
}

Routine DemoRun::InformationScreens() {
    // Used for two waits, before and after the about screen. That works because the condition
    // looks at the current screen at each call and keeps only the address of the scene constant.
    const auto settingsStarted = Started(Scenes::SETTINGS);
    PelmoraApp::LoadAppScene(Scenes::SETTINGS);
    co_await WaitUntil(settingsStarted);
    if (InterfaceSettings* settings = Screen<InterfaceSettings>(Scenes::SETTINGS)) {
        settings->ClickAbout();
    }
    co_await WaitUntil(Started(Scenes::ABOUT));
    co_await Shot(QStringLiteral("about"));
    // The licence of the framework the app is built on, in the details sheet.
    if (InterfaceAbout* about = Screen<InterfaceAbout>(Scenes::ABOUT)) {
        const QString qt = TextProvider::GetText(QStringLiteral("AboutContentQt"));
        // The block is found by the start of its text in the current language. The search stops at
        // the first match, so one sheet is opened; without a match the shot shows the plain about
        // screen.
        for (AboutBlockController* block : about->Manager()->BlockControllers()) {
            if (block->Text().startsWith(qt)) {
                block->OnClick();
                break;
            }
        }
    }
    co_await Shot(QStringLiteral("about-qt-licence"));
    if (InterfaceAbout* about = Screen<InterfaceAbout>(Scenes::ABOUT)) {
        about->Manager()->CloseDetailsOverlay();
        about->OnClickBack();
    }
    co_await WaitUntil(settingsStarted);

    // The feedback screen, as the start screen's heart opens it; back leaves the heart there.
    if (PelmoraApp* app = PelmoraApp::Instance()) {
        app->LoadFeedbackScene();
    }
    co_await WaitUntil(Started(Scenes::FEEDBACK_SCENE_NAME));
    co_await Shot(QStringLiteral("feedback"));
    if (InterfaceFeedback* feedback = Screen<InterfaceFeedback>(Scenes::FEEDBACK_SCENE_NAME)) {
        feedback->OnClickBack();
    }
    co_await WaitUntil(Started(Scenes::START));
}
