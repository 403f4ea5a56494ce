#pragma once

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QString>

#include "core/PopUpController.h"
#include "platform/Color.h"

class DialogYesNoController;
class InterfaceCages;
class PelmoraShare;
Q_MOC_INCLUDE("core/DialogYesNoController.h")

// The options of one stored cage: spin, edit, duplicate, share as a cage file, and delete
// after a yes/no question. The cage list answers its back key, so the scene base leaves it
// open.
class OverlayCageOptionsController : public PopUpController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The cage list makes its options overlay")
    Q_PROPERTY(QString cageName READ CageName NOTIFY optionsChanged)
    Q_PROPERTY(QColor buttonColor READ ButtonColor NOTIFY optionsChanged)
    Q_PROPERTY(DialogYesNoController* dialog READ DialogConfirmController CONSTANT)
public:
    // The alpha of the buttons' own images, kept when they are tinted.
    static constexpr float BUTTON_IMAGE_ALPHA = 1.0f;
    // The message that goes with a shared cage file.
    static inline const QString SHARE_TEXT = QStringLiteral("Drumvolta");

    explicit OverlayCageOptionsController(InterfaceCages* owner);

    bool IsCancelablePopUp() const override { return false; }

    void InitializeCageOptions(int index, const Color& backgroundColor);

    Q_INVOKABLE void OnButtonSpin();
    Q_INVOKABLE void OnButtonEdit();
    Q_INVOKABLE void OnButtonDuplicate();
    Q_INVOKABLE void OnButtonShare();
    Q_INVOKABLE void OnButtonDelete();
    Q_INVOKABLE void OnButtonBack();
    void OnDeleteConfirmAccept();
    void OnDeleteConfirmCancel();

    bool IsDeleteDialogVisible() const;
    int CageIndex() const { return cageIndex; }
    QString CageName() const { return cageName; }
    QColor ButtonColor() const { return buttonColor; }
    DialogYesNoController* DialogConfirmController() const { return dialogConfirmController; }
    PelmoraShare* Share() const { return share; }

    // Stores a copy of the cage as the last cage, each ball picture copied to files of its
    // own; the cage picture stays shared. False (nothing stored) when a picture file cannot
    // be copied or the store refuses the copy.
    static bool DuplicateCage(int cageIndex);

signals:
    void optionsChanged();

private:
    InterfaceCages* interfaceCages;
    int cageIndex = -1;
    QString cageName;
    QColor buttonColor;
    DialogYesNoController* dialogConfirmController = nullptr;
    PelmoraShare* share = nullptr;
    Color backgroundColor;
};
