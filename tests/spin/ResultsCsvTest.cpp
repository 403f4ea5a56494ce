#include <gtest/gtest.h>

#include <QStringList>
#include <optional>

#include "spin/ResultsCsv.h"

namespace {

// A reader written from the CSV rules alone, not from the writer: records end in CRLF; a
// field is either plain (no comma, quote, CR or LF) or quoted, where "" stands for one quote
// and anything else, line breaks included, is taken as it is. Empty when the text breaks a
// rule.
std::optional<QList<QStringList>> ReadCsv(const QByteArray& bytes) {
    const QString text = QString::fromUtf8(bytes);
    if (text.toUtf8() != bytes) {
        return std::nullopt;  // not UTF-8
    }
    QList<QStringList> records;
    QStringList record;
    QString field;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        if (text[i] == QLatin1Char('"')) {
            ++i;
            while (true) {
                if (i >= n) {
                    return std::nullopt;  // an open quote
                }
                if (text[i] == QLatin1Char('"')) {
                    if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i++];
            }
        } else {
            while (i < n && text[i] != QLatin1Char(',') && text[i] != QLatin1Char('\r')) {
                if (text[i] == QLatin1Char('"') || text[i] == QLatin1Char('\n')) {
                    return std::nullopt;  // a quote or a bare LF in a plain field
                }
                field += text[i++];
            }
        }
        if (i < n && text[i] == QLatin1Char(',')) {
            record.append(field);
            field.clear();
            ++i;
        } else if (i + 1 < n && text[i] == QLatin1Char('\r') && text[i + 1] == QLatin1Char('\n')) {
            record.append(field);
            field.clear();
            records.append(record);
            record.clear();
            i += 2;
        } else {
            return std::nullopt;  // a field runs on after its closing quote, or no CRLF
        }
    }
    if (!record.isEmpty() || !field.isEmpty()) {
        return std::nullopt;  // the last record has no CRLF
    }
    return records;
}

VisitDraw Draw(int number, const QString& text, const QDateTime& time) {
    VisitDraw draw;
    draw.number = number;
    draw.text = text;
    draw.time = time;
    return draw;
}

TEST(ResultsCsv, TextsOfEveryKindComeBackThroughACsvReader) {
    const QStringList texts = {
        QStringLiteral("Ball 7"),
        QStringLiteral("Smith, Anna"),
        QStringLiteral("The \"lucky\" one"),
        QStringLiteral("\""),
        QStringLiteral("two\r\nlines"),
        QStringLiteral("line\nfeed"),
        QStringLiteral("carriage\rreturn"),
        QStringLiteral(",\",\r\n\"\","),
        QStringLiteral("  spaced  "),
        QString(),
        QString::fromUtf8("Ünïcödé straße"),
        QString::fromUtf8("日本語のボール"),
        QString::fromUtf8("Ελληνικά, русский"),
        QString::fromUtf8("مرحبا \"عالم\""),
        QString::fromUtf8("🎉 party 🎈"),
    };
    const QDateTime start(QDate(2026, 12, 25), QTime(1, 18, 28, 123), Qt::UTC);
    std::vector<VisitDraw> draws;
    for (int i = 0; i < texts.size(); ++i) {
        draws.push_back(Draw(i + 1, texts[i], start.addSecs(61 * i)));
    }
    const std::optional<QList<QStringList>> records = ReadCsv(ResultsCsv::FromDraws(draws));
    ASSERT_TRUE(records.has_value());
    ASSERT_EQ(records->size(), texts.size() + 1);
    EXPECT_EQ(records->at(0), QStringList({"draw", "text", "time"}));
    for (int i = 0; i < texts.size(); ++i) {
        const QStringList& row = records->at(i + 1);
        ASSERT_EQ(row.size(), 3) << i;
        EXPECT_EQ(row[0], QString::number(i + 1));
        EXPECT_EQ(row[1], texts[i]) << i;
        EXPECT_EQ(QDateTime::fromString(row[2], Qt::ISODateWithMs), draws[i].time) << i;
    }
}

// The bytes themselves: CRLF after every row, quotes only where needed, the time in UTC
// whatever zone the clock was read in, and an empty field for a draw without one.
TEST(ResultsCsv, WritesTheExactBytes) {
    const QDateTime noon(QDate(2026, 12, 25), QTime(12, 0, 0, 5), Qt::UTC);
    const std::vector<VisitDraw> draws = {
        Draw(1, QStringLiteral("Plain"), noon),
        Draw(2, QStringLiteral("Say \"hi\", Bob"), noon.toOffsetFromUtc(3600)),
        Draw(3, QStringLiteral("a\nb"), QDateTime()),
    };
    EXPECT_EQ(ResultsCsv::FromDraws(draws),
              QByteArray("draw,text,time\r\n"
                         "1,Plain,2026-12-25T12:00:00.005Z\r\n"
                         "2,\"Say \"\"hi\"\", Bob\",2026-12-25T12:00:00.005Z\r\n"
                         "3,\"a\nb\",\r\n"));
    EXPECT_EQ(ResultsCsv::FromDraws({}), QByteArray("draw,text,time\r\n"));
}

}  // namespace
