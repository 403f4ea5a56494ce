#include <gtest/gtest.h>

#include <QByteArray>
#include <random>

#include "platform/Base64.h"

namespace {

struct Vector {
    const char* bytes;
    const char* text;
};

// The standard's own test vectors: every padding case.
const Vector kVectors[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
};

QByteArray RandomBytes(std::mt19937& engine, int size) {
    QByteArray bytes(size, Qt::Uninitialized);
    std::uniform_int_distribution<int> byte(0, 255);
    for (char& c : bytes) {
        c = static_cast<char>(byte(engine));
    }
    return bytes;
}

}  // namespace

TEST(Base64Test, StandardVectorsBothWays) {
    for (const Vector& v : kVectors) {
        SCOPED_TRACE(v.text);
        EXPECT_EQ(Base64::Encode(QByteArray(v.bytes)), QByteArray(v.text));
        bool ok = false;
        EXPECT_EQ(Base64::Decode(QByteArray(v.text), &ok), QByteArray(v.bytes));
        EXPECT_TRUE(ok);
    }
}

TEST(Base64Test, MatchesQtAndRoundTripsEveryLength) {
    std::mt19937 engine(7);
    // Lengths around the encoder's six-byte steps, and sizes past the decoder's blocks.
    std::vector<int> sizes;
    for (int n = 0; n <= 40; ++n) {
        sizes.push_back(n);
    }
    for (int n : {3071, 3072, 3073, 3074, 100000, 100001, 100002}) {
        sizes.push_back(n);
    }
    for (int size : sizes) {
        SCOPED_TRACE(size);
        const QByteArray bytes = RandomBytes(engine, size);
        const QByteArray text = Base64::Encode(bytes);
        ASSERT_EQ(text, bytes.toBase64());
        bool ok = false;
        ASSERT_EQ(Base64::Decode(text, &ok), bytes);
        ASSERT_TRUE(ok);
    }
}

TEST(Base64Test, RejectsInvalidText) {
    const char* const invalid[] = {
        "Zg",           // missing padding
        "Zg=",          // bad length
        "Zm9vY",        // bad length
        "Z===",         // too much padding
        "====",         // padding only
        "=Zg=",         // padding first
        "Zg=a",         // padding inside the group
        "Zg==Zg==",     // padding before the end
        "Zm9v\n",       // line break
        " Zm9",         // blank
        "Zm 9",         // blank inside
        "Zm9vYm\r\n",   // line break at the end of a group
        "Zm9-",         // URL-safe alphabet is not ours
        "Zm9_",         // nor this
        "Zm9*",         // nor any other sign
        "Zm9\xc3\xa9",  // non-ASCII
    };
    for (const char* text : invalid) {
        SCOPED_TRACE(text);
        bool ok = true;
        EXPECT_TRUE(Base64::Decode(QByteArray(text), &ok).isEmpty());
        EXPECT_FALSE(ok);
    }
    // A NUL inside the text is a bad character, not an end.
    bool ok = true;
    Base64::Decode(QByteArray("Zm9v\0Zm8", 8), &ok);
    EXPECT_FALSE(ok);
}

TEST(Base64Test, BadCharacterAnywhereInALongTextFails) {
    std::mt19937 engine(11);
    const QByteArray valid = Base64::Encode(RandomBytes(engine, 30001));
    ASSERT_TRUE(valid.endsWith('='));
    // First group, a block boundary, deep inside, the last full group, and the padded group.
    for (qsizetype at : {qsizetype(0), qsizetype(4095), qsizetype(4096), qsizetype(25000),
                         valid.size() - 5, valid.size() - 3}) {
        SCOPED_TRACE(at);
        QByteArray broken = valid;
        broken[at] = '.';
        QByteArray out("stale");
        EXPECT_FALSE(Base64::Decode(broken, out));
        EXPECT_TRUE(out.isEmpty());
    }
}
