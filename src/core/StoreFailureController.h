#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "platform/PreferenceStore.h"
#include "text/PelmoraLanguage.h"

// The window shown instead of the app when its data cannot be opened at all: why, and where
// the data folder is, so that the user can make room, fix the permissions or move the thing
// in the way. Its only action closes the app.
class StoreFailureController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the app when its data cannot be opened")
    Q_PROPERTY(QString title READ Title CONSTANT)
    Q_PROPERTY(QString reason READ Reason CONSTANT)
    Q_PROPERTY(QString folder READ Folder CONSTANT)
    Q_PROPERTY(QString closeText READ CloseText CONSTANT)
public:
    StoreFailureController(PreferenceStore::Failure failure, const QString& dataFolder,
                           PelmoraLanguage language, QObject* parent = nullptr);

    // Shows the window (in the device's language: the app's own is in the store that could
    // not be opened) until the user closes it; answers the app's exit code.
    static int ShowWindow(PreferenceStore::Failure failure, const QString& dataFolder);

    QString Title() const { return title; }
    QString Reason() const { return reason; }
    QString Folder() const { return folder; }
    QString CloseText() const { return closeText; }

    Q_INVOKABLE void Close();

signals:
    void closed();

private:
    QString title;
    QString reason;
    QString folder;
    QString closeText;
};
