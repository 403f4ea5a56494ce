#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "HeadlessApp.h"
#include "ScriptedConsentProvider.h"
#include "TempDataDir.h"
#include "core/DrumvoltaApp.h"
#include "device/PelmoraToast.h"
#include "platform/FrameLoop.h"
#include "platform/Input.h"
#include "platform/PreferenceStore.h"
#include "platform/SceneManager.h"
#include "screens/Gdpr.h"

// The app with its real screens over a fresh data folder, recording devices, and a consent
// service the test scripts when it installs one (`consent`). Runs again over the same folder
// for a later start of the app.
class InformationScreenTest : public ::testing::Test {
protected:
    ~InformationScreenTest() override { Gdpr::SetAdvertisingComponentPresent(false); }

    // Starts the app on `scene`; `before` writes to the store before the first frame.
    void Run(const QString& scene,
             const std::function<void(PreferenceStore&)>& before = {},
             std::function<std::unique_ptr<DrumvoltaApp>()> makeApp = {}) {
        services.reset();
        HeadlessApp::Options options;
        options.seed = 7;
        options.firstScene = scene;
        options.firstFrames = 2;
        options.beforeFirstScene = [&before](AppServices& app) {
            if (before) {
                before(*app.Store());
            }
        };
        options.dataFolder = data.Path();
        options.makeApp = std::move(makeApp);
        services = std::make_unique<HeadlessApp>(options);
    }
    template <typename T>
    T* Screen() {
        return qobject_cast<T*>(services->Scenes().CurrentController());
    }
    void Frames(int n) { services->Frames(n); }
    void Back() {
        services->InputState().PostBackKeyReleased();
        Frames(1);
    }
    QString Active() { return services->Scenes().ActiveSceneName(); }
    DrumvoltaApp& App() { return services->App(); }
    PelmoraToast& Toast() { return services->Toast(); }
    QStringList Opened() const {
        QStringList urls;
        for (const QUrl& url : services->device.openedUrls) {
            urls.append(url.toString(QUrl::FullyEncoded));
        }
        return urls;
    }
    // Whether a toast shows `message` for the short time: still there just before it ends,
    // gone just after.
    bool ShowsShortToast(const QString& message) {
        if (!Toast().IsVisible() || Toast().Message() != message) {
            return false;
        }
        const int frames = int(PelmoraToast::SHORT_SECONDS * 60);
        Frames(frames - 6);
        const bool shownLongEnough = Toast().IsVisible();
        Frames(12);
        return shownLongEnough && !Toast().IsVisible();
    }

    TempDataDir data;
    std::unique_ptr<HeadlessApp> services;
};
