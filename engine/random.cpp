#include "engine/random.h"

#include <chrono>

namespace engine {

void Random::reseed(std::uint64_t seed) {
    gen_.seed(seed);
}

int Random::range(int a, int b) {
    if (b <= a) return a;
    // Spelled out rather than std::uniform_int_distribution, whose output differs between
    // standard libraries; a seeded run must give the same draws everywhere.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
    const std::uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
    std::uint64_t x;
    do {
        x = gen_();
    } while (x >= limit);
    return static_cast<int>(a + static_cast<std::int64_t>(x % span));
}

float Random::range(float a, float b) {
    // 24 random bits over [0, 2^24 - 1] so that both ends can be drawn.
    const double unit = static_cast<double>(gen_() >> 40) / static_cast<double>((1u << 24) - 1);
    return static_cast<float>(a + (static_cast<double>(b) - a) * unit);
}

std::mt19937 Random::clockSeededGenerator() {
    if (clockForFresh_) {
        const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
        return std::mt19937(static_cast<std::uint32_t>(ticks));
    }
    return std::mt19937(static_cast<std::uint32_t>(gen_() >> 32));
}

}  // namespace engine
