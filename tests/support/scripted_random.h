// A random source for tests: scripted values in order, then the program's own sequence.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>

#include "core/random.h"

namespace kiv {

// Hands out scripted values in order, then falls back to a DefaultRandom. Counts draws.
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
