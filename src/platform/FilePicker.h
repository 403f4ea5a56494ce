#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

// The platform's own file picker. It reports a pick later, on the main thread, as one text:
// the chosen file's extension, "*", then the path of a readable copy ("" when no usable
// file came back). The desktop picker shows a file dialog in the app's window.
class FilePicker : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool pending READ IsPending NOTIFY pendingChanged)
    Q_PROPERTY(QStringList nameFilters READ NameFilters NOTIFY pendingChanged)
public:
    using Receiver = std::function<void(const QString& pickerData)>;

    explicit FilePicker(QObject* parent = nullptr);
    ~FilePicker() override;

    static FilePicker* Instance();

    // Opens the picker for "*/*", "image/*" or "audio/*". False when it cannot be opened.
    virtual bool Start(const QString& mimeType, Receiver receiver);
    // Deletes the copy made for the last pick; the desktop hands out the file itself.
    virtual bool DeleteCacheFile(QString* error = nullptr);
    // The EXIF orientation (1..8) recorded in the photo; 1 when there is none.
    virtual int GetExifOrientation(const QString& filePath);

    bool IsPending() const { return pending; }
    QStringList NameFilters() const { return nameFilters; }

    // From the window's file dialog.
    Q_INVOKABLE void Chosen(const QUrl& file);
    Q_INVOKABLE void Cancelled();

signals:
    void pendingChanged();

protected:
    void Deliver(const QString& pickerData);

private:
    bool pending = false;
    QStringList nameFilters;
    Receiver receiver;
};
