/*
 * Keeps a setting in several forms at once and tells a map's listener when it changes. A setter
 * rewrites the forms, then calls the change function; OnPropertyChanged hands that to the owning
 * map, which finds the key by the property's address and runs its callback. This depends on the
 * owner and change pointers, which the map fills on insertion and again after a copy or move.
 * LoadXml goes through the same Set overloads, while SaveXml writes only the text form.
 */
#include "engine/objects/PropertyMap.h"

#include <charconv>
#include <climits>
#include <cmath>

#include <pugixml.hpp>

#include "engine/runtime/TextConvert.h"
#include "engine/runtime/TextForms.h"

namespace KAV {

KCPropertyMap* gCommandLine = nullptr;

// 2147483648.0f is 2^31, one past INT_MAX, while -2^31 itself fits an int, so the lower test is
// strict. The tests come first because casting NaN or an out-of-range float is undefined.
int FloatToIntTruncated(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483648.0f) return INT_MAX;
    if (value < -2147483648.0f) return INT_MIN;
    return static_cast<int>(value);
}

unsigned FloatToUIntTruncated(float value) {
    if (std::isnan(value)) return 0;
    // Goes by way of int, as casting -1 or less straight to unsigned is undefined: -1.5 becomes
    // -1, then 4294967295.
    if (value < 0.0f) return static_cast<unsigned>(FloatToIntTruncated(value));
    if (value >= 4294967296.0f) return UINT_MAX;
    return static_cast<unsigned>(value);
}

int OnPropertyChanged(KCPropertyMap* owner, KCProperty* property) {
    if (owner == nullptr) return 0;
    owner->NotifyChanged(property);
    return 1;
}

// ---- KCProperty ----

KCProperty::KCProperty(const KCProperty& other)
    : intValue(other.intValue),
      uintValue(other.uintValue),
      floatValue(other.floatValue),
      text(other.text),
      x(other.x),
      y(other.y) {}

KCProperty& KCProperty::operator=(const KCProperty& other) {
    if (this == &other) return *this;
    intValue = other.intValue;
    uintValue = other.uintValue;
    floatValue = other.floatValue;
    text = other.text;
    x = other.x;
    y = other.y;
    return *this;
}

void KCProperty::Notify() {
    if (change) change(owner, this);
}

void KCProperty::SetBool(bool value) {
    intValue = value ? 1 : 0;
    uintValue = value ? 1u : 0u;
    floatValue = value ? 1.0f : 0.0f;
    text.assign(1, value ? '1' : '0');
    x = y = 0.0f;
}

void KCProperty::SetInt(int value) {
    intValue = value;
    uintValue = static_cast<unsigned>(value);
    floatValue = static_cast<float>(value);
    text = IntToString(value);
    x = y = 0.0f;
    Notify();
}

// The int form wraps here rather than saturating: 3000000000 gives -1294967296, whereas SetFloat
// with the same amount gives INT_MAX.
void KCProperty::SetUInt(unsigned value) {
    intValue = static_cast<int>(value);
    uintValue = value;
    floatValue = static_cast<float>(value);
    text = UIntToString(value);
    x = y = 0.0f;
    Notify();
}

void KCProperty::SetFloat(float value) {
    intValue = FloatToIntTruncated(value);
    uintValue = FloatToUIntTruncated(value);
    floatValue = value;
    text = FloatToString(value);
    x = y = 0.0f;
    Notify();
}

namespace {

template <class T>
std::string WideToString(T value) {
    // The longest result, such as -9223372036854775808, takes 20 characters, so to_chars cannot
    // run out of room; it writes no terminator, hence the end at result.ptr.
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, result.ptr);
}

}  // namespace

void KCProperty::SetInt64(std::int64_t value) {
    if (value >= INT_MIN && value <= INT_MAX) return SetInt(static_cast<int>(value));
    if (value >= 0 && value <= static_cast<std::int64_t>(UINT_MAX)) return SetUInt(static_cast<unsigned>(value));
    // Reached only by values outside both 32-bit ranges: 5000000000 gives INT_MAX and UINT_MAX,
    // -5000000000 gives INT_MIN and 2147483648.
    intValue = value < 0 ? INT_MIN : INT_MAX;
    uintValue = value < 0 ? static_cast<unsigned>(intValue) : UINT_MAX;
    floatValue = static_cast<float>(value);
    text = WideToString(value);
    x = y = 0.0f;
    Notify();
}

void KCProperty::SetUInt64(std::uint64_t value) {
    if (value <= UINT_MAX) return SetUInt(static_cast<unsigned>(value));
    intValue = INT_MAX;
    uintValue = UINT_MAX;
    floatValue = static_cast<float>(value);
    text = WideToString(value);
    x = y = 0.0f;
    Notify();
}

void KCProperty::SetString(const std::string& value) {
    // Copy first: value may be this property's own text.
    std::string newText = value;
    // Each form is read from the text on its own, and a failed number reading counts as 0. Notify
    // comes after the last field is written, so the callback sees one consistent value.
    KS_VECTOR2 pair;
    ParseVector2(newText, pair);
    int i = 0;
    if (!TryParseInt(newText, i)) i = 0;
    unsigned u = 0;
    if (!TryParseUInt(newText, u)) u = 0;
    float f = 0.0f;
    if (!TryParseFloat(newText, f)) f = 0.0f;
    intValue = i;
    uintValue = u;
    floatValue = f;
    x = pair.x;
    y = pair.y;
    text = std::move(newText);
    Notify();
}

bool KCProperty::GetBool() const { return StringToBool(text); }

// ---- KCPropertyMap ----

KCPropertyMap::KCPropertyMap(const KCPropertyMap& other)
    : entries_(other.entries_), changeUser_(other.changeUser_), changeCallback_(other.changeCallback_) {
    // Copied properties arrive with null owner and change, so without this their setters would
    // notify nobody. The copy also takes over the callback and user, so both maps report to the
    // same listener.
    Rewire();
}

KCPropertyMap& KCPropertyMap::operator=(const KCPropertyMap& other) {
    if (this == &other) return *this;
    entries_ = other.entries_;
    changeUser_ = other.changeUser_;
    changeCallback_ = other.changeCallback_;
    Rewire();
    return *this;
}

KCPropertyMap::KCPropertyMap(KCPropertyMap&& other) noexcept
    : entries_(std::move(other.entries_)), changeUser_(other.changeUser_), changeCallback_(other.changeCallback_) {
    // A moved-from std::map has unspecified contents, so it is emptied explicitly. The moved
    // properties still point at the old map until Rewire runs.
    other.entries_.clear();
    Rewire();
}

KCPropertyMap& KCPropertyMap::operator=(KCPropertyMap&& other) noexcept {
    if (this == &other) return *this;
    entries_ = std::move(other.entries_);
    other.entries_.clear();
    changeUser_ = other.changeUser_;
    changeCallback_ = other.changeCallback_;
    Rewire();
    return *this;
}

KCPropertyMap::~KCPropertyMap() = default;

void KCPropertyMap::Rewire() {
    for (auto& entry : entries_) {
        entry.second.owner = this;
        entry.second.change = &OnPropertyChanged;
    }
}

// emplace leaves an existing entry untouched, so callers look the key up first. The copy stored in
// the map starts unwired, hence the two assignments.
KCProperty& KCPropertyMap::Insert(const std::string& key, const KCProperty& value) {
    KCProperty& property = entries_.emplace(key, value).first->second;
    property.owner = this;
    property.change = &OnPropertyChanged;
    return property;
}

template <class T>
void KCPropertyMap::SetWith(const std::string& key, T value, void (KCProperty::*setter)(T)) {
    if (KCProperty* existing = Find(key)) return (existing->*setter)(value);
    // Built outside the map, so its setter finds no change function to call.
    KCProperty fresh;
    (fresh.*setter)(value);
    Insert(key, fresh);
}

void KCPropertyMap::Set(const std::string& key, bool value) { SetWith(key, value, &KCProperty::SetBool); }
void KCPropertyMap::Set(const std::string& key, int value) { SetWith(key, value, &KCProperty::SetInt); }
void KCPropertyMap::Set(const std::string& key, unsigned value) { SetWith(key, value, &KCProperty::SetUInt); }
void KCPropertyMap::SetSigned(const std::string& key, std::int64_t value) {
    SetWith(key, value, &KCProperty::SetInt64);
}
void KCPropertyMap::SetUnsigned(const std::string& key, std::uint64_t value) {
    SetWith(key, value, &KCProperty::SetUInt64);
}
void KCPropertyMap::Set(const std::string& key, float value) { SetWith(key, value, &KCProperty::SetFloat); }

// A null pointer is stored as empty text. Without this overload a string literal would pick the
// bool one, since pointer to bool outranks conversion to std::string.
void KCPropertyMap::Set(const std::string& key, const char* value) {
    Set(key, std::string(value ? value : ""));
}

void KCPropertyMap::Set(const std::string& key, const std::string& value) {
    SetWith<const std::string&>(key, value, &KCProperty::SetString);
}

void KCPropertyMap::Set(const std::string& key, const KCProperty& value) {
    // Only the text crosses over: the other forms come from parsing it again, not from the fields
    // of value.
    if (KCProperty* existing = Find(key)) return existing->SetString(value.text);
    Insert(key, value);
}

const KCProperty& KCPropertyMap::Get(const std::string& key) const {
    static const KCProperty empty;
    const KCProperty* found = Find(key);
    return found ? *found : empty;
}

KCProperty* KCPropertyMap::Find(const std::string& key) {
    auto found = entries_.find(key);
    return found == entries_.end() ? nullptr : &found->second;
}

const KCProperty* KCPropertyMap::Find(const std::string& key) const {
    auto found = entries_.find(key);
    return found == entries_.end() ? nullptr : &found->second;
}

void KCPropertyMap::NotifyChanged(KCProperty* property) {
    if (changeCallback_ == nullptr || property == nullptr) return;
    // A property does not hold its key, so the entries are searched by address; one that is not in
    // this map causes no call. Returning right after the callback keeps the loop from stepping on
    // through a map the callback may have altered.
    for (const auto& entry : entries_) {
        if (&entry.second == property) {
            changeCallback_(changeUser_, entry.first, entry.second);
            return;
        }
    }
}

// Merges into the entries already present: nothing is cleared first, and of two elements with the
// same key the later one wins.
void KCPropertyMap::LoadXml(const pugi::xml_node& node) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;  // text and comments are no entries
        std::string key = child.attribute("key").value();
        std::string value = child.attribute("value").value();
        // Booleans are stored as "1" or "0", so SaveXml writes those back instead of the words.
        if (value == "true") {
            Set(key, true);
        } else if (value == "false") {
            Set(key, false);
        } else {
            Set(key, value);
        }
    }
}

void KCPropertyMap::SaveXml(pugi::xml_node node) const {
    // Children are appended to whatever the node already holds, so saving twice into one node
    // doubles the entries.
    for (const auto& entry : entries_) {
        pugi::xml_node param = node.append_child("param");
        param.append_attribute("key") = entry.first.c_str();
        param.append_attribute("value") = entry.second.text.c_str();
    }
}

void SetCommandLineOption(const std::string& key, const std::string& value) {
    if (gCommandLine) gCommandLine->Set(key, value);
}

}  // namespace KAV
