#pragma once
// The one seedable random source of the process. The rules model and the
// engine both draw from sharedRandom(), so a seed reproduces a whole game.
// Main thread only; not locked.

#include <cstdint>

namespace glimmora {

// xoshiro256** with a splitmix64 seeding: fast, portable, same stream on
// every platform for the same seed.
class Random {
public:
    explicit Random(std::uint64_t seed = 0x9E3779B97F4A7C15ull) { setSeed(seed); }

    void setSeed(std::uint64_t seed);
    std::uint64_t seed() const { return seed_; }

    std::uint64_t next64();
    // Uniform integer in [a, b], both ends included; a > b swaps them.
    int randInt(int a, int b);
    // Uniform real in [low, high).
    double randReal(double low, double high);
    // Non-negative 31-bit draw, like the C library's lrand48.
    long rand31();

private:
    std::uint64_t seed_ = 0;
    std::uint64_t s_[4] = {};
};

// The process-wide source.
Random& sharedRandom();

inline int randInt(int a, int b) { return sharedRandom().randInt(a, b); }
inline double randReal(double low, double high) { return sharedRandom().randReal(low, high); }
inline long rand31() { return sharedRandom().rand31(); }

}  // namespace glimmora
