#include "device/SharePanelController.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QFile>
#include <QMimeData>
#include <QStandardPaths>

#include "device/PelmoraToast.h"
#include "platform/DeviceServices.h"
#include "platform/FilePicker.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/PictureHeader.h"
#include "platform/Texture.h"
#include "text/TextProvider.h"

SharePanelController::SharePanelController(QObject* parent) : QObject(parent) {}

void SharePanelController::Show(const QString& path, const QString& subjectText,
                                const QString& shareText) {
    filePath = path;
    subject = subjectText;
    text = shareText;
    // Only what the app's loader decodes counts as a picture (PNG and JPEG by signature).
    QFile file(path);
    isPicture = file.open(QIODevice::ReadOnly) && PictureHeader::Read(file).IsPicture();
    emit requestChanged();
    SetStatus(QString());
    SetVisible(true);
}

QString SharePanelController::Title() const {
    return TextProvider::GetText(isPicture ? QStringLiteral("SharePanelTitlePicture")
                                           : QStringLiteral("SharePanelTitleFile"));
}

QUrl SharePanelController::FileUrl() const {
    return filePath.isEmpty() ? QUrl() : QUrl::fromLocalFile(filePath);
}

QUrl SharePanelController::SaveFolder() const {
    for (QStandardPaths::StandardLocation location :
         {QStandardPaths::PicturesLocation, QStandardPaths::DocumentsLocation,
          QStandardPaths::HomeLocation}) {
        const QString folder = QStandardPaths::writableLocation(location);
        if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
            return QUrl::fromLocalFile(folder);
        }
    }
    return {};
}

bool SharePanelController::ChooseCopyDestination(QObject* saveDialog) {
    const QUrl folder = SaveFolder();
    if (saveDialog) {
        saveDialog->setProperty("currentFolder", folder);
        saveDialog->setProperty(
            "selectedFile", QUrl::fromLocalFile(QDir(folder.toLocalFile()).filePath(
                                QFileInfo(subject.isEmpty() ? filePath : subject).fileName())));
    }
    if (!FilePicker::OpenDialog(saveDialog)) {
        SetStatus(TextProvider::GetText(QStringLiteral("SharePanelSaveDialogUnavailable")));
        return false;
    }
    SetStatus(QString());
    return true;
}

bool SharePanelController::SaveCopy(const QUrl& destination) {
    const QString target = destination.isLocalFile() ? destination.toLocalFile() : QString();
    bool ok = false;
    const QByteArray bytes = Files::ReadBytes(filePath, &ok);
    if (target.isEmpty() || !ok) {
        qCWarning(lcFiles) << "cannot save a copy of" << filePath << "as" << destination;
        SetStatus(TextProvider::GetText(QStringLiteral("SharePanelSaveFailed")));
        return false;
    }
    if (QFileInfo(target) != QFileInfo(filePath) && !Files::WriteBytes(target, bytes)) {
        SetStatus(TextProvider::GetText(QStringLiteral("SharePanelSaveFailed")));
        return false;
    }
    SetStatus(TextProvider::GetText(QStringLiteral("SharePanelSavedAs"))
                  .replace(QLatin1String("{0}"), QFileInfo(target).fileName()));
    return true;
}

bool SharePanelController::Copy() {
    if (filePath.isEmpty() || !Files::Exists(filePath)) {
        SetStatus(TextProvider::GetText(QStringLiteral("SharePanelFileGone")));
        return false;
    }
    auto* data = new QMimeData();
    if (isPicture) {
        const Texture picture = Texture::LoadImageFile(filePath);
        if (picture.IsNull()) {
            delete data;
            SetStatus(TextProvider::GetText(QStringLiteral("SharePanelCopyPictureFailed")));
            return false;
        }
        data->setImageData(picture.Image());
    } else {
        data->setUrls({FileUrl()});
    }
    QGuiApplication::clipboard()->setMimeData(data);  // takes ownership
    SetStatus(TextProvider::GetText(QStringLiteral("SharePanelCopied")));
    return true;
}

bool SharePanelController::OpenFolder() {
    const QString folder = QFileInfo(filePath).absolutePath();
    if (filePath.isEmpty() || !QFileInfo(folder).isDir()) {
        return false;
    }
    if (DeviceServices::Instance()->OpenUrl(QUrl::fromLocalFile(folder))) {
        return true;
    }
    // No file manager to open it with: the user can still go there by its path.
    if (PelmoraToast* toast = PelmoraToast::Instance()) {
        toast->ShowToast(QDir::toNativeSeparators(folder), false);
    }
    return false;
}

void SharePanelController::Close() {
    SetVisible(false);
}

void SharePanelController::SetVisible(bool value) {
    if (visible != value) {
        visible = value;
        emit visibleChanged();
    }
}

void SharePanelController::SetStatus(const QString& value) {
    if (status != value) {
        status = value;
        emit statusChanged();
    }
}
