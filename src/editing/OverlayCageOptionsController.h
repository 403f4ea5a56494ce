#pragma once

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QString>

#include "core/PopUpController.h"
#include "files/UserCageImporterExporter.h"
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
    // While the cage file for sharing is written: balls written and balls to write.
    Q_PROPERTY(bool exporting READ IsExporting NOTIFY exportChanged)
    Q_PROPERTY(int ballsWritten READ BallsWritten NOTIFY exportChanged)
    Q_PROPERTY(int ballsToWrite READ BallsToWrite NOTIFY exportChanged)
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
    // Writes the cage file off the main thread, showing how far it got, then shares it.
    Q_INVOKABLE void OnButtonShare();
    Q_INVOKABLE void OnButtonDelete();
    // Also stops writing a cage file: nothing is shared then.
    Q_INVOKABLE void OnButtonBack();
    void OnDeleteConfirmAccept();
    void OnDeleteConfirmCancel();

    bool IsDeleteDialogVisible() const;
    int CageIndex() const { return cageIndex; }
    QString CageName() const { return cageName; }
    QColor ButtonColor() const { return buttonColor; }
    DialogYesNoController* DialogConfirmController() const { return dialogConfirmController; }
    PelmoraShare* Share() const { return share; }
    bool IsExporting() const { return exporting; }
    int BallsWritten() const { return ballsWritten; }
    int BallsToWrite() const { return ballsToWrite; }

    // Stores a copy of the cage as the last cage, each ball picture copied to files of its
    // own; the cage picture stays shared. False (nothing stored) when a picture file cannot
    // be copied or the store refuses the copy.
    static bool DuplicateCage(int cageIndex);

signals:
    void optionsChanged();
    void exportChanged();

private:
    void SetExport(bool on, int written, int toWrite);
    void OnCageFileWritten(const QString& path, UserCageImporterExporter::ExportError error);

    InterfaceCages* interfaceCages;
    int cageIndex = -1;
    QString cageName;
    QColor buttonColor;
    DialogYesNoController* dialogConfirmController = nullptr;
    PelmoraShare* share = nullptr;
    Color backgroundColor;
    bool exporting = false;
    int ballsWritten = 0;
    int ballsToWrite = 0;
    RoutineId exportRoutine = 0;
};
