#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

#include "spin/VisitLog.h"

// The draws of a visit as a table anyone's spreadsheet reads: UTF-8 text, a header row
// "draw,text,time", one row per draw in draw order, CRLF after every row. A field holding a
// comma, a double quote, a CR or an LF is put in double quotes, with its quotes doubled; the
// time is the UTC wall clock in ISO 8601 with milliseconds ("2026-12-25T01:18:28.123Z"),
// empty when the draw has none. Ball texts are written as they are, except that a text a
// spreadsheet would run as a formula (one that starts with =, +, -, @, a tab or a CR and is
// not a plain number) gets a leading apostrophe: cages come from other people.
class ResultsCsv {
public:
    static inline const QString HEADER = QStringLiteral("draw,text,time");

    static QByteArray FromDraws(const std::vector<VisitDraw>& draws);
    // One field, quoted when it must be.
    static QString Field(const QString& value);
    // The ball text as a cell that no spreadsheet runs: "=1+1" becomes "'=1+1"; "-2" stays.
    static QString InertText(const QString& text);
    static QString Time(const QDateTime& time);
};
