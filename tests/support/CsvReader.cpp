/*
 * Reads the decoded text in one pass with a single index. Each turn of the outer loop takes one
 * field and then its separator, so a turn begins at the start of a field. A comma closes the
 * field, CRLF closes the record too, and a broken rule drops what was read so far.
 */
#include "CsvReader.h"

#include <QString>

std::optional<QList<QStringList>> ReadCsv(const QByteArray& bytes) {
    const QString text = QString::fromUtf8(bytes);
    // Bytes that are not valid UTF-8 decode to replacement characters, so encoding back gives
    // different bytes.
    if (text.toUtf8() != bytes) {
        return std::nullopt;  // not UTF-8
    }
    const QChar quote = QLatin1Char('"');
    const QChar comma = QLatin1Char(',');
    const QChar cr = QLatin1Char('\r');
    const QChar lf = QLatin1Char('\n');
    QList<QStringList> records;
    QStringList record;
    QString field;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        if (text[i] == quote) {
            ++i;
            while (true) {
                if (i >= n) {
                    return std::nullopt;  // an open quote
                }
                if (text[i] == quote) {
                    // The pair is consumed together: "a""b" reads as a"b.
                    if (i + 1 < n && text[i + 1] == quote) {
                        field += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i++];
            }
        } else {
            while (i < n && text[i] != comma && text[i] != cr) {
                if (text[i] == quote || text[i] == lf) {
                    return std::nullopt;  // a quote or a bare LF in a plain field
                }
                field += text[i++];
            }
        }
        if (i < n && text[i] == comma) {
            record.append(field);
            field.clear();
            ++i;
        } else if (i + 1 < n && text[i] == cr && text[i + 1] == lf) {
            // A line with nothing before its CRLF becomes a record of one empty field.
            record.append(field);
            field.clear();
            records.append(record);
            record.clear();
            i += 2;
        } else {
            return std::nullopt;  // a field runs on after its closing quote, or no CRLF
        }
    }
    // Text that stops right after a comma gets here with its record still open. Empty input gives
    // an empty list, not a failure.
    if (!record.isEmpty() || !field.isEmpty()) {
        return std::nullopt;  // the last record has no CRLF
    }
    return records;
}
