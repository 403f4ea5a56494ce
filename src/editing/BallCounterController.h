#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>

// The ball count of a cage being made, shown as "x {0}".
class BallCounterController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the screens that count balls")
    Q_PROPERTY(QString textTotal READ TextTotal NOTIFY textTotalChanged)
public:
    explicit BallCounterController(QObject* parent = nullptr);

    void UpdateNumberOfBalls(int numberOfBalls);
    QString TextTotal() const { return textTotal; }

signals:
    void textTotalChanged();

private:
    QString textTotal;
};
