/*
 * Checks chi-square tail probabilities, the regularized upper gamma function and the statistic
 * computed from counts, using tabulated values and closed forms. The functions return optionals,
 * so a test either compares the contained value or expects an empty result for arguments outside
 * the domain. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tools/ChiSquare.h"

namespace {

// Upper tails at the textbook critical values of nine degrees of freedom, and Q(a, x) on both
// sides of a + 1 (where the series gives way to the continued fraction), with reference values
// to thirty digits.
TEST(ChiSquareTest, TailsMatchReferenceValues) {
    struct Case {
        double statistic;
        int degreesOfFreedom;
        double p;
    };
    // With a = degrees / 2 and x = statistic / 2, the two rows at 200 degrees straddle the switch
    // at a + 1 = 101: 180 gives x = 90, 240 gives x = 120.
    const Case cases[] = {
        {8.34283269225295379, 9, 0.5},
        {16.9189776046204498, 9, 0.05},
        {21.6659943334619258, 9, 0.01},
        {27.8771648712565735, 9, 0.001},
        {100.0, 9, 1.57351763037539442e-17},
        {200.0, 9, 3.31299239390955314e-38},
        {3.84145882069412447, 1, 0.05},
        {0.02, 1, 0.887537083981715107},
        {180.0, 200, 0.841779010813569832},
        {240.0, 200, 0.0278637398905206615},
        {2.0, 60, 1.0},
    };
    for (const Case& c : cases) {
        const auto p = ChiSquare::PValue(c.statistic, c.degreesOfFreedom);
        ASSERT_TRUE(p.has_value()) << c.statistic;
        // The tolerance is relative, since a fixed one such as 1e-9 would accept zero for the tail
        // of 3.3e-38.
        EXPECT_NEAR(*p, c.p, c.p * 1e-9) << "chi-square " << c.statistic << ", "
                                          << c.degreesOfFreedom << " degrees of freedom";
    }
}

// Closed forms for integer a (a Poisson tail) and a = 1/2 (erfc) over a sweep of x.
TEST(ChiSquareTest, UpperGammaAgreesWithClosedForms) {
    for (double x = 0.0; x <= 40.0; x += 0.37) {
        for (int a = 1; a <= 12; ++a) {
            double term = 1.0;
            double sum = 1.0;
            // Each step turns the term into x^k / k!, so a = 3 sums 1 + x + x²/2.
            for (int k = 1; k < a; ++k) {
                term *= x / k;
                sum += term;
            }
            const double expected = std::exp(-x) * sum;
            // The fixed 1e-13 takes over where the expected value nearly vanishes, as with
            // exp(-40) at about 4e-18.
            EXPECT_NEAR(*ChiSquare::RegularizedUpperGamma(a, x), expected, 1e-13 + expected * 1e-11)
                << "a " << a << ", x " << x;
        }
        const double erfc = std::erfc(std::sqrt(x));
        EXPECT_NEAR(*ChiSquare::RegularizedUpperGamma(0.5, x), erfc, 1e-13 + erfc * 1e-11)
            << "x " << x;
    }
}

TEST(ChiSquareTest, EdgesAndArgumentsOutsideTheDomain) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(ChiSquare::PValue(0.0, 9), 1.0);
    EXPECT_EQ(ChiSquare::PValue(inf, 9), 0.0);
    // The true tail is near exp(-500000), far below the smallest double, so exactly zero is
    // expected.
    EXPECT_EQ(ChiSquare::PValue(1e6, 9), 0.0);
    // An optional converts to true even when it holds 0.0, so these checks demand an absent value.
    EXPECT_FALSE(ChiSquare::PValue(-0.5, 9));
    EXPECT_FALSE(ChiSquare::PValue(nan, 9));
    EXPECT_FALSE(ChiSquare::PValue(5.0, 0));
    EXPECT_FALSE(ChiSquare::PValue(5.0, -3));
    EXPECT_FALSE(ChiSquare::RegularizedUpperGamma(0.0, 1.0));
    EXPECT_FALSE(ChiSquare::RegularizedUpperGamma(inf, 1.0));
}

TEST(ChiSquareTest, StatisticOfCountsAgainstEqualShares) {
    struct Case {
        std::vector<int> counts;
        std::optional<double> statistic;
    };
    const Case cases[] = {
        {{25, 25, 25, 25}, 0.0},
        // expected 25: (25 + 25 + 0 + 0) / 25
        {{30, 20, 25, 25}, 2.0},
        {{100, 0}, 100.0},
        // expected 10/3, not rounded to 3: (4/9 + 1/9 + 1/9) * 3/10
        {{4, 3, 3}, 0.2},
        {{}, std::nullopt},
        {{7}, std::nullopt},
        {{0, 0, 0}, std::nullopt},
        {{5, -1, 5}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto statistic = ChiSquare::StatisticForEqualExpectations(c.counts);
        // Stops the test on a mismatch, so the expected optional is known to hold a value when it
        // is dereferenced below.
        ASSERT_EQ(statistic.has_value(), c.statistic.has_value()) << ::testing::PrintToString(c.counts);
        if (statistic) {
            EXPECT_NEAR(*statistic, *c.statistic, 1e-12) << ::testing::PrintToString(c.counts);
        }
    }
}

}  // namespace
