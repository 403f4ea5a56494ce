#include "text/Texts.h"

#include "core/PelmoraApp.h"
#include "text/TextProvider.h"

Texts::Texts(QObject* parent) : QObject(parent) {
    language.Follow(this, &Texts::OnLanguageChanged);
}

QString Texts::get(const QString& idText, int) {
    // The app controller may come after the views' engine (tests build their own).
    language.Follow(this, &Texts::OnLanguageChanged);
    return TextProvider::GetText(idText);
}


void Texts::OnLanguageChanged() {
    ++revision;
    emit revisionChanged();
}
