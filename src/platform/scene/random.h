// The engine's seedable uniform random source.
#pragma once

#include <cstdint>
#include <random>

namespace sl {

class Random {
  public:
    explicit Random(uint64_t seed = 1) : gen_(seed) {}
    void Seed(uint64_t seed) { gen_.seed(seed); }

    // Uniform in [min, max], both ends included.
    float Range(float min, float max);
    // Uniform in [min, max): the top is excluded; returns min when max <= min.
    int Range(int min, int max);

  private:
    std::mt19937_64 gen_;
};

}  // namespace sl
