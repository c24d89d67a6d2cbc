// Run-time errors: raising them and the text the player sees.
#include "core/error.h"

#include "core/convert.h"

namespace kiv {

RuntimeError::RuntimeError(int32_t number, std::string description)
    : std::runtime_error("Error " + ToText(number) + ": " + description),
      number_(number),
      description_(std::move(description)) {}

std::string FormatError(const RuntimeError& e) { return e.what(); }

void Raise(int32_t number, std::string description) { throw RuntimeError(number, std::move(description)); }

}  // namespace kiv
