#pragma once
// The engine's own wide-text formatter and the time format.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

namespace KAV {

// Conversions %d %i %s (wide text) %f with optional 0 flag and width; returns the
// count written, 0 for size 0 or no format, -1 when room ran out.
int VSPrintfW(wchar_t* out, size_t size, const wchar_t* format, va_list args);
int SPrintfW(wchar_t* out, size_t size, const wchar_t* format, ...);

// One typed argument of the typed formatter. Text is copied, narrow text read as UTF-8;
// a null text pointer is the empty text.
struct KSFormatArg {
    enum Type : uint8_t { FA_SIGNED, FA_UNSIGNED, FA_REAL, FA_TEXT };

    KSFormatArg(int value) : type(FA_SIGNED), integer(value) {}
    KSFormatArg(long value) : type(FA_SIGNED), integer(value) {}
    KSFormatArg(long long value) : type(FA_SIGNED), integer(value) {}
    KSFormatArg(unsigned value) : type(FA_UNSIGNED), uinteger(value) {}
    KSFormatArg(unsigned long value) : type(FA_UNSIGNED), uinteger(value) {}  // size_t
    KSFormatArg(unsigned long long value) : type(FA_UNSIGNED), uinteger(value) {}
    KSFormatArg(double value) : type(FA_REAL), real(value) {}
    KSFormatArg(float value) : type(FA_REAL), real(value) {}
    KSFormatArg(const wchar_t* value) : type(FA_TEXT), text(value != nullptr ? value : L"") {}
    KSFormatArg(const std::wstring& value) : type(FA_TEXT), text(value) {}
    KSFormatArg(const char* value);
    KSFormatArg(const std::string& value);

    Type type;
    int64_t integer = 0;
    uint64_t uinteger = 0;
    double real = 0.0;
    std::wstring text;
};

// The conversions of VSPrintfW over `count` typed arguments, for templates that come
// from data: a conversion with no argument left prints nothing, one whose argument has
// another type (%s given a number, %d given text or a fraction) prints its own text,
// and no argument past `count` is read. %f also takes whole numbers. Same results.
int SPrintfArgsW(wchar_t* out, size_t size, const wchar_t* format, const KSFormatArg* args, size_t count);
// The same into a string that grows as needed (empty for no format).
std::wstring FormatArgsW(const wchar_t* format, const KSFormatArg* args, size_t count);

template <class... A>
std::wstring FormatW(const wchar_t* format, const A&... args) {
    if constexpr (sizeof...(A) == 0) {
        return FormatArgsW(format, nullptr, 0);
    } else {
        const KSFormatArg list[] = {args...};
        return FormatArgsW(format, list, sizeof...(A));
    }
}

// "MM:SS", or "HH:MM:SS" when whole hours are not 0.
std::wstring FormatTime(float seconds);

}  // namespace KAV
