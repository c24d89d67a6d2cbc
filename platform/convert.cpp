/*
 * Brings real and wide integer values down to 16 or 32 bits, and turns numbers into text and back.
 * The rounding and narrowing functions are thin fronts over three templates: one rounds and
 * raises, one rounds and stops at the limits, one only narrows integers. Integer division goes
 * through the same narrowing check, while parsing reports bad input as nullopt instead of raising.
 */
#include "platform/convert.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/error.h"

namespace kiv {
namespace {

// std::nearbyint rounds halves to even under the default rounding mode, which we never change.
template <typename T>
T RoundChecked(double value) {
    const double r = std::nearbyint(value);
    // The in-range test is negated so that NaN, which fails both comparisons, raises too. It sees
    // the rounded value: 32767.4 passes as 32767, but 32767.5 becomes 32768 and raises for
    // int16_t.
    if (!(r >= double(std::numeric_limits<T>::min()) && r <= double(std::numeric_limits<T>::max())))
        Raise(err::Overflow, "Overflow");
    return static_cast<T>(r);
}

template <typename T>
T RoundSaturated(double value) {
    if (std::isnan(value)) return 0;
    const double r = std::nearbyint(value);
    // The limits are settled before the cast, which is undefined for a double outside T.
    if (r <= double(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    if (r >= double(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return static_cast<T>(r);
}

template <typename T>
T NarrowChecked(int64_t value) {
    if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
        Raise(err::Overflow, "Overflow");
    return static_cast<T>(value);
}

}  // namespace

int16_t ToInt16(double value) { return RoundChecked<int16_t>(value); }
int32_t ToInt32(double value) { return RoundChecked<int32_t>(value); }
int16_t CheckedInt16(int64_t value) { return NarrowChecked<int16_t>(value); }
int32_t CheckedInt32(int64_t value) { return NarrowChecked<int32_t>(value); }
int16_t SaturateInt16(double value) { return RoundSaturated<int16_t>(value); }
int32_t SaturateInt32(double value) { return RoundSaturated<int32_t>(value); }

int32_t IntDiv(int32_t a, int32_t b) {
    if (b == 0) Raise(err::DivisionByZero, "Division by zero");
    return CheckedInt32(int64_t(a) / b);  // INT32_MIN / -1 overflows
}

std::string ToText(int64_t value) { return std::to_string(value); }

std::optional<int16_t> ParseInt16(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::string_view digits = text;
    if (digits.front() == '+') {  // from_chars takes '-' only
        digits.remove_prefix(1);
        // Without the second sign check, "+-5" would parse as -5.
        if (digits.empty() || digits.front() == '-' || digits.front() == '+') return std::nullopt;
    }
    int16_t out = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
    // "40000" fails through ec, "12a" because end stops at the letter.
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return out;
}

}  // namespace kiv
