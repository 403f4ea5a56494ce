#pragma once

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QList>
#include <QObject>
#include <functional>

#include "platform/Color.h"

class OverlayChooseColorPaletteController;
class Toggle;
class ToggleGroup;

// One palette entry: a swatch with a tick mark in the readable colour over it. A disabled
// entry is drawn faintly and cannot be ticked by the user.
class OverlayChooseColorItem : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Palettes make their entries")
    Q_PROPERTY(QColor swatchColor READ SwatchColor CONSTANT)
    Q_PROPERTY(QColor checkmarkColor READ CheckmarkColor CONSTANT)
    Q_PROPERTY(bool checked READ IsChecked NOTIFY checkedChanged)
    Q_PROPERTY(bool selectable READ IsSelectable CONSTANT)
    Q_PROPERTY(bool borderVisible READ BorderVisible CONSTANT)
    Q_PROPERTY(int colourIndex READ ColourIndex CONSTANT)
public:
    using Callback = std::function<void(int colourIndex)>;

    explicit OverlayChooseColorItem(QObject* parent = nullptr);

    void InitializePaletteColour(OverlayChooseColorPaletteController* parent,
                                 ToggleGroup* toggleGroup, QList<Toggle*>& toggleButtons,
                                 const Color& colour, int colourIndex, Callback callback,
                                 bool isEnabled);
    // Tells the callback of every change of the toggle, on or off.
    void OnValueChanged(bool value);

    // The user's tap on the swatch.
    Q_INVOKABLE void Click();

    Toggle* GetToggle() const { return toggle; }
    Color ImageBackgroundColor() const { return imageBackground; }
    Color ImageCheckmarkColor() const { return imageCheckmark; }
    QColor SwatchColor() const;
    QColor CheckmarkColor() const;
    bool IsChecked() const;
    bool IsSelectable() const;
    bool BorderVisible() const { return border; }
    int ColourIndex() const { return colourIndex; }

signals:
    void checkedChanged();

private:
    Color imageBackground;
    Color imageCheckmark;
    Toggle* toggle = nullptr;
    bool border = true;
    Callback callback;
    int colourIndex = -1;
};
