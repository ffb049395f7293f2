/*
 * Converts between text and numbers, between UTF-8 and wide strings, and splits strings. The
 * number readers take the longest valid prefix after blanks and a sign, and ignore what follows.
 * Integer readers share ReadMagnitude, which yields sign and size apart, and each then clamps to
 * its own type. The prefix readers return false and leave the output untouched when no number is
 * found; TryParse... passes that on, while ReadInt, ReadInt64 and ReadFloat turn it into 0.
 */
#include "engine/runtime/TextConvert.h"

#include <pugixml.hpp>

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>

namespace KAV {

namespace {

bool IsBlank(char c) {
    // Unlike isspace, this does not depend on the locale and accepts negative char values.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Leading blanks and an optional sign, as atoi/strtol take them. Returns the first
// character after the sign.
const char* SkipBlanksAndSign(const char* p, const char* end, bool& negative) {
    while (p < end && IsBlank(*p)) ++p;
    negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    return p;
}

// Decimal magnitude of an integer prefix; saturates instead of overflowing.
bool ReadMagnitude(const char* text, size_t size, bool& negative, uint64_t& magnitude) {
    const char* end = text + size;
    const char* p = SkipBlanksAndSign(text, end, negative);
    // Text that is empty, blank or just a sign ends here, before magnitude is written.
    if (p >= end || !IsDigit(*p)) return false;
    const char* digitsEnd = p;
    while (digitsEnd < end && IsDigit(*digitsEnd)) ++digitsEnd;
    auto result = std::from_chars(p, digitsEnd, magnitude);
    // from_chars leaves its output unchanged when the number does not fit, so the saturated value
    // has to be set by hand.
    if (result.ec == std::errc::result_out_of_range) magnitude = UINT64_MAX;
    return true;
}

// Out-of-range integers clamp to the nearest representable value.
bool ReadIntPrefix(const std::string& text, int& out) {
    bool negative = false;
    uint64_t magnitude = 0;
    if (!ReadMagnitude(text.data(), text.size(), negative, magnitude)) return false;
    if (negative) {
        // The magnitude of INT_MIN, 2147483648, does not fit an int, so it is caught before the
        // cast and negation.
        out = magnitude >= uint64_t(INT_MAX) + 1 ? INT_MIN : -int(magnitude);
    } else {
        out = magnitude > uint64_t(INT_MAX) ? INT_MAX : int(magnitude);
    }
    return true;
}

bool ReadInt64Prefix(const std::string& text, int64_t& out) {
    bool negative = false;
    uint64_t magnitude = 0;
    if (!ReadMagnitude(text.data(), text.size(), negative, magnitude)) return false;
    if (negative) {
        out = magnitude >= uint64_t(INT64_MAX) + 1 ? INT64_MIN : -int64_t(magnitude);
    } else {
        out = magnitude > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(magnitude);
    }
    return true;
}

// Like strtoul: a minus negates modulo 2^32; too large clamps to the maximum.
bool ReadUIntPrefix(const std::string& text, unsigned& out) {
    bool negative = false;
    uint64_t magnitude = 0;
    if (!ReadMagnitude(text.data(), text.size(), negative, magnitude)) return false;
    // Size is tested before the sign: "-1" gives 4294967295 by wrapping, and "-4294967296" is
    // clamped to that same maximum.
    if (magnitude > UINT_MAX) {
        out = UINT_MAX;
    } else {
        out = negative ? unsigned(0u - unsigned(magnitude)) : unsigned(magnitude);
    }
    return true;
}

// Whether an out-of-range number [p, stop) is too small rather than too large: the
// decimal exponent of its first significant digit is negative. Long digit runs count
// too, so "0.000...1" is tiny and "1000...0e-5" may be huge.
bool IsTiny(const char* p, const char* stop) {
    int64_t leading = 0;  // exponent of the first significant digit, before the "e"
    int64_t integerDigits = 0;
    while (p < stop && IsDigit(*p)) {
        // Leading zeros do not count: "0012" has two integer digits, so its first significant
        // digit has exponent 1.
        if (integerDigits > 0 || *p != '0') ++integerDigits;
        ++p;
    }
    if (integerDigits > 0) {
        leading = integerDigits - 1;
    } else {
        int64_t zeros = 0;
        if (p < stop && *p == '.') {
            ++p;
            while (p < stop && *p == '0') {
                ++zeros;
                ++p;
            }
        }
        // For "0.001" two zeros follow the point, which gives -3.
        leading = -(zeros + 1);
    }
    while (p < stop && *p != 'e' && *p != 'E') ++p;
    int64_t exponent = 0;
    bool negative = false;
    if (p < stop) {
        ++p;
        if (p < stop && (*p == '+' || *p == '-')) negative = *p++ == '-';
        while (p < stop && IsDigit(*p)) {
            // Growth stops once the exponent passes 2^40, so a long run of exponent digits cannot
            // overflow the int64_t.
            if (exponent < (int64_t(1) << 40)) exponent = exponent * 10 + (*p - '0');
            ++p;
        }
    }
    // "0.001e-400" gives -3 - 400 = -403 and is tiny; "12e400" gives 1 + 400 = 401 and is not.
    return leading + (negative ? -exponent : exponent) < 0;
}

// Optional sign, digits, fraction, exponent; no inf, nan or hex forms. Huge values
// clamp to the float range and tiny ones become 0, so nothing non-finite comes out.
bool ReadFloatPrefix(const std::string& text, float& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    bool negative = false;
    const char* p = SkipBlanksAndSign(begin, end, negative);
    if (p >= end) return false;
    // from_chars itself accepts "inf", "nan" and a minus, so a digit, or a point followed by a
    // digit, is required first. This also turns away a second sign, as in "+-5".
    if (!IsDigit(*p) && !(*p == '.' && p + 1 < end && IsDigit(p[1]))) return false;
    double value = 0.0;
    auto result = std::from_chars(p, end, value, std::chars_format::general);
    if (result.ec == std::errc::invalid_argument) return false;
    // The error code is the same for both ends of the range, and value is left at 0. IsTiny tells
    // them apart: "1e-400" becomes 0, "1e400" becomes DBL_MAX and is then cut to FLT_MAX.
    if (result.ec == std::errc::result_out_of_range) value = IsTiny(p, result.ptr) ? 0.0 : DBL_MAX;
    // The cut must come before the cast, as converting a double beyond the float range is
    // undefined.
    if (value > double(FLT_MAX)) value = double(FLT_MAX);
    float f = float(value);
    out = negative ? -f : f;
    return true;
}

template <typename T>
std::string ToDecimal(T value) {
    // The longest 64-bit decimal, sign included, has 20 characters, so to_chars has room for each
    // type used here.
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

template <typename T>
std::wstring ToWideDecimal(T value) {
    std::string narrow = ToDecimal(value);
    // Digits and the minus are ASCII, so widening char by char gives the right text.
    return std::wstring(narrow.begin(), narrow.end());
}

}  // namespace

int StringToInt(const std::string& text) { return ReadInt(text); }

bool StringToBool(const std::string& text) {
    if (text == "true") return true;
    if (text == "false") return false;
    // Other spellings are read as numbers: "2" is true, while "TRUE" has no digits and is false.
    return ReadInt(text) != 0;
}

std::string IntToString(int value) { return ToDecimal(value); }
std::string UIntToString(unsigned value) { return ToDecimal(value); }
std::string Int64ToString(int64_t value) { return ToDecimal(value); }

std::string FloatToString(float value) {
    char buffer[64];
    // Six significant digits, as printf's %g gives: 0.1f becomes "0.1" and 1234567 becomes
    // "1.23457e+06". Reading the text back may therefore give a slightly different float.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, double(value),
                                std::chars_format::general, 6);
    return std::string(buffer, result.ptr);
}

std::string BoolToString(bool value) { return value ? "1" : "0"; }

bool TryParseInt(const std::string& text, int& out) { return ReadIntPrefix(text, out); }
bool TryParseUInt(const std::string& text, unsigned& out) { return ReadUIntPrefix(text, out); }
bool TryParseInt64(const std::string& text, int64_t& out) { return ReadInt64Prefix(text, out); }
bool TryParseFloat(const std::string& text, float& out) { return ReadFloatPrefix(text, out); }

int ReadInt(const std::string& text) {
    int value = 0;
    ReadIntPrefix(text, value);
    return value;
}

int64_t ReadInt64(const std::string& text) {
    int64_t value = 0;
    ReadInt64Prefix(text, value);
    return value;
}

float ReadFloat(const std::string& text) {
    float value = 0.0f;
    ReadFloatPrefix(text, value);
    return value;
}

std::wstring IntToWString(int value) { return ToWideDecimal(value); }
std::wstring UIntToWString(unsigned value) { return ToWideDecimal(value); }

unsigned HexWideToUInt(const std::wstring& text) {
    // Hex digits are ASCII; anything wider ends the reading.
    std::string narrow;
    narrow.reserve(text.size());
    for (wchar_t c : text) {
        // The range test comes before the cast to char, which could otherwise turn a wide
        // character into a false hex digit.
        if (c <= 0 || c > 0x7F) break;
        narrow.push_back(char(c));
    }
    return HexToUInt(narrow);
}

unsigned HexToUInt(const std::string& text) {
    const char* p = text.data();
    const char* end = p + text.size();
    bool negative = false;
    p = SkipBlanksAndSign(p, end, negative);
    // from_chars does not take a "0x" prefix, so it is skipped here, but just when a hex digit
    // follows. "0x1F" gives 31; in "0xg" the reading starts at the 0 and gives 0.
    if (end - p >= 3 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        char c = p[2];
        bool hex = IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (hex) p += 2;
    }
    uint64_t magnitude = 0;
    auto result = std::from_chars(p, end, magnitude, 16);
    if (result.ptr == p) return 0;
    if (result.ec == std::errc::result_out_of_range || magnitude > UINT_MAX) return UINT_MAX;
    return negative ? unsigned(0u - unsigned(magnitude)) : unsigned(magnitude);
}

std::string ReplaceBackslashes(const std::string& text) {
    std::string result = text;
    for (char& c : result) {
        // In UTF-8 text a backslash byte never occurs inside a longer character, so replacing byte
        // by byte is enough.
        if (c == '\\') c = '/';
    }
    return result;
}

std::vector<std::string> SplitString(const std::string& text, char delimiter, bool keep) {
    return SplitStringBy(text, std::string(1, delimiter), keep);
}

std::vector<std::string> SplitStringBy(const std::string& text, const std::string& delimiter,
                                       bool keep) {
    std::vector<std::string> pieces;
    if (delimiter.empty()) {
        // An empty delimiter is never found as a separator: the text is one piece.
        if (!text.empty()) pieces.push_back(text);
        return pieces;
    }
    size_t start = 0;
    // The loop ends when start reaches the end of the text, so a trailing delimiter adds no empty
    // piece: "a,,b," gives "a", "" and "b". Empty text gives no pieces.
    while (start < text.size()) {
        size_t found = text.find(delimiter, start);
        if (found == std::string::npos) {
            pieces.push_back(text.substr(start));
            break;
        }
        // With keep, each piece carries the delimiter that ended it: "a,b" gives "a," and "b".
        size_t pieceEnd = keep ? found + delimiter.size() : found;
        pieces.push_back(text.substr(start, pieceEnd - start));
        start = found + delimiter.size();
    }
    return pieces;
}

std::wstring Utf8ToWide(const std::string& text) { return pugi::as_wide(text); }
std::string WideToUtf8(const std::wstring& text) { return pugi::as_utf8(text); }

}  // namespace KAV
