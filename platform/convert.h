// The program's number conventions: rounding real values to 16/32-bit integers (to nearest,
// halves to even, out of range is the overflow error), checked integer narrowing, numbers to text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kiv {

// Round to nearest, halves to even; outside the target range raises err::Overflow.
int16_t ToInt16(double value);
int32_t ToInt32(double value);

// Integer results of 16/32-bit arithmetic, formed wide and checked on the way back.
int16_t CheckedInt16(int64_t value);
int32_t CheckedInt32(int64_t value);

// As ToInt16/ToInt32, but a result outside the range stops at the limit instead of raising.
int16_t SaturateInt16(double value);
int32_t SaturateInt32(double value);

// Integer division, truncating toward zero; a zero divisor raises err::DivisionByZero.
int32_t IntDiv(int32_t a, int32_t b);

// Plain decimal with a leading minus, no padding, no separators.
std::string ToText(int64_t value);

// Decimal text (optional sign, digits, nothing else) to a 16-bit integer; nullopt otherwise.
std::optional<int16_t> ParseInt16(std::string_view text);

}  // namespace kiv
