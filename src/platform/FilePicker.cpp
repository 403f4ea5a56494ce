#include "platform/FilePicker.h"

#include <QFileInfo>
#include <QImageIOHandler>
#include <QImageReader>
#include <QUrl>

#include "platform/Log.h"

namespace {
FilePicker* pickerInstance = nullptr;

QStringList FiltersFor(const QString& mimeType) {
    if (mimeType == QLatin1String("image/*")) {
        return {QStringLiteral("Pictures (*.png *.jpg *.jpeg *.PNG *.JPG *.JPEG)"),
                QStringLiteral("All files (*)")};
    }
    if (mimeType == QLatin1String("audio/*")) {
        return {QStringLiteral("Sounds (*.mp3 *.wav *.ogg *.MP3 *.WAV *.OGG)"),
                QStringLiteral("All files (*)")};
    }
    return {QStringLiteral("Cage files (*.vqx)"), QStringLiteral("All files (*)")};
}
}  // namespace

FilePicker::FilePicker(QObject* parent) : QObject(parent) {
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
    nameFilters = FiltersFor(mimeType);
    pending = true;
    emit pendingChanged();
    return true;
}

bool FilePicker::DeleteCacheFile(QString* error) {
    Q_UNUSED(error);
    return true;
}

int FilePicker::GetExifOrientation(const QString& filePath) {
    if (filePath.isEmpty() || !QFileInfo::exists(filePath)) {
        return 1;
    }
    QImageReader reader(filePath);
    // The reader reports the recorded orientation as the transformation that makes the
    // picture upright; these are the eight EXIF orientations.
    switch (reader.transformation()) {
        case QImageIOHandler::TransformationNone: return 1;
        case QImageIOHandler::TransformationMirror: return 2;
        case QImageIOHandler::TransformationRotate180: return 3;
        case QImageIOHandler::TransformationFlip: return 4;
        case QImageIOHandler::TransformationFlipAndRotate90: return 5;
        case QImageIOHandler::TransformationRotate90: return 6;
        case QImageIOHandler::TransformationMirrorAndRotate90: return 7;
        case QImageIOHandler::TransformationRotate270: return 8;
    }
    return 1;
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
    pending = false;
    emit pendingChanged();
    if (receiver) {
        Receiver call = receiver;
        call(pickerData);
    }
}
