/*
 * Formats wide text by walking a format string once and sending literals and converted values to a
 * Writer. Each entry point pairs a Writer, over a fixed buffer or a growing string, with an
 * Arguments source, over a va_list or a typed list, and Convert runs the same loop for all of
 * them. Convert asks the source for one value per known conversion, in order, so it needs no
 * knowledge of where the values come from. FormatTime stands apart and builds its text with
 * snprintf.
 */
#include "engine/runtime/WideFormat.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/runtime/TextConvert.h"

namespace KAV {

namespace {

// Widths and precisions beyond this are bad formats, not layouts.
constexpr size_t kMaxField = 1u << 16;
// FormatFixed relies on this limit: a sign, 309 integer digits, the point and 64 decimals make 375
// characters, which fit its buffer of 400.
constexpr int kMaxPrecision = 64;

// Writes into a fixed buffer (always terminated) or into a string that grows.
class Writer {
public:
    // Writes the terminator at once, so size must be at least 1; the entry points turn size 0 away
    // before they build a Writer.
    Writer(wchar_t* out, size_t size) : out_(out), size_(size) { out_[0] = 0; }
    explicit Writer(std::wstring& grown) : grown_(&grown) { grown_->clear(); }

    // False once the room ran out; the output stays terminated either way.
    bool Put(wchar_t c) {
        if (grown_ != nullptr) {
            grown_->push_back(c);
            ++count_;
            return true;
        }
        // One place is kept for the terminator: a buffer of size 4 takes three characters and
        // refuses the fourth.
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
    // Goes by length and not by a terminator, so a zero inside a typed text is written too, and a
    // slice of the format can be passed.
    bool PutWide(const wchar_t* text, size_t length) {
        for (size_t i = 0; i < length; ++i) {
            if (!Put(text[i])) return false;
        }
        return true;
    }
    bool Full() const { return full_; }
    size_t Count() const { return count_; }

private:
    wchar_t* out_ = nullptr;
    size_t size_ = 0;
    std::wstring* grown_ = nullptr;
    size_t count_ = 0;
    bool full_ = false;
};

// Sign first, then zeros or blanks up to the width, then the digits.
bool PutPadded(Writer& writer, const std::string& text, size_t width, bool zero) {
    // A text longer than the width is never cut.
    if (text.size() >= width) return writer.PutAscii(text);
    size_t pad = width - text.size();
    if (!zero) return writer.Repeat(L' ', pad) && writer.PutAscii(text);
    // The sign is split off so that zeros go behind it: "-5" at width 4 becomes "-005", while
    // blanks go in front and give "  -5".
    size_t signLength = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    return writer.PutAscii(text.substr(0, signLength)) && writer.Repeat(L'0', pad) &&
           writer.PutAscii(text.substr(signLength));
}

std::string FormatFixed(double value, int precision) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    // The largest double in fixed form has 309 integer digits.
    char buffer[400];
    // std::to_chars ignores the locale, so the decimal point is a full stop everywhere.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                                precision);
    if (result.ec != std::errc()) return "0";
    return std::string(buffer, result.ptr);
}

template <class T>
std::string Digits(T value) {
    // The longest 64-bit values, signed or unsigned, take 20 characters, so the conversion cannot
    // run out of room.
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

bool IsDigitW(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Where the conversions take their values from, one per conversion in order.
enum class Fetch { kTaken, kNone, kMistyped };

// Fetch tells Convert what happened: kTaken means the value was filled in, kNone that no argument
// was left, kMistyped that one was used up but does not suit the conversion.
class Arguments {
public:
    virtual Fetch Integer(std::string& digits) = 0;
    virtual Fetch Real(double& value) = 0;
    // A null text (only from a va_list) ends the whole output.
    virtual Fetch Text(const wchar_t*& text, size_t& length) = 0;

protected:
    // Protected and not virtual: a source lives on the stack of its entry point and cannot be
    // deleted through this base.
    ~Arguments() = default;
};

// The caller's variadic arguments: whatever the format says is there is taken as given.
class VariadicArguments final : public Arguments {
public:
    // Works on a copy, so the caller's own va_list is not advanced and the caller still has to end
    // it.
    explicit VariadicArguments(va_list args) { va_copy(args_, args); }
    ~VariadicArguments() { va_end(args_); }
    VariadicArguments(const VariadicArguments&) = delete;
    VariadicArguments& operator=(const VariadicArguments&) = delete;

    Fetch Integer(std::string& digits) override {
        // The format must match what was passed: reading another type than the caller gave is
        // undefined, and nothing here can detect it.
        digits = Digits(va_arg(args_, int));
        return Fetch::kTaken;
    }
    Fetch Real(double& value) override {
        // A float passed through "..." arrives as a double, so this one read serves both.
        value = va_arg(args_, double);
        return Fetch::kTaken;
    }
    Fetch Text(const wchar_t*& text, size_t& length) override {
        text = va_arg(args_, const wchar_t*);
        length = 0;
        if (text != nullptr)
            while (text[length] != 0) ++length;
        return Fetch::kTaken;
    }

private:
    va_list args_;
};

// Typed arguments: each is checked against its conversion, none is read past the end.
class TypedArguments final : public Arguments {
public:
    TypedArguments(const KSFormatArg* args, size_t count) : args_(args), count_(args != nullptr ? count : 0) {}

    Fetch Integer(std::string& digits) override {
        const KSFormatArg* arg = Next();
        if (arg == nullptr) return Fetch::kNone;
        if (arg->type == KSFormatArg::FA_SIGNED) {
            digits = Digits(arg->integer);
        } else if (arg->type == KSFormatArg::FA_UNSIGNED) {
            digits = Digits(arg->uinteger);
        } else {
            return Fetch::kMistyped;
        }
        return Fetch::kTaken;
    }
    Fetch Real(double& value) override {
        const KSFormatArg* arg = Next();
        if (arg == nullptr) return Fetch::kNone;
        switch (arg->type) {
            case KSFormatArg::FA_REAL: value = arg->real; break;
            case KSFormatArg::FA_SIGNED: value = double(arg->integer); break;
            case KSFormatArg::FA_UNSIGNED: value = double(arg->uinteger); break;
            default: return Fetch::kMistyped;
        }
        return Fetch::kTaken;
    }
    Fetch Text(const wchar_t*& text, size_t& length) override {
        const KSFormatArg* arg = Next();
        if (arg == nullptr) return Fetch::kNone;
        if (arg->type != KSFormatArg::FA_TEXT) return Fetch::kMistyped;
        // Points into the caller's argument, which therefore has to outlive the Convert call.
        text = arg->text.c_str();
        length = arg->text.size();
        return Fetch::kTaken;
    }

private:
    // Steps on even when the type then turns out wrong, so later conversions keep their own
    // arguments: "%s %d" with 5 and 7 prints "%s 7".
    const KSFormatArg* Next() { return next_ < count_ ? &args_[next_++] : nullptr; }

    const KSFormatArg* args_;
    size_t count_;
    size_t next_ = 0;
};

// The one conversion engine behind every entry point.
int Convert(Writer& writer, const wchar_t* format, Arguments& args) {
    const wchar_t* p = format;
    while (*p != 0) {
        if (*p != L'%') {
            if (!writer.Put(*p)) return -1;
            ++p;
            continue;
        }
        const wchar_t* start = p;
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
            // The test before each digit stops the growth at 655359 at most, so a long run of
            // digits cannot overflow; the rest are skipped and the clamp below sets the final
            // width.
            if (width < kMaxField) width = width * 10 + size_t(*p - L'0');
            ++p;
        }
        if (width > kMaxField) width = kMaxField;
        int precision = -1;
        if (*p == L'.') {
            ++p;
            // A point without digits means precision 0, while -1 stands for no point at all and
            // later gives six decimals.
            precision = 0;
            while (IsDigitW(*p)) {
                if (precision <= kMaxPrecision) precision = precision * 10 + int(*p - L'0');
                ++p;
            }
            if (precision > kMaxPrecision) precision = kMaxPrecision;
        }
        // An "l" is skipped without effect: %ld reads the same argument type as %d, and %ls the
        // same as %s.
        if (*p == L'l') ++p;
        const wchar_t conversion = *p;
        if (conversion == 0) break;  // a cut-off conversion at the end is dropped
        ++p;
        Fetch fetch = Fetch::kTaken;
        bool ok = true;
        switch (conversion) {
            case L'd':
            case L'i': {
                std::string digits;
                fetch = args.Integer(digits);
                if (fetch == Fetch::kTaken) ok = PutPadded(writer, digits, width, zero);
                break;
            }
            case L's': {
                const wchar_t* text = nullptr;
                size_t length = 0;
                fetch = args.Text(text, length);
                if (fetch != Fetch::kTaken) break;
                // What was written before the null text stays in the output, although the count
                // returned is 0.
                if (text == nullptr) return 0;
                // Text is padded on the left with blanks even under the 0 flag: %5s with "ab"
                // gives three blanks and then "ab".
                if (length < width) ok = writer.Repeat(L' ', width - length);
                ok = ok && writer.PutWide(text, length);
                break;
            }
            case L'f': {
                double value = 0.0;
                fetch = args.Real(value);
                if (fetch != Fetch::kTaken) break;
                std::string text = FormatFixed(value, precision < 0 ? 6 : precision);
                // "inf" and "nan" are padded with blanks, since zeros before them would not read
                // as a number. With -2.5, %05.1f gives "-02.5".
                ok = PutPadded(writer, text, width, zero && std::isfinite(value));
                break;
            }
            default:
                // An unknown letter is printed alone and takes no argument, so %5x gives just "x".
                ok = writer.Put(conversion);
                break;
        }
        // A value of another type shows the conversion as written, so the fault is seen.
        if (fetch == Fetch::kMistyped) ok = writer.PutWide(start, size_t(p - start));
        if (!ok) return -1;
    }
    return int(writer.Count());
}

}  // namespace

KSFormatArg::KSFormatArg(const char* value) : type(FA_TEXT) {
    if (value != nullptr) text = Utf8ToWide(value);
}

KSFormatArg::KSFormatArg(const std::string& value) : type(FA_TEXT), text(Utf8ToWide(value)) {}

int VSPrintfW(wchar_t* out, size_t size, const wchar_t* format, va_list args) {
    if (out == nullptr || size == 0 || format == nullptr) return 0;
    Writer writer(out, size);
    VariadicArguments source(args);
    return Convert(writer, format, source);
}

int SPrintfW(wchar_t* out, size_t size, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    int result = VSPrintfW(out, size, format, args);
    va_end(args);
    return result;
}

int SPrintfArgsW(wchar_t* out, size_t size, const wchar_t* format, const KSFormatArg* args, size_t count) {
    if (out == nullptr || size == 0 || format == nullptr) return 0;
    Writer writer(out, size);
    TypedArguments source(args, count);
    return Convert(writer, format, source);
}

std::wstring FormatArgsW(const wchar_t* format, const KSFormatArg* args, size_t count) {
    std::wstring text;
    if (format == nullptr) return text;
    Writer writer(text);
    TypedArguments source(args, count);
    // The result can be dropped: a growing Writer does not run out of room, and a typed text is
    // not null.
    Convert(writer, format, source);
    return text;
}

std::wstring FormatTime(float seconds) {
    // Negative, broken or absurd times would give negative or garbage fields.
    double t = double(seconds);
    // Written as a negated test so that NaN, which fails every comparison, also becomes 0.
    if (!(t > 0.0)) t = 0.0;
    if (t > 2.0e9) t = 2.0e9;
    int64_t whole = int64_t(t);
    int64_t hours = int64_t(t / 3600.0);
    // 3725.9 seconds give whole 3725, hours 1 and rest 125, hence 2 minutes and 5 seconds:
    // "01:02:05". Fractions are dropped, not rounded.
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
    // Widening char by char is enough, as the buffer holds only digits and colons.
    return std::wstring(narrow.begin(), narrow.end());
}

}  // namespace KAV
