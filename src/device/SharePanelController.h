#pragma once

#include <QFileInfo>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

// The desktop's share panel: shows the shared files (one, or a few that belong together) with
// the subject and text, and offers to save copies of them elsewhere, to copy them (the picture
// itself for a picture, the files for any others) and to open the folder that holds them.
// SharePanelView shows it.
class SharePanelController : public QObject {
    Q_OBJECT
    // The title's text id: the view looks it up, so that it follows the app's language.
    Q_PROPERTY(QString titleId READ TitleId NOTIFY requestChanged)
    Q_PROPERTY(QString subject READ Subject NOTIFY requestChanged)
    Q_PROPERTY(QString text READ Text NOTIFY requestChanged)
    Q_PROPERTY(QString filePath READ FilePath NOTIFY requestChanged)
    Q_PROPERTY(QUrl fileUrl READ FileUrl NOTIFY requestChanged)
    // Every shared file's name, in the order shared.
    Q_PROPERTY(QStringList fileNames READ FileNames NOTIFY requestChanged)
    Q_PROPERTY(bool isPicture READ IsPicture NOTIFY requestChanged)
    Q_PROPERTY(QUrl saveFolder READ SaveFolder CONSTANT)
    Q_PROPERTY(bool visible READ IsVisible NOTIFY visibleChanged)
    Q_PROPERTY(QString status READ Status NOTIFY statusChanged)
public:
    explicit SharePanelController(QObject* parent = nullptr);

    static inline const QString TITLE_PICTURE = QStringLiteral("SharePanelTitlePicture");
    static inline const QString TITLE_FILE = QStringLiteral("SharePanelTitleFile");
    static inline const QString TITLE_FILES = QStringLiteral("SharePanelTitleFiles");

    // Shows the panel for the files (the first is the main one); a new request replaces the
    // one shown.
    void Show(const QStringList& filePaths, const QString& subject, const QString& text);

    QString TitleId() const;
    QString Title() const;
    QString Subject() const { return subject; }
    QString Text() const { return text; }
    // The first shared file.
    QString FilePath() const { return filePaths.value(0); }
    const QStringList& FilePaths() const { return filePaths; }
    QStringList FileNames() const;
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
    // Writes a copy of the first file to the destination chosen in the save dialog, replacing
    // a file that is there (the dialog has asked already). The other files go beside it under
    // the chosen name with their own extensions ("Raffle.csv" brings "Raffle.json"); one of
    // them never replaces another file, it takes the next free "Raffle (2).json" instead.
    Q_INVOKABLE bool SaveCopy(const QUrl& destination);
    // Puts the picture, or the files' addresses, on the clipboard.
    Q_INVOKABLE bool Copy();
    // Opens the first file's folder with the desktop's file manager; without one, a toast
    // shows the folder's path.
    Q_INVOKABLE bool OpenFolder();
    Q_INVOKABLE void Close();

signals:
    void requestChanged();
    void visibleChanged();
    void statusChanged();

private:
    // Where a further file goes beside the chosen one: the chosen name with the file's own
    // extension, or the next numbered name that is free or holds these very bytes.
    static QString CompanionPath(const QFileInfo& chosen, const QString& suffix,
                                 const QByteArray& bytes, const QStringList& taken);
    void SetVisible(bool value);
    void SetStatus(const QString& value);

    QStringList filePaths;
    QString subject;
    QString text;
    bool isPicture = false;
    bool visible = false;
    QString status;
};
