/*
 * Converts between bytes and Base64 text through tables built at compile time. Encoding splits
 * three bytes into two 12-bit halves and looks up two characters for each; decoding ORs four
 * lookups into 24 bits, with a marker bit above them for bad characters. The QByteArray forms size
 * the buffer and hand the work to EncodeTo and DecodeTo, which rely on the caller for enough room.
 * DecodeTo treats the last group apart, because only that one may hold padding.
 */
#include "platform/Base64.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Any character outside the alphabet sets this bit; OR-ing four lookups keeps it.
constexpr std::uint32_t kInvalid = 0x01000000u;

// One table per position in a group of four, each holding its six bits already shifted
// into place, so a group decodes with four loads and three ORs.
constexpr std::array<std::uint32_t, 256> MakeDecodeTable(int shift) {
    std::array<std::uint32_t, 256> table{};
    for (auto& entry : table) {
        entry = kInvalid;
    }
    for (int i = 0; i < 64; ++i) {
        // With shift 18, 'B' (value 1) becomes 0x40000. '=' is not in the alphabet, so its entry
        // stays invalid and padding inside an earlier group fails.
        table[static_cast<unsigned char>(kAlphabet[i])] = std::uint32_t(i) << shift;
    }
    return table;
}

constexpr auto kDecode0 = MakeDecodeTable(18);
constexpr auto kDecode1 = MakeDecodeTable(12);
constexpr auto kDecode2 = MakeDecodeTable(6);
constexpr auto kDecode3 = MakeDecodeTable(0);

// Twelve input bits to two output characters at once.
struct CharPair {
    char c[2];
};

constexpr std::array<CharPair, 4096> MakeEncodeTable() {
    std::array<CharPair, 4096> table{};
    for (int i = 0; i < 4096; ++i) {
        // The upper six bits give the first character: 0x4D6 splits into 19 and 22, which is "TW".
        table[i].c[0] = kAlphabet[i >> 6];
        table[i].c[1] = kAlphabet[i & 63];
    }
    return table;
}

constexpr auto kEncode = MakeEncodeTable();

inline std::uint32_t DecodeGroup(const unsigned char* in) {
    return kDecode0[in[0]] | kDecode1[in[1]] | kDecode2[in[2]] | kDecode3[in[3]];
}

// bits24 must have nothing set above bit 23, as its upper half indexes the 4096 entries directly.
// The bytes of "Man" are 0x4D616E: 0x4D6 gives "TW" and 0x16E gives "Fu".
inline void EncodeGroup(std::uint32_t bits24, char* out) {
    std::memcpy(out, kEncode[bits24 >> 12].c, 2);
    std::memcpy(out + 2, kEncode[bits24 & 0xFFF].c, 2);
}

}  // namespace

void Base64::EncodeTo(const unsigned char* in, std::size_t size, char* out) {
    std::size_t i = 0;
    // Two groups per round: six bytes in, eight characters out.
    for (; i + 6 <= size; i += 6, out += 8) {
        const std::uint32_t a = (std::uint32_t(in[i]) << 16) | (std::uint32_t(in[i + 1]) << 8) |
                                std::uint32_t(in[i + 2]);
        const std::uint32_t b = (std::uint32_t(in[i + 3]) << 16) | (std::uint32_t(in[i + 4]) << 8) |
                                std::uint32_t(in[i + 5]);
        EncodeGroup(a, out);
        EncodeGroup(b, out + 4);
    }
    for (; i + 3 <= size; i += 3, out += 4) {
        EncodeGroup((std::uint32_t(in[i]) << 16) | (std::uint32_t(in[i + 1]) << 8) |
                        std::uint32_t(in[i + 2]),
                    out);
    }
    const std::size_t rest = size - i;
    if (rest == 1) {
        // The missing bytes count as zero: "M" first encodes as "TQAA", then the last two
        // characters are overwritten to give "TQ==".
        const std::uint32_t bits = std::uint32_t(in[i]) << 16;
        EncodeGroup(bits, out);
        out[2] = '=';
        out[3] = '=';
    } else if (rest == 2) {
        // Sixteen bits fill three characters, so only the fourth is overwritten: "Ma" gives
        // "TWE=".
        const std::uint32_t bits = (std::uint32_t(in[i]) << 16) | (std::uint32_t(in[i + 1]) << 8);
        EncodeGroup(bits, out);
        out[3] = '=';
    }
}

bool Base64::DecodeTo(const char* text, std::size_t size, unsigned char* out,
                      std::size_t* written) {
    *written = 0;
    if (size == 0) {
        return true;
    }
    if (size % 4 != 0) {
        return false;
    }
    const auto* in = reinterpret_cast<const unsigned char*>(text);
    // The size is at least four here, so this cannot wrap. With exactly one group it is zero and
    // the loop below is skipped.
    const std::size_t fullEnd = size - 4;  // the last group may carry padding
    unsigned char* const start = out;
    std::uint32_t errors = 0;
    std::size_t i = 0;
    // Errors are collected and checked once per block, which keeps the loop free of
    // unpredictable branches; a bad block still stops the work early.
    while (i < fullEnd) {
        // Both 4096 and fullEnd are multiples of four, so a block never ends inside a group.
        const std::size_t blockEnd = (fullEnd - i > 4096) ? i + 4096 : fullEnd;
        for (; i < blockEnd; i += 4, out += 3) {
            const std::uint32_t v = DecodeGroup(in + i);
            errors |= v;
            out[0] = static_cast<unsigned char>(v >> 16);
            out[1] = static_cast<unsigned char>(v >> 8);
            out[2] = static_cast<unsigned char>(v);
        }
        // Output of the failed block is already in the buffer by now, but the written length stays
        // zero.
        if (errors & kInvalid) {
            return false;
        }
    }

    const unsigned char* last = in + fullEnd;
    // A '=' in third place without one in fourth, as in "xx=x", goes to the full-group branch,
    // where the table rejects it.
    if (last[3] == '=') {
        if (last[2] == '=') {
            // Two characters carry twelve bits, of which the top eight are the byte: "TQ==" gives
            // 0x4D0000, so 0x4D.
            const std::uint32_t v = kDecode0[last[0]] | kDecode1[last[1]];
            if (v & kInvalid) {
                return false;
            }
            *out++ = static_cast<unsigned char>(v >> 16);
        } else {
            const std::uint32_t v = kDecode0[last[0]] | kDecode1[last[1]] | kDecode2[last[2]];
            if (v & kInvalid) {
                return false;
            }
            *out++ = static_cast<unsigned char>(v >> 16);
            *out++ = static_cast<unsigned char>(v >> 8);
        }
    } else {
        const std::uint32_t v = DecodeGroup(last);
        if (v & kInvalid) {
            return false;
        }
        *out++ = static_cast<unsigned char>(v >> 16);
        *out++ = static_cast<unsigned char>(v >> 8);
        *out++ = static_cast<unsigned char>(v);
    }
    *written = static_cast<std::size_t>(out - start);
    return true;
}

QByteArray Base64::Encode(QByteArrayView bytes) {
    if (bytes.isEmpty()) {
        return {};
    }
    // The array can start uninitialized because EncodeTo fills every character of it.
    QByteArray text(static_cast<qsizetype>(EncodedSize(std::size_t(bytes.size()))),
                    Qt::Uninitialized);
    EncodeTo(reinterpret_cast<const unsigned char*>(bytes.data()), std::size_t(bytes.size()),
             text.data());
    return text;
}

bool Base64::Decode(QByteArrayView text, QByteArray& out) {
    out.clear();
    if (text.isEmpty()) {
        return true;
    }
    const auto size = std::size_t(text.size());
    if (size % 4 != 0) {
        return false;
    }
    // An upper bound that padding lowers by one or two: eight characters reserve six bytes, and a
    // closing "=" leaves five after the truncate.
    QByteArray bytes(static_cast<qsizetype>(size / 4 * 3), Qt::Uninitialized);
    std::size_t written = 0;
    if (!DecodeTo(text.data(), size, reinterpret_cast<unsigned char*>(bytes.data()), &written)) {
        return false;
    }
    bytes.truncate(static_cast<qsizetype>(written));
    out = std::move(bytes);
    return true;
}

QByteArray Base64::Decode(QByteArrayView text, bool* ok) {
    QByteArray out;
    // The result is empty both for bad text and for empty text; only the flag tells them apart.
    const bool valid = Decode(text, out);
    if (ok) {
        *ok = valid;
    }
    return out;
}
