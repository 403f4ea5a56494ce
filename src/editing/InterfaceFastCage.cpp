/*
 * Turns a pasted list or a number range into a stored cage and moves on to the spin screen. Start
 * reads the app's fast-cage kind once into numbersCage, and that flag then picks the visible
 * panel, the counter's source and the builder behind OK. In list mode a text change reaches
 * UpdateListNumBalls through the TextLines signal; in range mode the four held buttons end in
 * OnButtonFromNumber, which keeps currentFrom and currentTo a valid range. ClickOk saves the cage
 * past the last one and points the app at it before changing scene.
 */
#include "editing/InterfaceFastCage.h"

#include "cages/UserCage.h"
#include "cages/UserCageBall.h"
#include "cages/UserCageManager.h"
#include "core/DrumvoltaApp.h"
#include "core/Scenes.h"
#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "platform/TextLines.h"
#include "tools/PelmoraColorTools.h"
#include "tools/Tools.h"

namespace {

// The range buttons' own colours; EnableButton sets their alpha.
const QString BUTTON_ICON_COLOR = QStringLiteral("1D2230");

// What each line of the input is to the builder.
constexpr TextLines::Flags COUNTED_LINE = 1;
// A separate bit, because the two tests differ: the lines "a", a lone tab and an empty one give
// one counted line but two balls.
constexpr TextLines::Flags BALL_LINE = 2;

bool IsLineTrimChar(QChar c) {
    return c == u'\r' || c == u'\n' || c == u' ';
}

// A range of whole numbers holds at most MAX_BALLS of them, and its start is not past its
// end: the difference, taken as unsigned, stays below MAX_BALLS.
bool IsRangeWithinLimit(qint64 from, qint64 to) {
    // The range holds span + 1 numbers, so 1 to 100 has a span of 99. A start past the end, such
    // as 5 to 4, gives -1 and is refused.
    const qint64 span = to - from;
    return span >= 0 && span < UserCageManager::MAX_BALLS;
}

// k is the ball's position in its cage, counted from 0, and picks its default colour.
std::shared_ptr<UserCageBall> MakeBall(const QString& text, int k) {
    return std::make_shared<UserCageBall>(text, Tools::GetDefaultOptionColour(k), QString(),
                                          nullptr, ResultTextAlignment::Id::Middle, 1,
                                          QString(UserCageManager::DEFAULT_BALL_TEXT_COLOR));
}

std::shared_ptr<UserCage> MakeCage(const QString& name, UserCage::BallList balls) {
    return std::make_shared<UserCage>(name, std::move(balls), QString(),
                                      UserCage::DEFAULT_CAGE_COLOR_NAME);
}

}  // namespace

InterfaceFastCage::InterfaceFastCage(QObject* parent)
    : InterfaceScene(parent),
      inputChoices(new TextLines(
          [](QStringView line) {
              return TextLines::Flags((IsCountedLine(line) ? COUNTED_LINE : 0) |
                                      (HasLinesBall(line) ? BALL_LINE : 0));
          },
          this)),
      ballCounterController(new BallCounterController(this)),
      buttonBallNumberMinusFrom(new HoldableButton(this)),
      buttonBallNumberPlusFrom(new HoldableButton(this)),
      buttonBallNumberMinusTo(new HoldableButton(this)),
      buttonBallNumberPlusTo(new HoldableButton(this)) {
    // Setting the text from code is counted by this route too, so SetInputChoices need not call
    // the counter itself.
    connect(inputChoices, &TextLines::changed, this, &InterfaceFastCage::UpdateListNumBalls);
}

int InterfaceFastCage::MaxBalls() {
    return UserCageManager::MAX_BALLS;
}

bool InterfaceFastCage::IsCountedLine(QStringView line) {
    for (const QChar c : line) {
        if (!c.isSpace()) {
            return true;
        }
    }
    return false;
}

// Must use the same trim test as BuildLinesCage; otherwise OK could be on for a list that builds
// no cage.
bool InterfaceFastCage::HasLinesBall(QStringView text) {
    for (const QChar c : text) {
        if (!IsLineTrimChar(c)) {
            return true;
        }
    }
    return false;
}

std::shared_ptr<UserCage> InterfaceFastCage::BuildLinesCage(const QString& name,
                                                            QStringView lines) {
    UserCage::BallList balls;
    qsizetype start = 0;
    // The <= admits one last pass at the very end of the text, where a trailing line feed leaves
    // an empty line that is skipped. The limit counts balls, not lines, so blank lines use up none
    // of it.
    while (start <= lines.size() && balls.size() < UserCageManager::MAX_BALLS) {
        qsizetype end = lines.indexOf(u'\n', start);
        if (end < 0) {
            end = lines.size();
        }
        qsizetype first = start;
        qsizetype last = end;
        while (first < last && IsLineTrimChar(lines[first])) {
            ++first;
        }
        while (last > first && IsLineTrimChar(lines[last - 1])) {
            --last;
        }
        // " a \r\n\nb" gives the balls "a" and "b". The blank line between them takes no default
        // colour, since the colour follows the number of balls made so far.
        if (last > first) {
            balls.append(MakeBall(lines.sliced(first, last - first).toString(), int(balls.size())));
        }
        // Without a further line feed, end is the text's size, so this steps past it and ends the
        // loop.
        start = end + 1;
    }
    if (balls.isEmpty()) {
        return nullptr;
    }
    return MakeCage(name, std::move(balls));
}

std::shared_ptr<UserCage> InterfaceFastCage::BuildNumbersCage(const QString& name, int from,
                                                              int to) {
    // Tested before the size is worked out below: an accepted range has a small, non-negative
    // difference, so to - from + 1 cannot overflow.
    if (!IsRangeWithinLimit(from, to)) {
        return nullptr;
    }
    UserCage::BallList balls;
    balls.reserve(to - from + 1);
    for (int v = from; v <= to; ++v) {
        balls.append(MakeBall(QString::number(v), int(balls.size())));
    }
    return MakeCage(name, std::move(balls));
}

void InterfaceFastCage::Start() {
    InterfaceScene::Start();
    const DrumvoltaApp* app = DrumvoltaApp::Instance();
    // Without an app the screen falls back to the list. The flag has to be set before
    // UpdateListNumBalls is called below, which returns early in range mode.
    numbersCage =
        app && app->CurrentFastCageType() == DrumvoltaApp::FastCageType::NumbersCage;
    panelNumbersVisible = numbersCage;
    panelListVisible = !numbersCage;
    emit panelsChanged();
    if (numbersCage) {
        const std::optional<Color> buttonColor =
            app ? app->BackgroundColor()
                : PelmoraColorTools::StringToColor(DrumvoltaApp::DEFAULT_BACKGROUND_COLOR);
        const Color iconColor = PelmoraColorTools::StringToColor(BUTTON_ICON_COLOR);
        // The inner callback copies plus and from, because it runs on button presses after Start
        // has returned, when wire's own arguments are gone.
        const auto wire = [&](HoldableButton* button, bool plus, bool from) {
            button->InitializeHoldableButton(
                [this, plus, from](float seconds) { OnButtonFromNumber(plus, seconds, from); },
                BUTTON_INTERVAL);
            button->SetImageButton(buttonColor);
            button->SetImageIconButton(iconColor);
        };
        wire(buttonBallNumberMinusFrom, false, true);
        wire(buttonBallNumberPlusFrom, true, true);
        wire(buttonBallNumberMinusTo, false, false);
        wire(buttonBallNumberPlusTo, true, false);
        currentFrom = DEFAULT_FROM;
        currentTo = DEFAULT_TO;
        UpdateButtons();
        emit rangeChanged();
        ballCounterController->UpdateNumberOfBalls(currentTo - currentFrom + 1);
        // OK stays on in range mode: the default range is valid and OnButtonFromNumber refuses a
        // step that would make it invalid.
        SetOkEnabled(true, false);
    } else {
        UpdateListNumBalls();
    }
    if (PelmoraApp* pelmoraApp = PelmoraApp::Instance()) {
        pelmoraApp->OnSceneStarted(this);
    }
}

void InterfaceFastCage::SetInputTitle(const QString& value) {
    if (inputTitle != value) {
        inputTitle = value;
        emit inputTitleChanged();
    }
}

QString InterfaceFastCage::InputChoices() const {
    return inputChoices->Text();
}

void InterfaceFastCage::SetInputChoices(const QString& value) {
    inputChoices->SetText(value);
}

void InterfaceFastCage::FollowInputChoices(QQuickTextDocument* document) {
    inputChoices->Follow(document);
}

void InterfaceFastCage::UpdateListNumBalls() {
    // A text change can still arrive in range mode; without this return it would overwrite the
    // range's count and OK state.
    if (numbersCage) {
        return;
    }
    ballCounterController->UpdateNumberOfBalls(inputChoices->LinesWith(COUNTED_LINE));
    const int balls = inputChoices->LinesWith(BALL_LINE);
    // Too many balls raise the warning but leave OK on, since BuildLinesCage then takes the first
    // MAX_BALLS.
    SetOkEnabled(balls > 0, balls > UserCageManager::MAX_BALLS);
}

void InterfaceFastCage::SetOkEnabled(bool enabled, bool over) {
    // Both properties share one signal, so a change in either must send it.
    if (okEnabled != enabled || overMaximum != over) {
        okEnabled = enabled;
        overMaximum = over;
        emit okEnabledChanged();
    }
}

void InterfaceFastCage::OnButtonNumberFrom(bool plus, float secondsPressed) {
    OnButtonFromNumber(plus, secondsPressed, true);
}

void InterfaceFastCage::OnButtonNumberTo(bool plus, float secondsPressed) {
    OnButtonFromNumber(plus, secondsPressed, false);
}

// Moves one end of the range by 1, or by 10 after a long hold, and refuses the whole step if the
// result is no valid range. With 95 to 100, a fast plus on the start would give 105, past the end,
// so 95 stays.
void InterfaceFastCage::OnButtonFromNumber(bool plus, float secondsPressed, bool from) {
    int step = secondsPressed > FAST_STEP_AFTER_SECONDS ? 10 : 1;
    if (!plus) {
        step = -step;
    }
    if (from) {
        // Widened before adding, so that the sum cannot wrap before it is tested.
        const qint64 f = qint64(currentFrom) + step;
        if (!IsRangeWithinLimit(f, currentTo)) {
            return;
        }
        // A fast step down from 5 gives -5, which becomes 0. The other end needs no such floor, as
        // it cannot fall below the start.
        currentFrom = f < 0 ? 0 : int(f);
    } else {
        const qint64 t = qint64(currentTo) + step;
        if (!IsRangeWithinLimit(currentFrom, t)) {
            return;
        }
        currentTo = int(t);
    }
    emit rangeChanged();
    UpdateButtons();
    ballCounterController->UpdateNumberOfBalls(currentTo - currentFrom + 1);
}

// Judges by a step of 1. With 95 to 100 the start's plus button stays on, though a fast step of 10
// is still refused.
void InterfaceFastCage::UpdateButtons() {
    const int n = currentTo - currentFrom + 1;
    buttonBallNumberMinusFrom->EnableButton(n < UserCageManager::MAX_BALLS && currentFrom > 0);
    buttonBallNumberPlusFrom->EnableButton(n > 1);
    buttonBallNumberMinusTo->EnableButton(n > 1);
    buttonBallNumberPlusTo->EnableButton(n < UserCageManager::MAX_BALLS);
}

std::shared_ptr<UserCage> InterfaceFastCage::BuildCage() const {
    return numbersCage ? BuildNumbersCage(inputTitle, currentFrom, currentTo)
                       : BuildLinesCage(inputTitle, inputChoices->Text());
}

void InterfaceFastCage::ClickOk() {
    if (stored) {
        return;
    }
    std::shared_ptr<UserCage> cage = BuildCage();
    UserCageManager* store = UserCageManager::Instance();
    if (!cage || !store) {
        return;
    }
    // The present count is the index just past the last cage, so saving there adds a cage and
    // replaces none.
    const int index = store->GetNumCages();
    if (!store->Save(index, cage)) {
        qCWarning(lcStore) << "the fast cage could not be stored";
        return;
    }
    // Set only after a successful save, so that a failed one can be tried again.
    stored = true;
    if (DrumvoltaApp* app = DrumvoltaApp::Instance()) {
        app->SetLastSelectedCageIndex(index);
        // Back from the spin screen opens the new cage in the editor; a build without the
        // editor goes back to the list, which shows the new cage too.
        const SceneManager* scenes = SceneManager::Instance();
        app->SetSceneToReturn(!scenes || scenes->IsRegistered(Scenes::EDITCAGE)
                                  ? Scenes::EDITCAGE
                                  : Scenes::CAGELIST);
    }
    PelmoraApp::LoadAppScene(Scenes::SPIN);
}

void InterfaceFastCage::ClickBack() {
    // With no stored cage, or no store, the cage list would have nothing to show, so back leads to
    // the start screen.
    const UserCageManager* store = UserCageManager::Instance();
    PelmoraApp::LoadAppScene(store && store->GetNumCages() > 0 ? Scenes::CAGELIST : Scenes::START);
}
