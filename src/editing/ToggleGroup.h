#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class Toggle;

// Keeps at most one of its toggles on. With AllowSwitchOff the user may turn the only toggle
// that is on off, leaving none on; the palette relies on that and ticks the entry again.
class ToggleGroup : public QObject {
    Q_OBJECT
public:
    explicit ToggleGroup(QObject* parent = nullptr);

    bool AllowSwitchOff() const { return allowSwitchOff; }
    void SetAllowSwitchOff(bool value) { allowSwitchOff = value; }

    bool AnyTogglesOn() const;
    QList<Toggle*> Toggles() const;

    // Called by a toggle of the group that has just turned on: the others turn off.
    void NotifyToggleOn(Toggle* toggle);
    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);

private:
    QList<QPointer<Toggle>> toggles;
    bool allowSwitchOff = true;
};
