// The program's number conventions: rounding real values to 16/32-bit integers (to nearest,
// halves to even, out of range is the overflow error), checked integer narrowing, numbers to text.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace kiv {

namespace convert_detail {
// Raises err::Overflow; out of line so the checks below stay small enough to inline.
[[noreturn]] void RaiseOverflow();

// std::nearbyint rounds halves to even under the default rounding mode, which we never change.
template <typename T>
inline T RoundChecked(double value) {
    const double r = std::nearbyint(value);
    if (!(r >= double(std::numeric_limits<T>::min()) && r <= double(std::numeric_limits<T>::max()))) RaiseOverflow();
    return static_cast<T>(r);
}

template <typename T>
inline T RoundSaturated(double value) {
    if (std::isnan(value)) return 0;
    const double r = std::nearbyint(value);
    if (r <= double(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    if (r >= double(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return static_cast<T>(r);
}

template <typename T>
inline T NarrowChecked(int64_t value) {
    if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max()) RaiseOverflow();
    return static_cast<T>(value);
}
}  // namespace convert_detail

// Round to nearest, halves to even; outside the target range raises err::Overflow.
inline int16_t ToInt16(double value) { return convert_detail::RoundChecked<int16_t>(value); }
inline int32_t ToInt32(double value) { return convert_detail::RoundChecked<int32_t>(value); }

// Integer results of 16/32-bit arithmetic, formed wide and checked on the way back.
inline int16_t CheckedInt16(int64_t value) { return convert_detail::NarrowChecked<int16_t>(value); }
inline int32_t CheckedInt32(int64_t value) { return convert_detail::NarrowChecked<int32_t>(value); }

// As ToInt16/ToInt32, but a result outside the range stops at the limit instead of raising.
inline int16_t SaturateInt16(double value) { return convert_detail::RoundSaturated<int16_t>(value); }
inline int32_t SaturateInt32(double value) { return convert_detail::RoundSaturated<int32_t>(value); }

// Integer division, truncating toward zero; a zero divisor raises err::DivisionByZero.
int32_t IntDiv(int32_t a, int32_t b);

// Plain decimal with a leading minus, no padding, no separators.
std::string ToText(int64_t value);

// Decimal text (optional sign, digits, nothing else) to a 16-bit integer; nullopt otherwise.
std::optional<int16_t> ParseInt16(std::string_view text);

}  // namespace kiv
