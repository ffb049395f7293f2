/*
 * Checks the wide-character formatter through both of its ways in: SPrintfW with C variadic
 * arguments, and SPrintfArgsW, FormatArgsW and FormatW with typed KSFormatArg values. The two
 * buffer functions share their room rules: they return the number of characters written, or -1
 * once the text was cut to fit. Two helpers fill a buffer with '#' before the call, so text that
 * was left unterminated would show. Other tests put a comma locale in force around the call, and
 * the last one runs the same templates through both ways and compares text and result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <locale>
#include <string>
#include <vector>

#include "engine/runtime/WideFormat.h"
#include "support/CommaLocale.h"

using namespace KAV;

namespace {

struct Formatted {
    int result;
    std::wstring text;
};

// size may be at most 64, the length of the buffer. With size 0 not even a terminator is written,
// so the buffer cannot be read as a string and a fixed marker is returned instead.
template <typename... Args>
Formatted Format(size_t size, const wchar_t* format, Args... args) {
    wchar_t buffer[64];
    for (wchar_t& c : buffer) c = L'#';
    int result = SPrintfW(buffer, size, format, args...);
    return {result, size == 0 ? std::wstring(L"(untouched)") : std::wstring(buffer)};
}

// Cuts each wide character down to one char, which is enough for the ASCII templates and texts put
// into failure messages.
std::string WideToNarrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

}  // namespace

TEST(WideFormat, Conversions) {
    // An unknown conversion loses its percent sign and width and keeps its letter, and an
    // unfinished one at the end vanishes. Zero padding goes after the sign, as in -002.500. A tie
    // rounds to even, so 2.5 gives 2. For 1e20 the result is 21 digits, the point and 6 decimals:
    // 28.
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
    // size counts the terminator: 4 leaves room for three characters, so "abc" below just fits
    // while this text is cut.
    Formatted cut = Format(4, L"abcdef");
    EXPECT_EQ(cut.result, -1);
    EXPECT_EQ(cut.text, L"abc");

    Formatted exact = Format(4, L"abc");
    EXPECT_EQ(exact.result, 3);
    EXPECT_EQ(exact.text, L"abc");

    // The full text is five spaces and the digit; the room ends inside the padding.
    Formatted padded = Format(4, L"%6d", 1);
    EXPECT_EQ(padded.result, -1);
    EXPECT_EQ(padded.text, L"   ");

    Formatted single = Format(1, L"x");
    EXPECT_EQ(single.result, -1);
    EXPECT_EQ(single.text, L"");

    // No room at all gives 0, not the -1 of a cut text.
    Formatted none = Format(0, L"x");
    EXPECT_EQ(none.result, 0);
    EXPECT_EQ(none.text, L"(untouched)");

    // A null template also gives 0 and leaves the buffer as it was, without ending it.
    wchar_t buffer[8] = {L'#', L'#', 0};
    EXPECT_EQ(SPrintfW(buffer, 8, nullptr), 0);
    EXPECT_EQ(buffer[0], L'#');

    const wchar_t* nothing = nullptr;
    // A null text stops the whole call: the result is 0 although "ab" was written, and "cd" never
    // follows. The typed functions differ and print a null text as empty.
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
    // The full "  -2.500" has 8 characters: size 9 holds it with the terminator, size 8 loses the
    // last zero, and size 5 keeps "  -2".
    for (const auto& c : fixedCuts) {
        EXPECT_EQ(c.got.text, c.text);
        EXPECT_EQ(c.got.result, c.result) << WideToNarrow(c.text);
    }

    // A huge width runs out of room instead of overflowing.
    Formatted wide = Format(16, L"%99999999999999999999d", 1);
    // The width is more than a signed 64-bit integer holds; the padding simply fills the 15 places
    // before the terminator.
    EXPECT_EQ(wide.result, -1);
    EXPECT_EQ(wide.text.size(), 15u);
}

namespace {

// Changes only the decimal point, and only for wide characters; the rest comes from the classic
// locale it is added to.
struct CommaPunct : std::numpunct<wchar_t> {
    wchar_t do_decimal_point() const override { return L','; }
};

}  // namespace

TEST(WideFormat, FixedIgnoresGlobalLocale) {
    // The new locale takes ownership of the facet, so nothing here deletes it. global returns the
    // locale to put back.
    std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    Formatted got = Format(64, L"%.1f", 0.5);
    // Restored before the check, so later tests run under the former locale whatever the outcome.
    std::locale::global(previous);
    EXPECT_EQ(got.text, L"0.5");
}

TEST(WideFormat, FixedIgnoresCLocale) {
    KAV::test::CommaLocale comma;
    if (!comma.Active()) GTEST_SKIP() << "localedef could not build a comma locale";
    // -1.25 takes five characters, so the width of 6 adds one space.
    EXPECT_EQ(Format(64, L"%.1f|%6.2f", 0.5, -1.25).text, L"0.5| -1.25");
    EXPECT_EQ(FormatTime(3725.0f), L"01:02:05");
}

TEST(WideFormat, FormatTime) {
    // Fractions of a second are dropped, not rounded: 3599.9 stays 59:59. Hours appear from 3600
    // seconds on and may pass two digits, as 360000 / 3600 = 100. Negative and NaN times show as
    // zero.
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

// ---------------------------------------------------------------------------
// Typed arguments: templates that come from data files

namespace {

// size must lie between 1 and 128: with 0 nothing would end the buffer that is read back here.
std::wstring TypedInto(size_t size, const wchar_t* format, const std::vector<KSFormatArg>& args, int& result) {
    wchar_t buffer[128];
    for (wchar_t& c : buffer) c = L'#';
    result = SPrintfArgsW(buffer, size, format, args.data(), args.size());
    return std::wstring(buffer);
}

}  // namespace

TEST(WideFormat, TypedArgumentsFollowTheirConversions) {
    // Integers keep their own width and sign whatever the conversion says: 4000000000 under %d
    // would be -294967296 if squeezed into 32 bits. 0.25 and -0.75 are exact in binary, so they
    // are true ties and go to 0.2 and -0.8.
    struct Case {
        const wchar_t* format;
        std::vector<KSFormatArg> args;
        const wchar_t* text;
    } cases[] = {
        {L"%03d|%5s|%.2f", {7, L"abc", 3.14159}, L"007|  abc|3.14"},
        {L"%d %d", {5}, L"5 "},                      // no argument left: nothing
        {L"[%5s]", {}, L"[]"},                        // not even the padding
        {L"%s", {7}, L"%s"},                          // mistyped: its own text
        {L"%5s|%d", {7, 8}, L"%5s|8"},                // ... and the argument is used up
        {L"%i", {L"x"}, L"%i"},
        {L"%04ld", {2.5}, L"%04ld"},                  // no silent truncation
        {L"%.1f", {3}, L"3.0"},                       // whole numbers are fractions too
        {L"%f", {std::wstring(L"x")}, L"%f"},
        {L"%n%s", {L"a"}, L"na"},                     // no conversion: takes nothing
        {L"100%%", {}, L"100%"},
        {L"100%", {1}, L"100"},
        {L"%d/%d", {4000000000u, -9000000000000000000ll}, L"4000000000/-9000000000000000000"},
        {L"%d %d %d", {size_t(18446744073709551615ull), long(-1), 3000000000l}, L"18446744073709551615 -1 3000000000"},
        {L"%s %s", {"\xD0\x96x", std::string("\xC3\xA9")}, L"\u0416x \u00e9"},  // UTF-8
        {L"<%s>", {static_cast<const wchar_t*>(nullptr)}, L"<>"},
        {L"<%s>", {static_cast<const char*>(nullptr)}, L"<>"},
        {L"%.1f %.1f", {0.25f, -0.75}, L"0.2 -0.8"},   // to nearest, ties to even
        {L"%s", {L"%d%s"}, L"%d%s"},                  // an argument is never a format
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(WideToNarrow(c.format));
        int result = 0;
        const std::wstring got = TypedInto(128, c.format, c.args, result);
        EXPECT_EQ(got, c.text);
        // The count is in wide characters, not in the bytes of a UTF-8 argument.
        EXPECT_EQ(result, int(got.size()));
        EXPECT_EQ(FormatArgsW(c.format, c.args.data(), c.args.size()), c.text);
    }
}

TEST(WideFormat, TypedArgumentsAreNeverReadPastTheirCount) {
    // Only the first is given: the rest of the array must stay unread.
    const KSFormatArg args[] = {1, L"unread", 3};
    wchar_t buffer[32];
    // The count decides, not the array's length: %d takes the 1, the other two conversions print
    // nothing, and the length is 1.
    EXPECT_EQ(SPrintfArgsW(buffer, 32, L"%d%s%d", args, 1), 1);
    EXPECT_EQ(std::wstring(buffer), L"1");
    EXPECT_EQ(SPrintfArgsW(buffer, 32, L"%d%s", nullptr, 5), 0);  // no array: none
    EXPECT_EQ(std::wstring(buffer), L"");
    EXPECT_EQ(FormatArgsW(L"%d%s|", nullptr, 5), L"|");
}

TEST(WideFormat, TypedArgumentsShareTheRoomRules) {
    int result = 0;
    EXPECT_EQ(TypedInto(4, L"%s", {L"abcdef"}, result), L"abc");
    EXPECT_EQ(result, -1);
    EXPECT_EQ(TypedInto(5, L"ab%d", {L"x"}, result), L"ab%d");  // mistyped text fits exactly
    EXPECT_EQ(result, 4);
    // The cut may fall inside the text of a mistyped conversion, just as in plain text.
    EXPECT_EQ(TypedInto(4, L"ab%d", {L"x"}, result), L"ab%");
    EXPECT_EQ(result, -1);
    // TypedInto cannot serve for size 0, so this buffer brings its own terminator.
    wchar_t untouched[2] = {L'#', 0};
    EXPECT_EQ(SPrintfArgsW(untouched, 0, L"x", nullptr, 0), 0);
    EXPECT_EQ(untouched[0], L'#');
    EXPECT_EQ(SPrintfArgsW(untouched, 2, nullptr, nullptr, 0), 0);
    EXPECT_EQ(FormatArgsW(nullptr, nullptr, 0), L"");
}

TEST(WideFormat, FormatWGrowsToWhatTheTemplateMakes) {
    EXPECT_EQ(FormatW(L"%s has %d lives, %s", std::wstring(L"Ann"), 3u, "ok"), L"Ann has 3 lives, ok");
    EXPECT_EQ(FormatW(L"no arguments %d%%"), L"no arguments %");
    // Widths are capped, so a template cannot ask for unbounded memory.
    const std::wstring wide = FormatW(L"%99999999s", L"x");
    // The cap is 65536 characters: 65535 spaces, then the x.
    EXPECT_EQ(wide.size(), size_t(1) << 16);
    EXPECT_EQ(wide.back(), L'x');
    std::wstring longText(5000, L'z');
    EXPECT_EQ(FormatW(L"<%s>", longText).size(), 5002u);
    // A template read from a data file, with more conversions than the caller gives.
    const std::wstring fromData = L"Bonus %s: %d%n";
    // The number does not suit %s, which prints itself and uses the 5 up; %d then has nothing
    // left. %n is no conversion here and leaves its letter, where C's printf would write through a
    // pointer.
    EXPECT_EQ(FormatW(fromData.c_str(), 5), L"Bonus %s: n");
}

TEST(WideFormat, TypedAndVariadicAgreeOnWellTypedCalls) {
    struct Case {
        // Each template must take an int, a text and a double in this order, because SPrintfW
        // reads its variadic arguments as the conversions direct.
        const wchar_t* format;
        int number;
        const wchar_t* text;
        double real;
    } cases[] = {
        {L"%03d %5s %8.3f", 7, L"abc", -2.5}, {L"%d|%2s|%.0f", -42, L"abcdef", 2.5},
        {L"%04i%s%f", -42, L"", 1e20},         {L"%ld %ls %lf", 0, L"\u0416", 0.125},
    };
    for (const Case& c : cases) {
        // All four texts are longer than five characters, so size 6 compares the cut text and the
        // -1 too.
        for (size_t size : {size_t(64), size_t(6)}) {
            wchar_t variadic[64];
            wchar_t typed[64];
            const int a = SPrintfW(variadic, size, c.format, c.number, c.text, c.real);
            const KSFormatArg args[] = {c.number, c.text, c.real};
            const int b = SPrintfArgsW(typed, size, c.format, args, 3);
            EXPECT_EQ(a, b) << WideToNarrow(c.format);
            EXPECT_EQ(std::wstring(variadic), std::wstring(typed)) << WideToNarrow(c.format);
        }
    }
}
