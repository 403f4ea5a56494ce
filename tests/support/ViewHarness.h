#pragma once

#include <QImage>
#include <QStringList>
#include <memory>

#include "TempDataDir.h"
#include "core/AppServices.h"

class BackKeyFilter;
class QQmlApplicationEngine;
class QQmlNetworkAccessManagerFactory;
class QQuickItem;
class QQuickWindow;

// The app's window with its real services over a fresh data folder, for view tests. QML
// warnings are collected so that a test can fail on any of them. Frames are driven by the
// test: Frames(n) runs the frame loop and lets the window render.
class ViewHarness {
public:
    explicit ViewHarness(AppServices::Options options = {});
    ~ViewHarness();

    // Loads the root view with the given first scene; false when no window came up.
    bool Start(const QString& firstScene);
    // Where the window's QML gets its network access from; set before Start. The harness
    // does not own it.
    void SetNetworkAccessManagerFactory(QQmlNetworkAccessManagerFactory* factory) {
        networkFactory = factory;
    }

    void Frames(int count);
    QQuickWindow* Window() const { return window; }
    AppServices& Services() { return *services; }
    QImage Grab();
    // Saves a screenshot for people to look at, in build/view-shots (or $DRUMVOLTA_SHOTS_DIR).
    QString SaveShot(const QString& name);
    // The folder screenshots of view tests go to (created when missing).
    static QString ShotsFolder();

    // Makes a view of the app's QML module (e.g. "core/DialogYesNoView.qml") for `controller`
    // over the whole window, as the screens do with their pop-ups; the window owns it. Null
    // when the view cannot be made (its errors are among the Warnings).
    QQuickItem* ShowView(const QString& file, QObject* controller);
    // The same for a view written by the test (e.g. a gallery of the shared components).
    QQuickItem* ShowQml(const QByteArray& source);

    // QML warnings and errors seen since the harness started.
    QStringList Warnings() const;

    // Finds an item of the current view by objectName.
    QObject* Find(const QString& objectName) const;
    // Clicks the centre of an item of the window.
    bool Click(const QString& objectName);

private:
    TempDataDir data;
    std::unique_ptr<AppServices> services;
    std::unique_ptr<QQmlApplicationEngine> engine;
    // Esc is the back key, as in the app.
    std::unique_ptr<BackKeyFilter> backKeys;
    QQuickWindow* window = nullptr;
    QQmlNetworkAccessManagerFactory* networkFactory = nullptr;
};
