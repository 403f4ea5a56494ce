#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

// The desktop's share panel: shows one shared file with its subject and text, and offers to
// save a copy of it elsewhere, to copy it (the picture itself for a picture, the file for any
// other file) and to open the folder that holds it. SharePanelView shows it.
class SharePanelController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ Title NOTIFY requestChanged)
    Q_PROPERTY(QString subject READ Subject NOTIFY requestChanged)
    Q_PROPERTY(QString text READ Text NOTIFY requestChanged)
    Q_PROPERTY(QString filePath READ FilePath NOTIFY requestChanged)
    Q_PROPERTY(QUrl fileUrl READ FileUrl NOTIFY requestChanged)
    Q_PROPERTY(bool isPicture READ IsPicture NOTIFY requestChanged)
    Q_PROPERTY(QUrl saveFolder READ SaveFolder CONSTANT)
    Q_PROPERTY(bool visible READ IsVisible NOTIFY visibleChanged)
    Q_PROPERTY(QString status READ Status NOTIFY statusChanged)
public:
    explicit SharePanelController(QObject* parent = nullptr);

    // Shows the panel for a file; a new request replaces the one shown.
    void Show(const QString& filePath, const QString& subject, const QString& text);

    QString Title() const;
    QString Subject() const { return subject; }
    QString Text() const { return text; }
    QString FilePath() const { return filePath; }
    QUrl FileUrl() const;
    bool IsPicture() const { return isPicture; }
    // Where the save dialog starts: the user's pictures folder, else their documents.
    QUrl SaveFolder() const;
    bool IsVisible() const { return visible; }
    // The outcome of the last action, for the panel to show.
    QString Status() const { return status; }

    // Opens the panel's save dialog (a QtQuick.Dialogs FileDialog) on the save folder with
    // the shared file's name; false, with the reason in the status, when it cannot be shown.
    Q_INVOKABLE bool ChooseCopyDestination(QObject* saveDialog);
    // Writes a copy of the file to the destination chosen in the save dialog, replacing a
    // file that is there (the dialog has asked already).
    Q_INVOKABLE bool SaveCopy(const QUrl& destination);
    // Puts the picture, or the file's address, on the clipboard.
    Q_INVOKABLE bool Copy();
    // Opens the file's folder with the desktop's file manager; without one, a toast shows
    // the folder's path.
    Q_INVOKABLE bool OpenFolder();
    Q_INVOKABLE void Close();

signals:
    void requestChanged();
    void visibleChanged();
    void statusChanged();

private:
    void SetVisible(bool value);
    void SetStatus(const QString& value);

    QString filePath;
    QString subject;
    QString text;
    bool isPicture = false;
    bool visible = false;
    QString status;
};
