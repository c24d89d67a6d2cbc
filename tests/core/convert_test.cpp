// The number conventions: rounding with halves to even, overflow at the limits, text.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "core/convert.h"
#include "core/error.h"
#include "tests/support/raised.h"

namespace kiv {
namespace {

// One row serves both rounding tests. The expected value is 64 bits wide so that the 16-bit and
// the 32-bit limits fit the same table.
struct RoundCase {
    double in;
    int64_t out;  // expected value; ignored when overflows
    bool overflows;
};

TEST(Convert, ToInt16RoundsHalvesToEvenAndOverflowsPastTheLimits) {
    // 32767.5 must fail because its even neighbour is 32768, one past the top, while -32768.5 ties
    // to the even -32768 and still fits. The limits are therefore applied to the rounded value,
    // not to the input. NaN has no integer value and is reported as overflow too.
    const RoundCase cases[] = {
        {0.5, 0, false},         {1.5, 2, false},    {2.5, 2, false},
        {-2.5, -2, false},       {-0.5, 0, false},   {3.5, 4, false},
        {0.49999999, 0, false},  {87.5, 88, false},  {162.5, 162, false},
        {32767.4, 32767, false}, {32767.5, 0, true}, {-32768.5, -32768, false},
        {-32768.6, 0, true},     {1e300, 0, true},   {std::numeric_limits<double>::quiet_NaN(), 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        if (c.overflows) {
            EXPECT_EQ(test::ErrorNumber([&] { ToInt16(c.in); }), err::Overflow);
        } else {
            EXPECT_EQ(ToInt16(c.in), c.out);
        }
    }
}

TEST(Convert, ToInt32RoundsHalvesToEvenAndOverflowsPastTheLimits) {
    // The halves behave at 32 bits as they do at 16: 2147483647.5 ties upward to 2147483648 and
    // fails, -2147483648.5 ties back to the minimum and passes.
    const RoundCase cases[] = {
        {0.5, 0, false},
        {1.5, 2, false},
        {2.5, 2, false},
        {-2.5, -2, false},
        {2147483647.4, 2147483647, false},
        {2147483647.5, 0, true},
        {-2147483648.5, -2147483648LL, false},
        {-2147483648.6, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        if (c.overflows) {
            EXPECT_EQ(test::ErrorNumber([&] { ToInt32(c.in); }), err::Overflow);
        } else {
            EXPECT_EQ(ToInt32(c.in), c.out);
        }
    }
}

TEST(Convert, SaturatingConversionStopsAtTheLimits) {
    // The input ToInt16 refuses is clamped here; values within the range still round halves to
    // even.
    EXPECT_EQ(SaturateInt16(32767.5), 32767);
    EXPECT_EQ(SaturateInt16(-1e9), -32768);
    EXPECT_EQ(SaturateInt16(2.5), 2);
    EXPECT_EQ(SaturateInt32(1e12), 2147483647);
    // The minimum is written as a subtraction because 2147483648 does not fit an int.
    EXPECT_EQ(SaturateInt32(-1e12), -2147483647 - 1);
}

TEST(Convert, CheckedNarrowingAndDivision) {
    EXPECT_EQ(CheckedInt16(-32768), -32768);
    EXPECT_EQ(test::ErrorNumber([] { CheckedInt16(32768); }), err::Overflow);
    // The shift is done in 64 bits to form 2147483648, the first value past the top.
    EXPECT_EQ(test::ErrorNumber([] { CheckedInt32(int64_t(1) << 31); }), err::Overflow);
    EXPECT_EQ(IntDiv(-3, 2), -1);  // toward zero
    EXPECT_EQ(IntDiv(1023, 2), 511);
    EXPECT_EQ(test::ErrorNumber([] { IntDiv(1, 0); }), err::DivisionByZero);
}

TEST(Convert, NumbersToTextAndBack) {
    EXPECT_EQ(ToText(0), "0");
    EXPECT_EQ(ToText(-5), "-5");
    EXPECT_EQ(ToText(1234567), "1234567");
    EXPECT_EQ(ParseInt16("12"), 12);
    EXPECT_EQ(ParseInt16("-32768"), -32768);
    EXPECT_EQ(ParseInt16("+7"), 7);
    // Refused text gives nullopt and raises nothing. The whole string must be the number: one sign
    // at most, at least one digit, no spaces.
    for (const char* bad : {"", "32768", "1.5", " 1", "1 ", "abc", "0x10", "--1", "+-1", "+"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(ParseInt16(bad), std::nullopt);
    }
}

TEST(Errors, FormatCarriesNumberAndDescription) {
    RuntimeError e(53, "File not found: /opt/kiv/Bitmaps/Ball.bmp");
    EXPECT_EQ(FormatError(e), "Error 53: File not found: /opt/kiv/Bitmaps/Ball.bmp");
    EXPECT_EQ(RuntimeError(-2005530518, "x").Number(), -2005530518);
}

}  // namespace
}  // namespace kiv
