// The shared pseudo-random source: never seeded, so every run draws the same sequence.
#pragma once

#include <cstdint>
#include <random>

namespace kiv {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A single-precision value r with 0 <= r < 1.
    virtual float Next() = 0;
};

// The program's generator: a fixed-seed Mersenne Twister, 24 bits per draw so that every
// value is exactly representable as a float below 1.
class DefaultRandom final : public RandomSource {
public:
    float Next() override;

private:
    std::mt19937 engine_{};  // default seed, deliberately
};

}  // namespace kiv
