#include "engine/runtime/WideFormat.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace KAV {

namespace {

// Widths and precisions beyond this are bad formats, not layouts.
constexpr size_t kMaxField = 1u << 16;
constexpr int kMaxPrecision = 64;

class Writer {
public:
    Writer(wchar_t* out, size_t size) : out_(out), size_(size) { out_[0] = 0; }

    // False once the room ran out; the output stays terminated either way.
    bool Put(wchar_t c) {
        if (count_ + 1 >= size_) {
            full_ = true;
            return false;
        }
        out_[count_++] = c;
        out_[count_] = 0;
        return true;
    }
    bool Repeat(wchar_t c, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            if (!Put(c)) return false;
        }
        return true;
    }
    bool PutAscii(const std::string& text) {
        for (char c : text) {
            if (!Put(wchar_t(c))) return false;
        }
        return true;
    }
    bool Full() const { return full_; }
    size_t Count() const { return count_; }

private:
    wchar_t* out_;
    size_t size_;
    size_t count_ = 0;
    bool full_ = false;
};

// Sign first, then zeros or blanks up to the width, then the digits.
bool PutPadded(Writer& writer, const std::string& text, size_t width, bool zero) {
    if (text.size() >= width) return writer.PutAscii(text);
    size_t pad = width - text.size();
    if (!zero) return writer.Repeat(L' ', pad) && writer.PutAscii(text);
    size_t signLength = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    return writer.PutAscii(text.substr(0, signLength)) && writer.Repeat(L'0', pad) &&
           writer.PutAscii(text.substr(signLength));
}

std::string FormatFixed(double value, int precision) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    // The largest double in fixed form has 309 integer digits.
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                                precision);
    if (result.ec != std::errc()) return "0";
    return std::string(buffer, result.ptr);
}

bool IsDigitW(wchar_t c) { return c >= L'0' && c <= L'9'; }

}  // namespace

int VSPrintfW(wchar_t* out, size_t size, const wchar_t* format, va_list args) {
    if (out == nullptr || size == 0 || format == nullptr) return 0;
    Writer writer(out, size);
    const wchar_t* p = format;
    while (*p != 0) {
        if (*p != L'%') {
            if (!writer.Put(*p)) return -1;
            ++p;
            continue;
        }
        ++p;
        if (*p == L'%') {
            if (!writer.Put(L'%')) return -1;
            ++p;
            continue;
        }
        bool zero = false;
        if (*p == L'0') {
            zero = true;
            ++p;
        }
        size_t width = 0;
        while (IsDigitW(*p)) {
            if (width < kMaxField) width = width * 10 + size_t(*p - L'0');
            ++p;
        }
        if (width > kMaxField) width = kMaxField;
        int precision = -1;
        if (*p == L'.') {
            ++p;
            precision = 0;
            while (IsDigitW(*p)) {
                if (precision <= kMaxPrecision) precision = precision * 10 + int(*p - L'0');
                ++p;
            }
            if (precision > kMaxPrecision) precision = kMaxPrecision;
        }
        if (*p == L'l') ++p;
        const wchar_t conversion = *p;
        if (conversion == 0) break;  // a cut-off conversion at the end is dropped
        ++p;
        bool ok = true;
        switch (conversion) {
            case L'd':
            case L'i': {
                char buffer[16];
                auto result = std::to_chars(buffer, buffer + sizeof buffer, va_arg(args, int));
                ok = PutPadded(writer, std::string(buffer, result.ptr), width, zero);
                break;
            }
            case L's': {
                const wchar_t* text = va_arg(args, const wchar_t*);
                if (text == nullptr) return 0;
                size_t length = 0;
                while (text[length] != 0) ++length;
                if (length < width) ok = writer.Repeat(L' ', width - length);
                for (size_t i = 0; ok && i < length; ++i) ok = writer.Put(text[i]);
                break;
            }
            case L'f': {
                double value = va_arg(args, double);
                std::string text = FormatFixed(value, precision < 0 ? 6 : precision);
                ok = PutPadded(writer, text, width, zero && std::isfinite(value));
                break;
            }
            default:
                ok = writer.Put(conversion);
                break;
        }
        if (!ok) return -1;
    }
    return int(writer.Count());
}

int SPrintfW(wchar_t* out, size_t size, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    int result = VSPrintfW(out, size, format, args);
    va_end(args);
    return result;
}

std::wstring FormatTime(float seconds) {
    // Negative, broken or absurd times would give negative or garbage fields.
    double t = double(seconds);
    if (!(t > 0.0)) t = 0.0;
    if (t > 2.0e9) t = 2.0e9;
    int64_t whole = int64_t(t);
    int64_t hours = int64_t(t / 3600.0);
    int64_t rest = whole % 3600;
    int64_t minutes = rest / 60;
    int64_t secs = rest % 60;
    char buffer[64];
    if (hours != 0) {
        std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", (long long)hours,
                      (long long)minutes, (long long)secs);
    } else {
        std::snprintf(buffer, sizeof buffer, "%02lld:%02lld", (long long)minutes, (long long)secs);
    }
    std::string narrow(buffer);
    return std::wstring(narrow.begin(), narrow.end());
}

}  // namespace KAV
