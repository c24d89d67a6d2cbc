// The shared pseudo-random source: never seeded, so every run draws the same sequence.
#pragma once

#include <cstdint>
#include <deque>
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

// Tests: hands out scripted values in order, then falls back to a DefaultRandom. Counts draws.
class ScriptedRandom final : public RandomSource {
public:
    ScriptedRandom() = default;
    explicit ScriptedRandom(std::initializer_list<float> values) : values_(values) {}
    void Push(float value) { values_.push_back(value); }
    float Next() override;
    int64_t Draws() const { return draws_; }
    size_t Remaining() const { return values_.size(); }

private:
    std::deque<float> values_;
    DefaultRandom fallback_;
    int64_t draws_ = 0;
};

}  // namespace kiv
