/*
 * Takes a request for a file, shows the attached dialog if there is one, and hands the choice to a
 * callback as text. Start stores the receiver and filters, raises the pending flag and opens the
 * dialog; Chosen builds the text and Deliver passes it on. With no dialog attached, Start only
 * announces the request through pendingChanged and returns true.
 */
#include "platform/FilePicker.h"

#include <QFileInfo>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QUrl>

#include "platform/Log.h"
#include "platform/Texture.h"

namespace {
FilePicker* pickerInstance = nullptr;

// What Qt Quick Dialogs loads for its file dialog where the platform has no native one.
const char* const QUICK_FILE_DIALOG = "qrc:/qt-project.org/imports/QtQuick/Dialogs/quickimpl/qml/FileDialog.qml";

// Whether Qt's own file dialog loads with the modules installed; asked once per engine, as
// modules do not come and go while the app runs.
bool QuickFileDialogLoads(QQmlEngine& engine) {
    // The pointer clears itself when the engine dies, so a new engine at the same address is
    // checked again.
    static QPointer<QQmlEngine> checkedEngine;
    static bool loads = false;
    if (checkedEngine == &engine) {
        return loads;
    }
    QQmlComponent component(&engine, QUrl(QString::fromLatin1(QUICK_FILE_DIALOG)),
                            QQmlComponent::PreferSynchronous);
    loads = component.isReady();
    if (!loads) {
        qCWarning(lcFiles).noquote() << "the file dialog cannot be shown:"
                                     << component.errorString().trimmed();
    }
    checkedEngine = &engine;
    return loads;
}

QStringList FiltersFor(const QString& mimeType, const FilePicker::FilterNames& names) {
    const QString all = names.allFiles + QStringLiteral(" (*)");
    if (mimeType == QLatin1String("image/*")) {
        return {names.pictures + QStringLiteral(" (*.png *.jpg *.jpeg *.PNG *.JPG *.JPEG)"), all};
    }
    if (mimeType == QLatin1String("audio/*")) {
        return {names.sounds + QStringLiteral(" (*.mp3 *.wav *.ogg *.MP3 *.WAV *.OGG)"), all};
    }
    // Any other MIME type gets the cage file filter.
    return {names.cageFiles + QStringLiteral(" (*.vqx)"), all};
}
}  // namespace

FilePicker::FilePicker(QObject* parent) : QObject(parent) {
    // The first picker becomes the shared instance; later ones leave it alone.
    if (!pickerInstance) {
        pickerInstance = this;
    }
}

FilePicker::~FilePicker() {
    if (pickerInstance == this) {
        pickerInstance = nullptr;
    }
}

FilePicker* FilePicker::Instance() { return pickerInstance; }

bool FilePicker::Start(const QString& mimeType, Receiver onPicked) {
    receiver = std::move(onPicked);
    nameFilters = FiltersFor(mimeType, filterNames ? filterNames() : FilterNames());
    pending = true;
    emit pendingChanged();
    // On failure the receiver is dropped without being called, so the caller learns of it only
    // from the return value.
    if (windowed && !OpenDialog(dialog)) {
        receiver = nullptr;
        pending = false;
        emit pendingChanged();
        return false;
    }
    return true;
}

void FilePicker::AttachDialog(QObject* fileDialog) {
    windowed = true;
    dialog = fileDialog;
}

bool FilePicker::OpenDialog(QObject* fileDialog) {
    QQmlEngine* engine = fileDialog ? qmlEngine(fileDialog) : nullptr;
    if (!engine || !QuickFileDialogLoads(*engine)) {
        return false;
    }
    if (!fileDialog->property("visible").toBool()) {
        QMetaObject::invokeMethod(fileDialog, "open");
    }
    // Read again, because the property shows whether the dialog really opened.
    return fileDialog->property("visible").toBool();
}

bool FilePicker::DeleteCacheFile(QString* error) {
    Q_UNUSED(error);
    return true;
}

int FilePicker::GetExifOrientation(const QString& filePath) {
    return Texture::ReadExifOrientation(filePath);
}

void FilePicker::Chosen(const QUrl& file) {
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    const QFileInfo info(path);
    const QString data =
        path.isEmpty() || !info.isReadable() ? QString() : info.suffix() + QLatin1Char('*') + path;
    Deliver(data);
}

void FilePicker::Cancelled() {
    // Closing the dialog picks nothing; the receiver waits for the next pick.
    pending = false;
    emit pendingChanged();
}

void FilePicker::Deliver(const QString& pickerData) {
    // Lowered before the call, so that a receiver which starts another pick keeps its new pending
    // flag.
    pending = false;
    emit pendingChanged();
    if (receiver) {
        // Called through a copy, since a Start made inside the callback replaces the stored
        // receiver while it runs.
        Receiver call = receiver;
        call(pickerData);
    }
}
