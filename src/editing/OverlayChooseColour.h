#pragma once

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>

#include "editing/ColorPickerController.h"
#include "editing/OverlayChooseColorPaletteController.h"
#include "editing/ToggleGroup.h"
#include "platform/Behaviour.h"
#include "platform/Color.h"

class OverlayTabController;
class Toggle;
Q_MOC_INCLUDE("editing/OverlayTabController.h")

// The colour chooser: a titled overlay with a grid of palette colours and, where the caller
// allows it, a second tab with a free HSV picker. Made for one use; it destroys itself when
// it closes with OK or cancel.
class OverlayChooseColour : public Behaviour {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Screens make their colour choosers")
    Q_PROPERTY(OverlayTabController* tabController READ TabController CONSTANT)
    Q_PROPERTY(OverlayChooseColorPaletteController* paletteContent READ PaletteController NOTIFY
                   contentChanged)
    Q_PROPERTY(ColorPickerController* customColorPicker READ CustomColorPickerControl NOTIFY
                   contentChanged)
    Q_PROPERTY(bool verticalScrollEnabled READ VerticalScrollEnabled NOTIFY contentChanged)
    Q_PROPERTY(QColor currentColor READ CurrentQColor NOTIFY currentColorChanged)
    // The caller shows every change at once (the spin menu's drum): the chooser then leaves
    // the screen above it in sight.
    Q_PROPERTY(bool livePreview READ LivePreview NOTIFY contentChanged)
public:
    static constexpr int TAB_INDEX_STOCK = 0;
    static constexpr int TAB_INDEX_CUSTOM = 1;
    // The child of the custom tab's content that is the picker.
    static inline const QString CUSTOM_COLOR_PICKER_NAME = QStringLiteral("CustomColorPicker");
    static inline const QUrl VIEW_URL =
        QUrl(QStringLiteral("qrc:/qt/qml/Drumvolta/editing/OverlayChooseColourView.qml"));

    using ColorAction = std::function<void(const Color&)>;

    explicit OverlayChooseColour(QObject* parent = nullptr);
    ~OverlayChooseColour() override;

    // Opens the chooser on `initialColor`. `titleText` is shown as given; an empty
    // `titleFont` keeps the view's font. `overlayBackground` (a dimming layer with a
    // "visible" property) and `onColorChanged` may be none.
    void ShowColorChooser(bool allowCustomColors, const QList<Color>& colorList,
                          const QString& titleFont, const QString& titleText,
                          const Color& initialColor, ColorAction onOk,
                          const QList<Color>& excludedColors = {},
                          QObject* overlayBackground = nullptr, ColorAction onColorChanged = {});

    // Ticks palette entry `index` of the open palette; an index outside it is ignored.
    void SetActiveToggle(int index);
    bool IsShown() const;
    const QList<Color>& GetColorList() const { return colorList; }
    // The toggle of the first palette colour within GetColorIndex's distance, or none.
    Toggle* GetToggleByColor(const Color& colour) const;

    Color CurrentColor() const { return currentColor; }
    OverlayTabController* TabController() const { return overlayTabController; }
    ColorPickerController* CustomColorPickerControl() const { return customColorPickerControl; }
    OverlayChooseColorPaletteController* PaletteController() const { return paletteContent; }
    const QList<Toggle*>& ToggleButtons() const { return toggleButtons; }
    bool VerticalScrollEnabled() const { return scrollVertical; }
    bool LivePreview() const { return static_cast<bool>(onColorChanged); }

    QColor CurrentQColor() const;

signals:
    void contentChanged();
    void currentColorChanged();

private:
    void OnTabLoaded(int tabIndex);
    void PickColour(int index);
    void PickCustomColour(const Color& colour);
    void OnColorChosen();
    void OnCancel();
    void SetCurrentColor(const Color& colour);
    bool IsExcluded(const Color& colour) const;

    QObject* transformViewport = nullptr;
    OverlayTabController* overlayTabController = nullptr;
    QPointer<OverlayChooseColorPaletteController> paletteContent;
    QPointer<ToggleGroup> toggleGroup;
    QPointer<ColorPickerController> customColorPickerControl;
    QList<Toggle*> toggleButtons;
    QList<Color> colorList;
    QList<Color> excludedColors;
    Color currentColor;
    ColorAction onOkAction;
    ColorAction onColorChanged;
    // Whether the palette scrolls; the custom tab never does.
    const bool verticalScroll = true;
    bool scrollVertical = true;
};
