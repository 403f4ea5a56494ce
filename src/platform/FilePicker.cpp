#include "platform/FilePicker.h"

#include <QFileInfo>
#include <QUrl>

#include "platform/Log.h"
#include "platform/Texture.h"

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
    pending = false;
    emit pendingChanged();
    if (receiver) {
        Receiver call = receiver;
        call(pickerData);
    }
}
