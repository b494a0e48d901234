// Number formatting, independent of the process locale.
#include "hud/number_format.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

std::string FormatFixed(float value, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(value));
    // A locale with a decimal comma would otherwise leak into the readouts.
    for (char* p = buf; *p; ++p) {
        if (*p == ',') *p = '.';
    }
    return buf;
}

namespace {
// The shared "M" and "K" units; returns false when neither applies.
bool FormatUnits(float v, std::string& out) {
    if (v / 1000000.f > 1.f) {
        out = FormatFixed(v / 1000000.f, 2) + "M";
        return true;
    }
    if (v / 1000.f > 1.f) {
        out = FormatFixed(v / 1000.f, 2) + "K";
        return true;
    }
    return false;
}
}  // namespace

std::string FormatWholeNumber(float value) {
    // Half to even, in double precision: exact, since every float is a double.
    const double r = std::nearbyint(static_cast<double>(value));
    if (std::fabs(r) < 9.2e18) return std::to_string(static_cast<int64_t>(r));
    // Beyond 64 bits the rounded float is still a whole number, and "%.0f" prints its digits
    // exactly.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", r);
    return buf;
}

std::string FormatMoney(float money) {
    std::string out;
    if (FormatUnits(money, out)) return out;
    return FormatWholeNumber(money);
}

std::string FormatPrice(float price) {
    std::string out;
    if (FormatUnits(price, out)) return out;
    return FormatFixed(price, 1);
}
