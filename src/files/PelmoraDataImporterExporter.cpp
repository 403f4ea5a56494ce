/*
 * Turns values into "key:value" lines of UTF-8 bytes and reads them back field by field. Reading
 * is layered: a line is cut at the next line feed and trimmed, split at its first colon, checked
 * against the expected key, and only then converted to the type asked for. The caller's position
 * is passed down to ReadNextLineFromData, which alone moves it, so fields must be requested in the
 * order of the data. The views handed out point into the caller's data, which has to outlive them.
 * The last helpers work on binary bytes instead of lines.
 */
#include "files/PelmoraDataImporterExporter.h"

#include <QChar>
#include <QIODevice>
#include <cstring>

#include "platform/Base64.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "tools/PelmoraColorTools.h"
#include "tools/PelmoraTools.h"

namespace {

bool IsAsciiSpace(unsigned char c) {
    // The range from tab to carriage return also takes in line feed, vertical tab and form feed.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Length of the UTF-8 sequence that a lead byte starts (1 for a stray byte).
int SequenceLength(unsigned char lead) {
    // UTF-8 ends at U+10FFFF, so no lead byte lies above 0xF4; 0xF5 and up fall through to the
    // next test and count as stray.
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    if (lead >= 0xE0) {
        return lead <= 0xEF ? 3 : 1;
    }
    // 0x80 to 0xBF are continuation bytes, and 0xC0 and 0xC1 could only start overlong forms, so
    // all of these count as stray.
    if (lead >= 0xC2) {
        return 2;
    }
    return 1;
}

// The code point of the well-formed sequence at p (n bytes), or -1.
char32_t DecodeSequence(const unsigned char* p, int n) {
    if (n < 2) {
        return char32_t(-1);
    }
    // Keeps the payload bits of the lead byte: the mask is 0x1F for two bytes, 0x0F for three and
    // 0x07 for four. For C2 A0 this gives 2, and the loop makes it (2 << 6) | 0x20 = 0xA0, the
    // no-break space.
    char32_t cp = p[0] & (0xFF >> (n + 1));
    for (int i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80) {
            return char32_t(-1);
        }
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    return cp;
}

// Byte length of the white-space character at the start of [p, end), 0 when there is none.
qsizetype LeadingSpace(const unsigned char* p, const unsigned char* end) {
    // Reads a byte without a bounds check, so the range must not be empty; the loops in Trimmed
    // ensure that.
    if (IsAsciiSpace(*p)) {
        return 1;
    }
    if (*p < 0x80) {
        return 0;
    }
    const int n = SequenceLength(*p);
    // A sequence cut off by the end of the range is not white space, and this test also keeps
    // DecodeSequence from reading past the end.
    if (n < 2 || end - p < n) {
        return 0;
    }
    const char32_t cp = DecodeSequence(p, n);
    return cp != char32_t(-1) && QChar::isSpace(cp) ? n : 0;
}

// Byte length of the white-space character that ends [begin, end), 0 when there is none.
qsizetype TrailingSpace(const unsigned char* begin, const unsigned char* end) {
    const unsigned char last = end[-1];
    if (IsAsciiSpace(last)) {
        return 1;
    }
    if (last < 0x80) {
        return 0;
    }
    // Back to the lead byte over at most three continuation bytes.
    const unsigned char* lead = end - 1;
    while (lead > begin && (*lead & 0xC0) == 0x80 && end - lead < 4) {
        --lead;
    }
    const int n = SequenceLength(*lead);
    // The lead byte must account for exactly the bytes walked over. In "a" followed by a lone 0xA0
    // the walk stops at "a" with a distance of 2 but a length of 1, so nothing is trimmed.
    if (n != end - lead) {
        return 0;
    }
    const char32_t cp = DecodeSequence(lead, n);
    return cp != char32_t(-1) && QChar::isSpace(cp) ? n : 0;
}

QByteArrayView Trimmed(QByteArrayView line) {
    const auto* begin = reinterpret_cast<const unsigned char*>(line.data());
    const auto* end = begin + line.size();
    while (begin < end) {
        const qsizetype n = LeadingSpace(begin, end);
        if (n == 0) {
            break;
        }
        begin += n;
    }
    // Runs on what the first loop left, so a line of nothing but white space is already empty here
    // and end[-1] is never read.
    while (begin < end) {
        const qsizetype n = TrailingSpace(begin, end);
        if (n == 0) {
            break;
        }
        end -= n;
    }
    return QByteArrayView(reinterpret_cast<const char*>(begin), end - begin);
}

QByteArray Line(QByteArrayView key, QByteArrayView value) {
    QByteArray line;
    // Room for the key, the colon and the value, so that the appends need no further allocation.
    line.reserve(key.size() + 1 + value.size());
    line.append(key).append(':').append(value);
    return line;
}

}  // namespace

QByteArray PelmoraDataImporterExporter::CreatePair(QByteArrayView key, const QString& value) {
    return Line(key, value.toUtf8()).append(DATA_LINE_SEPARATOR_CHAR);
}

QByteArray PelmoraDataImporterExporter::KeyValueToString(QByteArrayView key, const QString& text) {
    return Line(key, text.toUtf8());
}

QByteArray PelmoraDataImporterExporter::KeyValueToString(QByteArrayView key, int value) {
    return Line(key, QByteArray::number(value));
}

QByteArray PelmoraDataImporterExporter::KeyValueToString(QByteArrayView key, const Color& colour) {
    const QString text =
        PelmoraColorTools::Color32ToString(PelmoraColorTools::ColorToColor32Rounded(colour));
    return Line(key, text.toLatin1());
}

QByteArray PelmoraDataImporterExporter::KeyValueToString(QByteArrayView key, bool value) {
    return Line(key, value ? QByteArrayView("true") : QByteArrayView("false"));
}

QByteArray PelmoraDataImporterExporter::KeyValueToStringFile(QByteArrayView key,
                                                             const QString& path) {
    QByteArray bytes;
    if (!path.isEmpty()) {
        bool ok = false;
        bytes = Files::ReadBytes(path, &ok);
        if (!ok) {
            qCWarning(lcFiles) << "cannot read" << path << "; written as an empty value";
            // Drops whatever a failed read returned, so that no part of a file is written as if it
            // were the whole.
            bytes.clear();
        }
    }
    // Encoded straight into the line: the file can be a whole picture or sound.
    QByteArray line;
    const qsizetype encoded = qsizetype(Base64::EncodedSize(std::size_t(bytes.size())));
    // The line gets its final size before encoding, because EncodeTo writes through a bare pointer
    // and cannot grow it.
    line.resize(key.size() + 1 + encoded);
    std::memcpy(line.data(), key.data(), std::size_t(key.size()));
    line[key.size()] = ':';
    Base64::EncodeTo(reinterpret_cast<const unsigned char*>(bytes.constData()),
                     std::size_t(bytes.size()), line.data() + key.size() + 1);
    return line;
}

QByteArrayView PelmoraDataImporterExporter::ReadNextLineFromData(QByteArrayView data,
                                                                 qsizetype& position) {
    if (position < 0 || position >= data.size()) {
        return {};
    }
    const char* start = data.data() + position;
    const qsizetype rest = data.size() - position;
    const void* found = std::memchr(start, DATA_LINE_SEPARATOR_CHAR, std::size_t(rest));
    const qsizetype length = found ? static_cast<const char*>(found) - start : rest;
    // Steps over the separator too. Without one the position ends at size + 1: in "a:1\nb:2" (7
    // bytes) it goes from 0 to 4 and then to 8, which the check at the top treats as the end.
    position += length + 1;
    return Trimmed(QByteArrayView(start, length));
}

bool PelmoraDataImporterExporter::ReadPairFromString(QByteArrayView line, QByteArrayView& key,
                                                     QByteArrayView& value) {
    // Later colons belong to the value: "a:b:c" gives "a" and "b:c". White space next to the colon
    // is kept, so "a :b" has the key "a " and does not match "a".
    const qsizetype colon = line.indexOf(':');
    if (colon < 0) {
        key = {};
        value = {};
        return false;
    }
    key = line.first(colon);
    value = line.sliced(colon + 1);
    return true;
}

bool PelmoraDataImporterExporter::ReadNextPairFromData(QByteArrayView data, qsizetype& position,
                                                       QByteArrayView& key, QByteArrayView& value) {
    // A blank line is consumed as well and gives false, so it is not skipped in search of the next
    // pair.
    return ReadPairFromString(ReadNextLineFromData(data, position), key, value);
}

bool PelmoraDataImporterExporter::ReadNextValueFromData(QByteArrayView data,
                                                        QByteArrayView expectedKey,
                                                        qsizetype& position,
                                                        QByteArrayView& value) {
    QByteArrayView key;
    const bool isPair = ReadNextPairFromData(data, position, key, value);
    return isPair && key == expectedKey;
}

bool PelmoraDataImporterExporter::ReadNextFieldFromData(QByteArrayView data,
                                                        QByteArrayView expectedKey,
                                                        qsizetype& position, QString& value,
                                                        const QString& defaultValue) {
    QByteArrayView raw;
    if (!ReadNextValueFromData(data, expectedKey, position, raw)) {
        value = defaultValue;
        return false;
    }
    value = QString::fromUtf8(raw);
    return true;
}

bool PelmoraDataImporterExporter::ReadNextFieldFromData(QByteArrayView data,
                                                        QByteArrayView expectedKey,
                                                        qsizetype& position, bool& value,
                                                        bool defaultValue) {
    QByteArrayView raw;
    if (!ReadNextValueFromData(data, expectedKey, position, raw)) {
        value = defaultValue;
        return false;
    }
    value = raw == QByteArrayView("true");
    return true;
}

bool PelmoraDataImporterExporter::ReadNextFieldFromData(QByteArrayView data,
                                                        QByteArrayView expectedKey,
                                                        qsizetype& position, Color& value,
                                                        const Color& defaultValue,
                                                        bool* isColourText) {
    if (isColourText) {
        *isColourText = true;
    }
    QByteArrayView raw;
    if (!ReadNextValueFromData(data, expectedKey, position, raw)) {
        value = defaultValue;
        return false;
    }
    bool ok = true;
    // Only the first six characters are looked at; the rest may be any length.
    const Color read = PelmoraColorTools::StringToColor(
        QString::fromUtf8(raw.first(qMin<qsizetype>(raw.size(), 8))), &ok);
    // The line was there and has been consumed, so a bad colour must not look like a missing
    // field: callers stop or rewind on false.
    if (!ok) {
        if (isColourText) {
            *isColourText = false;
        }
        value = defaultValue;
        return true;
    }
    value = read;
    return true;
}

bool PelmoraDataImporterExporter::ReadNextFieldFromData(QByteArrayView data,
                                                        QByteArrayView expectedKey,
                                                        qsizetype& position, int& value,
                                                        int defaultValue) {
    QByteArrayView raw;
    // When the key matches but the number does not parse, the position has still moved past the
    // line.
    if (!ReadNextValueFromData(data, expectedKey, position, raw) || !ParseInteger(raw, value)) {
        value = defaultValue;
        return false;
    }
    return true;
}

bool PelmoraDataImporterExporter::ParseInteger(QByteArrayView text, int& value) {
    // Lines are trimmed only at their outer ends, so the value of "n: 5" still begins with a
    // space.
    const QByteArrayView digits = Trimmed(text);
    qsizetype i = 0;
    bool negative = false;
    if (i < digits.size() && (digits[i] == '-' || digits[i] == '+')) {
        negative = digits[i] == '-';
        ++i;
    }
    // Rejects an empty text and a lone sign.
    if (i == digits.size()) {
        return false;
    }
    std::int64_t magnitude = 0;
    for (; i < digits.size(); ++i) {
        const char c = digits[i];
        if (c < '0' || c > '9') {
            return false;
        }
        // The bound is one above INT32_MAX so that "-2147483648" gets through; a positive
        // 2147483648 is refused by the range check after the loop. The accumulator is at most
        // 2147483648 before each step, so times ten plus nine fits easily in 64 bits.
        magnitude = magnitude * 10 + (c - '0');
        // Stop before the accumulator could overflow; anything this large does not fit.
        if (magnitude > std::int64_t(INT32_MAX) + 1) {
            return false;
        }
    }
    const std::int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue < INT32_MIN || signedValue > INT32_MAX) {
        return false;
    }
    // Written only on success; on false the caller's value is untouched.
    value = static_cast<int>(signedValue);
    return true;
}

QString PelmoraDataImporterExporter::HexStringFromBytes(QByteArrayView bytes) {
    return QString::fromLatin1(bytes.toByteArray().toHex());
}

QByteArray PelmoraDataImporterExporter::ReadBytesFromBinary(QIODevice& reader, int count) {
    if (count <= 0) {
        return {};
    }
    // Read in chunks so that a count far beyond what the device holds costs only the array.
    QByteArray bytes(count, '\0');
    qsizetype filled = 0;
    while (filled < count) {
        const qint64 got = reader.read(bytes.data() + filled, qMin<qint64>(count - filled, 65536));
        // Zero means no more data and a negative result an error; both end the read, and the array
        // keeps its full length with zeros in the rest.
        if (got <= 0) {
            break;
        }
        filled += got;
    }
    return bytes;
}

QString PelmoraDataImporterExporter::ReadStringFromBinary(QIODevice& reader, int count) {
    // The zeros of a short read are decoded too and become NUL characters at the end of the text.
    return QString::fromUtf8(ReadBytesFromBinary(reader, count));
}

std::int32_t PelmoraDataImporterExporter::ReadIntBigEndianFromBinary(QIODevice& reader) {
    // The array has four bytes even after a short read: 01 02 and then the end reads as
    // 0x01020000.
    return PelmoraTools::ToIntFromBigEndian(ReadBytesFromBinary(reader, 4));
}
