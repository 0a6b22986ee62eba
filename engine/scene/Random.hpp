// The engine's random generator: one seedable stream shared by the game.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    void seed(std::uint64_t seed) { engine_.seed(seed); }
    // Uniform in the closed range [min, max].
    float range(float min, float max);
    // Uniform integer in [min, max) (max exclusive), as game engines' integer ranges are.
    int rangeInt(int min, int maxExclusive);
    float value() { return range(0.f, 1.f); }

private:
    std::mt19937_64 engine_{0x51ed2701u};
};

Random& random();

}  // namespace engine
