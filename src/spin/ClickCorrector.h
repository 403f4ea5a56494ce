#pragma once

#include "platform/Behaviour.h"

// Adapts the drag threshold of the user interface to the screen's density, so that a
// finger that moves a little still taps instead of starting a drag. Long-lived: the first
// one is Instance and a later one destroys itself.
class ClickCorrector : public Behaviour {
    Q_OBJECT
public:
    explicit ClickCorrector(QObject* parent = nullptr);
    ~ClickCorrector() override;

    static ClickCorrector* Instance();

    // Called each time a screen starts: the window may have moved to another screen.
    void Initialize();

    // trunc(dpi) × 6 / 210 in whole pixels: 12 on a 420-dpi phone.
    static int DragThresholdForDpi(float dpi);
    // The threshold the last Initialize set; -1 before that or without a user interface.
    int DragThreshold() const { return dragThreshold; }
    bool IsDuplicate() const { return duplicate; }

private:
    int dragThreshold = -1;
    bool duplicate = false;
};
