/*
 * Backs one palette swatch with a Toggle and the colours to draw. InitializePaletteColour enters
 * it in the palette's grid, the toggle group and the caller's toggle list. After that a tap goes
 * through Click to the toggle, whose valueChanged comes back through OnValueChanged to the
 * callback with the entry's index.
 */
#include "editing/OverlayChooseColorItem.h"

#include "editing/OverlayChooseColorPaletteController.h"
#include "editing/Toggle.h"
#include "editing/ToggleGroup.h"
#include "tools/PelmoraColorTools.h"

namespace {
QColor ToQColor(const Color& c) {
    return QColor::fromRgbF(c.r, c.g, c.b, c.a);
}

// How faint a palette colour that may not be chosen is drawn.
constexpr std::uint8_t DISABLED_ALPHA = 32;
}  // namespace

OverlayChooseColorItem::OverlayChooseColorItem(QObject* parent)
    : QObject(parent), toggle(new Toggle(this)) {
    // Listening to the toggle itself catches changes made by code as well as taps.
    connect(toggle, &Toggle::valueChanged, this, [this](bool value) {
        emit checkedChanged();
        OnValueChanged(value);
    });
}

void OverlayChooseColorItem::InitializePaletteColour(OverlayChooseColorPaletteController* parent,
                                                     ToggleGroup* toggleGroup,
                                                     QList<Toggle*>& toggleButtons,
                                                     const Color& colour, int index,
                                                     Callback onPick, bool isEnabled) {
    callback = std::move(onPick);
    colourIndex = index;
    toggle->SetInteractable(isEnabled);
    border = isEnabled;
    // The byte form keeps the faint alpha when read back as floats.
    imageBackground =
        isEnabled ? colour : ToColor(PelmoraColorTools::ColorToColor32(colour, DISABLED_ALPHA));
    // Worked out from the full colour, even when the swatch is drawn at alpha 32 of 255, about one
    // eighth.
    imageCheckmark = PelmoraColorTools::GetContrastColor(PelmoraColorTools::ColorToString(colour));
    if (parent) {
        parent->Attach(this);
    }
    toggle->SetGroup(toggleGroup);
    // Entries must be initialized in index order: the chooser finds the toggle of colour i at
    // position i of this list.
    toggleButtons.append(toggle);
}

void OverlayChooseColorItem::OnValueChanged(bool value) {
    Q_UNUSED(value);
    // The callback is not told whether the toggle went on or off, so PickColour asks the group
    // instead.
    if (callback) {
        callback(colourIndex);
    }
}

void OverlayChooseColorItem::Click() {
    toggle->Click();
}

QColor OverlayChooseColorItem::SwatchColor() const {
    return ToQColor(imageBackground);
}

QColor OverlayChooseColorItem::CheckmarkColor() const {
    return ToQColor(imageCheckmark);
}

bool OverlayChooseColorItem::IsChecked() const {
    return toggle->IsOn();
}

bool OverlayChooseColorItem::IsSelectable() const {
    return toggle->IsInteractable();
}
