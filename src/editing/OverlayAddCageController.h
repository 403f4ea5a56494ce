#pragma once

#include <QtQml/qqmlregistration.h>

#include <QColor>

#include "core/PopUpController.h"
#include "platform/Color.h"

class InterfaceCages;

// The cage list's add overlay: a new custom cage, a stock cage, a fast cage from lines or
// from a number range, or a cage file to import. The cage list answers its back key, so the
// scene base leaves it open.
class OverlayAddCageController : public PopUpController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The cage list makes its add overlay")
    Q_PROPERTY(QColor buttonColor READ ButtonColor NOTIFY buttonColorChanged)
public:
    // The alpha of the buttons' own images, kept when they are tinted.
    static constexpr float BUTTON_IMAGE_ALPHA = 1.0f;

    explicit OverlayAddCageController(InterfaceCages* owner);

    bool IsCancelablePopUp() const override { return false; }

    Q_INVOKABLE void AddCustomCage();
    Q_INVOKABLE void AddStockCage();
    Q_INVOKABLE void AddFastCageLines();
    Q_INVOKABLE void AddFastCageNumber();
    Q_INVOKABLE void OnClickImport();
    Q_INVOKABLE void OnClickBack();

    void TintButtons(const Color& colour);
    QColor ButtonColor() const { return buttonColor; }

signals:
    void buttonColorChanged();

private:
    InterfaceCages* interfaceCages;
    QColor buttonColor;
};
