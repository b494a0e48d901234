// Number formatting, independent of the process locale.
#include "core/number_format.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

std::string FormatFixed(double value, int decimals) {
    char buf[352];  // room for every finite double
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    // A locale with a decimal comma would otherwise leak into the readouts.
    for (char* p = buf; *p; ++p) {
        if (*p == ',') *p = '.';
    }
    return buf;
}

namespace {
// The shared "M" and "K" units; returns false when neither applies.
bool FormatUnits(double v, std::string& out) {
    if (v / 1000000 > 1) {
        out = FormatFixed(v / 1000000, 2) + "M";
        return true;
    }
    if (v / 1000 > 1) {
        out = FormatFixed(v / 1000, 2) + "K";
        return true;
    }
    return false;
}
}  // namespace

std::string FormatWholeNumber(double value) {
    // Half to even; a float is a double exactly, so its rounding is exact too.
    const double r = std::nearbyint(value);
    if (std::fabs(r) < 9.2e18) return std::to_string(static_cast<int64_t>(r));
    // Beyond 64 bits the rounded value is still a whole number, and "%.0f" prints its digits
    // exactly.
    char buf[352];
    std::snprintf(buf, sizeof buf, "%.0f", r);
    return buf;
}

std::string FormatMoney(double money) {
    std::string out;
    if (FormatUnits(money, out)) return out;
    return FormatWholeNumber(money);
}

std::string FormatPrice(double price) {
    std::string out;
    if (FormatUnits(price, out)) return out;
    return FormatFixed(price, 1);
}
