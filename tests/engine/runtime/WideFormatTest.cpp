#include <gtest/gtest.h>

#include <cmath>
#include <locale>
#include <string>

#include "engine/runtime/WideFormat.h"
#include "support/CommaLocale.h"

using namespace KAV;

namespace {

struct Formatted {
    int result;
    std::wstring text;
};

template <typename... Args>
Formatted Format(size_t size, const wchar_t* format, Args... args) {
    wchar_t buffer[64];
    for (wchar_t& c : buffer) c = L'#';
    int result = SPrintfW(buffer, size, format, args...);
    return {result, size == 0 ? std::wstring(L"(untouched)") : std::wstring(buffer)};
}

std::string WideToNarrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

}  // namespace

TEST(WideFormat, Conversions) {
    struct Case {
        Formatted got;
        int result;
        const wchar_t* text;
    } cases[] = {
        {Format(64, L"%03d", 7), 3, L"007"},
        {Format(64, L"%3d", 7), 3, L"  7"},
        {Format(64, L"%d", 1234), 4, L"1234"},
        {Format(64, L"%2d", 1234), 4, L"1234"},
        {Format(64, L"%i|%ld", 5, 6), 3, L"5|6"},
        {Format(64, L"%5s", L"abc"), 5, L"  abc"},
        {Format(64, L"%2s", L"abc"), 3, L"abc"},
        {Format(64, L"%s", L"\u0416x"), 2, L"\u0416x"},
        {Format(64, L"100%%"), 4, L"100%"},
        {Format(64, L"%q!"), 2, L"q!"},
        {Format(64, L"%5q"), 1, L"q"},
        {Format(64, L"end%"), 3, L"end"},
        {Format(64, L"%05"), 0, L""},
        {Format(64, L"%f", 3.5), 8, L"3.500000"},
        {Format(64, L"%.2f", 3.14159), 4, L"3.14"},
        {Format(64, L"%8.3f", -2.5), 8, L"  -2.500"},
        {Format(64, L"%08.3f", -2.5), 8, L"-002.500"},
        {Format(64, L"%.0f", 2.5), 1, L"2"},
        {Format(64, L"%f", 1e20), 28, L"100000000000000000000.000000"},
        {Format(64, L"%d:%02d %s", 3, 5, L"min"), 8, L"3:05 min"},
        {Format(64, L"%d", -42), 3, L"-42"},
        {Format(64, L"%04d", -42), 4, L"-042"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got.text, c.text);
        EXPECT_EQ(c.got.result, c.result) << static_cast<int>(c.got.text.size());
    }
}

TEST(WideFormat, RoomAndNullText) {
    Formatted cut = Format(4, L"abcdef");
    EXPECT_EQ(cut.result, -1);
    EXPECT_EQ(cut.text, L"abc");

    Formatted exact = Format(4, L"abc");
    EXPECT_EQ(exact.result, 3);
    EXPECT_EQ(exact.text, L"abc");

    Formatted padded = Format(4, L"%6d", 1);
    EXPECT_EQ(padded.result, -1);
    EXPECT_EQ(padded.text, L"   ");

    Formatted single = Format(1, L"x");
    EXPECT_EQ(single.result, -1);
    EXPECT_EQ(single.text, L"");

    Formatted none = Format(0, L"x");
    EXPECT_EQ(none.result, 0);
    EXPECT_EQ(none.text, L"(untouched)");

    wchar_t buffer[8] = {L'#', L'#', 0};
    EXPECT_EQ(SPrintfW(buffer, 8, nullptr), 0);
    EXPECT_EQ(buffer[0], L'#');

    const wchar_t* nothing = nullptr;
    Formatted null = Format(64, L"ab%5scd", nothing);
    EXPECT_EQ(null.result, 0);
    EXPECT_EQ(null.text, L"ab");

    // A fixed conversion is written only as far as room remains, padding included.
    const struct {
        Formatted got;
        int result;
        const wchar_t* text;
    } fixedCuts[] = {
        {Format(5, L"%8.3f", -2.5), -1, L"  -2"},
        {Format(5, L"ab%.2f", 3.14159), -1, L"ab3."},
        {Format(5, L"%08.3f", -2.5), -1, L"-002"},
        {Format(9, L"%8.3f", -2.5), 8, L"  -2.500"},
        {Format(8, L"%8.3f", -2.5), -1, L"  -2.50"},
    };
    for (const auto& c : fixedCuts) {
        EXPECT_EQ(c.got.text, c.text);
        EXPECT_EQ(c.got.result, c.result) << WideToNarrow(c.text);
    }

    // A huge width runs out of room instead of overflowing.
    Formatted wide = Format(16, L"%99999999999999999999d", 1);
    EXPECT_EQ(wide.result, -1);
    EXPECT_EQ(wide.text.size(), 15u);
}

namespace {

struct CommaPunct : std::numpunct<wchar_t> {
    wchar_t do_decimal_point() const override { return L','; }
};

}  // namespace

TEST(WideFormat, FixedIgnoresGlobalLocale) {
    std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    Formatted got = Format(64, L"%.1f", 0.5);
    std::locale::global(previous);
    EXPECT_EQ(got.text, L"0.5");
}

TEST(WideFormat, FixedIgnoresCLocale) {
    KAV::test::CommaLocale comma;
    if (!comma.Active()) GTEST_SKIP() << "localedef could not build a comma locale";
    EXPECT_EQ(Format(64, L"%.1f|%6.2f", 0.5, -1.25).text, L"0.5| -1.25");
    EXPECT_EQ(FormatTime(3725.0f), L"01:02:05");
}

TEST(WideFormat, FormatTime) {
    struct Case {
        float seconds;
        const wchar_t* text;
    } cases[] = {
        {75.9f, L"01:15"},      {3725.0f, L"01:02:05"}, {3599.0f, L"59:59"},
        {3600.0f, L"01:00:00"}, {0.0f, L"00:00"},       {59.99f, L"00:59"},
        {3599.9f, L"59:59"},    {360000.0f, L"100:00:00"}, {-5.0f, L"00:00"},
        {NAN, L"00:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatTime(c.seconds), c.text) << c.seconds;
}
