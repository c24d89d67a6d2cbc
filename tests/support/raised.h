// What a call raised: the run-time error, or nothing when it returned.
#pragma once

#include <cstdint>
#include <optional>

#include "core/error.h"

namespace kiv::test {

template <typename F>
std::optional<RuntimeError> Raised(F&& f) {
    try {
        f();
    } catch (const RuntimeError& e) {
        return e;
    }
    return std::nullopt;
}

// The number of the error the call raised, 0 when it raised none.
template <typename F>
int32_t ErrorNumber(F&& f) {
    const std::optional<RuntimeError> e = Raised(f);
    return e ? e->Number() : 0;
}

}  // namespace kiv::test
