#pragma once

#include <gtest/gtest.h>

#include <QPointer>
#include <memory>

#include "HeadlessApp.h"
#include "TempDataDir.h"
#include "core/DrumvoltaApp.h"
#include "core/InterfaceScene.h"
#include "platform/Input.h"
#include "platform/SceneManager.h"

// A running app on a plain screen, "Editor", that overlays are opened on: the back key and
// the end-of-frame destruction work as in the app.
class ChooserFixture : public ::testing::Test {
protected:
    class EditorScreen : public InterfaceScene {
    protected:
        void Start() override {
            InterfaceScene::Start();
            PelmoraApp::Instance()->OnSceneStarted(this);
        }
    };

    void SetUp() override {
        HeadlessApp::Options options;
        options.seed = 11;
        options.standIns = {QStringLiteral("Editor")};
        options.standIn = [] { return new EditorScreen(); };
        options.firstScene = QStringLiteral("Editor");
        options.firstFrames = 2;
        options.dataFolder = data.Path();
        options.audioDevice = AudioKind();
        services = std::make_unique<HeadlessApp>(options);
    }

    void TearDown() override { services.reset(); }

    // Loopback where a test listens to what plays.
    virtual AudioDevice::Kind AudioKind() const { return AudioDevice::Kind::Null; }

    InterfaceScene* Screen() {
        return qobject_cast<InterfaceScene*>(services->Scenes().CurrentController());
    }
    void Frames(int n) { services->Frames(n); }
    void BackKey() {
        services->InputState().PostBackKeyReleased();
        Frames(1);
    }

    TempDataDir data;
    std::unique_ptr<HeadlessApp> services;
};
