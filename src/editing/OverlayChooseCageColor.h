#pragma once

#include <QPointer>

#include "platform/Behaviour.h"
#include "platform/Color.h"

class OverlayChooseColour;

// Chooses the colour of the cage being edited from the cage palette, with no custom tab, and
// writes the choice to the cage store. Every change is written to the debug log.
class OverlayChooseCageColor : public Behaviour {
    Q_OBJECT
public:
    explicit OverlayChooseCageColor(QObject* parent = nullptr);

    // False when no cage is being edited.
    bool Show();
    OverlayChooseColour* Chooser() const { return overlayChooseColour; }

private:
    void OnColorSelected(const Color& colour);
    void OnColorChanged(const Color& colour);

    QPointer<OverlayChooseColour> overlayChooseColour;
};
