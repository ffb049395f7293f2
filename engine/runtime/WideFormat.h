#pragma once
// The engine's own wide-text formatter and the time format.
#include <cstdarg>
#include <cstddef>
#include <string>

namespace KAV {

// Conversions %d %i %s (wide text) %f with optional 0 flag and width; returns the
// count written, 0 for size 0 or no format, -1 when room ran out.
int VSPrintfW(wchar_t* out, size_t size, const wchar_t* format, va_list args);
int SPrintfW(wchar_t* out, size_t size, const wchar_t* format, ...);

// "MM:SS", or "HH:MM:SS" when whole hours are not 0.
std::wstring FormatTime(float seconds);

}  // namespace KAV
