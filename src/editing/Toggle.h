#pragma once

#include <QObject>
#include <QPointer>

class ToggleGroup;

// An on/off widget state. Belonging to a group, turning on turns the group's others off
// first, so their change events come before this one's.
class Toggle : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isOn READ IsOn NOTIFY valueChanged)
    Q_PROPERTY(bool interactable READ IsInteractable NOTIFY interactableChanged)
public:
    explicit Toggle(QObject* parent = nullptr);
    ~Toggle() override;

    bool IsOn() const { return isOn; }
    // Sets the state and, when it changed, tells valueChanged.
    void SetIsOn(bool value);

    bool IsInteractable() const { return interactable; }
    void SetInteractable(bool value);

    ToggleGroup* Group() const { return group; }
    void SetGroup(ToggleGroup* value);

    // A user's tap: flips the state when the toggle is interactable.
    Q_INVOKABLE void Click();

signals:
    void valueChanged(bool isOn);
    void interactableChanged();

private:
    bool isOn = false;
    bool interactable = true;
    QPointer<ToggleGroup> group;
};
