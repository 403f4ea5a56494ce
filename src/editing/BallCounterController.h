#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>

// A label with a number of balls, "x 12"; the cage editor and the fast cage builder show one.
class BallCounterController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of a screen")
    Q_PROPERTY(QString textTotal READ TextTotal NOTIFY textTotalChanged)
public:
    explicit BallCounterController(QObject* parent = nullptr) : QObject(parent) {}

    void UpdateNumberOfBalls(int numberOfBalls);
    QString TextTotal() const { return textTotal; }

signals:
    void textTotalChanged();

private:
    QString textTotal;
};
