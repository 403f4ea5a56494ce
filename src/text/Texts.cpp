#include "text/Texts.h"

#include "core/PelmoraApp.h"
#include "text/TextProvider.h"

Texts::Texts(QObject* parent) : QObject(parent) {
    FollowAppLanguage();
}

QString Texts::get(const QString& idText, int) {
    // The app controller may come after the views' engine (tests build their own).
    FollowAppLanguage();
    return TextProvider::GetText(idText);
}

void Texts::FollowAppLanguage() {
    PelmoraApp* app = PelmoraApp::Instance();
    if (app == followedApp) {
        return;
    }
    disconnect(languageConnection);
    followedApp = app;
    if (app) {
        languageConnection =
            connect(app, &PelmoraApp::languageChanged, this, &Texts::OnLanguageChanged);
    }
}

void Texts::OnLanguageChanged() {
    ++revision;
    emit revisionChanged();
}
