/*
 * Checks a line counter that keeps, for each flag a classifier can set, how many lines of a text
 * carry it. The classifier here marks lines that are not empty and lines with an x. Edits reach
 * the counter through its own SetText or through a cursor on the document of a live QML text input
 * that it follows. The kept counts are then compared with a recount from the plain text, or with
 * numbers worked out by hand.
 */
#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickTextDocument>
#include <QRandomGenerator>
#include <QTextCursor>
#include <QTextDocument>
#include <memory>

#include "platform/TextLines.h"

namespace {

constexpr TextLines::Flags NOT_EMPTY = 1;
constexpr TextLines::Flags HAS_X = 2;

TextLines::Flags Classify(QStringView line) {
    return TextLines::Flags((line.isEmpty() ? 0 : NOT_EMPTY) | (line.contains(u'x') ? HAS_X : 0));
}

// The counts made from scratch from the document's text.
std::pair<int, int> Recount(const QString& text) {
    int notEmpty = 0;
    int withX = 0;
    // split keeps empty parts, so a trailing newline adds an empty last line and an empty text is
    // one empty line, as in the document's blocks.
    for (const QString& line : text.split(u'\n')) {
        notEmpty += line.isEmpty() ? 0 : 1;
        withX += line.contains(u'x') ? 1 : 0;
    }
    return {notEmpty, withX};
}

// A view's text input, as QML makes it.
class TextLinesFollowing : public ::testing::Test {
protected:
    TextLinesFollowing() {
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nTextEdit { width: 300 }", QUrl());
        edit.reset(component.create());
        // create() gives null when the QML fails to load; the tests then stop at their first
        // assertion.
        quickDocument = edit ? edit->property("textDocument").value<QQuickTextDocument*>()
                             : nullptr;
    }

    QTextDocument* Document() const { return quickDocument->textDocument(); }

    QQmlEngine engine;
    std::unique_ptr<QObject> edit;
    QQuickTextDocument* quickDocument = nullptr;
};

// Random inserts, deletions across lines, pastes with CR LF and whole replacements: after
// every one, the kept counts are those of a full recount, and Text() is the document's text.
TEST_F(TextLinesFollowing, KeepsTheCountsOfAFullRecountThroughRandomEdits) {
    ASSERT_NE(quickDocument, nullptr);
    TextLines lines(Classify);
    int changes = 0;
    QObject::connect(&lines, &TextLines::changed, [&changes] { ++changes; });
    lines.Follow(quickDocument);
    lines.SetText("alpha\n\nxray\nbeta x\n");

    const char* const pieces[] = {"x", "\n", "ab", "\n\n", "x\ny\nx", "\r\nq\r\n", " ", "\nx\n"};
    // A fixed seed repeats the same edits on every run, so a failing step can be found again.
    QRandomGenerator random(11);
    for (int step = 0; step < 400; ++step) {
        QTextCursor cursor(Document());
        // characterCount() includes the separator that ends the last block, so the last valid
        // cursor position is one less. bounded() excludes its upper limit, hence the + 1 below.
        const int length = Document()->characterCount() - 1;
        const int at = int(random.bounded(length + 1));
        cursor.setPosition(at);
        const int kind = int(random.bounded(10));
        if (kind < 5) {
            cursor.insertText(QString::fromLatin1(pieces[random.bounded(8)]));
        } else if (kind < 9) {
            cursor.setPosition(std::min(length, at + int(random.bounded(12))),
                               QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        } else {
            lines.SetText(QStringLiteral("x\n\nline\nx x"));
        }
        const QString text = Document()->toPlainText();
        const auto [notEmpty, withX] = Recount(text);
        ASSERT_EQ(lines.LinesWith(NOT_EMPTY), notEmpty) << "step " << step;
        ASSERT_EQ(lines.LinesWith(HAS_X), withX) << "step " << step;
        ASSERT_EQ(lines.LineCount(), Document()->blockCount()) << "step " << step;
        ASSERT_EQ(lines.Text(), text) << "step " << step;
    }
    EXPECT_GE(changes, 400);
}

TEST_F(TextLinesFollowing, AThousandLinesPastedAtOnceAreCountedAndTypingAfterThemAddsOne) {
    ASSERT_NE(quickDocument, nullptr);
    TextLines lines(Classify);
    lines.Follow(quickDocument);
    QString block;
    for (int i = 0; i < 1000; ++i) {
        block += i % 2 ? QStringLiteral("x%1\n").arg(i) : QStringLiteral("\n");
    }
    QTextCursor cursor(Document());
    cursor.insertText(block);
    EXPECT_EQ(lines.LinesWith(NOT_EMPTY), 500);
    EXPECT_EQ(lines.LinesWith(HAS_X), 500);
    // The pasted text ends in a newline, which leaves the cursor on an empty last line; the z
    // makes that line count, without an x.
    cursor.insertText(QStringLiteral("z"));
    EXPECT_EQ(lines.LinesWith(NOT_EMPTY), 501);
    EXPECT_EQ(lines.LinesWith(HAS_X), 500);
}

// Without a view the lines live in a document of their own; following none goes back to it.
TEST(TextLines, WorksWithoutAViewAndKeepsNoBreakSpacesAndTabs) {
    TextLines lines(Classify);
    EXPECT_EQ(lines.LinesWith(NOT_EMPTY), 0);
    EXPECT_EQ(lines.LineCount(), 1);
    // CR LF and a lone CR each become one line end. The line with just a tab still counts as not
    // empty.
    lines.SetText(QStringLiteral("a\r\n\t\n\u00a0x\rb"));
    EXPECT_EQ(lines.Text(), QStringLiteral("a\n\t\n\u00a0x\nb"));
    EXPECT_EQ(lines.LinesWith(NOT_EMPTY), 4);
    EXPECT_EQ(lines.LinesWith(HAS_X), 1);
    lines.Follow(nullptr);
    EXPECT_EQ(lines.LinesWith(NOT_EMPTY), 4);
}

}  // namespace
