#pragma once

#include <QtQml/qqmlregistration.h>

#include <QList>
#include <QObject>
#include <QQmlListProperty>
#include <QString>
#include <functional>

#include "text/LanguageToggleController.h"
#include "text/PelmoraLanguage.h"

class ToggleGroup;

// The language picker of the settings screen: one row per language the app offers, in the
// app's order, each under its own name, with at most one row on (none when the app runs in
// a language it does not offer).
class LanguageGroupController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings screen")
    Q_PROPERTY(QQmlListProperty<LanguageToggleController> rows READ Rows NOTIFY rowsChanged)
public:
    explicit LanguageGroupController(QObject* parent = nullptr);

    // Makes the rows; `onChangeLanguage` runs after a row has changed the language.
    void FillLanguageList(std::function<void()> onChangeLanguage);
    // Before the screen leaves: the rows switching off as it goes change nothing.
    void OnBeforeLoadScene();
    // The row's label: the language's name in itself.
    virtual QString GetLanguageLabel(PelmoraLanguage language) const;

    const QList<LanguageToggleController*>& ToggleControllers() const { return toggleControllers; }
    ToggleGroup* Group() const { return toggleGroup; }
    QQmlListProperty<LanguageToggleController> Rows();

signals:
    void rowsChanged();

private:
    ToggleGroup* toggleGroup;
    QList<LanguageToggleController*> toggleControllers;
};
