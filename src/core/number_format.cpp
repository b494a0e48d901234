// Number formatting, independent of the process locale.
#include "core/number_format.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {
constexpr uint64_t kPowersOfTen[] = {1, 10, 100, 1000};

// The readouts' common case without printf: `value` times 10^decimals rounded half to even
// from the exact binary value, as printf rounds (ScaleExactly), then printed from that integer.
// False when the scaled value would not fit in 63 bits (or is not finite, or asks for many
// decimals), for printf to do.
bool ScaleExactly(double value, int decimals, uint64_t& out) {
    if (decimals < 0 || decimals > 3 || !std::isfinite(value)) return false;
    // |value| = mantissa * 2^shift exactly, with a mantissa of at most 53 bits, read from the
    // value's own fields: every credit asks this of the money readout.
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
    int shift = -1074;  // zero and the values below the normal range
    if (biased != 0) {
        mantissa |= uint64_t{1} << 52;
        shift = biased - 1075;
    }
    const uint64_t scale = kPowersOfTen[decimals];
    // Below 2^63 with room to spare: a mantissa under 2^53 times at most 1000 (under 2^10).
    const unsigned __int128 scaled = static_cast<unsigned __int128>(mantissa) * scale;
    unsigned __int128 whole = 0;
    if (shift >= 0) {
        if (shift > 63 || (scaled >> (63 - shift)) != 0) return false;
        whole = scaled << shift;
    } else if (shift > -127) {
        const int s = -shift;
        whole = scaled >> s;
        const unsigned __int128 rest = scaled - (whole << s);
        const unsigned __int128 half = static_cast<unsigned __int128>(1) << (s - 1);
        if (rest > half || (rest == half && (whole & 1) != 0)) ++whole;
    }
    // Beyond 2^-127 the scaled value is far below a half and rounds to zero.
    out = static_cast<uint64_t>(whole);
    return true;
}

bool FormatFixedExactly(double value, int decimals, std::string& out) {
    uint64_t n = 0;
    if (!ScaleExactly(value, decimals, n)) return false;
    char buf[32];
    char* end = buf + sizeof buf;
    char* p = end;
    for (int d = 0; d < decimals; ++d) {
        *--p = static_cast<char>('0' + n % 10);
        n /= 10;
    }
    if (decimals > 0) *--p = '.';
    do {
        *--p = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    // printf keeps the sign of a negative value that rounds to zero, and of -0.
    if (std::signbit(value)) *--p = '-';
    out.assign(p, end);
    return true;
}
}  // namespace

std::string FormatFixed(double value, int decimals) {
    std::string fast;
    if (FormatFixedExactly(value, decimals, fast)) return fast;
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

MoneyReadoutKey MoneyKey(double money) {
    // The same tests and the same rounding as FormatMoney, stopping short of the text.
    MoneyReadoutKey key;
    double shown = money;
    if (money / 1000000 > 1) {
        key.unit = 'M';
        shown = money / 1000000;
    } else if (money / 1000 > 1) {
        key.unit = 'K';
        shown = money / 1000;
    }
    if (key.unit != 0) {
        key.negative = std::signbit(shown);
        key.exact = ScaleExactly(shown, 2, key.digits);
        return key;
    }
    const double r = std::nearbyint(money);
    if (std::fabs(r) < 9.2e18) {
        key.digits = static_cast<uint64_t>(static_cast<int64_t>(r));
        key.exact = true;
    }
    return key;
}

MoneyReadoutSpan MoneySpan(double money) {
    MoneyReadoutSpan span;
    span.key = MoneyKey(money);
    span.low = money;
    span.high = money;
    // Below zero the digits no longer grow with the amount; NaN and infinities hold no key.
    if (!span.key.exact || !(money >= 0)) return span;
    // The readout's digits count steps of 10,000 in millions (two decimals), 10 in thousands
    // and 1 in whole numbers; the next step starts half a step past the shown digits. The guess
    // stays a few units of the last place below that edge, where the division by the unit may
    // round either way; a wrong guess only leaves the run at one amount.
    const double step = span.key.unit == 'M' ? 10000.0 : span.key.unit == 'K' ? 10.0 : 1.0;
    const double edge = (static_cast<double>(span.key.digits) + 0.5) * step;
    const double guess = edge * (1 - 1e-15);
    if (guess > money && guess < DBL_MAX) {
        const MoneyReadoutKey far = MoneyKey(guess);
        if (far.exact && far == span.key) span.high = guess;
    }
    return span;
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
