#pragma once

#include <QByteArray>
#include <QString>

// A cage file as the app writes it, with `balls` balls whose texts are `ballPrefix` followed
// by the ball's index, so that a ball that lands in the wrong cage shows.
QByteArray TestCageFile(const QString& name, const QString& ballPrefix, int balls);
