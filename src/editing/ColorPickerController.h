#pragma once

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QObject>
#include <QString>

#include "platform/Color.h"

// The state of the HSV colour picker: a saturation-value square, a hue strip and a hex
// field. The colour is kept as set, so reading it back gives exactly what was set until the
// user moves the picker; hue, saturation and value are derived from it for the view.
class ColorPickerController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Colour choosers make their pickers")
    Q_PROPERTY(QColor color READ CurrentQColor NOTIFY stateChanged)
    Q_PROPERTY(QColor hueColor READ HueColor NOTIFY stateChanged)
    Q_PROPERTY(qreal hue READ Hue NOTIFY stateChanged)
    Q_PROPERTY(qreal saturation READ Saturation NOTIFY stateChanged)
    Q_PROPERTY(qreal value READ Value NOTIFY stateChanged)
    Q_PROPERTY(QString hexText READ HexText NOTIFY hexTextChanged)
    Q_PROPERTY(bool hexValid READ HexValid NOTIFY hexTextChanged)
public:
    explicit ColorPickerController(QObject* parent = nullptr);

    Color CurrentColor() const { return colour; }
    // Sets the colour as given and tells valueChanged when it differs.
    void SetCurrentColor(const Color& value);

    float Hue() const { return hue; }
    float Saturation() const { return saturation; }
    float Value() const { return value; }
    QColor CurrentQColor() const;
    // The fully saturated, fully bright colour of the current hue: the square's backdrop.
    QColor HueColor() const;
    QString HexText() const { return hexText; }
    bool HexValid() const { return hexValid; }

    // Positions on the square and the strip, each clamped to 0..1.
    Q_INVOKABLE void SetHue(qreal value);
    Q_INVOKABLE void SetSaturationValue(qreal saturation, qreal value);
    // A typed "RRGGBB" (either case) sets the colour; anything else only marks the field
    // invalid.
    Q_INVOKABLE void SetHexText(const QString& text);

    static bool IsHexColorText(const QString& text);
    static Color HsvToRgb(float hue, float saturation, float value, float alpha = 1.0f);
    // Hue, saturation, value of the colour; a grey gives hue 0 and a black saturation 0.
    static void RgbToHsv(const Color& colour, float& hue, float& saturation, float& value);

signals:
    // The colour changed, by the user or by SetCurrentColor.
    void valueChanged(const Color& colour);
    // Anything the view draws changed (a hue moved over a grey changes no colour).
    void stateChanged();
    void hexTextChanged();

private:
    void ApplyHsv(float newHue, float newSaturation, float newValue);
    void SetHex(const QString& text, bool valid);

    Color colour = Color::White();
    float hue = 0.0f;
    float saturation = 0.0f;
    float value = 1.0f;
    QString hexText = QStringLiteral("FFFFFF");
    bool hexValid = true;
};
