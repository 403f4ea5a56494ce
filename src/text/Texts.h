#pragma once

#include <QtQml/qqmlregistration.h>

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include "text/AppLanguageFollower.h"

// The texts of the current language for QML views, looked up by TextProvider. A view binds
//     text: Texts.get("StartTitle", Texts.revision)
// Passing `revision` makes the binding depend on it, and it goes up whenever the app's
// language changes, so every text of a shown screen follows a language change at once.
class Texts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int revision READ Revision NOTIFY revisionChanged)
public:
    explicit Texts(QObject* parent = nullptr);

    // The id's text in the current language; `revision` only carries the binding's dependency.
    Q_INVOKABLE QString get(const QString& idText, int revision = 0);

    int Revision() const { return revision; }

signals:
    void revisionChanged();

private:
    void OnLanguageChanged();

    int revision = 0;
    AppLanguageFollower language;
};
