// Scripted draws for tests.
#include "tests/support/scripted_random.h"

namespace kiv {

float ScriptedRandom::Next() {
    ++draws_;
    if (values_.empty()) return fallback_.Next();
    const float v = values_.front();
    values_.pop_front();
    return v;
}

}  // namespace kiv
