// The program's unseeded generator.
#include "core/random.h"

namespace kiv {

float DefaultRandom::Next() { return static_cast<float>(engine_() >> 8) * (1.0f / 16777216.0f); }

}  // namespace kiv
