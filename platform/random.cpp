/*
 * Draws floats from the top bits of an engine, or from a queue until that runs dry.
 */
#include "platform/random.h"

namespace kiv {

float DefaultRandom::Next() {
    // The largest draw is 16777215 / 16777216, still below 1.
    return static_cast<float>(engine_() >> 8) * (1.0f / 16777216.0f);
}

float ScriptedRandom::Next() {
    ++draws_;
    if (values_.empty()) return fallback_.Next();
    const float v = values_.front();
    values_.pop_front();
    return v;
}

}  // namespace kiv
