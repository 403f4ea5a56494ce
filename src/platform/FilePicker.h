#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

// The platform's own file picker. It reports a pick later, on the main thread, as one text:
// the chosen file's extension, "*", then the path of a readable copy ("" when no usable
// file came back). The desktop picker shows the file dialog of the app's window; without a
// window (headless runs) a pick waits for Chosen or Cancelled.
class FilePicker : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool pending READ IsPending NOTIFY pendingChanged)
    Q_PROPERTY(QStringList nameFilters READ NameFilters NOTIFY pendingChanged)
public:
    using Receiver = std::function<void(const QString& pickerData)>;
    // The names the dialog gives its filters; the patterns are the picker's.
    struct FilterNames {
        QString pictures = QStringLiteral("Pictures");
        QString sounds = QStringLiteral("Sounds");
        QString cageFiles = QStringLiteral("Cage files");
        QString allFiles = QStringLiteral("All files");
    };

    explicit FilePicker(QObject* parent = nullptr);
    ~FilePicker() override;

    static FilePicker* Instance();

    // Opens the picker for "*/*", "image/*" or "audio/*". False when it cannot be opened:
    // the window's dialog is gone or cannot be shown.
    virtual bool Start(const QString& mimeType, Receiver receiver);
    // Deletes the copy made for the last pick; the desktop hands out the file itself.
    virtual bool DeleteCacheFile(QString* error = nullptr);
    // The EXIF orientation (1..8) recorded in the photo; 1 when there is none.
    virtual int GetExifOrientation(const QString& filePath);

    // Where the filter names come from (the app's texts, in its language); asked at each
    // Start. Without it the names are English.
    void SetFilterNames(std::function<FilterNames()> names) { filterNames = std::move(names); }

    bool IsPending() const { return pending; }
    QStringList NameFilters() const { return nameFilters; }

    // The window's file dialog (a QtQuick.Dialogs FileDialog), which picks open from now on.
    Q_INVOKABLE void AttachDialog(QObject* dialog);
    // From the window's file dialog.
    Q_INVOKABLE void Chosen(const QUrl& file);
    Q_INVOKABLE void Cancelled();

    // Opens a QtQuick.Dialogs FileDialog when it can be shown; false, with nothing shown, when
    // it cannot. Qt's own dialog is QML that needs modules of its own: when one is missing,
    // Qt's open() crashes instead of failing, so the dialog's QML is loaded here first.
    static bool OpenDialog(QObject* dialog);

signals:
    void pendingChanged();

protected:
    void Deliver(const QString& pickerData);

private:
    bool pending = false;
    QStringList nameFilters;
    Receiver receiver;
    std::function<FilterNames()> filterNames;
    bool windowed = false;
    QPointer<QObject> dialog;
};
