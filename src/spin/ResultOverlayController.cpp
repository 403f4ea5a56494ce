/*
 * Collects drawn balls as history rows and exports the visit's draws as a CSV file through the
 * share service. Rows belong to a container object owned by this controller and are announced with
 * itemsChanged. The export reads the visit held by the spin screen, not the rows, so its enabled
 * flag is recalculated both when a draw joins the visit and when the rows change.
 */
#include "spin/ResultOverlayController.h"

#include <QDir>
#include <QFileInfo>

#include "cages/UserCageBall.h"
#include "device/PelmoraToast.h"
#include "files/PelmoraShare.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "spin/InterfaceSpin.h"
#include "spin/ResultItem.h"
#include "spin/ResultsCsv.h"
#include "text/TextProvider.h"
#include "tools/PelmoraTextureTools.h"
#include "tools/Tools.h"

ResultOverlayController::ResultOverlayController(InterfaceSpin* owner)
    : Behaviour(owner), itemContainer(new QObject(this)), interfaceSpin(owner) {
    if (owner) {
        connect(owner, &InterfaceSpin::visitDrawAdded, this,
                &ResultOverlayController::UpdateExportEnabled);
    }
    connect(this, &ResultOverlayController::itemsChanged, this,
            &ResultOverlayController::UpdateExportEnabled);
}

ResultOverlayController::~ResultOverlayController() = default;

void ResultOverlayController::InitializeResultOverlay(std::function<void()> onClose) {
    onCloseAction = std::move(onClose);
}

void ResultOverlayController::AddBallToResult(const std::shared_ptr<UserCageBall>& ball) {
    if (!ball) {
        qCWarning(lcCages) << "No ball to add to the results";
        return;
    }
    // The container is the row's parent and deletes it; the list holds plain pointers.
    auto* row = new ResultItem(ball->Colour(), ball->Text(), itemContainer);
    items.append(row);
    row->SetPictureBorderVisible(false);
    if (ball->HasPicture()) {
        // The row is small: the 128-pixel companion is enough and quick to read.
        const QString small = Tools::GetSmallImageFileNameFromBigImageFilename(ball->PicturePath());
        const Texture picture =
            PelmoraTextureTools::LoadTexture(small, ExifOrientation::ORIENTATION_NORMAL);
        // A picture that fails to load or register leaves the row with its disc and text and no
        // frame.
        if (!picture.IsNull() &&
            row->SetPicture(PelmoraTextureTools::TextureToSprite(picture, QVector2D(0.5f, 0.5f)))) {
            row->SetPictureBorderVisible(true);
        }
    }
    // Emitted last, so listeners find the row with its picture already settled.
    emit itemsChanged();
}

void ResultOverlayController::OnClickOk() {
    if (onCloseAction) {
        // Runs a copy, so the callback may replace onCloseAction without destroying the function
        // being executed.
        const std::function<void()> action = onCloseAction;
        action();
    }
}


// Returns true once the files are handed to the share service, and false when there are no draws
// or the CSV cannot be written.
bool ResultOverlayController::OnClickExport() {
    if (!interfaceSpin || interfaceSpin->Visit().draws.empty()) {
        return false;
    }
    const QString record = interfaceSpin->DrawRecordPath();
    const QString path = ResultsPath(record);
    if (!Files::WriteBytes(path, ResultsCsv::FromDraws(interfaceSpin->Visit().draws))) {
        qCWarning(lcFiles) << "cannot write the results to" << path;
        if (PelmoraToast* toast = PelmoraToast::Instance()) {
            toast->ShowToast(TextProvider::GetText(TEXT_ID_EXPORT_FAILED), false);
        }
        return false;
    }
    // The CSV always goes first; the draw record joins it only if one was named and still exists.
    QStringList files = {path};
    if (!record.isEmpty()) {
        if (Files::Exists(record)) {
            files.append(record);
        } else {
            qCWarning(lcFiles) << "the draw record" << record << "is gone; sharing the results alone";
        }
    }
    // A visit without a cage name uses the screen's title in the shared message.
    const QString cageName = interfaceSpin->Visit().cageName.isEmpty()
                                 ? interfaceSpin->TitleText()
                                 : interfaceSpin->Visit().cageName;
    interfaceSpin->ScriptShare()->ShareFiles(
        TextProvider::GetText(TEXT_ID_EXPORT_TEXT).replace(QLatin1String("{0}"), cageName), files);
    return true;
}

// Places the CSV beside the draw record under the same base name, or in the data folder when there
// is no record. For example, "a.b.txt" becomes "a.b.csv", since only the last suffix is dropped.
QString ResultOverlayController::ResultsPath(const QString& recordPath) {
    if (recordPath.isEmpty()) {
        return Files::InDataFolder(RESULTS_FILE_NAME);
    }
    const QFileInfo record(recordPath);
    // Never over the record itself.
    if (record.suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0) {
        // A record "draws.csv" gives "draws.csv.csv"; the suffix test ignores case, so "draws.CSV"
        // is kept apart too.
        return recordPath + QStringLiteral(".csv");
    }
    return record.dir().filePath(record.completeBaseName() + QStringLiteral(".csv"));
}

void ResultOverlayController::UpdateExportEnabled() {
    // The same condition guards OnClickExport, so the flag and the action agree on when there is
    // something to export.
    const bool enabled = interfaceSpin && !interfaceSpin->Visit().draws.empty();
    if (exportEnabled != enabled) {
        exportEnabled = enabled;
        emit exportEnabledChanged();
    }
}
