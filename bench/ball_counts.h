// The fleet sizes the play and render benchmarks measure, and their `--balls N` argument.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace bench {

inline std::vector<int> DefaultBallCounts() {
    return {1000, 10000, 100000};
}

// Reads N of `--balls N` into `count`; says why on stderr and returns false for anything but a
// whole count from 1 to 1,000,000.
inline bool ParseBallCount(const char* program, const char* text, int& count) {
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || n < 1 || n > 1'000'000) {
        std::fprintf(stderr, "%s: --balls takes a count from 1 to 1000000\n", program);
        return false;
    }
    count = static_cast<int>(n);
    return true;
}

}  // namespace bench
