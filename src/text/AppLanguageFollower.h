#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include "core/PelmoraApp.h"

// Keeps a receiver connected to the language changes of the app controller of the moment,
// which may be made after the receiver (views and tests build their own) or replaced.
class AppLanguageFollower {
public:
    ~AppLanguageFollower() { QObject::disconnect(connection); }

    // Call before each use; connects `onChange` of `receiver` when the controller changed.
    template <typename Receiver, typename Slot>
    void Follow(Receiver* receiver, Slot onChange) {
        PelmoraApp* app = PelmoraApp::Instance();
        if (app == followed) {
            return;
        }
        QObject::disconnect(connection);
        followed = app;
        if (app) {
            connection = QObject::connect(app, &PelmoraApp::languageChanged, receiver, onChange);
        }
    }

private:
    QPointer<PelmoraApp> followed;
    QMetaObject::Connection connection;
};
