#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1String>
#include <QString>
#include <cstdint>

#include "platform/Color.h"

class QIODevice;

// Base of the text data files made of "key:value" lines, one per line feed. It keeps no
// state: every read takes the data and a read position owned by the caller and moves the
// position past the line it read. The data is UTF-8 bytes and values are handed out as views
// into it, so that a file carrying whole pictures is never copied into a 16-bit string; only
// the value a caller converts is decoded.
//
// Reading never fails loudly: a missing or mismatched line is "no match" with the caller's
// default, and the caller decides whether that ends the read.
class PelmoraDataImporterExporter {
public:
    static constexpr char DATA_LINE_SEPARATOR_CHAR = '\n';
    static constexpr QLatin1String DATA_LINE_SEPARATOR{"\n"};
    static constexpr QLatin1String BOOL_VALUE_TRUE{"true"};
    static constexpr QLatin1String BOOL_VALUE_FALSE{"false"};
    static constexpr QLatin1String APP_KEY_ID{"app"};

protected:
    PelmoraDataImporterExporter() = default;
    ~PelmoraDataImporterExporter() = default;

    // Writing. CreatePair ends its line; the KeyValueToString family gives a bare line that
    // the caller joins with DATA_LINE_SEPARATOR.
    static QByteArray CreatePair(QByteArrayView key, const QString& value);
    // A null text is an empty value.
    static QByteArray KeyValueToString(QByteArrayView key, const QString& text);
    static QByteArray KeyValueToString(QByteArrayView key, int value);
    // Eight upper-case hex digits "RRGGBBAA", rounded.
    static QByteArray KeyValueToString(QByteArrayView key, const Color& colour);
    static QByteArray KeyValueToString(QByteArrayView key, bool value);
    // A string literal would otherwise quietly pick the yes/no form.
    static QByteArray KeyValueToString(QByteArrayView key, const char* text) = delete;
    // Base64 of the file's bytes, read now; an empty value for an empty path or a file that
    // cannot be read.
    static QByteArray KeyValueToStringFile(QByteArrayView key, const QString& path);

    // Reading.
    // The next line with white space trimmed from both of its ends; at or past the end of the
    // data an empty line, and the position stays.
    static QByteArrayView ReadNextLineFromData(QByteArrayView data, qsizetype& position);
    // Splits at the first colon; false (key and value empty) when there is none.
    static bool ReadPairFromString(QByteArrayView line, QByteArrayView& key, QByteArrayView& value);
    static bool ReadNextPairFromData(QByteArrayView data, qsizetype& position, QByteArrayView& key,
                                     QByteArrayView& value);
    // True when the next line is a pair with exactly `expectedKey`. The line's value is handed
    // out either way, and the position moves past the line either way: a caller reading an
    // optional field saves the position and puts it back on no match.
    static bool ReadNextValueFromData(QByteArrayView data, QByteArrayView expectedKey,
                                      qsizetype& position, QByteArrayView& value);

    // Typed fields: the converted value on a match, else the default; the result tells
    // whether the line matched.
    static bool ReadNextFieldFromData(QByteArrayView data, QByteArrayView expectedKey,
                                      qsizetype& position, QString& value,
                                      const QString& defaultValue);
    // True only for exactly "true"; any other value is false and still a match.
    static bool ReadNextFieldFromData(QByteArrayView data, QByteArrayView expectedKey,
                                      qsizetype& position, bool& value, bool defaultValue);
    // The first six digits with alpha 1; a value shorter than six characters is transparent
    // black and a match. A value whose digits are not hex is still a match: it gives the
    // default, and `isColourText` (when given) turns false so that the caller can tell.
    static bool ReadNextFieldFromData(QByteArrayView data, QByteArrayView expectedKey,
                                      qsizetype& position, Color& value, const Color& defaultValue,
                                      bool* isColourText = nullptr);
    // Decimal with white space around it and a leading sign allowed. A value that is not
    // such an integer, or does not fit in 32 bits, gives the default and counts as no match.
    static bool ReadNextFieldFromData(QByteArrayView data, QByteArrayView expectedKey,
                                      qsizetype& position, int& value, int defaultValue);

    // The integer text rules of the integer field, for callers that hold a value already.
    static bool ParseInteger(QByteArrayView text, int& value);

    // Binary records of the family (the cage file has none).
    // Two lower-case hex digits per byte, no separator.
    static QString HexStringFromBytes(QByteArrayView bytes);
    // `count` bytes; what a short read leaves out stays zero. A negative count gives none.
    static QByteArray ReadBytesFromBinary(QIODevice& reader, int count);
    // `count` bytes decoded as UTF-8.
    static QString ReadStringFromBinary(QIODevice& reader, int count);
    // Four bytes, most significant first, as a signed integer.
    static std::int32_t ReadIntBigEndianFromBinary(QIODevice& reader);
};
