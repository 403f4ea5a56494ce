/*
 * Turns counts into a chi-square statistic, and a statistic into a tail probability. The caller
 * carries the result of StatisticForEqualExpectations to PValue and supplies the degrees of
 * freedom itself. RegularizedUpperGamma settles invalid and limiting arguments first, so the two
 * expansions only see finite, positive a and x. An empty result means that the input has no
 * answer.
 */
#include "tools/ChiSquare.h"

#include <cmath>
#include <limits>

namespace ChiSquare {

namespace {

constexpr int kMaxIterations = 10000;
constexpr double kEpsilon = std::numeric_limits<double>::epsilon();

// P(a, x) by its power series; converges fast for x < a + 1.
double LowerBySeries(double a, double x) {
    double term = 1.0 / a;
    double sum = term;
    for (int n = 1; n < kMaxIterations; ++n) {
        term *= x / (a + n);
        sum += term;
        // The test is relative to the sum: a term this small no longer matters in a double.
        if (std::fabs(term) < std::fabs(sum) * kEpsilon) {
            break;
        }
    }
    // Combined as logarithms because x^a and Γ(a) can each overflow a double for large a while
    // their quotient stays moderate.
    return sum * std::exp(-x + a * std::log(x) - std::lgamma(a));
}

// Q(a, x) by its continued fraction (modified Lentz); converges fast for x >= a + 1.
double UpperByContinuedFraction(double a, double x) {
    constexpr double kTiny = std::numeric_limits<double>::min() / kEpsilon;
    double b = x + 1.0 - a;
    double c = 1.0 / kTiny;
    double d = 1.0 / b;
    double h = d;
    for (int n = 1; n < kMaxIterations; ++n) {
        const double an = -n * (n - a);
        b += 2.0;
        d = an * d + b;
        // c and d are both divided by, so a value near zero is replaced by a tiny one.
        if (std::fabs(d) < kTiny) {
            d = kTiny;
        }
        c = b + an / c;
        if (std::fabs(c) < kTiny) {
            c = kTiny;
        }
        d = 1.0 / d;
        const double delta = d * c;
        h *= delta;
        if (std::fabs(delta - 1.0) < kEpsilon) {
            break;
        }
    }
    return std::exp(-x + a * std::log(x) - std::lgamma(a)) * h;
}

}  // namespace

std::optional<double> RegularizedUpperGamma(double a, double x) {
    if (!std::isfinite(a) || !(a > 0.0) || std::isnan(x) || x < 0.0) {
        return std::nullopt;
    }
    if (x == 0.0) {
        return 1.0;
    }
    if (std::isinf(x)) {
        return 0.0;
    }
    // Each side of a + 1 uses the form that converges there; the series gives P = 1 - Q.
    if (x < a + 1.0) {
        return 1.0 - LowerBySeries(a, x);
    }
    return UpperByContinuedFraction(a, x);
}

std::optional<double> PValue(double statistic, int degreesOfFreedom) {
    if (degreesOfFreedom <= 0) {
        return std::nullopt;
    }
    // For statistic 2 with 2 degrees of freedom, a = 1 and x = 1, so the series runs and the
    // result is exp(-1), about 0.368.
    return RegularizedUpperGamma(degreesOfFreedom / 2.0, statistic / 2.0);
}

std::optional<double> StatisticForEqualExpectations(const std::vector<int>& counts) {
    if (counts.size() < 2) {
        return std::nullopt;
    }
    double total = 0.0;
    for (const int count : counts) {
        if (count < 0) {
            return std::nullopt;
        }
        total += count;
    }
    // All counts zero would make every term below 0 / 0.
    if (total == 0.0) {
        return std::nullopt;
    }
    const double expected = total / double(counts.size());
    double statistic = 0.0;
    for (const int count : counts) {
        // Counts 8 and 12 expect 10 each and give 0.4 + 0.4 = 0.8.
        statistic += (count - expected) * (count - expected) / expected;
    }
    return statistic;
}

}  // namespace ChiSquare
