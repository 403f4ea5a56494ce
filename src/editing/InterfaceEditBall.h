#pragma once

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <memory>

#include "audio/OverlayChooseSoundController.h"
#include "cages/ResultTextAlignment.h"
#include "core/InterfaceScene.h"
#include "editing/OverlayChooseColour.h"
#include "editing/PictureSelectorController.h"
#include "platform/Color.h"
#include "spin/HoldableButton.h"

class AudioElement;
class UserCageBall;

// The ball editor: one ball of the current cage, its text, its colour, the colour and place
// of its text in the result view, its picture, its result sound and its number of copies.
// Every change is stored at once; Save only returns to the cage editor. The preview is the
// result view's own ball.
class InterfaceEditBall : public InterfaceScene {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the scene manager for the EditBall scene")
    Q_PROPERTY(QString inputText READ InputText NOTIFY inputTextChanged)
    Q_PROPERTY(int maxTextLength READ MaxTextLength CONSTANT)
    // The preview, as the result view draws the ball.
    Q_PROPERTY(QColor ballColor READ BallQColor NOTIFY previewChanged)
    Q_PROPERTY(QColor labelColor READ LabelQColor NOTIFY previewChanged)
    Q_PROPERTY(QColor textColor READ TextQColor NOTIFY previewChanged)
    Q_PROPERTY(QString previewText READ PreviewText NOTIFY previewChanged)
    Q_PROPERTY(int previewTextVerticalAlignment READ PreviewTextVerticalAlignment NOTIFY
                   previewChanged)
    Q_PROPERTY(Alignment currentAlignment READ CurrentAlignment NOTIFY alignmentChanged)
    Q_PROPERTY(QColor alignmentTopColor READ AlignmentTopColor NOTIFY alignmentChanged)
    Q_PROPERTY(QColor alignmentMiddleColor READ AlignmentMiddleColor NOTIFY alignmentChanged)
    Q_PROPERTY(QColor alignmentBottomColor READ AlignmentBottomColor NOTIFY alignmentChanged)
    Q_PROPERTY(QString textSound READ TextSound NOTIFY textSoundChanged)
    Q_PROPERTY(QString textBallNumber READ TextBallNumber NOTIFY copiesChanged)
    Q_PROPERTY(QColor imageButtonMinusColor READ ImageButtonMinusColor NOTIFY copiesChanged)
    Q_PROPERTY(QColor imageButtonPlusColor READ ImageButtonPlusColor NOTIFY copiesChanged)
    Q_PROPERTY(HoldableButton* buttonBallNumberMinus READ ButtonBallNumberMinus CONSTANT)
    Q_PROPERTY(HoldableButton* buttonBallNumberPlus READ ButtonBallNumberPlus CONSTANT)
    Q_PROPERTY(PictureSelectorController* pictureSelector READ GetPictureSelectorController CONSTANT)
    Q_PROPERTY(QColor backgroundColor READ BackgroundQColor NOTIFY backgroundColorChanged)
public:
    // The same values as ResultTextAlignment::Id, for the view.
    enum class Alignment { Top = 0, Middle = 1, Bottom = 2 };
    Q_ENUM(Alignment)

    // Seconds between two steps of a held copies button.
    static constexpr float BUTTON_INTERVAL = 0.1f;
    // A copies button held longer than this steps by 10.
    static constexpr float FAST_STEP_AFTER_SECONDS = 1.0f;
    // Alpha of the chosen alignment button's image, and of the others.
    static constexpr std::uint8_t ALIGNMENT_CHOSEN_ALPHA = 128;
    static constexpr std::uint8_t ALIGNMENT_OTHER_ALPHA = 46;

    explicit InterfaceEditBall(QObject* parent = nullptr);
    ~InterfaceEditBall() override;

    // Bound to the controls.
    Q_INVOKABLE void OnShowChangeColour();
    Q_INVOKABLE void OnShowTextOptions();
    Q_INVOKABLE void OnClickSelectSound();
    Q_INVOKABLE void OnClickSave();
    Q_INVOKABLE void OnRemoveImage();
    // The input changed: stored at once, and shown in the preview.
    Q_INVOKABLE void SetInputText(const QString& text);
    void OnTextChanged(const QString& value);
    Q_INVOKABLE void OnAlignmentTop();
    Q_INVOKABLE void OnAlignmentMiddle();
    Q_INVOKABLE void OnAlignmentBottom();

    // Used by the overlays.
    void OnSoundSelected(const std::shared_ptr<AudioElement>& sound);
    void OnExternalSoundDeleted(const std::shared_ptr<AudioElement>& deleted,
                                const std::shared_ptr<AudioElement>& replacement);
    void AcceptBallColor(const Color& colour);
    void AcceptTextColor(const Color& colour);
    void AcceptBallPicture(const QString& processedFilePath);
    void UpdateSoundButtonText();
    void UpdateAlignmentButtons();
    // Used by the holdable buttons.
    void OnButtonBallNumber(bool plus, float secondsPressed);

    void OnSceneBack() override;

    QString InputText() const { return inputText; }
    static int MaxTextLength();
    Color BallColour() const { return ballColour; }
    Color SelectedTextColor() const { return selectedTextColor; }
    // The label under the preview's text, as the result view chooses it.
    Color LabelColour() const;
    QColor BallQColor() const;
    QColor LabelQColor() const;
    QColor TextQColor() const;
    QString PreviewText() const { return inputText; }
    int PreviewTextVerticalAlignment() const;
    ResultTextAlignment::Id CurrentResultTextAlignment() const { return currentResultTextAlignment; }
    Alignment CurrentAlignment() const { return Alignment(int(currentResultTextAlignment)); }
    QColor AlignmentTopColor() const { return AlignmentColor(ResultTextAlignment::Id::Top); }
    QColor AlignmentMiddleColor() const { return AlignmentColor(ResultTextAlignment::Id::Middle); }
    QColor AlignmentBottomColor() const { return AlignmentColor(ResultTextAlignment::Id::Bottom); }
    QString TextSound() const { return textSound; }
    const std::shared_ptr<AudioElement>& CurrentResultSound() const { return currentResultSound; }
    int CurrentNumCopies() const { return currentNumCopies; }
    int MaxNumCopies() const { return maxNumCopies; }
    QString TextBallNumber() const { return textBallNumber; }
    QColor ImageButtonMinusColor() const;
    QColor ImageButtonPlusColor() const;
    HoldableButton* ButtonBallNumberMinus() const { return buttonBallNumberMinus; }
    HoldableButton* ButtonBallNumberPlus() const { return buttonBallNumberPlus; }
    PictureSelectorController* GetPictureSelectorController() const {
        return pictureSelectorController;
    }
    QColor BackgroundQColor() const;
    // The open overlays, or none.
    OverlayChooseColour* ColourChooser() const { return colourChooser; }
    OverlayChooseSoundController* SoundChooser() const { return soundChooser; }

signals:
    void inputTextChanged();
    void previewChanged();
    void alignmentChanged();
    void textSoundChanged();
    void copiesChanged();
    void backgroundColorChanged();

protected:
    void Start() override;

private:
    void RefreshPreview();
    void UpdateBallNumber();
    void SetAlignment(ResultTextAlignment::Id alignment);
    QColor AlignmentColor(ResultTextAlignment::Id alignment) const;
    // The colour chooser for the ball or for its text.
    void ShowColourChooser(const QString& titleId, const Color& initial,
                           OverlayChooseColour::ColorAction onOk);

    int ballIndex = -1;
    std::shared_ptr<UserCageBall> ball;
    QString inputText;
    Color ballColour;
    Color selectedTextColor;
    ResultTextAlignment::Id currentResultTextAlignment = ResultTextAlignment::Id::Middle;
    std::shared_ptr<AudioElement> currentResultSound;
    QString textSound;
    int currentNumCopies = 1;
    int maxNumCopies = 1;
    QString textBallNumber;
    HoldableButton* buttonBallNumberMinus;
    HoldableButton* buttonBallNumberPlus;
    PictureSelectorController* pictureSelectorController;
    QPointer<OverlayChooseColour> colourChooser;
    QPointer<OverlayChooseSoundController> soundChooser;
    // The dimming layer the overlays show while they are open.
    QObject* overlayBackground;
    Color cameraBackgroundColor;
};
