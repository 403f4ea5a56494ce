/*
 * Builds the CSV bytes for a visit's draws; a ball text goes through InertText before Field, so an
 * added apostrophe ends up inside the quotes.
 */
#include "spin/ResultsCsv.h"

namespace {
const QString kRowEnd = QStringLiteral("\r\n");
}  // namespace

QByteArray ResultsCsv::FromDraws(const std::vector<VisitDraw>& draws) {
    QString text = HEADER + kRowEnd;
    for (const VisitDraw& draw : draws) {
        text += QString::number(draw.number) + QLatin1Char(',') + Field(InertText(draw.text)) +
                QLatin1Char(',') + Field(Time(draw.time)) + kRowEnd;
    }
    return text.toUtf8();
}

QString ResultsCsv::Field(const QString& value) {
    static const QString mustQuote = QStringLiteral(",\"\r\n");
    bool quoted = false;
    for (const QChar c : value) {
        if (mustQuote.contains(c)) {
            quoted = true;
            break;
        }
    }
    if (!quoted) {
        return value;
    }
    QString escaped = value;
    // Inner quotes are doubled before the outer pair goes on, or that pair would be doubled too.
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString ResultsCsv::InertText(const QString& text) {
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (text.isEmpty() || !formulaStarts.contains(text.front())) {
        return text;
    }
    // A sign alone does not make a formula: "-2" parses as a number and stays, while "-2+3" does
    // not parse and gets the apostrophe.
    bool number = false;
    text.toDouble(&number);
    return number ? text : QLatin1Char('\'') + text;
}

QString ResultsCsv::Time(const QDateTime& time) {
    return time.isValid() ? time.toUTC().toString(Qt::ISODateWithMs) : QString();
}
