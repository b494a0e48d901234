// Number formatting, independent of the process locale.
#include "hud/number_format.h"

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

std::string FormatMoney(double money) {
    std::string out;
    if (FormatUnits(money, out)) return out;
    // Round half to even, as the readout has always shown it; at most 1000 here.
    double r = std::nearbyint(money);
    return std::to_string(static_cast<int32_t>(r));
}

std::string FormatPrice(double price) {
    std::string out;
    if (FormatUnits(price, out)) return out;
    return FormatFixed(price, 1);
}
