/*
 * Produces every draw from one 256-bit state: setSeed fills it, next64 advances it one step, and
 * the other draws scale or shift that output. randInt may take more than one step, and any added
 * or reordered draw changes what follows for the same seed.
 */
#include "base/random.h"

#include <utility>

namespace glimmora {
namespace {

std::uint64_t splitmix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

void Random::setSeed(std::uint64_t seed) {
    seed_ = seed;
    std::uint64_t x = seed;
    // Four distinct counter values give four distinct words, so even seed 0 avoids the all-zero
    // state, which the generator could not leave.
    for (auto& word : s_) word = splitmix64(x);
}

std::uint64_t Random::next64() {
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

int Random::randInt(int a, int b) {
    if (a > b) std::swap(a, b);
    // Widened before subtracting, so the full int range gives 2^32 without overflow.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a) + 1;
    // Lemire's nearly divisionless method, with rejection to stay unbiased.
    unsigned __int128 m = static_cast<unsigned __int128>(next64()) * span;
    std::uint64_t low = static_cast<std::uint64_t>(m);
    if (low < span) {
        // Unsigned wraparound yields 2^64 mod span, for example 7 for a span of 9.
        const std::uint64_t threshold = (0 - span) % span;
        while (low < threshold) {
            m = static_cast<unsigned __int128>(next64()) * span;
            low = static_cast<std::uint64_t>(m);
        }
    }
    return static_cast<int>(a + static_cast<std::int64_t>(m >> 64));
}

double Random::randReal(double low, double high) {
    // Keeps 53 bits, which a double holds exactly, so unit stays below 1.
    const double unit = static_cast<double>(next64() >> 11) * 0x1.0p-53;
    return low + (high - low) * unit;
}

long Random::rand31() { return static_cast<long>(next64() >> 33); }

Random& sharedRandom() {
    static Random instance;
    return instance;
}

}  // namespace glimmora
