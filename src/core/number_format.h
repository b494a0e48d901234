// The game's number formats: fixed decimals with a '.' separator, the money readout with
// banker's rounding, and the "K" and "M" units for money and prices.
#pragma once

#include <cstdint>
#include <string>

// `value` with `decimals` digits after the point ("F" is 2, "F1" is 1).
std::string FormatFixed(double value, int decimals);
// `value` rounded half to even, in plain decimal digits with a leading '-' when negative. Exact
// for every float and double: the rounded value is printed from a 64-bit integer, never from a
// 32-bit one, and beyond 64 bits from its own exact digits.
std::string FormatWholeNumber(double value);
// The money readout: "1.50K", "2.00M", or a whole number rounded half to even.
std::string FormatMoney(double money);
// What the money readout shows, held as numbers: two amounts whose keys are both exact and equal
// have the same readout, so a readout whose key stays the same needs no new text. Where `exact`
// is false (beyond what the numbers hold) only the text itself tells.
struct MoneyReadoutKey {
    char unit = 0;  // 'M', 'K', or none for a whole number
    bool negative = false;
    bool exact = false;
    uint64_t digits = 0;  // the shown digits as one integer (a whole number's as its bits)
    bool operator==(const MoneyReadoutKey&) const = default;
};
MoneyReadoutKey MoneyKey(double money);
// An amount's key and a run of amounts around it, from `low` to `high`, known to share it, so
// that credits landing inside the run need no key of their own. The key only grows with the
// amount (for amounts of zero and more), so every amount between two of one key has that key
// too: the run's far end is a guess at the amount before the shown digits next round up, kept
// only once its own key has been checked. A run of one amount where nothing better is known.
struct MoneyReadoutSpan {
    MoneyReadoutKey key;
    double low = 0;
    double high = 0;
};
MoneyReadoutSpan MoneySpan(double money);
// A price: "1.50K", "2.00M", or the price with one decimal.
std::string FormatPrice(double price);
