#pragma once

#include <QString>

#include <memory>

#include "platform/PreferenceStore.h"
#include "text/PelmoraLanguage.h"

class QQmlApplicationEngine;

// A window of its own for a launch that cannot run, shown instead of the app's screens.
class NoticeWindow {
public:
    NoticeWindow() = delete;

    // The data folder is held by a running app that does not take files: says so, in
    // `language`, with the folder's path. The engine owns the window; none when the window
    // could not be made.
    static std::unique_ptr<QQmlApplicationEngine> ShowFolderInUse(const QString& folder,
                                                                  PelmoraLanguage language);
    // The app's data cannot be opened at all: why (a folder in the way, a read-only medium,
    // a full disk ...), with the data folder's path, so that the user can put it right.
    static std::unique_ptr<QQmlApplicationEngine> ShowStoreFailure(PreferenceStore::Failure failure,
                                                                   const QString& folder,
                                                                   PelmoraLanguage language);

private:
    static std::unique_ptr<QQmlApplicationEngine> Show(const QString& heading,
                                                       const QString& message,
                                                       const QString& folder,
                                                       PelmoraLanguage language);
};
