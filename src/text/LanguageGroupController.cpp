/*
 * Builds the settings screen's language rows and exposes them to QML as a list. FillLanguageList
 * has to run before there is anything to show, and OnBeforeLoadScene silences the rows before the
 * screen goes.
 */
#include "text/LanguageGroupController.h"

#include "core/PelmoraApp.h"
#include "editing/ToggleGroup.h"
#include "text/TextProvider.h"

LanguageGroupController::LanguageGroupController(QObject* parent)
    : QObject(parent), toggleGroup(new ToggleGroup(this)) {
    // A tap on the row that is on keeps it on.
    toggleGroup->SetAllowSwitchOff(false);
}

void LanguageGroupController::FillLanguageList(std::function<void()> onChangeLanguage) {
    for (const PelmoraApp::LanguagePair& pair : PelmoraApp::GetAvailableLanguages()) {
        // Created without a parent; Initialize makes this controller the parent, which then
        // deletes the row with itself.
        auto* row = new LanguageToggleController();
        row->Initialize(this, toggleGroup, pair.second, GetLanguageLabel(pair.second),
                        onChangeLanguage);
        // Rows are added to those already there, so a second fill would list each language twice.
        toggleControllers.append(row);
    }
    emit rowsChanged();
}

void LanguageGroupController::OnBeforeLoadScene() {
    for (LanguageToggleController* row : toggleControllers) {
        row->DisableCallback();
    }
}

QString LanguageGroupController::GetLanguageLabel(PelmoraLanguage language) const {
    return TextProvider::GetLanguageName(language);
}

// Only count and at are supplied, so QML can read the rows but not add or remove any.
QQmlListProperty<LanguageToggleController> LanguageGroupController::Rows() {
    return QQmlListProperty<LanguageToggleController>(
        this, &toggleControllers,
        [](QQmlListProperty<LanguageToggleController>* list) -> qsizetype {
            return static_cast<QList<LanguageToggleController*>*>(list->data)->size();
        },
        [](QQmlListProperty<LanguageToggleController>* list, qsizetype i) {
            return static_cast<QList<LanguageToggleController*>*>(list->data)->at(i);
        });
}
