/*
 * Checks the bytes that ResultsCsv::FromDraws makes from a list of draws. Two tests read the
 * output back through ReadCsv and compare fields; the third compares raw bytes, which pins line
 * ends and quoting that parsed fields no longer show. In the parsed form record 0 is the header,
 * so the draw at index i is record i + 1.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <optional>

#include "CsvReader.h"
#include "spin/ResultsCsv.h"

namespace {

VisitDraw Draw(int number, const QString& text, const QDateTime& time) {
    VisitDraw draw;
    draw.number = number;
    draw.text = text;
    draw.time = time;
    return draw;
}

TEST(ResultsCsv, TextsOfEveryKindComeBackThroughACsvReader) {
    // The null QString is written as an empty field and still matches on return, since Qt compares
    // null and empty strings as equal.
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
    // The 123 ms must survive the trip. Steps of 61 seconds change minute and second together:
    // 01:18:28.123, then 01:19:29.123, so no two rows share a time.
    const QDateTime start(QDate(2026, 12, 25), QTime(1, 18, 28, 123), Qt::UTC);
    std::vector<VisitDraw> draws;
    for (int i = 0; i < texts.size(); ++i) {
        draws.push_back(Draw(i + 1, texts[i], start.addSecs(61 * i)));
    }
    const std::optional<QList<QStringList>> records = ReadCsv(ResultsCsv::FromDraws(draws));
    ASSERT_TRUE(records.has_value());
    // A line break left unquoted would split its row and raise this count. Stopping here also
    // keeps at(i + 1) in range below.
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
    // Draw 2 is the same instant as draw 1, held as 13:00:00.005 at one hour ahead, so both rows
    // must print 12:00:00.005Z.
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
    // With no draws the header row is still written.
    EXPECT_EQ(ResultsCsv::FromDraws({}), QByteArray("draw,text,time\r\n"));
}

// A shared cage may hold texts a spreadsheet would run: they come out as plain text, while
// signed numbers stay numbers.
TEST(ResultsCsv, FormulaTextsComeOutInert) {
    // Pairs of input and expected field. What counts is the start and the whole text: "-1+1" gains
    // an apostrophe but "-2" is a number, and "a=b" has its sign further in.
    const QList<std::pair<QString, QString>> cases = {
        {QStringLiteral("=HYPERLINK(\"http://x\",\"y\")"),
         QStringLiteral("'=HYPERLINK(\"http://x\",\"y\")")},
        {QStringLiteral("+1+cmd"), QStringLiteral("'+1+cmd")},
        {QStringLiteral("-1+1"), QStringLiteral("'-1+1")},
        {QStringLiteral("@SUM(A1)"), QStringLiteral("'@SUM(A1)")},
        {QStringLiteral("\t=1"), QStringLiteral("'\t=1")},
        {QStringLiteral("-2"), QStringLiteral("-2")},
        {QStringLiteral("+3.5"), QStringLiteral("+3.5")},
        {QStringLiteral("a=b"), QStringLiteral("a=b")},
    };
    std::vector<VisitDraw> draws;
    for (int i = 0; i < cases.size(); ++i) {
        draws.push_back(Draw(i + 1, cases[i].first, QDateTime()));
    }
    const std::optional<QList<QStringList>> records = ReadCsv(ResultsCsv::FromDraws(draws));
    ASSERT_TRUE(records.has_value());
    ASSERT_EQ(records->size(), cases.size() + 1);
    for (int i = 0; i < cases.size(); ++i) {
        // value(1) gives an empty string for a record that is too short, so such a row fails the
        // comparison instead of reading out of range.
        EXPECT_EQ(records->at(i + 1).value(1), cases[i].second) << i;
    }
}

}  // namespace
