#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "ViewHarness.h"
#include "core/DrumvoltaApp.h"
#include "files/InterfaceImport.h"
#include "platform/Files.h"
#include "platform/SceneManager.h"

namespace {

TEST(ImportView, ShowsTheResultWithItsMessagesAndNoQmlWarnings) {
    ViewHarness view;
    ASSERT_TRUE(view.Start("Start"));
    view.Frames(3);
    const QString path = Files::InDataFolder("friends.vqx");
    ASSERT_TRUE(Files::WriteBytes(
        path,
        "app:es.pelmora.drumvolta\nfileformat:v1\ndata:cage\nappversion:1.0.0\nplatform:android\n"
        "name:RnJpZW5kcw==\ncolor:FFD600FF\nnumberofballs:1\norder:0\n"
        "ball0text:QW5h\nball0color:2962FFFF\nball0picture:not*base64\nball0sound:Stock/Nope\n"
        "ball0resulttextalignment:top\nball0numcopies:1\nball0textcolor:FFFFFFFF\npicture:"));
    view.Services().App().OnOpenWithUrl(path);
    QElapsedTimer clock;
    clock.start();
    InterfaceImport* screen = nullptr;
    while (clock.elapsed() < 10000) {
        view.Frames(1);
        screen = qobject_cast<InterfaceImport*>(view.Services().Scenes().CurrentController());
        if (screen && screen->ResultsVisible()) {
            break;
        }
    }
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->ResultsVisible());
    view.Frames(5);
    auto* details = view.Find("resultDetails");
    ASSERT_NE(details, nullptr);
    EXPECT_TRUE(details->property("text").toString().contains("Sound Stock/Nope is not available."));
    view.SaveShot("import-warnings");
    ASSERT_TRUE(view.Click("okButton"));
    view.Frames(2);
    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join('\n'));
}

}  // namespace
