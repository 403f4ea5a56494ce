/*
 * Holds the current share request and carries out the panel's actions on it. Show replaces the
 * request and makes the panel visible; saving, copying and opening the folder then work from the
 * stored paths, so they see the files as they are at that moment. Saving takes two steps:
 * ChooseCopyDestination opens the dialog, and SaveCopy receives the address chosen. Save and copy
 * report their outcome through the status text, and the setters signal only real changes.
 */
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

void SharePanelController::Show(const QStringList& paths, const QString& subjectText,
                                const QString& shareText) {
    filePaths = paths;
    subject = subjectText;
    text = shareText;
    // Only what the app's loader decodes counts as a picture (PNG and JPEG by signature).
    QFile file(FilePath());
    // The count is tested first, so several files are never treated as a picture, even if all of
    // them are. A file that cannot be opened is shown as an ordinary file.
    isPicture = filePaths.size() == 1 && file.open(QIODevice::ReadOnly) &&
                PictureHeader::Read(file).IsPicture();
    // Sent before the panel becomes visible, so that it appears with the new request. It is also
    // the only signal for this when the panel is already open, as SetVisible then stays silent.
    emit requestChanged();
    SetStatus(QString());
    SetVisible(true);
}

QString SharePanelController::TitleId() const {
    if (filePaths.size() > 1) {
        return TITLE_FILES;
    }
    return isPicture ? TITLE_PICTURE : TITLE_FILE;
}

QString SharePanelController::Title() const {
    return TextProvider::GetText(TitleId());
}

QStringList SharePanelController::FileNames() const {
    QStringList names;
    for (const QString& path : filePaths) {
        names.append(QFileInfo(path).fileName());
    }
    return names;
}

QUrl SharePanelController::FileUrl() const {
    return filePaths.isEmpty() ? QUrl() : QUrl::fromLocalFile(FilePath());
}

QUrl SharePanelController::SaveFolder() const {
    for (QStandardPaths::StandardLocation location :
         {QStandardPaths::PicturesLocation, QStandardPaths::DocumentsLocation,
          QStandardPaths::HomeLocation}) {
        const QString folder = QStandardPaths::writableLocation(location);
        // The system may name a folder that does not exist, so each candidate is checked; if none
        // exists, the result is an empty address.
        if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
            return QUrl::fromLocalFile(folder);
        }
    }
    return {};
}

bool SharePanelController::ChooseCopyDestination(QObject* saveDialog) {
    const QUrl folder = SaveFolder();
    if (saveDialog) {
        // Set before the dialog opens, so that it starts with them. The suggested name comes from
        // the subject if there is one, else from the first file; fileName keeps only the part
        // after the last slash, so "a/b.png" suggests "b.png".
        saveDialog->setProperty("currentFolder", folder);
        saveDialog->setProperty(
            "selectedFile", QUrl::fromLocalFile(QDir(folder.toLocalFile()).filePath(
                                QFileInfo(subject.isEmpty() ? FilePath() : subject).fileName())));
    }
    if (!FilePicker::OpenDialog(saveDialog)) {
        SetStatus(TextProvider::GetText(QStringLiteral("SharePanelSaveDialogUnavailable")));
        return false;
    }
    SetStatus(QString());
    return true;
}

bool SharePanelController::SaveCopy(const QUrl& destination) {
    // An address that is not a local file gives an empty target, which fails below before anything
    // is read.
    const QString target = destination.isLocalFile() ? destination.toLocalFile() : QString();
    // Every file is read before any is written, so that a file gone missing saves nothing.
    QList<QByteArray> contents;
    bool ok = !target.isEmpty() && !filePaths.isEmpty();
    for (const QString& path : filePaths) {
        // After the first failure nothing more is read. If ok is still true after the loop,
        // contents has one entry for each path, which the indexing by i below relies on. Having
        // all bytes in memory also keeps them intact if the target is itself one of the shared
        // files.
        if (ok) {
            contents.append(Files::ReadBytes(path, &ok));
        }
    }
    if (!ok) {
        qCWarning(lcFiles) << "cannot save a copy of" << filePaths << "as" << destination;
        SetStatus(TextProvider::GetText(QStringLiteral("SharePanelSaveFailed")));
        return false;
    }
    const QFileInfo chosen(target);
    QStringList saved;
    for (qsizetype i = 0; i < filePaths.size(); ++i) {
        // Only the first file takes the chosen path. With "May.csv" chosen for "Raffle.csv" and
        // "Raffle.json", the second goes to "May.json".
        const QString path =
            i == 0 ? target : CompanionPath(chosen, QFileInfo(filePaths[i]).suffix(), contents[i], saved);
        // Saving onto a shared file itself leaves it as it is.
        if (QFileInfo(path) != QFileInfo(filePaths[i]) && !Files::WriteBytes(path, contents[i])) {
            qCWarning(lcFiles) << "cannot save a copy of" << filePaths[i] << "as" << path;
            SetStatus(TextProvider::GetText(QStringLiteral("SharePanelSaveFailed")));
            // Copies written earlier in this loop stay on disk.
            return false;
        }
        // Recorded even when nothing had to be written, so that a later file cannot take the same
        // name and the status lists it.
        saved.append(path);
    }
    QStringList names;
    for (const QString& path : saved) {
        names.append(QFileInfo(path).fileName());
    }
    SetStatus(TextProvider::GetText(QStringLiteral("SharePanelSavedAs"))
                  .replace(QLatin1String("{0}"), names.join(QStringLiteral(", "))));
    return true;
}

QString SharePanelController::CompanionPath(const QFileInfo& chosen, const QString& suffix,
                                            const QByteArray& bytes, const QStringList& taken) {
    const QDir folder = chosen.absoluteDir();
    // Drops only the last extension: "May.v2.csv" gives "May.v2", and with the suffix "json" the
    // names tried are "May.v2.json", "May.v2 (2).json" and so on.
    const QString base = chosen.completeBaseName();
    const QString ending = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
    for (int n = 1;; ++n) {
        const QString name =
            n == 1 ? base + ending : QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(ending);
        const QString path = folder.filePath(name);
        // Tested before the contents, so two shared files with equal bytes still get a name each.
        // A second csv file saved beside "May.csv" becomes "May (2).csv".
        if (taken.contains(path)) {
            continue;
        }
        // A copy saved before under this name is this copy.
        if (!QFileInfo::exists(path) ||
            (Files::Size(path) == bytes.size() && Files::ReadBytes(path) == bytes)) {
            return path;
        }
    }
}

bool SharePanelController::Copy() {
    bool allThere = !filePaths.isEmpty();
    for (const QString& path : filePaths) {
        // One missing file refuses the whole copy, so the clipboard never gets part of a request.
        allThere = allThere && Files::Exists(path);
    }
    if (!allThere) {
        SetStatus(TextProvider::GetText(QStringLiteral("SharePanelFileGone")));
        return false;
    }
    auto* data = new QMimeData();
    // A picture goes on the clipboard as image data, to be pasted into a document; other files go
    // as addresses.
    if (isPicture) {
        const Texture picture = Texture::LoadImageFile(FilePath());
        if (picture.IsNull()) {
            // The clipboard has not taken the data yet, so it must be freed here. The clipboard
            // keeps what it held.
            delete data;
            SetStatus(TextProvider::GetText(QStringLiteral("SharePanelCopyPictureFailed")));
            return false;
        }
        data->setImageData(picture.Image());
    } else {
        QList<QUrl> urls;
        for (const QString& path : filePaths) {
            urls.append(QUrl::fromLocalFile(path));
        }
        data->setUrls(urls);
    }
    QGuiApplication::clipboard()->setMimeData(data);  // takes ownership
    SetStatus(TextProvider::GetText(QStringLiteral("SharePanelCopied")));
    return true;
}

bool SharePanelController::OpenFolder() {
    const QString folder = QFileInfo(FilePath()).absolutePath();
    if (filePaths.isEmpty() || !QFileInfo(folder).isDir()) {
        return false;
    }
    if (DeviceServices::Instance()->OpenUrl(QUrl::fromLocalFile(folder))) {
        return true;
    }
    // No file manager to open it with: the user can still go there by its path.
    if (PelmoraToast* toast = PelmoraToast::Instance()) {
        // False asks for the long duration, as a path takes time to read. The method still answers
        // false, since no folder was opened.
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
