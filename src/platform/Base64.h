#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstddef>

// Standard Base64 (alphabet with '+' and '/', '=' padding, no line breaks).
//
// Decoding is strict: the length must be a multiple of four, every character must come from
// the alphabet, and '=' may only close the last group ("xx==" or "xxx="). White space, line
// breaks, missing padding and stray characters all fail. The unused low bits of a padded
// group are not checked, as common decoders accept them too.
//
// Both directions are table driven and run at memory speed rather than Qt's character-by-
// character loop, because cage files carry whole pictures and sounds as Base64.
class Base64 {
public:
    static constexpr std::size_t EncodedSize(std::size_t byteCount) {
        return (byteCount + 2) / 3 * 4;
    }

    static QByteArray Encode(QByteArrayView bytes);

    // The decoded bytes; `ok` (when given) tells whether the text was valid. An invalid text
    // gives an empty array. The empty text is valid and gives no bytes.
    static QByteArray Decode(QByteArrayView text, bool* ok = nullptr);
    // Same, with the result in `out` (emptied on failure).
    static bool Decode(QByteArrayView text, QByteArray& out);

    // The raw forms. EncodeTo writes exactly EncodedSize(size) characters. DecodeTo needs room
    // for size / 4 * 3 bytes and stores the decoded length in `written`.
    static void EncodeTo(const unsigned char* in, std::size_t size, char* out);
    static bool DecodeTo(const char* in, std::size_t size, unsigned char* out,
                         std::size_t* written);
};
