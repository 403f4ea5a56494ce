/*
 * Checks the static device helpers: the lookup of extra system languages, the clipboard and the
 * orientation. The first two are read or recorded through a FakeDeviceServices, while the
 * orientation comes from the size set on Screen.
 */
#include <gtest/gtest.h>

#include "FakeDeviceServices.h"
#include "device/PelmoraToolsPlugin.h"
#include "platform/Screen.h"

namespace {

TEST(PelmoraToolsPluginTest, OnlyTheExactCodesOfTheTwoExtraLanguagesAreRecognised) {
    const struct {
        const char* code;
        PelmoraLanguage expected;
    } cases[] = {
        {"hin", PelmoraLanguage::Hindi},    {"HIN", PelmoraLanguage::Unknown},
        {"hi", PelmoraLanguage::Unknown},   {"hrv", PelmoraLanguage::Croatian},
        {"hrv ", PelmoraLanguage::Unknown}, {"", PelmoraLanguage::Unknown},
        {"eng", PelmoraLanguage::Unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The locale stays English in each case, so the result can differ only through the code
        // string.
        FakeDeviceServices device(QLocale(QLocale::English), QString::fromLatin1(c.code));
        EXPECT_EQ(PelmoraToolsPlugin::GetExtendedSystemLanguage(), c.expected);
    }
}

TEST(PelmoraToolsPluginTest, ClipboardGoesToTheDevice) {
    FakeDeviceServices device;
    PelmoraToolsPlugin::CopyToClipboard("line one\r\nline two");
    // Comparing the whole list proves a single copy, with its "\r\n" unchanged.
    EXPECT_EQ(device.clipboard, QStringList{"line one\r\nline two"});
}

TEST(PelmoraToolsPluginTest, OrientationFollowsTheWindowSize) {
    // A square window such as 600x600 is neither portrait nor landscape, and nor is an empty one,
    // so the two answers are not opposites.
    const struct {
        float width;
        float height;
        bool portrait;
        bool landscape;
    } cases[] = {
        {450, 800, true, false},
        {800, 450, false, true},
        {600, 600, false, false},
        {0, 0, false, false},
    };
    // The screen size is static and outlives this test, so it is put back at the end. The loop
    // uses EXPECT, which carries on after a failure and still reaches that line.
    const float width = Screen::Width();
    const float height = Screen::Height();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        Screen::SetSize(c.width, c.height);
        EXPECT_EQ(PelmoraToolsPlugin::IsCurrentlyPortrait(), c.portrait);
        EXPECT_EQ(PelmoraToolsPlugin::IsCurrentlyLandscape(), c.landscape);
    }
    Screen::SetSize(width, height);
}

}  // namespace
