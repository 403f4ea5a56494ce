#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <functional>

#include "text/PelmoraLanguage.h"

class Toggle;
class ToggleGroup;

// One row of the language picker: a toggle in the picker's group and the language's name as
// a tappable label. Switching it on makes its language the app's, at once.
class LanguageToggleController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the language picker")
    Q_PROPERTY(QString languageLabel READ LanguageLabel NOTIFY labelChanged)
    Q_PROPERTY(QString languageCode READ LanguageCode NOTIFY labelChanged)
    Q_PROPERTY(bool isOn READ IsOn NOTIFY isOnChanged)
public:
    using Callback = std::function<void()>;

    explicit LanguageToggleController(QObject* parent = nullptr);

    // Puts the row under `transformParent`, joins the group, switches it on exactly when its
    // language is the app's, and from then on reacts to its toggle.
    void Initialize(QObject* transformParent, ToggleGroup* toggleGroup, PelmoraLanguage language,
                    const QString& languageLabel, Callback onChangeLanguage);

    // A tap on the label (or anywhere on the row): switches the row on.
    Q_INVOKABLE void OnClickLabel();
    // The toggle changed. Switched on while enabled: the app takes the row's language (stored
    // at once), the screen's texts are looked up again, and the callback runs.
    void OnValueChanged(bool newValue);
    // The row's changes do nothing from now on.
    void DisableCallback() { isEnabled = false; }

    PelmoraLanguage Language() const { return language; }
    QString LanguageLabel() const { return textLabel; }
    QString LanguageCode() const;
    bool IsOn() const;
    bool IsEnabled() const { return isEnabled; }
    Toggle* RowToggle() const { return toggle; }

signals:
    void labelChanged();
    void isOnChanged();

private:
    Toggle* toggle;
    QString textLabel;
    PelmoraLanguage language = PelmoraLanguage::English;
    Callback onChangeLanguageCallback;
    bool isEnabled = false;
};
