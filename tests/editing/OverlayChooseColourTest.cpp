/*
 * Opens the colour chooser overlay on a test screen and works it through its own tab controller
 * and palette entries, as taps would. The fixture's Open() records the confirmed colours and the
 * colours told along the way in two lists, which the tests compare with the chooser's current
 * colour and its ticks. Closing takes effect at once, but the object goes away only when frames
 * run, so the tests step a frame before they expect the pointer to be null. The last test needs no
 * chooser: it puts palette items straight into a palette controller.
 */
#include <gtest/gtest.h>

#include <QPointer>
#include <optional>

#include "ChooserFixture.h"
#include "cages/Colors.h"
#include "editing/ColorPickerController.h"
#include "editing/OverlayChooseColorItem.h"
#include "editing/OverlayChooseColorPaletteController.h"
#include "editing/OverlayChooseColour.h"
#include "editing/OverlayTabController.h"
#include "editing/Toggle.h"
#include "tools/PelmoraColorTools.h"

namespace {

const QList<Color>& Balls() {
    return Colors::GetBallColors();
}

class OverlayChooseColourTest : public ChooserFixture {
protected:
    // Leaves onChanged empty when tellChanges is false, so the chooser has to cope without a
    // listener. The two recording lists are not cleared here: a test that opens several choosers
    // sees the entries of the earlier ones too, unless it clears them itself.
    OverlayChooseColour* Open(bool allowCustom, const Color& initial,
                              const QList<Color>& palette = Balls(),
                              const QList<Color>& excluded = {}, bool tellChanges = true) {
        chooser = new OverlayChooseColour(Screen());
        OverlayChooseColour::ColorAction onChanged;
        if (tellChanges) {
            onChanged = [this](const Color& c) { changes.append(c); };
        }
        chooser->ShowColorChooser(
            allowCustom, palette, QString(), QStringLiteral("Ball color:"), initial,
            [this](const Color& c) { okColours.append(c); }, excluded, nullptr, onChanged);
        return chooser;
    }
    // The indices of the palette entries that are ticked.
    QList<int> Ticked() const {
        // An index in the toggle list is taken to be an index in the palette passed to Open(), so
        // {3} means that palette[3] is ticked and an empty list that nothing is.
        QList<int> result;
        const QList<Toggle*>& toggles = chooser->ToggleButtons();
        for (int i = 0; i < toggles.size(); ++i) {
            if (toggles[i]->IsOn()) {
                result.append(i);
            }
        }
        return result;
    }
    // Call it only while the palette tab is open, because PaletteController() is null on the
    // custom tab. An index outside the items gives null, since value() falls back to a null
    // pointer and the cast passes that on.
    OverlayChooseColorItem* Entry(int index) const {
        return qobject_cast<OverlayChooseColorItem*>(
            chooser->PaletteController()->Items().value(index));
    }
    int Tab() const { return chooser->TabController()->CurrentTabIndex(); }

    // Becomes null by itself when the chooser is destroyed, which is how the tests see that
    // closing really removed it.
    QPointer<OverlayChooseColour> chooser;
    QList<Color> okColours;
    QList<Color> changes;
};

TEST_F(OverlayChooseColourTest, TheInitialColourChoosesTheFirstTab) {
    const Color outside(0.1234f, 0.5f, 0.9f, 1.0f);
    struct Case {
        const char* name;
        bool allowCustom;
        Color initial;
        int tab;
        bool header;
        QList<int> ticked;                 // on the first tab's palette, when it is the palette
        QList<int> tickedOnPaletteSwitch;  // after switching from the custom tab to the palette
    };
    // The first palette colour is the special case. With custom colours allowed it opens the
    // custom tab, although the palette contains it, and its entry 0 is ticked only after the
    // switch to the palette. The second colour opens the palette directly with entry 1 ticked.
    // Without custom colours the palette is the only choice, so the tab is 0 and the header row is
    // hidden, even for a colour that no entry matches.
    const Case cases[] = {
        {"second palette colour", true, Balls()[1], 0, true, {1}, {}},
        {"first palette colour", true, Balls()[0], 1, true, {}, {0}},
        {"colour in no palette", true, outside, 1, true, {}, {}},
        {"palette only, first colour", false, Balls()[0], 0, false, {0}, {}},
        {"palette only, colour in no palette", false, outside, 0, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.allowCustom, c.initial);
        EXPECT_TRUE(chooser->IsShown());
        EXPECT_EQ(Tab(), c.tab);
        EXPECT_EQ(chooser->TabController()->TabHeaderVisible(), c.header);
        // Only the open tab has its controller; the other one's accessor returns null. Both
        // branches end on the palette tab, so the checks after them hold for all the cases.
        if (c.tab == OverlayChooseColour::TAB_INDEX_CUSTOM) {
            ASSERT_NE(chooser->CustomColorPickerControl(), nullptr);
            EXPECT_EQ(chooser->CustomColorPickerControl()->CurrentColor(), c.initial);
            EXPECT_EQ(chooser->PaletteController(), nullptr);
            EXPECT_FALSE(chooser->VerticalScrollEnabled());
            chooser->TabController()->OnTabClick(OverlayChooseColour::TAB_INDEX_STOCK);
            EXPECT_EQ(Ticked(), c.tickedOnPaletteSwitch);
        } else {
            EXPECT_EQ(Ticked(), c.ticked);
        }
        ASSERT_NE(chooser->PaletteController(), nullptr);
        EXPECT_EQ(chooser->ToggleButtons().size(), Balls().size());
        EXPECT_TRUE(chooser->VerticalScrollEnabled());
        EXPECT_EQ(chooser->CustomColorPickerControl(), nullptr);
        // Neither opening nor switching tabs may alter the colour, even one that the palette
        // cannot tick.
        EXPECT_EQ(chooser->CurrentColor(), c.initial);
        chooser->TabController()->OnClickBack();
        // The closed chooser has to be gone before the next case opens its own.
        Frames(1);
        EXPECT_TRUE(chooser.isNull());
        EXPECT_TRUE(okColours.isEmpty());
    }
}

TEST_F(OverlayChooseColourTest, PalettePicksKeepOneEntryTicked) {
    Open(false, Balls()[3]);
    ASSERT_EQ(Ticked(), QList<int>({3}));

    // Tapping the ticked entry unticks it for a moment; it comes back with its colour.
    Entry(3)->Click();
    EXPECT_EQ(Ticked(), QList<int>({3}));
    EXPECT_EQ(chooser->CurrentColor(), Balls()[3]);

    Entry(7)->Click();
    EXPECT_EQ(Ticked(), QList<int>({7}));
    EXPECT_EQ(chooser->CurrentColor(), Balls()[7]);
    // last() must not be called on an empty list, so an empty one stops the test here.
    ASSERT_FALSE(changes.isEmpty());
    EXPECT_EQ(changes.last(), Balls()[7]);

    chooser->TabController()->OnClickOk();
    EXPECT_EQ(okColours, QList<Color>({Balls()[7]}));
    // The chooser is already hidden but still exists, so it can be asked; the frame after this
    // destroys it.
    EXPECT_FALSE(chooser->IsShown());
    Frames(1);
    EXPECT_TRUE(chooser.isNull());
}

TEST_F(OverlayChooseColourTest, OkAfterSwitchingToTheCustomTabGivesThePickUnlessTheWidgetMoved) {
    for (const bool moveWidget : {false, true}) {
        SCOPED_TRACE(moveWidget ? "widget moved" : "widget untouched");
        // Both passes share one fixture, so the colours of the first would otherwise still be in
        // the lists during the second.
        okColours.clear();
        changes.clear();
        Open(true, Balls()[2]);
        // Entry 9 differs from the initial colour 2, so a result of 9 can only come from the pick
        // and not from the colour the chooser was opened with.
        Entry(9)->Click();
        chooser->TabController()->OnTabClick(OverlayChooseColour::TAB_INDEX_CUSTOM);
        ColorPickerController* picker = chooser->CustomColorPickerControl();
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->CurrentColor(), Balls()[9]);
        Color expected = Balls()[9];
        if (moveWidget) {
            picker->SetSaturationValue(0.25, 0.75);
            // The expected colour is read back from the picker instead of being worked out here.
            // The check after it makes sure that the move changed the colour at all; otherwise
            // this pass would prove no more than the first.
            expected = picker->CurrentColor();
            EXPECT_NE(expected, Balls()[9]);
            EXPECT_EQ(changes.last(), expected);
        }
        chooser->TabController()->OnClickOk();
        EXPECT_EQ(okColours, QList<Color>({expected}));
        Frames(1);
    }
}

TEST_F(OverlayChooseColourTest, CustomColourCarriesOverToThePalette) {
    // With custom colours allowed, the first palette colour opens the custom tab, so the picker is
    // there without a tab click.
    Open(true, Balls()[0]);
    ColorPickerController* picker = chooser->CustomColorPickerControl();
    ASSERT_NE(picker, nullptr);
    // Typing a palette colour's text ticks its entry on the palette tab.
    picker->SetHexText(PelmoraColorTools::ColorToString(Balls()[12]).toLower());
    EXPECT_EQ(chooser->CurrentColor(), Balls()[12]);
    EXPECT_EQ(changes.last(), Balls()[12]);
    chooser->TabController()->OnTabClick(OverlayChooseColour::TAB_INDEX_STOCK);
    EXPECT_EQ(Ticked(), QList<int>({12}));
    // And back: the picker starts from the colour chosen so far.
    Entry(20)->Click();
    chooser->TabController()->OnTabClick(OverlayChooseColour::TAB_INDEX_CUSTOM);
    EXPECT_EQ(chooser->CustomColorPickerControl()->CurrentColor(), Balls()[20]);
}

TEST_F(OverlayChooseColourTest, CancelClosesWithoutOk) {
    enum class Way { BackKey, BackButton };
    for (const Way way : {Way::BackKey, Way::BackButton}) {
        SCOPED_TRACE(way == Way::BackKey ? "back key" : "back button");
        Open(true, Balls()[4]);
        Entry(8)->Click();
        ASSERT_TRUE(Screen()->IsPopUpVisible());
        // Only the button path steps a frame here. After the key, the chooser is expected to be
        // gone by the time BackKey() returns.
        if (way == Way::BackKey) {
            BackKey();
        } else {
            chooser->TabController()->OnClickBack();
            Frames(1);
        }
        EXPECT_TRUE(chooser.isNull());
        EXPECT_FALSE(Screen()->IsPopUpVisible());
        // Never cleared between the two ways, so this covers both of them.
        EXPECT_TRUE(okColours.isEmpty());
        // The caller was told of the pick and undoes it itself.
        EXPECT_EQ(changes.last(), Balls()[8]);
    }
}

TEST_F(OverlayChooseColourTest, ExcludedColoursAreFaintAndCannotBeTicked) {
    const QList<Color> palette = Colors::GetCageColors();
    Open(false, palette[0], palette, {palette[5]});
    OverlayChooseColorItem* excluded = Entry(5);
    ASSERT_NE(excluded, nullptr);
    EXPECT_FALSE(excluded->IsSelectable());
    EXPECT_FALSE(excluded->BorderVisible());
    // The excluded entry keeps its own colour with the alpha lowered to 32 of 255. The background
    // is a float colour, so it is rounded to bytes before it is compared.
    const Color32 faint = PelmoraColorTools::ColorToColor32(palette[5], 32);
    EXPECT_EQ(RoundToColor32(excluded->ImageBackgroundColor()), faint);
    EXPECT_EQ(excluded->SwatchColor().alpha(), 32);
    EXPECT_EQ(Entry(4)->SwatchColor().alpha(), 255);

    // Compared with a copy, not with an empty list, so that a change told while opening would not
    // matter; only the click must add nothing.
    const QList<Color> before = changes;
    excluded->Click();
    EXPECT_EQ(Ticked(), QList<int>({0}));
    EXPECT_EQ(chooser->CurrentColor(), palette[0]);
    EXPECT_EQ(changes, before);
}

TEST_F(OverlayChooseColourTest, ChangesAreOptionalAndTheToggleIsFoundByColour) {
    Open(false, Balls()[1], Balls(), {}, /*tellChanges=*/false);
    Entry(6)->Click();
    EXPECT_EQ(chooser->CurrentColor(), Balls()[6]);

    // Finding a toggle allows for float noise but for little more: 0.000001 off still matches,
    // while 0.001 off does not, though that is only about a quarter of an 8-bit step (0.001 * 255
    // = 0.255).
    Color near = Balls()[6];
    near.g += 0.000001f;
    EXPECT_EQ(chooser->GetToggleByColor(near), chooser->ToggleButtons()[6]);
    Color far = Balls()[6];
    far.g += 0.001f;
    EXPECT_EQ(chooser->GetToggleByColor(far), nullptr);
    EXPECT_EQ(chooser->GetColorList(), Balls());

    chooser->SetActiveToggle(int(Balls().size()));  // out of range: nothing
    chooser->SetActiveToggle(-1);
    EXPECT_EQ(Ticked(), QList<int>({6}));
}

// The tick is black on light swatches such as white and yellow, and white on strong red and blue,
// so it stands out on either.
TEST(OverlayChooseColorItem, TickColourReadsOverTheSwatch) {
    struct Case {
        const char* text;
        Color tick;
    };
    const Case cases[] = {{"FFFFFF", Color::Black()},
                          {"FF0000", Color::White()},
                          {"FFD600", Color::Black()},
                          {"2962FF", Color::White()}};
    OverlayChooseColorPaletteController palette;
    QList<Toggle*> toggles;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].text);
        // Created without a parent. InitializePaletteColour() makes the palette its parent, so the
        // palette deletes it, and also appends its toggle to the shared list, which is why that
        // list holds i + 1 entries after each pass.
        auto* item = new OverlayChooseColorItem();
        const Color colour = PelmoraColorTools::StringToColor(QString::fromLatin1(cases[i].text));
        QList<int> calls;
        item->InitializePaletteColour(
            &palette, palette.toggleGroupPaletteGrid, toggles, colour, i,
            [&calls](int index) { calls.append(index); }, true);
        EXPECT_EQ(item->ImageCheckmarkColor(), cases[i].tick);
        EXPECT_EQ(item->ImageBackgroundColor(), colour);
        EXPECT_EQ(item->parent(), &palette);
        EXPECT_EQ(toggles.size(), i + 1);
        // The callback hears both directions of the toggle.
        item->GetToggle()->SetIsOn(true);
        item->GetToggle()->SetIsOn(false);
        EXPECT_EQ(calls, QList<int>({i, i}));
    }
    EXPECT_EQ(palette.Items().size(), qsizetype(std::size(cases)));
}

}  // namespace
