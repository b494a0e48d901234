// Parses the options strictly: every value is checked, unknown options are named.
#include "app/command_line.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// A plain decimal number as a person types it: digits with an optional point and exponent. No
// sign, no spaces, no hex, no "inf" or "nan", which strtod would all take.
bool IsPlainDecimal(const std::string& s) {
    // Walks the text once: digits, an optional point with more digits, an optional exponent. The
    // casts to unsigned char matter because isdigit is undefined for negative char values.
    size_t i = 0, digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
        ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
            ++i, ++digits;
    }
    // One digit on either side of the point is enough, so "5." and ".5" pass while "." and the
    // empty string fail.
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t start = i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
            ++i;
        // An exponent mark needs digits after it, which refuses "1e" and "1e+".
        if (i == start) return false;
    }
    // Anything left over, as in "2.5s", makes the whole text invalid.
    return i == s.size();
}

bool ParseSeconds(const std::string& s, double& out) {
    if (!IsPlainDecimal(s)) return false;
    // The shape check does not bound the size: "1e400" passes it and comes back from strtod as
    // infinity, which the next test refuses. `out` is written only on success.
    double v = std::strtod(s.c_str(), nullptr);
    // The run is counted in frames of 1/60 s; the count must fit its type.
    if (!std::isfinite(v) || v < 0 || v * 60.0 >= kMaxRunFrames) return false;
    out = v;
    return true;
}

bool ParseSeed(const std::string& s, uint64_t& out) {
    // The digits-only test has to come first, since strtoull accepts leading spaces and a sign and
    // would wrap "-1" round to a huge value.
    if (s.empty() ||
        !std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) {
        return false;
    }
    // strtoull sets errno on overflow but does not clear it on success, and its overflow result is
    // also a valid seed. With errno zeroed first, 18446744073709551615 is accepted and
    // 18446744073709551616 is refused.
    errno = 0;
    unsigned long long v = std::strtoull(s.c_str(), nullptr, 10);
    if (errno == ERANGE) return false;
    out = v;
    return true;
}

}  // namespace

std::string UsageText() {
    return "usage: shatterloop [options]\n"
           "\n"
           "An idle brick-breaker: balls bounce across the field, break the bricks of each shape\n"
           "and earn money that buys more balls, more power and more income.\n"
           "\n"
           "options:\n"
           "  --help            show this help and exit\n"
           "  --version         show the version and exit\n"
           "  --headless        run without a window, sound or input\n"
           "  --seconds N       run N game seconds as fast as possible (60 frames per game\n"
           "                    second), then save and exit\n"
           "  --seed N          seed the random source (default: from the clock)\n"
           "  --save PATH       the save file (default: $XDG_DATA_HOME/shatterloop/save.db)\n"
           "  --screenshot F    with --seconds: write the last frame to the PNG file F\n"
           "  --autoplay        a player that buys the cheapest usable upgrade\n"
           "  --levels DIR      read the level files from DIR\n"
           "  --verbose         show debug lines in the log\n"
           "  --debug-draw      draw debugging aids (bone skeletons)\n"
           "  --window WxH      the window's size, e.g. 390x844 (default 540x960)\n"
           "  --settings        start with the settings panel open\n";
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    // A bad option returns at once with the options read so far still in `r`, so callers must look
    // at `error` before using them. A repeated option keeps its last value.
    ParseResult r;
    auto& o = r.options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the following argument as the value and moves `i` onto it, so the loop's own step
        // goes on to the next option. The argument is taken whatever it looks like: "--seconds
        // --seed" reports '--seed' as a bad number.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                r.error = "option " + a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--debug-draw") {
            o.debugDraw = true;
        } else if (a == "--seconds") {
            if (!value(v)) return r;
            double s;
            if (!ParseSeconds(v, s)) {
                r.error = "bad value for --seconds: '" + v +
                          "' (a number of seconds, 0 or more and below 1e15, such as 30 or 2.5)";
                return r;
            }
            o.seconds = s;
        } else if (a == "--seed") {
            if (!value(v)) return r;
            uint64_t s;
            if (!ParseSeed(v, s)) {
                r.error = "bad value for --seed: '" + v + "' (a whole number, 0 or more)";
                return r;
            }
            o.seed = s;
        } else if (a == "--save") {
            if (!value(v)) return r;
            if (v.empty()) {
                r.error = "bad value for --save: the path is empty";
                return r;
            }
            o.save = v;
        } else if (a == "--screenshot") {
            if (!value(v)) return r;
            // The length test demands a name before the ending and keeps size() - 4 from wrapping
            // below zero on short text. The ending is matched by case, so "a.PNG" is refused.
            if (v.size() < 5 || v.substr(v.size() - 4) != ".png") {
                r.error = "bad value for --screenshot: '" + v + "' (a file name ending in .png)";
                return r;
            }
            o.screenshot = v;
        } else if (a == "--levels") {
            if (!value(v)) return r;
            // No check here: LoadLevelList reports a folder that is missing or holds no level
            // files.
            o.levels = v;
        } else if (a == "--window") {
            if (!value(v)) return r;
            int w = 0, h = 0;
            char x = 0, rest = 0;
            // Exactly three conversions must succeed. "390x844" fills w, x and h; "390x844p" also
            // fills `rest` and counts four; "390" counts one. The limits then hold each side to
            // 120 to 8192.
            if (std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || x != 'x' || w < 120 ||
                h < 120 || w > 8192 || h > 8192) {
                r.error = "bad value for --window: '" + v + "' (width x height, e.g. 390x844)";
                return r;
            }
            o.windowWidth = w;
            o.windowHeight = h;
        } else if (a == "--settings") {
            o.openSettings = true;
        } else {
            r.error = "unknown option: " + a;
            return r;
        }
    }
    // Checked after the loop because the options may come in any order. When both rules are
    // broken, the second message replaces the first.
    if (o.screenshot && !o.seconds) r.error = "--screenshot needs --seconds N";
    if (o.screenshot && o.headless) r.error = "--screenshot needs a window: leave out --headless";
    return r;
}
