// Rounding, checked narrowing and numbers to text, as the whole program does them.
#include "core/convert.h"

#include <charconv>

#include "core/error.h"

namespace kiv {
namespace convert_detail {
void RaiseOverflow() { Raise(err::Overflow, "Overflow"); }
}  // namespace convert_detail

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
        if (digits.empty() || digits.front() == '-' || digits.front() == '+') return std::nullopt;
    }
    int16_t out = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return out;
}

}  // namespace kiv
