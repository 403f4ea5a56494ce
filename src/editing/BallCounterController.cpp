/*
 * Formats a ball count for display, so 12 becomes "x 12", and signals only when the text changes.
 */
#include "editing/BallCounterController.h"

BallCounterController::BallCounterController(QObject* parent) : QObject(parent) {}

void BallCounterController::UpdateNumberOfBalls(int numberOfBalls) {
    const QString text =
        QStringLiteral("x {0}").replace(QStringLiteral("{0}"), QString::number(numberOfBalls));
    if (text != textTotal) {
        textTotal = text;
        emit textTotalChanged();
    }
}
