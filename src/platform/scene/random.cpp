// Uniform draws with fixed end-point rules: which ends a range may return is part of the contract.
#include "platform/scene/random.h"

#include <cmath>

namespace sl {

float Random::Range(float min, float max) {
    // 24 random bits over [0, 2^24] inclusive make both ends reachable with float steps.
    constexpr uint32_t kSteps = 1u << 24;
    uint64_t k = gen_() % (uint64_t{kSteps} + 1);
    float t = static_cast<float>(k) / static_cast<float>(kSteps);
    return min + (max - min) * t;
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(gen_() % span));
}

}  // namespace sl
