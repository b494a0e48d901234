// Uniform draws with fixed end-point rules: which ends a range may return is part of the contract.
#include "platform/scene/random.h"

#include <algorithm>

namespace sl {
namespace {

constexpr size_t kShift = 156;
constexpr uint64_t kTwist = 0xB5026F5AA96619E9ull;
constexpr uint64_t kLow = 0x7FFFFFFFull;  // the low 31 bits of a word
constexpr uint64_t kHigh = ~kLow;

// One word of the renewal: the high bit of `a` with the low bits of `b`, shifted and mixed into
// `far`. The twist is masked in rather than branched on, since its bit is a coin toss.
inline uint64_t Mix(uint64_t far, uint64_t a, uint64_t b) {
    const uint64_t y = (a & kHigh) | (b & kLow);
    return far ^ (y >> 1) ^ ((uint64_t{0} - (y & 1)) & kTwist);
}

}  // namespace

void Random::Seed(uint64_t seed) {
    state_[0] = seed;
    for (size_t i = 1; i < kWords; ++i) {
        const uint64_t prev = state_[i - 1];
        state_[i] = 6364136223846793005ull * (prev ^ (prev >> 62)) + i;
    }
    index_ = kWords;
}

void Random::Renew() {
    uint64_t* x = state_.data();
    // Each word reads the next and one half the state away; in the first half that one is
    // still old, in the second it is one the first half has just renewed.
    for (size_t i = 0; i < kWords - kShift; ++i)
        x[i] = Mix(x[i + kShift], x[i], x[i + 1]);
    for (size_t i = kWords - kShift; i < kWords - 1; ++i)
        x[i] = Mix(x[i + kShift - kWords], x[i], x[i + 1]);
    x[kWords - 1] = Mix(x[kShift - 1], x[kWords - 1], x[0]);
    index_ = 0;
}

void Random::Draw(std::span<uint64_t> out) {
    size_t done = 0;
    while (done < out.size()) {
        if (index_ >= kWords) Renew();
        const size_t n = std::min(out.size() - done, kWords - index_);
        const uint64_t* from = state_.data() + index_;
        uint64_t* to = out.data() + done;
        for (size_t i = 0; i < n; ++i)
            to[i] = Temper(from[i]);
        index_ += n;
        done += n;
    }
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(Next() % span));
}

}  // namespace sl
