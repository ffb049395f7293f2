/*
 * Pins down how texts become numbers, booleans, pieces and wide strings, and how values are
 * written back, mostly through tables of input and expected result. The number readers skip
 * leading white space, take the longest numeric start, clamp what the type can't hold, and report
 * failure when there is no digit to read. The last two tests repeat a selection under a decimal
 * comma, once through the C++ global locale and once through the C library's, because a conversion
 * could depend on either.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <locale>

#include "engine/runtime/TextConvert.h"
#include "support/CommaLocale.h"

using namespace KAV;

// The word counts only as exactly "true"; everything else goes by its leading integer, where
// non-zero is true. So " 7" is true, "true " has no leading number and is false, and "0x1" is
// false because reading stops at the x after 0.
TEST(TextConvert, StringToBool) {
    struct Case {
        const char* text;
        bool expected;
    } cases[] = {
        {"true", true},  {"false", false}, {"1", true},   {"0", false},  {"yes", false},
        {"True", false}, {"TRUE", false},  {"2", true},   {"-1", true},  {"", false},
        {" 7", true},    {"true ", false}, {"0x1", false}, {"12abc", true},
    };
    for (const Case& c : cases) EXPECT_EQ(StringToBool(c.text), c.expected) << '"' << c.text << '"';
}

TEST(TextConvert, IntReadingIsAtoiLike) {
    // A sign must be followed directly by a digit, so "- 5" and "+-5" fail. A number out of range
    // still counts as read, with the nearest end of the type as its value.
    struct Case {
        const char* text;
        bool read;
        int value;
    } cases[] = {
        {"42", true, 42},           {"  -17x", true, -17},       {"+5", true, 5},
        {"\t\n 8", true, 8},        {"", false, 0},              {"abc", false, 0},
        {"-", false, 0},            {"+", false, 0},             {"+-5", false, 0},
        {"- 5", false, 0},          {"3.9", true, 3},            {"007", true, 7},
        {"99999999999", true, INT_MAX}, {"-99999999999", true, INT_MIN},
        {"2147483647", true, INT_MAX},  {"-2147483648", true, INT_MIN},
        {"123456789012345678901234567890", true, INT_MAX},
    };
    for (const Case& c : cases) {
        // Starting from 0 gives a failed read the same expected value as the readers that have no
        // success flag.
        int value = 0;
        EXPECT_EQ(TryParseInt(c.text, value), c.read) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(StringToInt(c.text), c.value) << c.text;
        EXPECT_EQ(ReadInt(c.text), c.value) << c.text;
    }
}

TEST(TextConvert, Int64ReadingClampsLikeTheIntOne) {
    // An integer has no exponent, so "1e3" stops at the e and gives 1. The magnitude of INT64_MIN
    // is one more than INT64_MAX, so it can't be held as a positive int64_t on the way.
    // 18446744073709551616 is 2 to the 64th, which would wrap to 0 in a plain unsigned sum.
    struct Case {
        const char* text;
        bool read;
        int64_t value;
    } cases[] = {
        {"42", true, 42},
        {"  -17x", true, -17},
        {"+5", true, 5},
        {"", false, 0},
        {"abc", false, 0},
        {"-", false, 0},
        {"+-5", false, 0},
        {"3.9", true, 3},
        {"1e3", true, 1},
        {"4294967296", true, int64_t(1) << 32},      // past 32 bits, kept whole
        {"-2147483649", true, -2147483649ll},
        {"1700000000123", true, 1700000000123ll},
        {"9223372036854775807", true, INT64_MAX},
        {"9223372036854775808", true, INT64_MAX},
        {"-9223372036854775808", true, INT64_MIN},
        {"-9223372036854775809", true, INT64_MIN},
        {"18446744073709551616", true, INT64_MAX},   // past even the unsigned reading
        {"-123456789012345678901234567890", true, INT64_MIN},
        {"0001700000000", true, 1700000000},
    };
    for (const Case& c : cases) {
        int64_t value = 0;
        EXPECT_EQ(TryParseInt64(c.text, value), c.read) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(ReadInt64(c.text), c.value) << c.text;
    }
    // Every value written reads back the same.
    for (int64_t v : {int64_t(0), int64_t(-1), INT64_MIN, INT64_MAX, int64_t(1700000000), int64_t(-4294967296)}) {
        EXPECT_EQ(ReadInt64(Int64ToString(v)), v) << v;
    }
    EXPECT_EQ(Int64ToString(INT64_MIN), "-9223372036854775808");
    EXPECT_EQ(Int64ToString(5000000000), "5000000000");
}

TEST(TextConvert, UIntReading) {
    // A minus sign is accepted here: "-1" gives UINT_MAX, the same as converting -1 to unsigned,
    // and not 0. One past the maximum stays at UINT_MAX instead of wrapping to 0.
    struct Case {
        const char* text;
        bool read;
        unsigned value;
    } cases[] = {
        {"4294967295", true, UINT_MAX}, {"4294967296", true, UINT_MAX}, {" 12 ", true, 12},
        {"-1", true, UINT_MAX},         {"x1", false, 0},               {"+3", true, 3},
    };
    for (const Case& c : cases) {
        unsigned value = 0;
        EXPECT_EQ(TryParseUInt(c.text, value), c.read) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(TextConvert, FloatReadingIsAtofLike) {
    // An exponent without digits is dropped, so "1e" and "1e+" are 1. Words such as "nan" and
    // "inf" are not numbers, and "0x10" stops after its 0. "1e39" fits a double but not a float,
    // "1e400" fits neither, and both give FLT_MAX, never infinity. Underflow to 0 counts as read.
    struct Case {
        const char* text;
        bool read;
        float value;
    } cases[] = {
        {"1.5", true, 1.5f},      {"  -2.25e2xyz", true, -225.0f}, {"+0.5", true, 0.5f},
        {".5", true, 0.5f},       {"5.", true, 5.0f},              {"1e", true, 1.0f},
        {"1e+", true, 1.0f},      {"3,5", true, 3.0f},             {"", false, 0.0f},
        {".", false, 0.0f},       {"-.", false, 0.0f},             {"nan", false, 0.0f},
        {"inf", false, 0.0f},     {"0x10", true, 0.0f},            {"1e400", true, FLT_MAX},
        {"-1e400", true, -FLT_MAX}, {"1e-400", true, 0.0f},        {"1e39", true, FLT_MAX},
        {"+-1", false, 0.0f},
    };
    for (const Case& c : cases) {
        float value = 0.0f;
        EXPECT_EQ(TryParseFloat(c.text, value), c.read) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(ReadFloat(c.text), c.value) << c.text;
    }

    // Beyond the double range by digit count alone, without or against the exponent.
    const std::string zeros(400, '0');
    // Digit count and exponent must be weighed together: 1 with 400 zeros and e-395 is 1e400 *
    // 1e-395 = 1e5, though the digits alone are out of range. The twenty-digit exponents don't fit
    // a 64-bit integer, so they must be limited while they are read.
    const struct {
        std::string text;
        float value;
    } longCases[] = {
        {"0." + zeros + "1", 0.0f},
        {"-0." + zeros + "1e5", -0.0f},
        {"1" + zeros, FLT_MAX},
        {"1" + zeros + "e-50", FLT_MAX},
        {"1" + zeros + "e-395", 1e5f},
        {"0.0001e-99999999999999999999", 0.0f},
        {"1e99999999999999999999", FLT_MAX},
    };
    for (const auto& c : longCases) {
        EXPECT_EQ(ReadFloat(c.text), c.value) << c.text;
        // -0.0f compares equal to 0.0f, so the sign needs a check of its own.
        EXPECT_EQ(std::signbit(ReadFloat(c.text)), std::signbit(c.value)) << c.text;
    }
}

TEST(TextConvert, FloatToStringMatchesPrintfG) {
    // Many values sit where the form changes: around 0.0001 and 1000000, where rounding to six
    // digits can tip a number into the other form, and at the ends of the float range, subnormals
    // included.
    const float values[] = {0.0f,    1.0f,   -1.0f,    0.0001f, 0.00001f, 100000.0f, 1000000.0f,
                            3.14159f, 2.5f,  123456.7f, 1e-10f, 1e20f,    -0.5f,     0.1f,
                            FLT_MAX,  65535.0f, 1.0f / 3.0f, -0.0f, 1e-38f, 1.4e-45f,
                            3e38f,    -1e-30f, 123456.5f, 999999.5f, 9.999995e-5f,
                            std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    for (float v : values) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "%g", double(v));
        EXPECT_EQ(FloatToString(v), expected) << expected;
    }
    // Fixed texts, independent of the C library's printf. The exponent form starts below 10 to the
    // -4 and at 10 to the 6: 0.0001 stays plain and 0.00001 does not. 999999.5 rounds to 1000000
    // at six digits and so becomes "1e+06".
    EXPECT_EQ(FloatToString(0.0001f), "0.0001");
    EXPECT_EQ(FloatToString(0.00001f), "1e-05");
    EXPECT_EQ(FloatToString(100000.0f), "100000");
    EXPECT_EQ(FloatToString(1000000.0f), "1e+06");
    EXPECT_EQ(FloatToString(3.14159f), "3.14159");
    EXPECT_EQ(FloatToString(-0.0f), "-0");
    EXPECT_EQ(FloatToString(1e-38f), "1e-38");
    EXPECT_EQ(FloatToString(999999.5f), "1e+06");
}

TEST(TextConvert, IntegerAndBoolTexts) {
    EXPECT_EQ(IntToString(0), "0");
    EXPECT_EQ(IntToString(-123), "-123");
    // INT_MIN has no positive counterpart in int, so a writer can't simply negate it first.
    EXPECT_EQ(IntToString(INT_MIN), "-2147483648");
    EXPECT_EQ(UIntToString(UINT_MAX), "4294967295");
    EXPECT_EQ(IntToWString(-45), L"-45");
    // Above INT_MAX: on a detour through int it would come out negative.
    EXPECT_EQ(UIntToWString(4000000000u), L"4000000000");
    EXPECT_EQ(BoolToString(true), "1");
    EXPECT_EQ(BoolToString(false), "0");
}

TEST(TextConvert, HexReading) {
    // There is no failure flag, so a text without hex digits is 0, and reading stops at the first
    // other character: "12g4" is 0x12. Nine digits need more than 32 bits and give UINT_MAX. The
    // letter U+0444 must be compared whole; cut to its low byte 0x44 it would pass for the digit
    // D.
    struct Case {
        const wchar_t* text;
        unsigned value;
    } cases[] = {
        {L"ff", 0xFFu},           {L"FF00ff00", 0xFF00FF00u}, {L"0x1A", 0x1Au}, {L"0X1a", 0x1Au},
        {L"  10", 0x10u},         {L"", 0u},                  {L"zz", 0u},      {L"0x", 0u},
        {L"0xg", 0u},             {L"12g4", 0x12u},           {L"123456789", UINT_MAX},
        {L"\u0444", 0u},
    };
    for (const Case& c : cases) EXPECT_EQ(HexWideToUInt(c.text), c.value) << WideToUtf8(c.text);
}

TEST(TextConvert, ReplaceBackslashes) {
    // Each backslash is replaced by itself, so a doubled one becomes two slashes and is not
    // merged.
    EXPECT_EQ(ReplaceBackslashes("a\\b\\\\c/d"), "a/b//c/d");
    EXPECT_EQ(ReplaceBackslashes(""), "");
}

TEST(TextConvert, Split) {
    using V = std::vector<std::string>;
    // A delimiter closes the piece before it, even an empty one, and what remains at the end is
    // added only if it isn't empty. So " a" gives an empty piece first, while "a b " gives no
    // empty piece last. With keep set, the delimiter stays at the end of the piece it closes.
    struct Case {
        const char* text;
        bool keep;
        V expected;
    } cases[] = {
        {"", false, V{}},
        {"a", false, V{"a"}},
        {"a b c", false, V{"a", "b", "c"}},
        {"a b ", false, V{"a", "b"}},
        {"a  b", false, V{"a", "", "b"}},
        {" a", false, V{"", "a"}},
        {" ", false, V{""}},
        {"a b c", true, V{"a ", "b ", "c"}},
        {"a b ", true, V{"a ", "b "}},
        {"a  b", true, V{"a ", " ", "b"}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitString(c.text, ' ', c.keep), c.expected) << c.text;

    EXPECT_EQ(SplitStringBy("a::b::", "::"), (V{"a", "b"}));
    EXPECT_EQ(SplitStringBy("a::b::c", "::", true), (V{"a::", "b::", "c"}));
    EXPECT_EQ(SplitStringBy("a:b", "::"), (V{"a:b"}));
    // Two delimiters close two empty pieces, and nothing remains after them.
    EXPECT_EQ(SplitStringBy("::::", "::"), (V{"", ""}));
    // An empty delimiter must not loop forever.
    EXPECT_EQ(SplitStringBy("abc", ""), (V{"abc"}));
    EXPECT_EQ(SplitStringBy("", ""), (V{}));
}

TEST(TextConvert, Utf8AndWide) {
    const std::string utf8 = "Ошибка \xF0\x9F\x99\x82 ok";
    std::wstring wide = Utf8ToWide(utf8);
    // Six letters, a blank, the emoji, a blank and "ok" make 11. This needs a 32-bit wchar_t; in
    // 16 bits the emoji would take two units.
    ASSERT_EQ(wide.size(), 11u);
    EXPECT_EQ(wide[0], wchar_t(0x41E));
    EXPECT_EQ(wide[7], wchar_t(0x1F642));  // one code point, not a surrogate pair
    EXPECT_EQ(WideToUtf8(wide), utf8);
    EXPECT_EQ(Utf8ToWide(""), L"");
}

namespace {

// A global C++ locale with a decimal comma and digit grouping, standing in for a
// German desktop (no such system locale is installed on the build machines).
struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The character with value 3, not the digit: groups of three, repeated. A stream using this
    // locale would write 1234567 as "1.234.567".
    std::string do_grouping() const override { return "\3"; }
};

class GlobalLocale : public ::testing::Test {
protected:
    // The new locale owns the facet and deletes it with its last copy. A locale combined this way
    // has no name, so the C library need not follow it; CommaCLocale covers that side.
    void SetUp() override { previous_ = std::locale::global(std::locale(std::locale::classic(), new CommaPunct)); }
    // The global locale belongs to the whole process, so later tests would inherit the comma.
    void TearDown() override { std::locale::global(previous_); }
    std::locale previous_;
};

}  // namespace

TEST_F(GlobalLocale, NumbersReadAndWriteTheSame) {
    EXPECT_EQ(ReadFloat("1.5"), 1.5f);
    EXPECT_EQ(ReadFloat("1,5"), 1.0f);
    EXPECT_EQ(FloatToString(1234.5f), "1234.5");
    EXPECT_EQ(IntToString(1234567), "1234567");
    // The dot is this locale's group separator; reading with the locale would give 1234.
    EXPECT_EQ(StringToInt("1.234"), 1);
    EXPECT_EQ(Int64ToString(1234567890123), "1234567890123");
    EXPECT_EQ(ReadInt64("1.234"), 1);
}

// The C library's own numeric locale with a decimal comma: what strtod, atof, printf and
// pugixml's as_float follow.
TEST(CommaCLocale, NumbersReadAndWriteTheSame) {
    KAV::test::CommaLocale comma;
    // Without the comma locale the checks below would pass under the default one and prove
    // nothing.
    if (!comma.Active()) GTEST_SKIP() << "localedef could not build a comma locale";
    EXPECT_EQ(ReadFloat("1.5"), 1.5f);
    EXPECT_EQ(ReadFloat("1,5"), 1.0f);
    float value = 0.0f;
    EXPECT_TRUE(TryParseFloat(" -2.25e1", value));
    EXPECT_EQ(value, -22.5f);
    EXPECT_EQ(FloatToString(1234.5f), "1234.5");
    EXPECT_EQ(FloatToString(0.00001f), "1e-05");
    EXPECT_EQ(IntToString(1234567), "1234567");
    EXPECT_EQ(StringToInt("1.234"), 1);
    EXPECT_EQ(Int64ToString(1234567890123), "1234567890123");
    EXPECT_EQ(ReadInt64("1.234"), 1);
}
