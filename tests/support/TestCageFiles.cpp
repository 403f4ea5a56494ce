/*
 * Writes the cage's own lines first, then seven lines for each ball under its index, and last an
 * empty picture line without a line break.
 */
#include "TestCageFiles.h"

#include <QStringList>

namespace {
// Base64 keeps line breaks and colons in a text out of the line layout.
QByteArray Text(const QString& text) {
    return text.toUtf8().toBase64();
}
}  // namespace

QByteArray TestCageFile(const QString& name, const QString& ballPrefix, int balls) {
    // The balls in their stored order: three give "0,1,2".
    QStringList order;
    for (int b = 0; b < balls; ++b) {
        order.append(QString::number(b));
    }
    QByteArray file =
        "app:es.pelmora.drumvolta\nfileformat:v1\ndata:cage\nappversion:1.0.0\nplatform:android\n"
        "name:" +
        Text(name) + "\ncolor:FFFFFFFF\nnumberofballs:" + QByteArray::number(balls) +
        "\norder:" + order.join(QLatin1Char(',')).toLatin1() + '\n';
    for (int b = 0; b < balls; ++b) {
        const QByteArray key = "ball" + QByteArray::number(b);
        file += key + "text:" + Text(ballPrefix + QString::number(b)) + '\n' + key +
                "color:FF0000FF\n" + key + "picture:\n" + key + "sound:Stock/Tada\n" + key +
                "resulttextalignment:middle\n" + key + "numcopies:1\n" + key +
                "textcolor:000000FF\n";
    }
    return file + "picture:";
}
