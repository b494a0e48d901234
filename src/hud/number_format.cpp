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

std::string FormatMoney(float money) {
    std::string out;
    if (FormatUnits(money, out)) return out;
    // Round half to even in double precision, as the readout has always shown it.
    double r = std::nearbyint(static_cast<double>(money));
    return std::to_string(static_cast<int32_t>(r));
}

std::string FormatPrice(float price) {
    std::string out;
    if (FormatUnits(price, out)) return out;
    return FormatFixed(price, 1);
}
