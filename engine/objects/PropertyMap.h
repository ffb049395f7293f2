#pragma once
// One setting kept at once as int, unsigned, float, text and an x/y pair, and the
// text-keyed map of them with a change notification and an XML form.
#include <concepts>
#include <cstdint>
#include <map>
#include <string>
#include <type_traits>

#include "engine/runtime/Records.h"

namespace pugi {
class xml_node;
}

namespace KAV {

class KCPropertyMap;
struct KCProperty;

// The change function of a property inside a map.
using PropertyChangeFunction = int (*)(KCPropertyMap* owner, KCProperty* property);

// Forwards to owner->NotifyChanged(property).
int OnPropertyChanged(KCPropertyMap* owner, KCProperty* property);

struct KCProperty {
    KCProperty() = default;
    // A copy carries the values only: it belongs to no map until one wires it.
    KCProperty(const KCProperty& other);
    // Takes the values and keeps this property's own map wiring (no notification).
    KCProperty& operator=(const KCProperty& other);

    // Each setter rewrites all five forms; all but SetBool then notify.
    void SetBool(bool value);
    void SetInt(int value);
    void SetUInt(unsigned value);
    void SetFloat(float value);  // int and unsigned forms truncated toward zero
    // SetInt when the value fits an int, else SetUInt when it fits an unsigned; a wider
    // value keeps its exact decimal text, its float conversion, and saturated int and
    // unsigned forms (a negative unsigned form is the bits of the int form).
    void SetInt64(std::int64_t value);
    void SetUInt64(std::uint64_t value);
    void SetString(const std::string& value);

    // "true" / "false" exactly, else the int reading is not 0.
    bool GetBool() const;
    int GetInt() const { return intValue; }
    unsigned GetUInt() const { return uintValue; }
    float GetFloat() const { return floatValue; }
    const std::string& GetString() const { return text; }
    KS_VECTOR2 GetVector2() const { return KS_VECTOR2{x, y}; }

    int intValue = 0;
    unsigned uintValue = 0;
    float floatValue = 0.0f;
    std::string text;
    float x = 0.0f;  // the text read as a pair of blank-separated numbers
    float y = 0.0f;
    KCPropertyMap* owner = nullptr;            // null outside a map
    PropertyChangeFunction change = nullptr;   // OnPropertyChanged inside a map

private:
    void Notify();
};

// Float to int and float to unsigned with every input defined: truncation toward zero,
// NaN gives 0, out-of-range values saturate, and a negative value read as unsigned is
// the bits of its int form.
int FloatToIntTruncated(float value);
unsigned FloatToUIntTruncated(float value);

// The integer types a property takes as numbers; characters are not numbers.
template <class T>
concept PropertyInteger =
    std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, wchar_t> &&
    !std::same_as<T, char8_t> && !std::same_as<T, char16_t> && !std::same_as<T, char32_t> &&
    sizeof(T) <= sizeof(std::uint64_t);

class KCPropertyMap {
public:
    using ChangeCallback = void (*)(void* user, const std::string& key, const KCProperty& property);
    using Entries = std::map<std::string, KCProperty>;  // bytewise key order

    KCPropertyMap() = default;
    KCPropertyMap(const KCPropertyMap& other);
    KCPropertyMap& operator=(const KCPropertyMap& other);
    KCPropertyMap(KCPropertyMap&& other) noexcept;
    KCPropertyMap& operator=(KCPropertyMap&& other) noexcept;
    virtual ~KCPropertyMap();

    // A new key is inserted without notification; an existing key gets the setter of the
    // value's type (SetBool does not notify, the others do).
    void Set(const std::string& key, bool value);
    void Set(const std::string& key, int value);
    void Set(const std::string& key, unsigned value);
    // Every other integer type (size_t, long, int8_t...) through SetInt64 / SetUInt64.
    template <PropertyInteger T>
    void Set(const std::string& key, T value) {
        if constexpr (std::is_signed_v<T>) {
            SetSigned(key, static_cast<std::int64_t>(value));
        } else {
            SetUnsigned(key, static_cast<std::uint64_t>(value));
        }
    }
    void Set(const std::string& key, float value);
    void Set(const std::string& key, double value) { Set(key, float(value)); }
    // A character is a one-character text; wide characters have no single-byte text.
    void Set(const std::string& key, char value) { Set(key, std::string(1, value)); }
    void Set(const std::string& key, wchar_t value) = delete;
    void Set(const std::string& key, char8_t value) = delete;
    void Set(const std::string& key, char16_t value) = delete;
    void Set(const std::string& key, char32_t value) = delete;
    void Set(const std::string& key, const char* value);
    void Set(const std::string& key, const std::string& value);
    // An existing key takes the property's text; a new key gets a copy of all of it.
    void Set(const std::string& key, const KCProperty& value);

    // The property of a key; the empty property (never inserted) when the key is absent.
    const KCProperty& Get(const std::string& key) const;
    KCProperty* Find(const std::string& key);
    const KCProperty* Find(const std::string& key) const;
    bool Has(const std::string& key) const { return entries_.count(key) != 0; }

    int GetInt(const std::string& key) const { return Get(key).intValue; }
    unsigned GetUInt(const std::string& key) const { return Get(key).uintValue; }
    float GetFloat(const std::string& key) const { return Get(key).floatValue; }
    const std::string& GetString(const std::string& key) const { return Get(key).text; }
    bool GetBool(const std::string& key) const { return Get(key).GetBool(); }

    bool Erase(const std::string& key) { return entries_.erase(key) != 0; }
    void Clear() { entries_.clear(); }
    std::size_t Size() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }
    const Entries& GetEntries() const { return entries_; }
    Entries::const_iterator begin() const { return entries_.begin(); }
    Entries::const_iterator end() const { return entries_.end(); }

    // Calls the change callback, if installed, with the key of the entry holding it.
    void NotifyChanged(KCProperty* property);
    void SetChangeCallback(void* user, ChangeCallback callback) {
        changeUser_ = user;
        changeCallback_ = callback;
    }

    // Every element child in document order: "key" and "value" attributes (empty when
    // absent); "true" and "false" are read as booleans, anything else as text.
    void LoadXml(const pugi::xml_node& node);
    // One "param" child per entry, in key order, with "key" and "value" = the text. The
    // node is a handle, so a freshly appended child can be passed straight in.
    void SaveXml(pugi::xml_node node) const;

private:
    KCProperty& Insert(const std::string& key, const KCProperty& value);
    void SetSigned(const std::string& key, std::int64_t value);
    void SetUnsigned(const std::string& key, std::uint64_t value);
    // The setter on an existing key, else a new entry built by it without notification.
    template <class T>
    void SetWith(const std::string& key, T value, void (KCProperty::*setter)(T));
    void Rewire();

    Entries entries_;
    void* changeUser_ = nullptr;
    ChangeCallback changeCallback_ = nullptr;
};

// The command-line options given to the program; read by nothing.
extern KCPropertyMap* gCommandLine;
// Set with the text on gCommandLine (nothing when there is none).
void SetCommandLineOption(const std::string& key, const std::string& value);

}  // namespace KAV
