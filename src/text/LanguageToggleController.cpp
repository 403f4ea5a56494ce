/*
 * Ties one toggle to one language. A switch-on, by the toggle itself or by a tap on the label,
 * arrives in OnValueChanged, which sets the app's language, refreshes the scene's texts and then
 * calls back. Nothing of this happens before Initialize or after DisableCallback.
 */
#include "text/LanguageToggleController.h"

#include "core/InterfaceScene.h"
#include "core/PelmoraApp.h"
#include "editing/Toggle.h"
#include "editing/ToggleGroup.h"
#include "text/PelmoraLanguageTools.h"
#include "text/TextProvider.h"

namespace {

// The text components of the screen shown now.
QList<QObject*> CurrentSceneTexts() {
    QList<QObject*> texts;
    const PelmoraApp* app = PelmoraApp::Instance();
    if (InterfaceScene* scene = app ? app->CurrentInterfaceScene() : nullptr) {
        for (TextProvider* text : scene->findChildren<TextProvider*>()) {
            texts.append(text);
        }
    }
    return texts;
}

}  // namespace

LanguageToggleController::LanguageToggleController(QObject* parent)
    : QObject(parent), toggle(new Toggle(this)) {
    // QML hears of each change, even while the row is disabled; only the language change depends
    // on isEnabled.
    connect(toggle, &Toggle::valueChanged, this, [this](bool value) {
        emit isOnChanged();
        OnValueChanged(value);
    });
}

void LanguageToggleController::Initialize(QObject* transformParent, ToggleGroup* toggleGroup,
                                          PelmoraLanguage value, const QString& languageLabel,
                                          Callback onChangeLanguage) {
    setParent(transformParent);
    toggle->SetGroup(toggleGroup);
    language = value;
    const PelmoraApp* app = PelmoraApp::Instance();
    toggle->SetIsOn(app && app->Language() == language);
    textLabel = languageLabel;
    emit labelChanged();
    onChangeLanguageCallback = std::move(onChangeLanguage);
    // Set last, because SetIsOn above can already signal a change, which must not set the language
    // again while the list is being built.
    isEnabled = true;
}

QString LanguageToggleController::LanguageCode() const {
    return PelmoraLanguageTools::LanguageToString(language, QStringLiteral("en"));
}

bool LanguageToggleController::IsOn() const {
    return toggle->IsOn();
}

void LanguageToggleController::OnClickLabel() {
    toggle->SetIsOn(true);
}

void LanguageToggleController::OnValueChanged(bool newValue) {
    // A row that goes off is ignored; the row that comes on does the work, so one switch changes
    // the language once.
    if (!isEnabled || !newValue) {
        return;
    }
    if (PelmoraApp* app = PelmoraApp::Instance()) {
        app->SetLanguage(language);
    }
    // Has to follow SetLanguage, as the texts are looked up in the app's current language.
    PelmoraLanguageTools::ReloadSceneTexts(CurrentSceneTexts());
    if (onChangeLanguageCallback) {
        onChangeLanguageCallback();
    }
}
