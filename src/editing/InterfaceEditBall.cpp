/*
 * Holds the ball editor's copy of one ball's settings and writes each change to the cage store as
 * it is made. Start copies the current ball into the members, and the view reads them through
 * properties, so a handler sets a member, emits the matching signal and calls the store. The
 * colour, sound and picture overlays answer later through lambdas that lead back into the Accept
 * and On handlers. The number of copies differs from the rest: it changes on screen only after the
 * store has accepted it.
 */
#include "editing/InterfaceEditBall.h"

#include <algorithm>

#include "audio/AudioElement.h"
#include "cages/Colors.h"
#include "cages/UserCage.h"
#include "cages/UserCageBall.h"
#include "cages/UserCageManager.h"
#include "core/DrumvoltaApp.h"
#include "core/Scenes.h"
#include "platform/Log.h"
#include "spin/ResultBallLook.h"
#include "text/TextProvider.h"
#include "tools/PelmoraColorTools.h"

namespace {

// fromRgbF reads channels as fractions, where 1.0 is full strength. The overload below takes whole
// bytes up to 255, so the argument's type picks the right scale.
QColor ToQColor(const Color& c) {
    return QColor::fromRgbF(c.r, c.g, c.b, c.a);
}

QColor ToQColor(const Color32& c) {
    return QColor(c.r, c.g, c.b, c.a);
}

// The copies buttons' images: white, or white at alpha 0x33 at a limit.
const Color32 IMAGE_OPAQUE = {0xFF, 0xFF, 0xFF, 0xFF};
// 0x33 is 51 of 255, so a dimmed image shows at a fifth of full strength.
const Color32 IMAGE_DIMMED = {0xFF, 0xFF, 0xFF, 0x33};
// The alignment buttons' own image colour; marking sets only its alpha.
const Color ALIGNMENT_IMAGE = Color::White();

// Looked up anew at each use. The result may be null, so each caller here tests it first.
UserCageManager* Store() {
    return UserCageManager::Instance();
}

}  // namespace

// The child objects have this scene as their parent, so Qt deletes them with it and the raw
// pointers need no delete. The background gets the default colour here, which gives the view a
// usable value before Start has run.
InterfaceEditBall::InterfaceEditBall(QObject* parent)
    : InterfaceScene(parent),
      buttonBallNumberMinus(new HoldableButton(this)),
      buttonBallNumberPlus(new HoldableButton(this)),
      pictureSelectorController(new PictureSelectorController(this)),
      overlayBackground(new QObject(this)),
      cameraBackgroundColor(PelmoraColorTools::StringToColor(DrumvoltaApp::DEFAULT_BACKGROUND_COLOR)) {}

InterfaceEditBall::~InterfaceEditBall() = default;

int InterfaceEditBall::MaxTextLength() {
    return UserCageManager::MAX_TEXT_LENGTH;
}

// The ball is read first, because the sound caption, the picture path and the copies limit further
// down depend on the fields it fills. The controller is told last, when the properties have their
// values.
void InterfaceEditBall::Start() {
    InterfaceScene::Start();
    const DrumvoltaApp* app = DrumvoltaApp::Instance();
    UserCageManager* store = Store();
    // The index serves only the warning below; the ball itself comes from the store.
    ballIndex = app ? app->LastSelectedBallIndex() : -1;
    ball = store ? store->GetCurrentEditingBall() : nullptr;
    // These are working copies. After Start the ball pointer is only tested for null, and the view
    // is served from the members.
    if (ball) {
        inputText = ball->Text();
        ballColour = ball->Colour();
        selectedTextColor = ball->TextColour();
        currentResultTextAlignment = ball->TextAlignmentForResult();
        currentNumCopies = ball->NumCopies();
        currentResultSound = ball->ResultSound();
    } else {
        // Nothing to edit: the controls change nothing, Save and Back still lead back.
        qCWarning(lcCages) << "no ball to edit at" << ballIndex;
    }
    emit inputTextChanged();
    UpdateAlignmentButtons();

    if (app) {
        cameraBackgroundColor = app->BackgroundColor();
    }
    emit backgroundColorChanged();

    UpdateSoundButtonText();

    // A picked picture comes back through the lambda. An empty path stands for no picture, as it
    // does in OnRemoveImage.
    pictureSelectorController->InitializePictureSelector(
        [this](const QString& path) { AcceptBallPicture(path); },
        ball ? ball->PicturePath() : QString());
    pictureSelectorController->UpdatePicturePreview();
    RefreshPreview();

    // Both buttons share one handler: the flag gives the direction, and seconds tells how long the
    // button has been held.
    buttonBallNumberMinus->InitializeHoldableButton(
        [this](float seconds) { OnButtonBallNumber(false, seconds); }, BUTTON_INTERVAL);
    buttonBallNumberPlus->InitializeHoldableButton(
        [this](float seconds) { OnButtonBallNumber(true, seconds); }, BUTTON_INTERVAL);

    // The whole cage never holds more than its limit of balls, copies counted. A cage stored
    // over the limit still lets its balls keep one copy.
    const std::shared_ptr<UserCage> cage = store ? store->GetCurrentEditingCage() : nullptr;
    // This total includes the ball's own copies. Without a cage the ball is counted as if it were
    // alone.
    const qint64 numBalls = cage ? cage->GetNumBalls(true) : currentNumCopies;
    // The other balls take numBalls - currentNumCopies, and the rest of MAX_BALLS is open to this
    // one. If MAX_BALLS were 50, a ball with 3 copies in a cage of 20 could have 3 - 20 + 50 = 33,
    // which MAX_BALL_COPIES may still lower. The sum is done in 64 bits and clamped before it is
    // narrowed to int.
    maxNumCopies = int(std::clamp<qint64>(currentNumCopies - numBalls + UserCageManager::MAX_BALLS,
                                          1, UserCageManager::MAX_BALL_COPIES));
    UpdateBallNumber();

    if (PelmoraApp* controller = PelmoraApp::Instance()) {
        controller->OnSceneStarted(this);
    }
}

// The text is clipped before it is compared, so typing past the limit counts as no change and
// sends neither a signal nor a store call. The limit counts UTF-16 units, as QString does, so an
// emoji can use two of them.
void InterfaceEditBall::SetInputText(const QString& text) {
    const QString clipped = text.left(MaxTextLength());
    if (clipped == inputText) {
        return;
    }
    inputText = clipped;
    if (UserCageManager* store = Store(); store && ball) {
        store->EditBallText(clipped);
    }
    emit inputTextChanged();
    OnTextChanged(clipped);
}

// The value is not needed: PreviewText reads inputText, which SetInputText has already set.
void InterfaceEditBall::OnTextChanged(const QString& value) {
    Q_UNUSED(value);
    RefreshPreview();
}

// One signal covers the ball, label and text colours, the text and its vertical place, so a caller
// need not know which of them changed.
void InterfaceEditBall::RefreshPreview() {
    // The picture's own preview is refreshed where the picture changes, not at every key.
    emit previewChanged();
}

Color InterfaceEditBall::LabelColour() const {
    return ResultBallLook::LabelColour(ballColour, selectedTextColor);
}

QColor InterfaceEditBall::BallQColor() const {
    return ToQColor(ballColour);
}

QColor InterfaceEditBall::LabelQColor() const {
    return ToQColor(LabelColour());
}

QColor InterfaceEditBall::TextQColor() const {
    return ToQColor(selectedTextColor);
}

// The mask drops any horizontal flag from the anchor, so the view gets a purely vertical
// alignment.
int InterfaceEditBall::PreviewTextVerticalAlignment() const {
    return int(ResultTextAlignment::AlignmentToTextAnchor(currentResultTextAlignment) &
               Qt::AlignVertical_Mask);
}

QColor InterfaceEditBall::BackgroundQColor() const {
    return ToQColor(cameraBackgroundColor);
}

// Without a sound the caption ends after the colon and space. The signal is sent only if the
// caption differs, so a new sound with the same name causes no update.
void InterfaceEditBall::UpdateSoundButtonText() {
    const QString name = currentResultSound ? currentResultSound->FriendlyName() : QString();
    const QString text = TextProvider::GetText(QStringLiteral("Sound")) + QStringLiteral(": ") + name;
    if (text != textSound) {
        textSound = text;
        emit textSoundChanged();
    }
}

// Keeps the number between 1 and maxNumCopies. With 8 copies and a maximum of 12, a long press on
// plus gives 18, cut to 12, and one on minus gives -2, raised to 1. A press of exactly one second
// still steps by 1.
void InterfaceEditBall::OnButtonBallNumber(bool plus, float secondsPressed) {
    const int step = secondsPressed > FAST_STEP_AFTER_SECONDS ? 10 : 1;
    int copies = currentNumCopies + (plus ? step : -step);
    if (copies <= 0) {
        copies = 1;
    }
    if (copies > maxNumCopies) {
        copies = maxNumCopies;
    }
    // The store is asked before the member changes, so a refusal leaves the old number on screen.
    // A step that ends at the same number skips the store.
    if (copies != currentNumCopies) {
        UserCageManager* store = Store();
        if (!store || !ball || !store->EditBallNumCopies(copies)) {
            return;
        }
        currentNumCopies = copies;
    }
    UpdateBallNumber();
}

// copiesChanged also covers both button colours, which are worked out at each read, so this must
// run after either the number or its maximum changes.
void InterfaceEditBall::UpdateBallNumber() {
    textBallNumber = QStringLiteral("x") + QString::number(currentNumCopies);
    emit copiesChanged();
}

QColor InterfaceEditBall::ImageButtonMinusColor() const {
    return ToQColor(currentNumCopies < 2 ? IMAGE_DIMMED : IMAGE_OPAQUE);
}

// The test is "at or above", not "equal": a ball with 5 copies in a cage stored over the limit can
// have a maximum of 1.
QColor InterfaceEditBall::ImageButtonPlusColor() const {
    return ToQColor(currentNumCopies >= maxNumCopies ? IMAGE_DIMMED : IMAGE_OPAQUE);
}

void InterfaceEditBall::OnAlignmentTop() {
    SetAlignment(ResultTextAlignment::Id::Top);
}

void InterfaceEditBall::OnAlignmentMiddle() {
    SetAlignment(ResultTextAlignment::Id::Middle);
}

void InterfaceEditBall::OnAlignmentBottom() {
    SetAlignment(ResultTextAlignment::Id::Bottom);
}

// Both signals are needed: one recolours the three buttons, the other moves the text in the
// preview.
void InterfaceEditBall::SetAlignment(ResultTextAlignment::Id alignment) {
    currentResultTextAlignment = alignment;
    UpdateAlignmentButtons();
    RefreshPreview();
    if (UserCageManager* store = Store(); store && ball) {
        store->EditBallTextAlignment(alignment);
    }
}

void InterfaceEditBall::UpdateAlignmentButtons() {
    emit alignmentChanged();
}

// The mark is derived from the current alignment at each read, so choosing one button unmarks the
// previous one without further work.
QColor InterfaceEditBall::AlignmentColor(ResultTextAlignment::Id alignment) const {
    return ToQColor(PelmoraColorTools::ColorToColor32(
        ALIGNMENT_IMAGE, alignment == currentResultTextAlignment ? ALIGNMENT_CHOSEN_ALPHA
                                                                 : ALIGNMENT_OTHER_ALPHA));
}

// Does nothing while either chooser is shown, so a second tap cannot stack overlays. Both pointers
// are QPointers and turn null when their overlay is deleted, so one that has gone no longer blocks
// a new one.
void InterfaceEditBall::ShowColourChooser(const QString& titleId, const Color& initial,
                                          OverlayChooseColour::ColorAction onOk) {
    if ((colourChooser && colourChooser->IsShown()) || (soundChooser && soundChooser->IsShown())) {
        return;
    }
    colourChooser = new OverlayChooseColour(GetMainCanvas());
    colourChooser->ShowColorChooser(true, Colors::GetBallColors(), QString(),
                                    TextProvider::GetText(titleId), initial, std::move(onOk), {},
                                    overlayBackground);
}

void InterfaceEditBall::OnShowChangeColour() {
    ShowColourChooser(QStringLiteral("PaletteTitle"), ballColour,
                      [this](const Color& colour) { AcceptBallColor(colour); });
}

void InterfaceEditBall::OnShowTextOptions() {
    ShowColourChooser(QStringLiteral("TextColorTitle"), selectedTextColor,
                      [this](const Color& colour) { AcceptTextColor(colour); });
}

// The label's colour is derived from the ball's and the text's, so a change to either can alter
// the label too; previewChanged covers both.
void InterfaceEditBall::AcceptBallColor(const Color& colour) {
    ballColour = colour;
    RefreshPreview();
    if (UserCageManager* store = Store(); store && ball) {
        store->EditBallColor(colour);
    }
}

void InterfaceEditBall::AcceptTextColor(const Color& colour) {
    selectedTextColor = colour;
    RefreshPreview();
    if (UserCageManager* store = Store(); store && ball) {
        store->EditBallTextColor(colour);
    }
}

// Uses the same guard as ShowColourChooser, so the two kinds of overlay exclude each other.
void InterfaceEditBall::OnClickSelectSound() {
    if ((colourChooser && colourChooser->IsShown()) || (soundChooser && soundChooser->IsShown())) {
        return;
    }
    soundChooser = new OverlayChooseSoundController(GetMainCanvas());
    soundChooser->InitializeSoundOverlay(
        QString(), TextProvider::GetText(QStringLiteral("SoundTitle")), currentResultSound,
        [this](const std::shared_ptr<AudioElement>& sound) { OnSoundSelected(sound); },
        [this](const std::shared_ptr<AudioElement>& deleted,
               const std::shared_ptr<AudioElement>& replacement) {
            OnExternalSoundDeleted(deleted, replacement);
        },
        overlayBackground);
}

// A null sound is passed on as it is and leaves the caption without a name. The caption is built
// from the member, so it is refreshed after the assignment.
void InterfaceEditBall::OnSoundSelected(const std::shared_ptr<AudioElement>& sound) {
    currentResultSound = sound;
    if (UserCageManager* store = Store(); store && ball) {
        store->EditBallSound(sound);
    }
    UpdateSoundButtonText();
}

// Sounds are compared with IsSameAs, not by pointer, so two objects for one sound can match. If
// either is null, nothing changes.
void InterfaceEditBall::OnExternalSoundDeleted(const std::shared_ptr<AudioElement>& deleted,
                                               const std::shared_ptr<AudioElement>& replacement) {
    // The chooser has replaced the sound in every stored ball already; this screen follows.
    if (deleted && currentResultSound && currentResultSound->IsSameAs(*deleted)) {
        OnSoundSelected(replacement);
    }
}

// The selector gets two steps, one that stores the path and one that refreshes the display. The
// path is captured by value, so it stays valid however late the first step runs.
void InterfaceEditBall::AcceptBallPicture(const QString& processedFilePath) {
    pictureSelectorController->AcceptPicture(
        processedFilePath,
        [this, processedFilePath] {
            if (UserCageManager* store = Store(); store && ball) {
                store->EditBallPicture(processedFilePath);
            }
        },
        [this] {
            pictureSelectorController->UpdatePicturePreview();
            RefreshPreview();
        });
}

void InterfaceEditBall::OnRemoveImage() {
    pictureSelectorController->RemoveImage(
        [this] {
            if (UserCageManager* store = Store(); store && ball) {
                store->EditBallPicture(QString());
            }
        },
        [this] {
            pictureSelectorController->UpdatePicturePreview();
            RefreshPreview();
        });
}

// The return scene is recorded before the load, so it is in place when the cage editor starts.
void InterfaceEditBall::OnClickSave() {
    if (DrumvoltaApp* app = DrumvoltaApp::Instance()) {
        app->SetSceneToReturn(Scenes::EDITBALL);
    }
    PelmoraApp::LoadAppScene(Scenes::EDITCAGE);
}

void InterfaceEditBall::OnSceneBack() {
    // The picture's loading cover takes the back key for itself.
    if (pictureSelectorController->IsBusy()) {
        return;
    }
    // Everything is stored as it changes: back is the same as Save.
    OnClickSave();
}
