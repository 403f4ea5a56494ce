/*
 * Lets the user pick a colour from a palette grid or a custom picker and reports it through two
 * callbacks. ShowColorChooser stores the request and starts the tab controller, which calls
 * OnTabLoaded to build the content of the chosen tab; switching tabs deletes that content and
 * builds the other. currentColor outlives the switch and is what both tabs start from. Picks
 * update it and call onColorChanged at once, while onOkAction runs only when the overlay is
 * confirmed.
 */
#include "editing/OverlayChooseColour.h"

#include <QVariant>

#include "editing/ColorPickerController.h"
#include "editing/OverlayChooseColorItem.h"
#include "editing/OverlayChooseColorPaletteController.h"
#include "editing/OverlayTabController.h"
#include "editing/Toggle.h"
#include "editing/ToggleGroup.h"
#include "tools/PelmoraColorTools.h"
#include "tools/PelmoraTools.h"

OverlayChooseColour::OverlayChooseColour(QObject* parent)
    : Behaviour(parent),
      transformViewport(new QObject(this)),
      overlayTabController(new OverlayTabController(this)) {
    // The order of these calls fixes the indexes: the palette becomes TAB_INDEX_STOCK (0) and the
    // picker TAB_INDEX_CUSTOM (1).
    overlayTabController->AddTab(QString(), QStringLiteral("palette"));
    overlayTabController->AddTab(QString(), QStringLiteral("picker"));
    // Makes closing destroy this whole chooser rather than just the tab controller.
    overlayTabController->SetOverlayRoot(this);
    overlayTabController->SetView(VIEW_URL, this);
}

OverlayChooseColour::~OverlayChooseColour() = default;

void OverlayChooseColour::ShowColorChooser(bool allowCustomColors, const QList<Color>& colours,
                                           const QString& titleFont, const QString& titleText,
                                           const Color& initialColor, ColorAction onOk,
                                           const QList<Color>& excluded, QObject* overlayBackground,
                                           ColorAction onChanged) {
    // The members are filled before Initialize is called, because it loads the first tab straight
    // away and OnTabLoaded reads the colour, the palette and the exclusions.
    SetCurrentColor(initialColor);
    colorList = colours;
    excludedColors = excluded;
    onOkAction = std::move(onOk);
    onColorChanged = std::move(onChanged);
    const int paletteIndex = PelmoraColorTools::GetColorIndex(initialColor, colorList);

    overlayTabController->SetOnOkCallback([this] { OnColorChosen(); });
    overlayTabController->SetOnCancelCallback([this] { OnCancel(); });
    if (overlayBackground) {
        overlayBackground->setProperty("visible", true);
    }

    // The palette's first entry opens the custom tab as a colour outside the palette does.
    int firstTab = -1;
    if (allowCustomColors) {
        // Index 3 opens the palette tab, while 0 or -1 opens the custom tab. Without custom
        // colours firstTab stays -1, which hides the tab header and loads tab 0.
        firstTab = paletteIndex >= 1 ? TAB_INDEX_STOCK : TAB_INDEX_CUSTOM;
    }
    overlayTabController->Initialize([this](int tabIndex) { OnTabLoaded(tabIndex); }, firstTab,
                                     titleFont, overlayBackground, titleText);
    emit contentChanged();
}

void OverlayChooseColour::SetActiveToggle(int index) {
    if (index >= 0 && index < toggleButtons.size()) {
        toggleButtons[index]->SetIsOn(true);
    }
}

bool OverlayChooseColour::IsShown() const {
    return overlayTabController->IsVisible();
}

Toggle* OverlayChooseColour::GetToggleByColor(const Color& colour) const {
    const int index = PelmoraColorTools::GetColorIndex(colour, colorList);
    // The size check matters because toggleButtons is empty while the custom tab is open, although
    // colorList is still filled.
    return index >= 0 && index < toggleButtons.size() ? toggleButtons[index] : nullptr;
}

QColor OverlayChooseColour::CurrentQColor() const {
    return QColor::fromRgbF(currentColor.r, currentColor.g, currentColor.b, currentColor.a);
}

void OverlayChooseColour::OnTabLoaded(int tabIndex) {
    // Views let go of the old content before it is deleted.
    if (customColorPickerControl) {
        // Stops the outgoing picker from reporting further values to PickCustomColour.
        customColorPickerControl->disconnect(this);
    }
    customColorPickerControl = nullptr;
    paletteContent = nullptr;
    toggleGroup = nullptr;
    toggleButtons.clear();
    // Sent with the pointers already null so that bindings drop the old objects; the second
    // signal, at the end, announces the new ones.
    emit contentChanged();
    PelmoraTools::DeleteAllChildren(transformViewport, false);

    if (tabIndex == TAB_INDEX_CUSTOM) {
        auto* content = new QObject(transformViewport);
        auto* picker = new ColorPickerController(content);
        picker->setObjectName(CUSTOM_COLOR_PICKER_NAME);
        customColorPickerControl =
            content->findChild<ColorPickerController*>(CUSTOM_COLOR_PICKER_NAME);
        if (customColorPickerControl) {
            // Set before connecting, so that giving the picker its starting colour is not reported
            // to the caller as a change.
            customColorPickerControl->SetCurrentColor(currentColor);
            connect(customColorPickerControl, &ColorPickerController::valueChanged, this,
                    [this](const Color& colour) { PickCustomColour(colour); });
        }
        scrollVertical = false;
    } else {
        auto* content = new OverlayChooseColorPaletteController(transformViewport);
        toggleGroup = content->toggleGroupPaletteGrid;
        for (int i = 0; i < colorList.size(); ++i) {
            // Made without a parent: Attach hands it to content, so it is deleted together with
            // the palette.
            auto* item = new OverlayChooseColorItem();
            item->InitializePaletteColour(
                content, toggleGroup, toggleButtons, colorList[i], i,
                [this](int index) { PickColour(index); }, !IsExcluded(colorList[i]));
        }
        paletteContent = content;
        const int index = PelmoraColorTools::GetColorIndex(currentColor, colorList);
        // A colour mixed in the custom tab may match no palette entry. The index is then -1 and
        // nothing is ticked, but currentColor keeps its value.
        if (index != -1) {
            SetActiveToggle(index);
        }
        scrollVertical = verticalScroll;
    }
    emit contentChanged();
}

void OverlayChooseColour::PickColour(int index) {
    if (index < 0 || index >= colorList.size()) {
        return;
    }
    SetCurrentColor(colorList[index]);
    if (onColorChanged) {
        onColorChanged(currentColor);
    }
    // Tapping the ticked entry unticks it; one entry stays ticked.
    if (toggleGroup && !toggleGroup->AnyTogglesOn()) {
        // Ticking is itself a toggle change that leads back here with the same index. The group
        // then has a ticked entry, so the second pass stops at the test above.
        SetActiveToggle(index);
    }
}

void OverlayChooseColour::PickCustomColour(const Color& colour) {
    SetCurrentColor(colour);
    if (onColorChanged) {
        onColorChanged(currentColor);
    }
}

void OverlayChooseColour::OnColorChosen() {
    // The picker is asked for its colour once more, so the result does not depend on its last
    // valueChanged having arrived. On the palette tab the pointer is null and currentColor already
    // holds the pick.
    if (customColorPickerControl) {
        SetCurrentColor(customColorPickerControl->CurrentColor());
    }
    if (onOkAction) {
        onOkAction(currentColor);
    }
}

void OverlayChooseColour::OnCancel() {
    // Nothing to undo here: colours already reported as changes are the caller's.
}

void OverlayChooseColour::SetCurrentColor(const Color& colour) {
    // Setting an equal colour emits nothing, which spares the views needless updates.
    if (!(currentColor == colour)) {
        currentColor = colour;
        emit currentColorChanged();
    }
}

bool OverlayChooseColour::IsExcluded(const Color& colour) const {
    if (excludedColors.isEmpty()) {
        return false;
    }
    // Palette and excluded colours both come from colour texts: compare them as bytes.
    const Color normalised =
        PelmoraColorTools::Color32ToColor(PelmoraColorTools::ColorToColor32Rounded(colour));
    // contains compares exactly, so a tiny float difference would miss. Rounding to bytes first
    // removes it: a channel of 0.25 is 63.75 of 255 and becomes byte 64.
    return excludedColors.contains(normalised);
}
