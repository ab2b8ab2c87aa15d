#pragma once

#include <cstdint>

namespace art
{

/** A seeded generator of its own (splitmix64), so that every standard
    library draws the same artwork. */
class ArtRandom
{
public:
    explicit ArtRandom (uint64_t seed) noexcept : state (seed) {}

    uint64_t next() noexcept
    {
        state += 0x9e3779b97f4a7c15ull;
        auto z = state;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }

    /** Uniform in [0, 1). */
    float unit() noexcept { return static_cast<float> (next() >> 40) * (1.0f / 16777216.0f); }

    /** Uniform in [-1, 1). */
    float bipolar() noexcept { return unit() * 2.0f - 1.0f; }

private:
    uint64_t state;
};

} // namespace art
