#pragma once

#include <QObject>
#include <QVector3D>

class QAccelerometer;

// The device's accelerometer in units of g, as the spin screen's shake detection reads it:
// about (0, 0, -1) for a phone lying face up. Where there is no sensor, IsAvailable is false
// and the reading stays at rest.
class SpinAccelerometer : public QObject {
    Q_OBJECT
public:
    static constexpr float STANDARD_GRAVITY = 9.80665f;

    explicit SpinAccelerometer(QObject* parent = nullptr);
    ~SpinAccelerometer() override;

    bool IsAvailable() const { return available; }
    QVector3D Reading() const;

    // The reading of a device at rest, face up.
    static QVector3D RestReading() { return QVector3D(0.0f, 0.0f, -1.0f); }

private:
    QAccelerometer* sensor = nullptr;
    bool available = false;
};
