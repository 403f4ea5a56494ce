/*
 * Exercises general helpers: shuffling, list and text formatting, Base64, byte order, angles,
 * deferred deletion of child objects, and links handed to the device. The shuffle tests seed the
 * shared random generator before each run, so their results repeat, and judge an order by the
 * cycle it forms instead of by fixed output. The link tests put a recorder in place of the device
 * services and read back the URLs it was given. Many cases pin down what empty, malformed or
 * missing input gives, usually an empty string, zero, false or no action.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QList>
#include <QQuickItem>
#include <QStringList>
#include <QUrl>
#include <numeric>
#include <map>
#include <set>
#include <vector>

#include "TempDataDir.h"
#include "platform/Base64.h"
#include "platform/DeviceServices.h"
#include "platform/Files.h"
#include "platform/Random.h"
#include "tools/PelmoraTools.h"

using PT = PelmoraTools;

namespace {

// Length of the cycle through index 0 of the permutation list[i] (values are old indices).
int CycleLength(const std::vector<int>& permutation) {
    // Follows the values from index 0 until they lead back to it: {1, 2, 0} gives 3, while {1, 0,
    // 2} gives 2 because index 2 is never reached. If repeated values keep the walk from returning
    // to 0, the bound ends it with size + 1, which matches no expected length.
    int length = 0;
    int at = 0;
    do {
        at = permutation[std::size_t(at)];
        ++length;
    } while (at != 0 && length <= int(permutation.size()));
    return length;
}

// Keeps the URLs it is asked to open and reports success, so nothing is really launched.
class RecordingDeviceServices : public DeviceServices {
public:
    bool OpenUrl(const QUrl& url) override {
        opened.append(url);
        return true;
    }
    QList<QUrl> opened;
};

class PelmoraToolsLinks : public testing::Test {
protected:
    void SetUp() override { DeviceServices::SetInstance(&services); }
    // Runs before the fixture's members are destroyed, so the global instance never points at a
    // dead recorder.
    void TearDown() override { DeviceServices::SetInstance(nullptr); }
    RecordingDeviceServices services;
};

}  // namespace

TEST(PelmoraToolsTest, ShuffleAlwaysGivesOneFullCycle) {
    for (int size = 2; size <= 7; ++size) {
        for (std::uint64_t seed = 0; seed < 200; ++seed) {
            Random::Seed(seed);
            std::vector<int> list(static_cast<std::size_t>(size));
            // Starting from 0, 1, 2 and so on makes each value its own old index, which is what
            // CycleLength expects.
            std::iota(list.begin(), list.end(), 0);
            PT::Shuffle(list);
            // One cycle through the whole list also means that no element stays in its place.
            ASSERT_EQ(CycleLength(list), size) << "size " << size << " seed " << seed;
        }
    }
}

TEST(PelmoraToolsTest, ShuffleOfThreeGivesOnlyTheTwoRotations) {
    std::set<QString> seen;
    for (std::uint64_t seed = 0; seed < 100; ++seed) {
        Random::Seed(seed);
        QStringList list{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        // A negative limit means the whole list.
        PT::Shuffle(list, -1);
        seen.insert(list.join(QString()));
    }
    // The other four orders of three letters leave at least one letter in place, so a single full
    // cycle rules them out. A hundred seeds are enough to meet both rotations.
    EXPECT_EQ(seen, (std::set<QString>{QStringLiteral("bca"), QStringLiteral("cab")}));

    for (std::uint64_t seed = 0; seed < 20; ++seed) {
        Random::Seed(seed);
        QList<int> pair{1, 2};
        PT::Shuffle(pair);
        // Two elements have just one full cycle, so they swap whatever the seed.
        EXPECT_EQ(pair, (QList<int>{2, 1}));
    }
}

TEST(PelmoraToolsTest, UniformShuffleGivesEveryOrderAboutEquallyOften) {
    std::map<QString, int> counts;
    constexpr int kRuns = 6000;
    for (int seed = 0; seed < kRuns; ++seed) {
        Random::Seed(std::uint64_t(seed));
        QStringList list{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        PT::ShuffleUniform(list);
        ++counts[list.join(QString())];
    }
    // All six orders, the starting one included, each near a sixth.
    ASSERT_EQ(counts.size(), 6u);
    EXPECT_GT(counts["abc"], 0);
    for (const auto& [order, count] : counts) {
        // 6000 / 6 is 1000 and a fifth of that is 200, so each count must lie between 800 and
        // 1200. The seeds are fixed, so the outcome doesn't vary between runs.
        EXPECT_NEAR(count, kRuns / 6, kRuns / 6 / 5) << qPrintable(order);
    }
    std::vector<int> list{0, 1, 2, 3, 4};
    // The limit shuffles the first three entries and leaves the rest where they were.
    PT::ShuffleUniform(list, 3);
    EXPECT_EQ(list[3], 3);
    EXPECT_EQ(list[4], 4);
}

TEST(PelmoraToolsTest, ShuffleLimitsAndSmallLists) {
    for (std::uint64_t seed = 0; seed < 50; ++seed) {
        Random::Seed(seed);
        std::vector<int> list{0, 1, 2, 3, 4};
        PT::Shuffle(list, 3);
        EXPECT_EQ(list[3], 3);
        EXPECT_EQ(list[4], 4);
        // The limited part must itself be one full cycle, so its three values are checked as a
        // permutation of their own.
        EXPECT_EQ(CycleLength({list[0], list[1], list[2]}), 3);
    }
    std::vector<int> one{7};
    std::vector<int> none;
    PT::Shuffle(one);
    PT::Shuffle(none);
    EXPECT_EQ(one, std::vector<int>{7});
    EXPECT_TRUE(none.empty());
    std::vector<int> list{0, 1, 2};
    PT::Shuffle(list, 99);  // more than the list holds: the whole list
    EXPECT_EQ(CycleLength(list), 3);

    // The same seed gives the same order.
    std::vector<int> first(20), second(20);
    std::iota(first.begin(), first.end(), 0);
    second = first;
    Random::Seed(42);
    PT::Shuffle(first);
    // Seeding again is essential, as the first shuffle has already advanced the generator.
    Random::Seed(42);
    PT::Shuffle(second);
    EXPECT_EQ(first, second);
}

TEST(PelmoraToolsTest, InAndImplode) {
    EXPECT_TRUE(PT::In(QStringLiteral("es"), {QStringLiteral("en"), QStringLiteral("es")}));
    // The comparison is case-sensitive.
    EXPECT_FALSE(PT::In(QStringLiteral("ES"), QStringList{QStringLiteral("es")}));
    EXPECT_FALSE(PT::In(3, std::vector<int>{}));
    EXPECT_TRUE(PT::In(3, {1, 2, 3}));

    EXPECT_EQ(PT::ImplodeIntegerList(QStringLiteral(","), QList<int>{2, 0, 1}),
              QStringLiteral("2,0,1"));
    // Numbers are written without digit grouping, and the separator goes between entries, not
    // after the last.
    EXPECT_EQ(PT::ImplodeIntegerList(QStringLiteral("; "), std::vector<int>{-5, 12000}),
              QStringLiteral("-5; 12000"));
    EXPECT_EQ(PT::ImplodeIntegerList(QStringLiteral(","), QList<int>{}), QString());
}

TEST(PelmoraToolsTest, FormatChineseOrJapaneseText) {
    struct Case {
        const char16_t* text;
        int charsPerLine;
        const char16_t* expected;
    };
    // A line break follows every charsPerLine characters, so a full last line also ends in one and
    // a shorter one doesn't. Closing marks right after a full line join it and don't count towards
    // the next: with 3, 一二三。四五六 breaks after the mark and then again after 四五六. Zero and negative
    // widths leave the text unchanged.
    const Case cases[] = {
        {u"一二三四五六七八", 3, u"一二三\n四五六\n七八"},
        {u"一二三四五六", 3, u"一二三\n四五六\n"},
        {u"一二三。四五六", 3, u"一二三。\n四五六\n"},
        {u"一二三」、四五", 3, u"一二三」、\n四五"},  // a run of closing marks stays together
        {u"一二。三四", 3, u"一二。\n三四"},          // a mark that ends a line anyway
        {u"一二三四", 1, u"一\n二\n三\n四\n"},
        {u"一二三四", 0, u"一二三四"},
        {u"一二三四", -2, u"一二三四"},
        {u"", 3, u""},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString() + " / " + std::to_string(c.charsPerLine));
        EXPECT_EQ(PT::FormatChineseOrJapaneseText(text, c.charsPerLine),
                  QString::fromUtf16(c.expected));
    }
}

TEST(PelmoraToolsTest, Base64Texts) {
    EXPECT_EQ(PT::ToBase64(QString()), QString());
    EXPECT_EQ(PT::ToBase64(QStringLiteral("foobar")), QStringLiteral("Zm9vYmFy"));
    const QString text = QString::fromUtf8("ñandú 抽奖 🎲\n");
    EXPECT_EQ(PT::FromBase64(PT::ToBase64(text)), text);
    // The text is encoded from its UTF-8 bytes, not from QString's 16-bit units.
    EXPECT_EQ(PT::ToBase64(text), QString::fromLatin1(text.toUtf8().toBase64()));

    // One bad character, a space included, rejects the whole text; it is not skipped.
    EXPECT_EQ(PT::FromBase64(QStringLiteral("not base64!")), QString());
    EXPECT_EQ(PT::FromBase64(QStringLiteral("Zm9v YmFy")), QString());
    // The text is eight characters long, a valid Base64 length, so the é itself must cause the
    // refusal.
    EXPECT_EQ(PT::FromBase64(QString::fromUtf8("Zm9vYmF\u00e9")), QString());  // é is no digit
    // Bytes that are no UTF-8 become replacement characters.
    EXPECT_EQ(PT::FromBase64(QStringLiteral("/w==")), QString(QChar(0xFFFD)));
}

TEST(PelmoraToolsTest, Base64Files) {
    TempDataDir data;
    QByteArray bytes;
    for (int i = 0; i < 1000; ++i) {
        // 7 and 256 share no factor, so the low bytes of i * 7 run through all 256 values, zero
        // included, well within 1000 steps.
        bytes.append(char(i * 7));
    }
    const QString source = data.File(QStringLiteral("sound.ogg"));
    ASSERT_TRUE(Files::WriteBytes(source, bytes));

    const QString base64 = PT::FileToBase64(source);
    EXPECT_EQ(base64, QString::fromLatin1(bytes.toBase64()));

    const QString copy = data.File(QStringLiteral("copy.ogg"));
    ASSERT_TRUE(Files::WriteBytes(copy, "old contents"));
    EXPECT_TRUE(PT::SaveFileFromBase64String(base64, copy));  // replaces the file
    EXPECT_EQ(Files::ReadBytes(copy), bytes);

    EXPECT_EQ(PT::FileToBase64(QString()), QString());
    EXPECT_EQ(PT::FileToBase64(data.File(QStringLiteral("missing"))), QString());
    EXPECT_EQ(PT::FileToBase64(data.Path()), QString());  // a folder

    const QString bad = data.File(QStringLiteral("bad.ogg"));
    // The text is refused before the target is created, so no empty or partial file remains.
    EXPECT_FALSE(PT::SaveFileFromBase64String(QStringLiteral("Zm9!"), bad));
    EXPECT_FALSE(Files::Exists(bad));
    EXPECT_FALSE(PT::SaveFileFromBase64String(base64, data.File(QStringLiteral("no/dir/x"))));
}

TEST(PelmoraToolsTest, BigEndianAndFileNames) {
    // The first byte is the most significant, and the result is a signed 32-bit number, so ff ff
    // ff fe reads as -2. Bytes after the fourth are ignored and fewer than four give 0. The
    // lengths are explicit because some inputs contain zero bytes.
    EXPECT_EQ(PT::ToIntFromBigEndian(QByteArrayView("\x12\x34\x56\x78", 4)), 0x12345678);
    EXPECT_EQ(PT::ToIntFromBigEndian(QByteArrayView("\xff\xff\xff\xfe", 4)), -2);
    EXPECT_EQ(PT::ToIntFromBigEndian(QByteArrayView("\x80\x00\x00\x00\x01", 5)),
              std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(PT::ToIntFromBigEndian(QByteArrayView("\x01\x02\x03", 3)), 0);

    EXPECT_EQ(PT::GetFileNameFromPath(QStringLiteral("/data/files/cage.vqx")),
              QStringLiteral("cage.vqx"));
    EXPECT_EQ(PT::GetFileNameFromPath(QStringLiteral("cage.vqx")), QStringLiteral("cage.vqx"));
    EXPECT_EQ(PT::GetFileNameFromPath(QStringLiteral("/data/")), QString());
}

TEST(PelmoraToolsTest, SignedAngle) {
    struct Case {
        QVector2D from, to;
        float degrees;
    };
    // Counter-clockwise is positive, and length doesn't matter. For (2, 0) to (3, -3) the cross
    // product is -6 and the dot product 6, which gives -45 degrees. Exactly opposite vectors give
    // +180, and a zero vector on either side gives 0.
    const Case cases[] = {
        {{1, 0}, {0, 1}, 90.0f},   {{0, 1}, {1, 0}, -90.0f},  {{1, 0}, {1, 1}, 45.0f},
        {{2, 0}, {3, -3}, -45.0f}, {{1, 0}, {-1, 0}, 180.0f}, {{1, 0}, {5, 0}, 0.0f},
        {{0, 0}, {1, 0}, 0.0f},    {{1, 0}, {0, 0}, 0.0f},    {{-1, 1}, {-1, -1}, 90.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.from.x() << "," << c.from.y() << " -> " << c.to.x() << "," << c.to.y());
        EXPECT_NEAR(PT::SignedAngle(c.from, c.to), c.degrees, 1e-4f);
    }
}

TEST(PelmoraToolsTest, DeleteAllChildrenDestroysOneLevelLater) {
    for (bool hide : {false, true}) {
        SCOPED_TRACE(hide);
        QQuickItem parent;
        // QPointer turns null when its object is destroyed, so the test can watch deletion without
        // touching freed memory.
        QPointer<QQuickItem> first = new QQuickItem(&parent);
        QPointer<QQuickItem> second = new QQuickItem(&parent);
        QPointer<QObject> plain = new QObject(&parent);
        QPointer<QObject> grandchild = new QObject(first.data());

        PT::DeleteAllChildren(&parent, hide);
        ASSERT_TRUE(first && second && plain);  // destroyed later, not now
        // Hiding takes effect at once, although the objects themselves live on until the deferred
        // deletion.
        EXPECT_EQ(first->isVisible(), !hide);
        EXPECT_EQ(second->isVisible(), !hide);

        // Runs the pending deletions here, as the test has no event loop to do it. The grandchild
        // goes because its parent, first, deletes it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(first || second || plain || grandchild);
        EXPECT_TRUE(parent.children().isEmpty());
    }
    PT::DeleteAllChildren(nullptr, true);
}

TEST_F(PelmoraToolsLinks, SendEmailEscapesSubjectAndBody) {
    PT::RequestSendEmail(QStringLiteral("help@example.com"), QStringLiteral("Hello world"),
                         QStringLiteral("1+1 = 2 & ñ"));
    ASSERT_EQ(services.opened.size(), 1);
    const QUrl& url = services.opened.first();
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    // Spaces become %20 and a plus %2B, since mail programs may take a bare plus literally or as a
    // space. An unescaped & would start a new field, and ñ becomes its two UTF-8 bytes.
    EXPECT_EQ(url.toEncoded(), QByteArray("mailto:help@example.com?subject=Hello%20world"
                                          "&body=1%2B1%20%3D%202%20%26%20%C3%B1"));
}

TEST_F(PelmoraToolsLinks, RateOpensOnlyAGivenLink) {
    PT::RequestRate(QString());
    // An empty link must not reach the device services at all.
    EXPECT_TRUE(services.opened.isEmpty());
    const QString link = QStringLiteral("https://example.com/store/app?id=es.pelmora.drumvolta");
    PT::RequestRate(link);
    ASSERT_EQ(services.opened.size(), 1);
    EXPECT_EQ(services.opened.first(), QUrl(link));
    EXPECT_FALSE(PT::IsIosWithAppTrackingTransparencySupport());
}
