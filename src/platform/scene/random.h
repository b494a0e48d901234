// The engine's seedable uniform random source.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace sl {

// Draws from the 64-bit Mersenne Twister (the standard library's mt19937_64, value for value),
// kept here so that its state is renewed without a branch per word and many draws can be taken
// in one go: a burst of sparks takes a few dozen at once.
class Random {
  public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);

    // Uniform in [min, max], both ends included.
    float Range(float min, float max) { return ToRange(Next(), min, max); }
    // Uniform in [min, max): the top is excluded; returns min when max <= min.
    int Range(int min, int max);

    // The next raw draw.
    uint64_t Next() {
        if (index_ >= kWords) Renew();
        return Temper(state_[index_++]);
    }
    // As many raw draws as `out` holds, the values and order of as many calls to Next().
    void Draw(std::span<uint64_t> out);
    // What Range(min, max) makes of the raw draw `raw`.
    static float ToRange(uint64_t raw, float min, float max) {
        // 24 random bits over [0, 2^24] inclusive make both ends reachable with float steps.
        constexpr uint32_t kSteps = 1u << 24;
        const uint64_t k = raw % (uint64_t{kSteps} + 1);
        const float t = static_cast<float>(k) / static_cast<float>(kSteps);
        return min + (max - min) * t;
    }

  private:
    static constexpr size_t kWords = 312;
    static uint64_t Temper(uint64_t y) {
        y ^= (y >> 29) & 0x5555555555555555ull;
        y ^= (y << 17) & 0x71D67FFFEDA60000ull;
        y ^= (y << 37) & 0xFFF7EEE000000000ull;
        return y ^ (y >> 43);
    }
    void Renew();

    std::array<uint64_t, kWords> state_;
    size_t index_ = kWords;
};

}  // namespace sl
