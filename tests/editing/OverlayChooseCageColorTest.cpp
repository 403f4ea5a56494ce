/*
 * Tests the overlay that picks a colour for the cage being edited. The app's last selected index
 * tells the overlay which cage that is, so it is set before Show. A click on a palette entry logs
 * the new colour, and OK closes the overlay and leaves the colour in the preference store.
 */
#include <gtest/gtest.h>

#include <QPointer>

#include "ChooserFixture.h"
#include "cages/Colors.h"
#include "cages/UserCage.h"
#include "cages/UserCageManager.h"
#include "editing/OverlayChooseCageColor.h"
#include "editing/OverlayChooseColorItem.h"
#include "editing/OverlayChooseColorPaletteController.h"
#include "editing/OverlayChooseColour.h"
#include "editing/OverlayTabController.h"
#include "platform/PreferenceStore.h"
#include "tools/PelmoraColorTools.h"

namespace {

using OverlayChooseCageColorTest = ChooserFixture;

TEST_F(OverlayChooseCageColorTest, WritesTheChosenColourToTheEditedCageAndLogsChanges) {
    UserCageManager& cages = services->CageStore();
    const QList<Color>& palette = Colors::GetCageColors();
    ASSERT_TRUE(cages.AddNewCage(
        std::make_shared<UserCage>(QStringLiteral("Party"), UserCage::BallList(), QString(),
                                   PelmoraColorTools::ColorToString(palette[2]))));
    services->App().SetLastSelectedCageIndex(cages.GetNumCages() - 1);

    // A QPointer turns null when its object is destroyed, which lets the test see after OK that
    // the overlay is gone.
    QPointer<OverlayChooseCageColor> wrapper = new OverlayChooseCageColor(Screen());
    ASSERT_TRUE(wrapper->Show());
    OverlayChooseColour* chooser = wrapper->Chooser();
    EXPECT_FALSE(chooser->TabController()->TabHeaderVisible());
    EXPECT_EQ(chooser->TabController()->TitleText(), QStringLiteral("Cage color"));
    EXPECT_EQ(chooser->GetColorList(), palette);
    // The chooser opens on the cage's own colour, the one it was created with.
    EXPECT_EQ(chooser->CurrentColor(), palette[2]);

    // Entry 7 stands for palette[7], and it differs from the starting colour 2, so the click is a
    // real change.
    auto* entry = qobject_cast<OverlayChooseColorItem*>(chooser->PaletteController()->Items()[7]);
    entry->Click();
    EXPECT_TRUE(services->App().GetLogContents().contains(
        QStringLiteral("new color: ") + PelmoraColorTools::ColorToString(palette[7])));
    chooser->TabController()->OnClickOk();
    Frames(1);
    EXPECT_TRUE(wrapper.isNull());

    // Stored, not only changed in memory.
    const QString key = QStringLiteral("cages/%1/").arg(cages.GetNumCages() - 1) +
                        QString(UserCageManager::FIELD_COLOR);
    // Reads the preference store itself and not the cage object, under the index of the cage added
    // above.
    EXPECT_EQ(services->Store()->GetString(key, QString()),
              PelmoraColorTools::ColorToString(palette[7]));
}

TEST_F(OverlayChooseCageColorTest, WithoutAnEditedCageNothingOpens) {
    // No cage has this index, so Show must return false and leave the chooser closed.
    services->App().SetLastSelectedCageIndex(999);
    auto* wrapper = new OverlayChooseCageColor(Screen());
    EXPECT_FALSE(wrapper->Show());
    EXPECT_FALSE(wrapper->Chooser()->IsShown());
}

}  // namespace
