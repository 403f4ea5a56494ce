/*
 * Checks the reading and writing of "key:value" lines, typed field values and raw binary in
 * PelmoraDataImporterExporter, through static calls on a struct that opens them. The writing tests
 * compare against literal bytes, so a change in the stored form shows up even if reader and writer
 * still agree with each other. The text reads share a position held by the caller: a read moves it
 * past one line whether or not the key matches, so fields have to be asked for in the order of
 * their lines. The typed reads hand out a caller's default when the key differs. The binary reads
 * take their place from the open device instead.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QTemporaryDir>
#include <cmath>

#include "files/PelmoraDataImporterExporter.h"
#include "platform/Files.h"

namespace {

// The codec's operations are for derived formats only; this one opens them to the tests.
struct Codec : PelmoraDataImporterExporter {
    using PelmoraDataImporterExporter::CreatePair;
    using PelmoraDataImporterExporter::HexStringFromBytes;
    using PelmoraDataImporterExporter::KeyValueToString;
    using PelmoraDataImporterExporter::KeyValueToStringFile;
    using PelmoraDataImporterExporter::ReadBytesFromBinary;
    using PelmoraDataImporterExporter::ReadIntBigEndianFromBinary;
    using PelmoraDataImporterExporter::ReadNextFieldFromData;
    using PelmoraDataImporterExporter::ReadNextLineFromData;
    using PelmoraDataImporterExporter::ReadNextPairFromData;
    using PelmoraDataImporterExporter::ReadNextValueFromData;
    using PelmoraDataImporterExporter::ReadPairFromString;
    using PelmoraDataImporterExporter::ReadStringFromBinary;
};

TEST(DataCodecWriteTest, LineForms) {
    // CreatePair ends the line itself. The KeyValueToString forms below do not, so whoever joins
    // them has to add the line feeds.
    EXPECT_EQ(Codec::CreatePair("data", QStringLiteral("cage")), "data:cage\n");
    EXPECT_EQ(Codec::KeyValueToString("numcopies", 3), "numcopies:3");
    // Written as a subtraction because 2147483648 does not fit an int, so its negation would not
    // be an int either.
    EXPECT_EQ(Codec::KeyValueToString("n", -2147483647 - 1), "n:-2147483648");
    EXPECT_EQ(Codec::KeyValueToString("t", QString()), "t:");
    // The text goes out as UTF-8 with its colon unescaped. That reads back because a line is split
    // at its first colon.
    EXPECT_EQ(Codec::KeyValueToString("t", QStringLiteral("a:b é")), "t:a:b \xC3\xA9");
    EXPECT_EQ(Codec::KeyValueToString("b", true), "b:true");
    EXPECT_EQ(Codec::KeyValueToString("b", false), "b:false");
    // Rounded (0.5 * 255 = 127.5 goes to the even 128), clamped, alpha written.
    EXPECT_EQ(Codec::KeyValueToString("c", Color{0.5f, 0.5f, 0.5f, 1.0f}), "c:808080FF");
    EXPECT_EQ(Codec::KeyValueToString("c", Color{2.0f, -1.0f, 1.0f, 0.0f}), "c:FF00FF00");
}

TEST(DataCodecWriteTest, FileValueIsBase64OrEmpty) {
    QTemporaryDir dir;
    const QString path = dir.filePath("f.bin");
    // The length is given because the first byte is zero: without it the array would end there and
    // be empty.
    ASSERT_TRUE(Files::WriteBytes(path, QByteArray("\x00\xFF\x10hi", 5)));
    // 00 FF 10 encodes to "AP8Q", and the two bytes left over, "hi", to "aGk=" with one pad
    // character.
    EXPECT_EQ(Codec::KeyValueToStringFile("k", path), "k:AP8QaGk=");
    // A missing file, an empty path and an empty value all look the same in the written line.
    EXPECT_EQ(Codec::KeyValueToStringFile("k", dir.filePath("missing")), "k:");
    EXPECT_EQ(Codec::KeyValueToStringFile("k", QString()), "k:");
}

// For a line that is no pair, key and value are empty here, since the test compares them in that
// case too.
struct LineCase {
    const char* name;
    QByteArray line;
    bool isPair;
    QByteArray key;
    QByteArray value;
};

class DataCodecPairTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(DataCodecPairTest, ReadsTheTrimmedLineAsAPair) {
    const LineCase& c = GetParam();
    // The line is followed by another, so the reader has to stop at the line feed.
    const QByteArray data = c.line + "\nnext:1";
    qsizetype position = 0;
    // These are views into data and own nothing, so data has to outlive them.
    QByteArrayView key, value;
    EXPECT_EQ(Codec::ReadNextPairFromData(data, position, key, value), c.isPair);
    EXPECT_EQ(key, c.key);
    EXPECT_EQ(value, c.value);
    // Counted on the untrimmed line plus its line feed: "picture" has 7 bytes, so the position
    // becomes 8 although no pair was found.
    EXPECT_EQ(position, c.line.size() + 1);
}

// The case names become part of the test names, so they must be unique and free of blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Lines, DataCodecPairTest,
    ::testing::Values(
        LineCase{"BlanksAndCarriageReturnTrimmed", "  order:2,0,1 \r", true, "order", "2,0,1"},
        LineCase{"BlankAfterColonKept", "order: 2,0,1", true, "order", " 2,0,1"},
        LineCase{"EmptyValue", "picture:", true, "picture", ""},
        LineCase{"NoColon", "picture", false, "", ""}, LineCase{"EmptyLine", "", false, "", ""},
        LineCase{"ValueWithColons", "a:b:c", true, "a", "b:c"},
        LineCase{"LeadingColonEmptyKey", ":v", true, "", "v"},
        LineCase{"KeyIsCaseKept", "Name:x", true, "Name", "x"},
        // Unicode white space at the ends goes too (no-break space, ideographic space).
        LineCase{"UnicodeSpaceTrimmed", "\xC2\xA0k:v\xE3\x80\x80", true, "k", "v"},
        // A multi-byte letter at the end is not white space and must survive intact.
        LineCase{"MultibyteEndKept", "k:caf\xC3\xA9", true, "k", "caf\xC3\xA9"},
        LineCase{"BrokenUtf8AtEndKept", "k:v\xC3", true, "k", "v\xC3"}),
    [](const auto& info) { return std::string(info.param.name); });

// The position goes 0, 4, 9, 13 over 12 bytes of data: the last line has no line feed but is
// counted as if it had one. A loop over lines must therefore take any position at or past the size
// as the end, not just the size itself.
TEST(DataCodecReadTest, PositionMovesPastEveryLineMatchOrNot) {
    const QByteArray data = "a:1\nb:2\r\nc:3";
    qsizetype position = 0;
    QByteArrayView value;
    EXPECT_FALSE(Codec::ReadNextValueFromData(data, "x", position, value));
    EXPECT_EQ(value, "1");  // handed out even without a match
    EXPECT_TRUE(Codec::ReadNextValueFromData(data, "b", position, value));
    EXPECT_EQ(value, "2");
    EXPECT_TRUE(Codec::ReadNextValueFromData(data, "c", position, value));
    EXPECT_EQ(value, "3");
    EXPECT_EQ(position, data.size() + 1);
    // At the end: an empty line, never a pair, and the position stays.
    const qsizetype end = position;
    EXPECT_TRUE(Codec::ReadNextLineFromData(data, position).isEmpty());
    EXPECT_FALSE(Codec::ReadNextValueFromData(data, "c", position, value));
    EXPECT_EQ(position, end);
    qsizetype atSize = data.size();
    EXPECT_TRUE(Codec::ReadNextLineFromData(data, atSize).isEmpty());
    EXPECT_EQ(atSize, data.size());
}

TEST(DataCodecReadTest, KeysAreComparedExactly) {
    // "name :x" differs because trimming works on the ends of the line, not around the colon.
    // "nam" and "names" rule out a match on a mere prefix, in either direction.
    for (const char* line : {"Name:x", "name :x", "nam:x", "names:x"}) {
        SCOPED_TRACE(line);
        qsizetype position = 0;
        QString value;
        EXPECT_FALSE(Codec::ReadNextFieldFromData(QByteArray(line), "name", position, value,
                                                  QStringLiteral("dflt")));
        EXPECT_EQ(value, "dflt");
    }
}

struct IntCase {
    const char* value;
    bool matched;
    int result;
};

// A false return covers both a different key and a value that is no int in range; either way the
// default 99 is stored. The blank in " 12" survives the pair reader and is accepted by the number
// reading.
TEST(DataCodecReadTest, IntegerFieldTable) {
    const IntCase cases[] = {
        {"12", true, 12},
        {" 12", true, 12},
        {"-7", true, -7},
        {"+7", true, 7},
        {"12x", false, 99},
        {"", false, 99},
        {"-", false, 99},
        {"1 2", false, 99},
        {"0x10", false, 99},
        {"2147483647", true, 2147483647},
        {"2147483648", false, 99},
        {"-2147483648", true, -2147483647 - 1},
        {"-2147483649", false, 99},
        {"99999999999999999999999", false, 99},
        {"1.5", false, 99},
        {"\xD9\xA1", false, 99},  // an Arabic-Indic digit is not a decimal digit here
    };
    for (const IntCase& c : cases) {
        SCOPED_TRACE(c.value);
        const QByteArray data = QByteArray("n:") + c.value;
        qsizetype position = 0;
        // Neither the default nor an expected result, so a value left untouched would be noticed.
        int value = -1;
        EXPECT_EQ(Codec::ReadNextFieldFromData(data, "n", position, value, 99), c.matched);
        EXPECT_EQ(value, c.result);
        // A value that cannot be read still uses up its line: "n:12x" leaves the position at 6,
        // ready for the next field.
        EXPECT_EQ(position, data.size() + 1);
    }
    qsizetype position = 0;
    int value = 0;
    EXPECT_FALSE(Codec::ReadNextFieldFromData(QByteArray("m:5"), "n", position, value, 99));
    EXPECT_EQ(value, 99);
}

// Unlike the integer field, a matching key is enough for a true return, whatever the value. Other
// text gives false, not the default; the default, true here, appears just for the different key.
TEST(DataCodecReadTest, YesNoFieldIsTrueOnlyForExactlyTrue) {
    const struct {
        const char* line;
        bool matched;
        bool result;
    } cases[] = {{"b:true", true, true},  {"b:TRUE", true, false}, {"b:1", true, false},
                 {"b:True", true, false}, {"b:", true, false},     {"c:true", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        qsizetype position = 0;
        bool value = false;
        EXPECT_EQ(Codec::ReadNextFieldFromData(QByteArray(c.line), "b", position, value, true),
                  c.matched);
        EXPECT_EQ(value, c.result);
    }
}

// Three outcomes are kept apart: a readable colour, a value too short (clear, still a match), and
// a value that is not hex (the default, still a match). Only the flag tells a default caused by
// bad text from a real colour. "FF00éé" is long enough, so it fails on its blue digits, not on its
// length.
TEST(DataCodecReadTest, ColourFieldTable) {
    const Color dflt{0.25f, 0.5f, 0.75f, 1.0f};
    // Hex 80 is 128, so a written half comes back as about 0.502, not 0.5.
    const float g = 128.0f / 255.0f;
    const struct {
        const char* line;
        bool matched;
        bool isColourText;
        Color result;
    } cases[] = {
        {"c:808080FF", true, true, {g, g, g, 1.0f}},
        {"c:80808000", true, true, {g, g, g, 1.0f}},  // alpha is not read
        {"c:ff0000", true, true, {1.0f, 0.0f, 0.0f, 1.0f}},
        {"c:FFF", true, true, Color::Clear()},  // too short: transparent black
        {"c:", true, true, Color::Clear()},
        {"c:GG0000FF", true, false, dflt},  // not hex: the default, and told so
        {"c:FF00\xC3\xA9\xC3\xA9", true, false, dflt},
        {"d:FF0000FF", false, true, dflt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        qsizetype position = 0;
        Color value;
        // Starts false to show that the reader sets it, to true even when the key differs.
        bool isColourText = false;
        EXPECT_EQ(Codec::ReadNextFieldFromData(QByteArray(c.line), "c", position, value, dflt,
                                               &isColourText),
                  c.matched);
        EXPECT_EQ(isColourText, c.isColourText);
        EXPECT_FLOAT_EQ(value.r, c.result.r);
        EXPECT_FLOAT_EQ(value.g, c.result.g);
        EXPECT_FLOAT_EQ(value.b, c.result.b);
        EXPECT_FLOAT_EQ(value.a, c.result.a);
    }
}

// One position runs through all four reads, so they must follow the order in which the lines were
// joined. The text holds a colon and letters outside ASCII to test the split and the encoding
// together.
TEST(DataCodecReadTest, WrittenLinesReadBack) {
    const Color colour{0.2f, 0.4f, 0.6f, 1.0f};
    const QString text = QStringLiteral("ünï:côdé 日本");
    const QByteArray data =
        Codec::KeyValueToString("t", text) + "\n" + Codec::KeyValueToString("i", -42) + "\n" +
        Codec::KeyValueToString("b", true) + "\n" + Codec::KeyValueToString("c", colour);
    qsizetype position = 0;
    QString t;
    int i = 0;
    bool b = false;
    Color c;
    ASSERT_TRUE(Codec::ReadNextFieldFromData(data, "t", position, t, QString()));
    ASSERT_TRUE(Codec::ReadNextFieldFromData(data, "i", position, i, 0));
    ASSERT_TRUE(Codec::ReadNextFieldFromData(data, "b", position, b, false));
    ASSERT_TRUE(Codec::ReadNextFieldFromData(data, "c", position, c, Color::White()));
    EXPECT_EQ(t, text);
    EXPECT_EQ(i, -42);
    EXPECT_TRUE(b);
    // The parts chosen are whole steps of 255 (0.2 * 255 = 51), so eight bits lose nothing;
    // rounding absorbs the float error.
    EXPECT_EQ(std::lround(c.r * 255), 51);
    EXPECT_EQ(std::lround(c.g * 255), 102);
    EXPECT_EQ(std::lround(c.b * 255), 153);
}

TEST(DataCodecBinaryTest, HexAndBinaryReads) {
    // Lower case here, while the colour writer uses upper case.
    EXPECT_EQ(Codec::HexStringFromBytes(QByteArray("\x0A\xFF", 2)), "0aff");
    EXPECT_EQ(Codec::HexStringFromBytes(QByteArray()), "");

    // Two ints, four bytes of text and two spare bytes make 14, given explicitly because of the
    // zero bytes inside.
    QByteArray bytes(
        "\xFF\xFF\xFF\xFE"
        "\x00\x00\x01\x00"
        "h\xC3\xA9!"
        "ab",
        14);
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    // The four bytes are taken as a signed number: FFFFFFFE is -2.
    EXPECT_EQ(Codec::ReadIntBigEndianFromBinary(buffer), -2);
    EXPECT_EQ(Codec::ReadIntBigEndianFromBinary(buffer), 256);
    // The length is in bytes, not letters: "é" takes two, so four bytes give three letters.
    EXPECT_EQ(Codec::ReadStringFromBinary(buffer, 4), QStringLiteral("hé!"));
    // A short read leaves the rest zero.
    EXPECT_EQ(Codec::ReadBytesFromBinary(buffer, 5), QByteArray("ab\0\0\0", 5));
    // The device is now at its end, and four missing bytes read as 0, which a caller cannot tell
    // from a stored zero.
    EXPECT_EQ(Codec::ReadIntBigEndianFromBinary(buffer), 0);
    EXPECT_TRUE(Codec::ReadBytesFromBinary(buffer, -1).isEmpty());
}

}  // namespace
