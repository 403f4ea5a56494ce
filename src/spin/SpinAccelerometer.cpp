#include "spin/SpinAccelerometer.h"

#include <QAccelerometer>
#include <QAccelerometerReading>
#include <QSensor>

SpinAccelerometer::SpinAccelerometer(QObject* parent) : QObject(parent) {
    // Qt's dummy backend stands in for a sensor on machines without one; it is no device to
    // shake. Asking for the backends first also keeps a machine without any quiet.
    QByteArray identifier;
    for (const QByteArray& id : QSensor::sensorsForType(QAccelerometer::sensorType)) {
        if (!id.startsWith("dummy.")) {
            identifier = id;
            break;
        }
    }
    if (identifier.isEmpty()) {
        return;
    }
    sensor = new QAccelerometer(this);
    sensor->setIdentifier(identifier);
    // Gravity is part of what the low-pass filter follows; the raw reading keeps it.
    sensor->setAccelerationMode(QAccelerometer::Combined);
    available = sensor->connectToBackend() && sensor->start();
}

SpinAccelerometer::~SpinAccelerometer() = default;

QVector3D SpinAccelerometer::Reading() const {
    if (!available || !sensor || !sensor->reading()) {
        return RestReading();
    }
    const QAccelerometerReading* r = sensor->reading();
    // The sensor reports the force that holds the device up, in m/s²; shakes are measured
    // in g along the opposite direction.
    return QVector3D(float(r->x()), float(r->y()), float(r->z())) / -STANDARD_GRAVITY;
}
