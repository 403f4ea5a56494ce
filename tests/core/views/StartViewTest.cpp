#include <gtest/gtest.h>

#include <QFile>
#include <QFontInfo>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <cmath>

#include "ViewHarness.h"
#include "core/DrumvoltaApp.h"
#include "platform/SceneManager.h"
#include "text/PelmoraLanguage.h"
#include "text/TextProvider.h"

namespace {

QQuickItem* Item(const ViewHarness& view, const char* objectName) {
    return qobject_cast<QQuickItem*>(view.Find(QString::fromUtf8(objectName)));
}

QRectF SceneRect(const QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// The start screen with the feedback heart showing, past its cover.
void StartWithHeart(ViewHarness& view) {
    view.Services().App().SetShowAskFeedback(true);
    view.Services().App().SetNumAppStarts(5);
    ASSERT_TRUE(view.Start("Start"));
    view.Frames(10);
}

struct LanguageCase {
    const char* name;
    PelmoraLanguage language;
    const char* background;  // one of the app's background colours
};

// WCAG's contrast ratio of two opaque colours, 1 to 21.
double Contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class StartViewLanguage : public ::testing::TestWithParam<LanguageCase> {};

// The screen comes up in English and follows a change of language without being reloaded; in
// every language its texts are whole, inside the screen, clear of each other and readable on
// the background colour.
TEST_P(StartViewLanguage, ShowsTheTablesTextsWholeAndApart) {
    ViewHarness view;
    DrumvoltaApp& app = view.Services().App();
    const QColor background(QLatin1Char('#') + QString::fromUtf8(GetParam().background));
    app.SetBackgroundColor(
        Color{float(background.redF()), float(background.greenF()), float(background.blueF()), 1});
    ASSERT_NO_FATAL_FAILURE(StartWithHeart(view));
    ASSERT_EQ(app.Language(), PelmoraLanguage::English);
    ASSERT_NE(Item(view, "startTitle"), nullptr);
    const QString englishTitle = Item(view, "startTitle")->property("text").toString();
    EXPECT_EQ(englishTitle, "Your own raffle cage");

    app.SetLanguage(GetParam().language);
    view.Frames(3);
    // Grabbing renders, and so lays the screen out for the new texts before it is measured.
    view.SaveShot(QStringLiteral("start-") + QString::fromUtf8(GetParam().name));
    EXPECT_FALSE(Item(view, "startCover")->isVisible());
    EXPECT_EQ(Item(view, "appName")->property("text").toString(), "Drumvolta");
    const QString title = TextProvider::GetText(QStringLiteral("StartTitle"));
    EXPECT_EQ(Item(view, "startTitle")->property("text").toString(), title);
    EXPECT_EQ(Item(view, "startDescription")->property("text").toString(),
              TextProvider::GetText(QStringLiteral("StartDescription")));
    if (GetParam().language != PelmoraLanguage::English) {
        EXPECT_NE(title, englishTitle);
    }
    EXPECT_EQ(Item(view, "settingsButton")->property("text").toString(),
              TextProvider::GetText(QStringLiteral("SettingsTitle")));

    // Top to bottom, every part is inside the screen and below the one before it.
    const QRectF screen(0, 0, view.Window()->width(), view.Window()->height());
    QRectF above;
    for (const char* name : {"appName", "startTitle", "drumPicture", "startDescription",
                             "playButton", "settingsButton"}) {
        QQuickItem* item = Item(view, name);
        ASSERT_NE(item, nullptr) << name;
        EXPECT_TRUE(item->isVisible()) << name;
        const QRectF rect = SceneRect(item);
        EXPECT_TRUE(screen.contains(rect)) << name;
        EXPECT_GE(rect.top(), above.bottom() - 0.5) << name << " overlaps the part above it";
        EXPECT_GT(rect.height(), 0) << name;
        if (item->property("truncated").isValid()) {
            EXPECT_FALSE(item->property("truncated").toBool()) << name << " is cut off";
            // The text needs no more room than its item has.
            EXPECT_LE(item->property("contentHeight").toReal(), rect.height() + 0.5) << name;
        }
        above = rect;
    }
    const QRectF heart = SceneRect(Item(view, "feedbackHeart"));
    EXPECT_TRUE(Item(view, "feedbackHeart")->isVisible());
    EXPECT_TRUE(screen.contains(heart));
    EXPECT_FALSE(heart.intersects(SceneRect(Item(view, "appName"))));
    EXPECT_GE(heart.width(), 48);
    EXPECT_GE(SceneRect(Item(view, "settingsButton")).height(), 48);
    for (const char* name : {"appName", "startTitle"}) {
        const QColor ink = Item(view, name)->property("color").value<QColor>();
        EXPECT_GE(Contrast(ink, background), 3.0) << name << " in " << qPrintable(ink.name());
    }

    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join('\n'));
}

INSTANTIATE_TEST_SUITE_P(Languages, StartViewLanguage,
                         ::testing::Values(LanguageCase{"en", PelmoraLanguage::English, "009688"},
                                           LanguageCase{"ja", PelmoraLanguage::Japanese, "eead10"},
                                           LanguageCase{"ru", PelmoraLanguage::Russian, "e3002c"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StartView, DrawsTheNameInTheTitleFontAndTheRestInTheBodyFont) {
    if (!QFile::exists(QStringLiteral(":/fonts/LuckiestGuy-latin.woff2")) ||
        !QFile::exists(QStringLiteral(":/fonts/OpenSans-Regular.ttf"))) {
        GTEST_SKIP() << "the fonts were not embedded (scripts/setup fetches them)";
    }
    ViewHarness view;
    ASSERT_TRUE(view.Start("Start"));
    view.Frames(5);
    const auto family = [&view](const char* name) {
        return QFontInfo(Item(view, name)->property("font").value<QFont>()).family();
    };
    EXPECT_EQ(family("appName"), "Luckiest Guy");
    EXPECT_EQ(family("startDescription"), "Open Sans");
    EXPECT_EQ(family("settingsButton"), "Open Sans");
    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join('\n'));
}

TEST(StartView, PlayAsksForTheCageList) {
    ViewHarness view;
    ASSERT_TRUE(view.Start("Start"));
    view.Frames(10);
    const QImage shot = view.Grab();
    ASSERT_FALSE(shot.isNull());
    // The corner shows the app's colour, not an error page.
    EXPECT_EQ(QColor(shot.pixel(2, 2)).name(), QColor("#009688").name());
    // The cage list's own view test judges its view; this one the start screen's.
    EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join('\n'));

    ASSERT_TRUE(view.Click(QStringLiteral("playButton")));
    view.Frames(2);
    EXPECT_EQ(view.Services().Scenes().ActiveSceneName(), "CageList");
    EXPECT_EQ(view.Services().App().SceneToReturn(), "Start");
}

}  // namespace
