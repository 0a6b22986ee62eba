#include "engine/scene/Random.hpp"

namespace engine {

Random& random() {
    static Random r;
    return r;
}

float Random::range(float min, float max) {
    // 24 random bits spread over [0, 1] inclusive, independent of the standard library's distributions.
    const std::uint64_t bits = engine_() >> 40;
    const float unit = static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
    return min + (max - min) * unit;
}

int Random::rangeInt(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    const std::uint64_t span = static_cast<std::uint64_t>(maxExclusive - min);
    return min + static_cast<int>(engine_() % span);
}

}  // namespace engine
