#pragma once

#include <optional>
#include <vector>

// Pearson's chi-square test of counts against equal expectations, and the exact tail of the
// chi-square distribution behind it.
namespace ChiSquare {

// Q(a, x) = Γ(a, x) / Γ(a), the regularized upper incomplete gamma function, to about full
// double precision. Empty for a <= 0, x < 0 or a non-finite argument.
std::optional<double> RegularizedUpperGamma(double a, double x);

// P(X >= statistic) for X chi-square distributed with `degreesOfFreedom` degrees of freedom.
std::optional<double> PValue(double statistic, int degreesOfFreedom);

// Σ (count - expected)² / expected with expected = total / number of counts. Empty for fewer
// than two counts, a negative count or no counts at all.
std::optional<double> StatisticForEqualExpectations(const std::vector<int>& counts);

}  // namespace ChiSquare
