#pragma once

#include <QtQml/qqmlregistration.h>

#include <QQuickTextDocument>

#include <QString>
#include <QStringView>
#include <memory>

#include "core/InterfaceScene.h"
#include "editing/BallCounterController.h"
#include "spin/HoldableButton.h"

class TextLines;

class UserCage;

// The fast cage builder: a whole cage in one step, one ball per line of a pasted list or one
// per whole number of a range, stored as a new cage and spun at once. Which of the two it
// builds is the app's current fast-cage kind when the screen starts.
class InterfaceFastCage : public InterfaceScene {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the scene manager")
    Q_PROPERTY(QString inputTitle READ InputTitle WRITE SetInputTitle NOTIFY inputTitleChanged)
    Q_PROPERTY(bool panelListVisible READ PanelListVisible NOTIFY panelsChanged)
    Q_PROPERTY(bool panelNumbersVisible READ PanelNumbersVisible NOTIFY panelsChanged)
    Q_PROPERTY(QString textFrom READ TextFrom NOTIFY rangeChanged)
    Q_PROPERTY(QString textTo READ TextTo NOTIFY rangeChanged)
    Q_PROPERTY(bool okEnabled READ OkEnabled NOTIFY okEnabledChanged)
    Q_PROPERTY(bool overMaximum READ OverMaximum NOTIFY okEnabledChanged)
    Q_PROPERTY(int maxBalls READ MaxBalls CONSTANT)
    Q_PROPERTY(BallCounterController* ballCounterController READ BallCounter CONSTANT)
    Q_PROPERTY(HoldableButton* buttonBallNumberMinusFrom READ ButtonMinusFrom CONSTANT)
    Q_PROPERTY(HoldableButton* buttonBallNumberPlusFrom READ ButtonPlusFrom CONSTANT)
    Q_PROPERTY(HoldableButton* buttonBallNumberMinusTo READ ButtonMinusTo CONSTANT)
    Q_PROPERTY(HoldableButton* buttonBallNumberPlusTo READ ButtonPlusTo CONSTANT)
public:
    static constexpr int DEFAULT_FROM = 1;
    static constexpr int DEFAULT_TO = 100;
    // Seconds between two steps of a held range button.
    static constexpr float BUTTON_INTERVAL = 0.1f;
    // A range button held longer than this steps by 10.
    static constexpr float FAST_STEP_AFTER_SECONDS = 1.0f;

    explicit InterfaceFastCage(QObject* parent = nullptr);

    // The lines that are more than white space: what the counter shows while typing. Reads
    // the text in place, so a pasted block of thousands of lines costs one pass.
    static int CountListLines(QStringView text);
    // Whether one line counts for the counter: it is more than white space.
    static bool IsCountedLine(QStringView line);
    // One ball per line that is not empty once carriage returns, line feeds and blanks are
    // trimmed (a tab stays), at most MAX_BALLS; none without a ball.
    // Whether the list makes a cage: some character is not a carriage return, line feed or
    // blank. A tab-only line is no counted line but still a ball.
    static bool HasLinesBall(QStringView text);
    static std::shared_ptr<UserCage> BuildLinesCage(const QString& name, QStringView lines);
    // One ball per number from `from` to `to`; none when that is no range of at most
    // MAX_BALLS numbers.
    static std::shared_ptr<UserCage> BuildNumbersCage(const QString& name, int from, int to);

    Q_INVOKABLE void ClickOk();
    Q_INVOKABLE void ClickBack();
    Q_INVOKABLE void UpdateListNumBalls();
    // The view's multi-line input; its lines are then counted as they are edited.
    Q_INVOKABLE void FollowInputChoices(QQuickTextDocument* document);
    void OnButtonNumberFrom(bool plus, float secondsPressed);
    void OnButtonNumberTo(bool plus, float secondsPressed);
    void OnSceneBack() override { ClickBack(); }

    QString InputTitle() const { return inputTitle; }
    void SetInputTitle(const QString& value);
    // The lines, as the input holds them; setting them shows them in a followed view too.
    QString InputChoices() const;
    void SetInputChoices(const QString& value);
    // OK is off exactly when it would do nothing.
    bool OkEnabled() const { return okEnabled; }
    // The list has more balls than a cage holds; the ones after the first MAX_BALLS are left out.
    bool OverMaximum() const { return overMaximum; }
    static int MaxBalls();
    bool PanelListVisible() const { return panelListVisible; }
    bool PanelNumbersVisible() const { return panelNumbersVisible; }
    int CurrentFrom() const { return currentFrom; }
    int CurrentTo() const { return currentTo; }
    QString TextFrom() const { return QString::number(currentFrom); }
    QString TextTo() const { return QString::number(currentTo); }
    BallCounterController* BallCounter() const { return ballCounterController; }
    HoldableButton* ButtonMinusFrom() const { return buttonBallNumberMinusFrom; }
    HoldableButton* ButtonPlusFrom() const { return buttonBallNumberPlusFrom; }
    HoldableButton* ButtonMinusTo() const { return buttonBallNumberMinusTo; }
    HoldableButton* ButtonPlusTo() const { return buttonBallNumberPlusTo; }

signals:
    void inputTitleChanged();
    void panelsChanged();
    void rangeChanged();
    void okEnabledChanged();

protected:
    void Start() override;

private:
    void OnButtonFromNumber(bool plus, float secondsPressed, bool from);
    void UpdateButtons();
    void SetOkEnabled(bool enabled, bool overMaximum);
    std::shared_ptr<UserCage> BuildCage() const;

    QString inputTitle;
    TextLines* inputChoices;
    bool panelListVisible = false;
    bool panelNumbersVisible = false;
    bool numbersCage = false;
    bool okEnabled = false;
    bool overMaximum = false;
    int currentFrom = DEFAULT_FROM;
    int currentTo = DEFAULT_TO;
    // Set once OK has stored the cage, so that a second tap before the spin screen comes
    // cannot store it twice.
    bool stored = false;
    BallCounterController* ballCounterController;
    HoldableButton* buttonBallNumberMinusFrom;
    HoldableButton* buttonBallNumberPlusFrom;
    HoldableButton* buttonBallNumberMinusTo;
    HoldableButton* buttonBallNumberPlusTo;
};
