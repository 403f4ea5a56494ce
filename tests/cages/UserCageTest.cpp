/*
 * Checks how a cage keeps its ball records apart from their display order, how balls and cages are
 * copied, and how alignment words, colours and sounds are resolved. Records stay in their slots
 * while an order list holds one position per record, so reordering changes GetOrderString but not
 * what GetBallAt returns. Copying a cage makes new ball records, yet a copied ball still points to
 * the same sound object. The cage and ball tests run on a fixture that starts the audio manager
 * first; the alignment test needs no audio.
 */
#include <gtest/gtest.h>

#include <memory>

#include "audio/AudioElement.h"
#include "audio/DrumvoltaAudioManager.h"
#include "cages/ResultTextAlignment.h"
#include "cages/UserCage.h"
#include "tools/PelmoraColorTools.h"

namespace {

using Id = ResultTextAlignment::Id;

Color Hex(const char* text) {
    return PelmoraColorTools::StringToColor(QString::fromLatin1(text));
}

// Leaving sound null makes the UserCageBall constructor put in the default sound, so a ball built
// here never starts out silent. The fixture's audio must therefore be running before this is
// called.
std::shared_ptr<UserCageBall> Ball(const QString& text, int copies = 1,
                                   std::shared_ptr<AudioElement> sound = nullptr,
                                   const Color& colour = Hex("00FF00")) {
    return std::make_shared<UserCageBall>(text, colour, QString(), std::move(sound), Id::Middle,
                                          copies, QStringLiteral("000000"));
}

// Balls made without a sound take the default one from the audio manager.
class UserCageTest : public ::testing::Test {
protected:
    void SetUp() override {
        audio = std::make_unique<DrumvoltaAudioManager>();
        audio->InitializeAudio();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to
        // build balls without a default sound.
        ASSERT_TRUE(audio->GetDefaultResultSound());
    }
    std::unique_ptr<DrumvoltaAudioManager> audio;
};

TEST(ResultTextAlignmentTest, WordsAndAnchors) {
    struct Case {
        const char* word;
        Id id;
    };
    // Matching is exact: a capital letter, a leading space or an empty word all fall back to
    // Middle instead of failing.
    const Case read[] = {{"top", Id::Top},    {"bottom", Id::Bottom}, {"middle", Id::Middle},
                         {"Top", Id::Middle}, {"", Id::Middle},       {"BOTTOM", Id::Middle},
                         {" top", Id::Middle}};
    for (const Case& c : read) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(ResultTextAlignment::StringToAlignment(QString::fromLatin1(c.word)), c.id);
    }
    // Values outside the enum, such as 5 and -1, are written as "middle", the same fallback that
    // reading uses.
    const Case written[] = {{"top", Id::Top},
                            {"middle", Id::Middle},
                            {"bottom", Id::Bottom},
                            {"middle", static_cast<Id>(5)},
                            {"middle", static_cast<Id>(-1)}};
    for (const Case& c : written) {
        EXPECT_EQ(ResultTextAlignment::AlignmentToString(c.id), QLatin1String(c.word));
    }
    EXPECT_EQ(ResultTextAlignment::AlignmentToTextAnchor(Id::Top), Qt::AlignHCenter | Qt::AlignTop);
    EXPECT_EQ(ResultTextAlignment::AlignmentToTextAnchor(Id::Bottom),
              Qt::AlignHCenter | Qt::AlignBottom);
    EXPECT_EQ(ResultTextAlignment::AlignmentToTextAnchor(static_cast<Id>(7)), Qt::AlignCenter);
}

TEST_F(UserCageTest, BallWithoutASoundGetsTheDefaultAndCopiesShareTheSound) {
    auto ball = std::make_shared<UserCageBall>(QStringLiteral("a"), Hex("FF0000"), QString(),
                                               nullptr, Id::Top, 3, QStringLiteral("12345678"));
    // Fatal, because the next line dereferences the sound.
    ASSERT_TRUE(ball->ResultSound());
    EXPECT_EQ(ball->ResultSound()->Id(), QStringLiteral("Stock/Tada"));
    EXPECT_FALSE(ball->HasPicture());

    ball->SetTextColour(Color(1.0f, 0.5f, 0.0f, 0.25f));
    ball->SetPicturePath(QStringLiteral("/p.png"));
    const auto copy = ball->GetCopy();
    ASSERT_NE(copy, ball);
    EXPECT_EQ(copy->ResultSound(), ball->ResultSound());  // the same object
    EXPECT_EQ(copy->Text(), QStringLiteral("a"));
    EXPECT_EQ(copy->TextAlignmentForResult(), Id::Top);
    EXPECT_EQ(copy->NumCopies(), 3);
    EXPECT_TRUE(copy->HasPicture());
    // Through its hex text: 0.5 truncates to 7F, and the alpha becomes 1.
    EXPECT_EQ(copy->TextColour(), Hex("FF7F00"));
    copy->SetText(QStringLiteral("b"));
    EXPECT_EQ(ball->Text(), QStringLiteral("a"));
}

TEST_F(UserCageTest, CountsLookupsAndNextColour) {
    UserCage cage(QStringLiteral("c"), {}, QString(), QString());
    EXPECT_EQ(cage.CageColor(), Color::White());  // "" is white
    EXPECT_EQ(cage.GetNextBallColor(), Hex("FF0000"));
    EXPECT_EQ(cage.GetOrderString(), QString());

    cage.AddBall(Ball(QStringLiteral("1"), 1));
    cage.AddBall(Ball(QStringLiteral("3"), 3));
    // Blue sets this ball apart from the two default green ones, so the GetNextBallColor check
    // below can't pass on green or on the empty cage's red.
    cage.AddBall(Ball(QStringLiteral("2"), 2, nullptr, Hex("0000FF")));
    EXPECT_EQ(cage.GetNumBalls(false), 3);
    EXPECT_EQ(cage.GetNumberOfBalls(), 3);
    // With true, copies are summed, 1 + 3 + 2 = 6; with false, each record counts once.
    EXPECT_EQ(cage.GetNumBalls(true), 6);
    EXPECT_EQ(cage.GetNextBallColor(), Hex("0000FF"));
    EXPECT_EQ(cage.GetOrderString(), QStringLiteral("0,1,2"));

    EXPECT_EQ(cage.GetBallAt(-1), nullptr);
    EXPECT_EQ(cage.GetBallAt(3), nullptr);
    const auto replacement = Ball(QStringLiteral("x"));
    cage.SetBallAt(3, replacement);  // ignored
    cage.SetBallAt(1, replacement);
    EXPECT_EQ(cage.GetBallAt(1), replacement);
    // Still three: index 3 is one past the end and SetBallAt does not append there, while index 1
    // was replaced in place.
    EXPECT_EQ(cage.GetNumberOfBalls(), 3);

    cage.ReorderChoices(2, 0);
    // The string lists positions by record, not records by position. Moving the ball at position 2
    // to position 0 gives record 0 position 1, record 1 position 2 and record 2 position 0.
    EXPECT_EQ(cage.GetOrderString(), QStringLiteral("1,2,0"));
    EXPECT_EQ(cage.GetChoiceAtOrderedPosition(0), 2);
    EXPECT_EQ(cage.GetOrderedPosition(0), 1);
    // The editor shifts records down itself and removes the last one.
    cage.RemoveBallAt(2, 0);
    EXPECT_EQ(cage.GetNumberOfBalls(), 2);
    // The order entry of record 2 does not go with the last record: that would turn 1,2,0 into
    // 0,1. Positions are also closed up after a removal, so they still run from 0 without a gap.
    EXPECT_EQ(cage.GetOrderString(), QStringLiteral("1,0"));
}

TEST_F(UserCageTest, ConstructorKeepsTheGivenOrderOrMakesTheDefault) {
    UserCage::BallList balls{Ball(QStringLiteral("a")), Ball(QStringLiteral("b"))};
    OrderList order;
    ASSERT_TRUE(order.LoadFromString(2, QStringLiteral("1,0")));
    UserCage ordered(QStringLiteral("c"), balls, QString(), QStringLiteral("00ff00"), order);
    EXPECT_EQ(ordered.GetOrderString(), QStringLiteral("1,0"));
    EXPECT_EQ(ordered.CageColor(), Hex("00FF00"));
    // The constructor stores the same shared pointers, unlike GetCopy, so both cages here share
    // their balls and an edit through one shows in the other.
    EXPECT_EQ(ordered.Balls().at(0), balls.at(0));  // the records themselves
    UserCage plain(QStringLiteral("c"), balls, QString(), QStringLiteral("00FF00"));
    EXPECT_EQ(plain.GetOrderString(), QStringLiteral("0,1"));
}

TEST_F(UserCageTest, CopyIsDeepAndPassesColoursThroughHex) {
    UserCage cage(QStringLiteral("c"), {Ball(QStringLiteral("a")), Ball(QStringLiteral("b"))},
                  QStringLiteral("/cage.png"), QStringLiteral("336699"));
    cage.SetCageColor(Color(0.2f, 0.4f, 0.6f, 0.5f));
    cage.ReorderChoices(0, 1);
    const auto copy = cage.GetCopy();
    // The hex text carries no alpha, so the 0.5 set above comes back as 1. For the same reason the
    // colours are compared as text, not as Color values.
    EXPECT_EQ(copy->CageColor().a, 1.0f);
    EXPECT_EQ(PelmoraColorTools::ColorToString(copy->CageColor()),
              PelmoraColorTools::ColorToString(cage.CageColor()));
    EXPECT_EQ(copy->Name(), cage.Name());
    EXPECT_EQ(copy->PicturePath(), QStringLiteral("/cage.png"));
    EXPECT_EQ(copy->GetOrderString(), QStringLiteral("1,0"));
    ASSERT_EQ(copy->GetNumberOfBalls(), 2);
    EXPECT_NE(copy->GetBallAt(0), cage.GetBallAt(0));
    // Record 1 is still "b" although the order is reversed, since GetBallAt takes a record index
    // and not a display position.
    EXPECT_EQ(copy->GetBallAt(1)->Text(), QStringLiteral("b"));

    // Swaps the copy back to 0,1 so that an order list shared with the original would show up
    // below.
    copy->ReorderChoices(0, 1);
    copy->GetBallAt(0)->SetText(QStringLiteral("changed"));
    EXPECT_EQ(cage.GetOrderString(), QStringLiteral("1,0"));
    EXPECT_EQ(cage.GetBallAt(0)->Text(), QStringLiteral("a"));
}

TEST_F(UserCageTest, ExternalSoundsAreTheUsersOwnEachOnceInBallOrder) {
    const auto mine = AudioElement::CreateExternalSound(QStringLiteral("A1"), QStringLiteral("a"),
                                                        QStringLiteral("/a.wav"));
    // Another object with the same id is the same sound.
    const auto mineAgain = AudioElement::CreateExternalSound(
        QStringLiteral("A1"), QStringLiteral("a"), QStringLiteral("/a.wav"));
    const auto other = AudioElement::CreateExternalSound(QStringLiteral("B2"), QStringLiteral("b"),
                                                         QStringLiteral("/b.wav"));
    const auto stock = audio->GetDefaultResultSound();
    UserCage cage(QStringLiteral("c"),
                  {Ball(QStringLiteral("1"), 1, stock), Ball(QStringLiteral("2"), 1, other),
                   Ball(QStringLiteral("3"), 1, mine), Ball(QStringLiteral("4"), 1, mineAgain),
                   Ball(QStringLiteral("5"), 1, other)},
                  QString(), QString());
    // The sound has to be cleared after construction, as a null passed to the constructor would be
    // replaced by the default.
    cage.GetBallAt(0)->SetResultSound(nullptr);  // a ball without a sound is skipped safely
    const auto sounds = cage.GetExternalSounds();
    ASSERT_EQ(sounds.size(), 2);
    EXPECT_EQ(sounds.at(0), other);
    // The first object met with an id is the one kept: mine from ball 3, not mineAgain from ball
    // 4. Likewise other comes first because ball 2 precedes ball 3, and its repeat in ball 5 adds
    // nothing.
    EXPECT_EQ(sounds.at(1), mine);
}

}  // namespace
