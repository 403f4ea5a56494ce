/*
 * Follows the feedback heart on the start screen: once the user rates or writes it stays hidden,
 * and when the user only goes back it remains. The heart depends on the count of app starts, which
 * StartWithTheHeart seeds, and on the stored misc/showaskfeedback, which an answer sets to "no".
 * The two answers run as parameters of one test.
 */
#include "InformationScreenFixture.h"
#include "core/InterfaceStart.h"
#include "screens/InterfaceFeedback.h"

namespace {

struct AnswerCase {
    const char* name;
    void (InterfaceFeedback::*action)();
    const char* opens;
};

class FeedbackTest : public InformationScreenTest,
                     public ::testing::WithParamInterface<AnswerCase> {
protected:
    // A start late enough for the heart; the start cover has been dealt with.
    InterfaceStart* StartWithTheHeart() {
        Run("Start", [](PreferenceStore& store) { store.SetInt("misc/numappstarts", 9); });
        return Screen<InterfaceStart>();
    }
};

TEST_P(FeedbackTest, RatingOrWritingHidesTheHeartFromThenOn) {
    InterfaceStart* start = StartWithTheHeart();
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(start->FeedbackHeartVisible());
    start->OnClickFeedback();
    Frames(1);
    InterfaceFeedback* feedback = Screen<InterfaceFeedback>();
    ASSERT_NE(feedback, nullptr);
    Frames(1);
    EXPECT_EQ(feedback->ImageFeedback(), "heart");

    (feedback->*GetParam().action)();
    EXPECT_EQ(Opened(), QStringList{GetParam().opens}) << qPrintable(Opened().join(' '));
    EXPECT_EQ(services->Store()->GetString("misc/showaskfeedback"), "no");
    Frames(2);
    ASSERT_EQ(Active(), "Start");
    EXPECT_FALSE(Screen<InterfaceStart>()->FeedbackHeartVisible());

    // The next start of the app does not bring it back.
    Run("Start");
    // The count of starts is still high, so it is the stored "no" that hides the heart and not a
    // low count.
    EXPECT_GE(App().NumAppStarts(), 5);
    EXPECT_FALSE(Screen<InterfaceStart>()->FeedbackHeartVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, FeedbackTest,
    ::testing::Values(AnswerCase{"Rate", &InterfaceFeedback::OnRate,
                                 "https://www.pelmora.es/app/drumvolta"},
                      AnswerCase{"Write", &InterfaceFeedback::OnContact,
                                 "mailto:apps@pelmora.es?subject=About%20Drumvolta&body="}),
    [](const auto& info) { return std::string(info.param.name); });

// Written with TEST_F, so it runs once and has no parameter; GetParam must not be called here.
TEST_F(FeedbackTest, BackReturnsToTheStartScreenAndKeepsTheHeart) {
    InterfaceStart* start = StartWithTheHeart();
    ASSERT_NE(start, nullptr);
    start->OnClickFeedback();
    Frames(2);
    ASSERT_EQ(Active(), "Feedback");
    Back();
    Frames(1);
    ASSERT_EQ(Active(), "Start");
    EXPECT_TRUE(Screen<InterfaceStart>()->FeedbackHeartVisible());
    // Going back stores nothing: the key is still absent, not merely different from "no".
    EXPECT_FALSE(services->Store()->HasKey("misc/showaskfeedback"));
    EXPECT_TRUE(Opened().isEmpty());
}

}  // namespace
