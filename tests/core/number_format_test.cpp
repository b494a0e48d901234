// Fixed-decimal formatting against the C library's own "%.*f", the rounding every readout
// was first written with: ties, signs, tiny and huge values, and a wide random sample.
#include "core/number_format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

std::string Printf(double value, int decimals) {
    char buf[352];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    return buf;
}

TEST(NumberFormatTest, FixedDecimalsAreWhatPrintfPrints) {
    // Exact binary ties (0.125, 2.5), near-ties that are not ties in binary (0.005, 1.005),
    // the signs of zero and of values that round to it, subnormals, the edge of 63 bits and
    // values beyond it.
    const double values[] = {0,      -0.0,   0.125,   0.375,    -0.125,   2.5,       3.5,    0.005,
                             1.005,  0.015,  -0.04,   -0.004,   0.0449,   0.05,      1.25,   9.995,
                             99.995, 1e-300, DBL_MIN, 4.9e-324, 1234.5,   1e15,      9.2e15, 9.2e18,
                             1e19,   1e300,  DBL_MAX, -DBL_MAX, INFINITY, -INFINITY, NAN};
    for (double v : values) {
        for (int decimals = 0; decimals <= 4; ++decimals) {
            EXPECT_EQ(FormatFixed(v, decimals), Printf(v, decimals)) << v << ", " << decimals;
        }
    }
}

TEST(NumberFormatTest, FixedDecimalsMatchPrintfOverAWideRandomSample) {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> exponent(-12, 19);
    std::uniform_int_distribution<int> sign(0, 1);
    int mismatches = 0;
    for (int i = 0; i < 200000 && mismatches < 5; ++i) {
        double v = std::pow(10.0, exponent(rng));
        if (sign(rng)) v = -v;
        // Every tenth a float, as the game's incomes and prices are.
        if (i % 10 == 0) v = static_cast<double>(static_cast<float>(v));
        for (int decimals = 0; decimals <= 3; ++decimals) {
            if (FormatFixed(v, decimals) != Printf(v, decimals)) {
                ++mismatches;
                ADD_FAILURE() << "value " << Printf(v, 20) << " with " << decimals;
            }
        }
    }
}

// Two amounts with exact and equal keys must show the same text: over runs of credits across the
// units' thresholds, the ties of the whole numbers and of the second decimal, signs, and values
// no key holds.
TEST(NumberFormatTest, TheMoneyKeyChangesExactlyWhenTheReadoutDoes) {
    std::vector<double> amounts = {0,      -0.0,    0.5,      1.5,       2.5,      -2.5,
                                   999.5,  1000,    1000.005, 1000.015,  1000.025, 1234.5,
                                   999999, 1000000, 1000001,  1005000,   1e15,     9.2e18,
                                   1e19,   1e25,    -1e25,    DBL_MAX,   INFINITY, -INFINITY,
                                   NAN,    -1000.5, 4.9e-324, 1000000.5, 2e22,     9.3e22};
    // Credits of 1.2 as they land one by one, across each threshold.
    for (double start : {990.0, 999990.0, 1e9 - 50}) {
        double money = start;
        for (int i = 0; i < 200; ++i) {
            amounts.push_back(money);
            money += static_cast<double>(1.2f);
        }
    }
    int wrong = 0;
    for (size_t i = 0; i < amounts.size() && wrong < 5; ++i) {
        for (size_t j = 0; j < amounts.size() && wrong < 5; ++j) {
            const double a = amounts[i], b = amounts[j];
            const MoneyReadoutKey ka = MoneyKey(a), kb = MoneyKey(b);
            const bool sameText = FormatMoney(a) == FormatMoney(b);
            const bool sameKey = ka.exact && kb.exact && ka == kb;
            if (sameKey && !sameText) {
                ++wrong;
                ADD_FAILURE() << Printf(a, 6) << " and " << Printf(b, 6) << " share a key but show "
                              << FormatMoney(a) << " and " << FormatMoney(b);
            }
        }
    }
    // A readout in thousands keeps its key for several credits, which is what it is for.
    EXPECT_TRUE(MoneyKey(1500.0).exact && MoneyKey(1500.0) == MoneyKey(1501.2));
    EXPECT_FALSE(MoneyKey(NAN).exact);
}

// A span's amounts all show the amount's own text: its two ends and points between them, over
// amounts on either side of the units' thresholds, at the ties, and where no key is exact; and
// the run is long enough in thousands and millions to spare credits their keys.
TEST(NumberFormatTest, AMoneySpanHoldsOnlyAmountsWithTheSameReadout) {
    struct Case {
        double money;
        bool longRun;  // whether the span should reach past the next credit of 1.2
    };
    const Case cases[] = {
        {0, false},        {34, false},          {999.4, false},    {999.5, false},
        {1000, false},     {1000.0000001, true}, {1500, true},      {1504.99, false},
        {1505, false},     {1505.0000001, true}, {999999, false},   {1000000, false},
        {1000000.5, true}, {1005000, false},     {1234567.8, true}, {9.2e18, false},
        {1e25, false},     {DBL_MAX, false},     {-2.5, false},     {-1e25, false},
        {NAN, false},      {INFINITY, false},    {4.9e-324, false}};
    for (const Case& c : cases) {
        const MoneyReadoutSpan span = MoneySpan(c.money);
        const MoneyReadoutKey key = MoneyKey(c.money);
        EXPECT_TRUE(span.key == key) << Printf(c.money, 6);
        if (!std::isfinite(c.money)) continue;
        EXPECT_LE(span.low, c.money) << Printf(c.money, 6);
        EXPECT_GE(span.high, c.money) << Printf(c.money, 6);
        const std::string shown = FormatMoney(c.money);
        for (int k = 0; k <= 8; ++k) {
            const double at = span.low + (span.high - span.low) * k / 8;
            EXPECT_EQ(FormatMoney(at), shown) << Printf(c.money, 6) << " at " << Printf(at, 9);
        }
        EXPECT_EQ(FormatMoney(span.high), shown) << Printf(c.money, 6);
        EXPECT_EQ(span.high > c.money + 1.2, c.longRun) << Printf(c.money, 6);
    }
}

}  // namespace
