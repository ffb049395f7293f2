/*
 * Checks that a KCProperty keeps one value in several forms (int, unsigned, float, text and a
 * number pair) and that a KCPropertyMap stores such properties by key, reports changes to a
 * callback and passes them through XML. The larger tests run a table whose rows change a property
 * or map and list the forms or notifications wanted. A property inside a map points to its owner,
 * so the tests on copying and moving check that pointer too. Global state, the locale and
 * gCommandLine, is swapped for a test and put back before it ends.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cmath>
#include <functional>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/objects/PropertyMap.h"

using namespace KAV;

namespace {

// The wanted value of each form, in the order the table rows fill them in. The pair x and y stays
// 0 unless the text holds two numbers.
struct Forms {
    int i;
    unsigned u;
    float f;
    std::string text;
    float x, y;
};

void ExpectForms(const KCProperty& p, const Forms& want, const std::string& what) {
    EXPECT_EQ(p.intValue, want.i) << what;
    EXPECT_EQ(p.uintValue, want.u) << what;
    EXPECT_FLOAT_EQ(p.floatValue, want.f) << what;
    EXPECT_EQ(p.text, want.text) << what;
    EXPECT_FLOAT_EQ(p.x, want.x) << what;
    EXPECT_FLOAT_EQ(p.y, want.y) << what;
}

struct SetterCase {
    const char* what;
    std::function<void(KCProperty&)> set;
    Forms want;
};

// Between int and unsigned a value wraps by 2^32: -5 gives 4294967291, and UINT_MAX gives -1. A
// float loses its fraction toward zero and stops at the limits: 3e9 gives INT_MAX but 3000000000
// unsigned, 1e10 gives both maxima, and -3e9 becomes INT_MIN, whose unsigned form is 0x80000000.
// Float text has six significant digits, so 1234567 reads 1.23457e+06 while the float form keeps
// the number. Text is read from its start, past leading blanks, up to the first character that
// does not fit: 9lives gives 9, abc gives 0.
const SetterCase kSetterCases[] = {
    {"bool true", [](KCProperty& p) { p.SetBool(true); }, {1, 1, 1.0f, "1", 0, 0}},
    {"bool false", [](KCProperty& p) { p.SetBool(false); }, {0, 0, 0.0f, "0", 0, 0}},
    {"int", [](KCProperty& p) { p.SetInt(42); }, {42, 42, 42.0f, "42", 0, 0}},
    {"negative int", [](KCProperty& p) { p.SetInt(-5); }, {-5, 4294967291u, -5.0f, "-5", 0, 0}},
    {"int minimum", [](KCProperty& p) { p.SetInt(INT_MIN); }, {INT_MIN, 0x80000000u, -2147483648.0f, "-2147483648", 0, 0}},
    {"uint", [](KCProperty& p) { p.SetUInt(7u); }, {7, 7, 7.0f, "7", 0, 0}},
    {"uint maximum", [](KCProperty& p) { p.SetUInt(UINT_MAX); }, {-1, UINT_MAX, 4294967296.0f, "4294967295", 0, 0}},
    {"float half", [](KCProperty& p) { p.SetFloat(0.5f); }, {0, 0, 0.5f, "0.5", 0, 0}},
    {"float one", [](KCProperty& p) { p.SetFloat(1.0f); }, {1, 1, 1.0f, "1", 0, 0}},
    {"float negative truncates toward zero", [](KCProperty& p) { p.SetFloat(-2.7f); }, {-2, 0xFFFFFFFEu, -2.7f, "-2.7", 0, 0}},
    {"float six digits", [](KCProperty& p) { p.SetFloat(1234567.0f); }, {1234567, 1234567, 1234567.0f, "1.23457e+06", 0, 0}},
    {"float above int range", [](KCProperty& p) { p.SetFloat(3e9f); }, {INT_MAX, 3000000000u, 3e9f, "3e+09", 0, 0}},
    {"float above uint range", [](KCProperty& p) { p.SetFloat(1e10f); }, {INT_MAX, UINT_MAX, 1e10f, "1e+10", 0, 0}},
    {"float below int range", [](KCProperty& p) { p.SetFloat(-3e9f); }, {INT_MIN, 0x80000000u, -3e9f, "-3e+09", 0, 0}},
    {"text pair", [](KCProperty& p) { p.SetString("12.5 7"); }, {12, 12, 12.5f, "12.5 7", 12.5f, 7.0f}},
    {"text not a number", [](KCProperty& p) { p.SetString("abc"); }, {0, 0, 0.0f, "abc", 0, 0}},
    {"text one number", [](KCProperty& p) { p.SetString("  9lives"); }, {9, 9, 9.0f, "  9lives", 0, 0}},
    {"text empty", [](KCProperty& p) { p.SetString(""); }, {0, 0, 0.0f, "", 0, 0}},
    {"text negative", [](KCProperty& p) { p.SetString("-3 4"); }, {-3, 4294967293u, -3.0f, "-3 4", -3.0f, 4.0f}},
};

}  // namespace

TEST(Property, SettersRewriteEveryForm) {
    for (const SetterCase& c : kSetterCases) {
        KCProperty fresh;
        c.set(fresh);
        ExpectForms(fresh, c.want, c.what);
        // Over a property that held a pair: every form is rewritten, the pair too.
        KCProperty used;
        // The leftover pair 1.5 2.5 would show in the rows that want 0 for x and y if a setter
        // failed to clear it.
        used.SetString("1.5 2.5");
        c.set(used);
        ExpectForms(used, c.want, std::string(c.what) + " over a pair");
    }
}

// Converting NaN to an integer is undefined in C++, so the setter has to settle on a value: 0 in
// both whole forms. ExpectForms cannot be used here, since NaN does not compare equal to itself.
TEST(Property, NotANumberGivesZeroInTheWholeForms) {
    KCProperty p;
    p.SetFloat(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(p.intValue, 0);
    EXPECT_EQ(p.uintValue, 0u);
    EXPECT_TRUE(std::isnan(p.floatValue));
}

// Only the exact lower-case word true is read as a word; the other texts count by their number,
// with nonzero as true. So 12 is true, while yes and True hold no number and give false.
TEST(Property, BooleanReading) {
    struct Case {
        const char* text;
        bool value;
    };
    const Case cases[] = {{"true", true}, {"false", false}, {"1", true}, {"0", false},
                          {"True", false}, {"yes", false}, {"12", true}, {"", false}};
    for (const Case& c : cases) {
        KCProperty p;
        p.SetString(c.text);
        EXPECT_EQ(p.GetBool(), c.value) << c.text;
    }
}

namespace {

struct Recorder {
    std::vector<std::string> keys;
    std::vector<std::string> texts;
    static void Callback(void* user, const std::string& key, const KCProperty& property) {
        auto* self = static_cast<Recorder*>(user);
        self->keys.push_back(key);
        self->texts.push_back(property.text);
    }
};

}  // namespace

TEST(PropertyMap, NotificationRules) {
    struct Case {
        const char* what;
        std::function<void(KCPropertyMap&)> change;
        std::vector<std::string> notified;
        std::string text;  // of "k" afterwards
    };
    // Each row starts from k holding 0. Set on an existing key notifies, except for bool, and so
    // does a setter called on the property that Find points to, since that one is still tied to
    // the map. Adding a key is silent for each type tried here.
    const Case cases[] = {
        {"bool on an existing key: silent", [](KCPropertyMap& m) { m.Set("k", true); }, {}, "1"},
        {"int", [](KCPropertyMap& m) { m.Set("k", 5); }, {"k"}, "5"},
        {"unsigned", [](KCPropertyMap& m) { m.Set("k", 5u); }, {"k"}, "5"},
        {"float", [](KCPropertyMap& m) { m.Set("k", 2.5f); }, {"k"}, "2.5"},
        {"double", [](KCPropertyMap& m) { m.Set("k", 0.25); }, {"k"}, "0.25"},
        {"character string", [](KCPropertyMap& m) { m.Set("k", "a b"); }, {"k"}, "a b"},
        {"text object", [](KCPropertyMap& m) { m.Set("k", std::string("t")); }, {"k"}, "t"},
        {"a property: its text", [](KCPropertyMap& m) {
             KCProperty p;
             p.SetFloat(1.5f);
             m.Set("k", p);
         }, {"k"}, "1.5"},
        {"the property's own setter", [](KCPropertyMap& m) { m.Find("k")->SetInt(9); }, {"k"}, "9"},
        {"new keys never notify", [](KCPropertyMap& m) {
             m.Set("n1", 1);
             m.Set("n2", "x");
             m.Set("n3", true);
             KCProperty p;
             p.SetInt(3);
             m.Set("n4", p);
         }, {}, "0"},
        {"a copy taken out of the map is not wired", [](KCPropertyMap& m) {
             KCProperty copy = m.Get("k");
             copy.SetInt(77);
         }, {}, "0"},
    };
    for (const Case& c : cases) {
        KCPropertyMap map;
        map.Set("k", 0);
        Recorder recorder;
        map.SetChangeCallback(&recorder, &Recorder::Callback);
        c.change(map);
        EXPECT_EQ(recorder.keys, c.notified) << c.what;
        EXPECT_EQ(map.GetString("k"), c.text) << c.what;
        // Reading back() of an empty vector is undefined, so rows without a notification skip
        // this. For the others it shows that the new value was in place before the callback ran.
        if (!c.notified.empty()) {
            EXPECT_EQ(recorder.texts.back(), c.text) << c.what;
        }
    }
}

// True when the Set call compiles for a T; a deleted or ambiguous overload gives false instead of
// a compile error, which lets static_assert test for refusal.
template <class T>
constexpr bool kCanSet = requires(KCPropertyMap& m, T value) { m.Set("k", value); };

// Every integer type is a number (no overload is ambiguous); values wider than 32 bits
// keep their exact text, and saturate in the int and unsigned forms.
TEST(PropertyMap, EveryIntegerTypeSetsItsValue) {
    struct Case {
        const char* what;
        std::function<void(KCPropertyMap&, const std::string&)> set;
        Forms want;
    };
    // A value that fits 32 bits, signed or unsigned, wraps between the two forms: 3000000000
    // becomes 3000000000 - 4294967296 = -1294967296 as int. One beyond both, such as 5000000000,
    // stops at INT_MAX and UINT_MAX; INT64_MIN gives INT_MIN and its unsigned form 0x80000000.
    // Integer text keeps all digits while the float form rounds, as UINT64_MAX does to 2^64.
    // int8_t and uint8_t are numbers, but a plain char is text: '7' gives 7, not its character
    // code.
    const Case cases[] = {
        {"int8_t", [](KCPropertyMap& m, const std::string& k) { m.Set(k, std::int8_t(-128)); },
         {-128, 0xFFFFFF80u, -128.0f, "-128", 0, 0}},
        {"uint8_t", [](KCPropertyMap& m, const std::string& k) { m.Set(k, std::uint8_t(255)); },
         {255, 255u, 255.0f, "255", 0, 0}},
        {"int16_t", [](KCPropertyMap& m, const std::string& k) { m.Set(k, std::int16_t(-32768)); },
         {-32768, 0xFFFF8000u, -32768.0f, "-32768", 0, 0}},
        {"uint16_t", [](KCPropertyMap& m, const std::string& k) { m.Set(k, std::uint16_t(65535)); },
         {65535, 65535u, 65535.0f, "65535", 0, 0}},
        {"int32_t", [](KCPropertyMap& m, const std::string& k) { m.Set(k, std::int32_t(INT_MIN)); },
         {INT_MIN, 0x80000000u, -2147483648.0f, "-2147483648", 0, 0}},
        {"uint32_t", [](KCPropertyMap& m, const std::string& k) { m.Set(k, std::uint32_t(UINT_MAX)); },
         {-1, UINT_MAX, 4294967296.0f, "4294967295", 0, 0}},
        {"int64_t within int", [](KCPropertyMap& m, const std::string& k) { m.Set(k, std::int64_t(-7)); },
         {-7, 0xFFFFFFF9u, -7.0f, "-7", 0, 0}},
        {"int64_t within unsigned", [](KCPropertyMap& m, const std::string& k) { m.Set(k, std::int64_t(3000000000)); },
         {-1294967296, 3000000000u, 3000000000.0f, "3000000000", 0, 0}},
        {"int64_t lowest", [](KCPropertyMap& m, const std::string& k) { m.Set(k, INT64_MIN); },
         {INT_MIN, 0x80000000u, -9223372036854775808.0f, "-9223372036854775808", 0, 0}},
        {"uint64_t highest", [](KCPropertyMap& m, const std::string& k) { m.Set(k, UINT64_MAX); },
         {INT_MAX, UINT_MAX, 18446744073709551616.0f, "18446744073709551615", 0, 0}},
        {"size_t", [](KCPropertyMap& m, const std::string& k) { m.Set(k, std::size_t(5000000000)); },
         {INT_MAX, UINT_MAX, 5000000000.0f, "5000000000", 0, 0}},
        {"size_t small", [](KCPropertyMap& m, const std::string& k) { m.Set(k, sizeof(std::int32_t)); },
         {4, 4u, 4.0f, "4", 0, 0}},
        {"long", [](KCPropertyMap& m, const std::string& k) { m.Set(k, -5L); },
         {-5, 0xFFFFFFFBu, -5.0f, "-5", 0, 0}},
        {"unsigned long", [](KCPropertyMap& m, const std::string& k) { m.Set(k, 7UL); },
         {7, 7u, 7.0f, "7", 0, 0}},
        {"long long", [](KCPropertyMap& m, const std::string& k) { m.Set(k, 1LL << 40); },
         {INT_MAX, UINT_MAX, 1099511627776.0f, "1099511627776", 0, 0}},
        {"unsigned long long", [](KCPropertyMap& m, const std::string& k) { m.Set(k, 12ULL); },
         {12, 12u, 12.0f, "12", 0, 0}},
        {"short", [](KCPropertyMap& m, const std::string& k) { m.Set(k, short(-2)); },
         {-2, 0xFFFFFFFEu, -2.0f, "-2", 0, 0}},
        {"bool", [](KCPropertyMap& m, const std::string& k) { m.Set(k, true); }, {1, 1u, 1.0f, "1", 0, 0}},
        {"character: a text", [](KCPropertyMap& m, const std::string& k) { m.Set(k, '7'); },
         {7, 7u, 7.0f, "7", 0, 0}},
        {"character string: a text", [](KCPropertyMap& m, const std::string& k) { m.Set(k, "12 7"); },
         {12, 12u, 12.0f, "12 7", 12, 7}},
        {"float", [](KCPropertyMap& m, const std::string& k) { m.Set(k, 2.5f); }, {2, 2u, 2.5f, "2.5", 0, 0}},
        {"double", [](KCPropertyMap& m, const std::string& k) { m.Set(k, -0.5); }, {0, 0u, -0.5f, "-0.5", 0, 0}},
    };
    for (const Case& c : cases) {
        KCPropertyMap map;
        map.Set("old", "x");
        Recorder recorder;
        map.SetChangeCallback(&recorder, &Recorder::Callback);
        // new is added and old is changed, so old alone may appear in the recorder; for bool not
        // even that one does.
        c.set(map, "new");
        c.set(map, "old");
        ExpectForms(map.Get("new"), c.want, std::string(c.what) + " on a new key");
        ExpectForms(map.Get("old"), c.want, std::string(c.what) + " on an existing key");
        const bool silent = std::string(c.what) == "bool";
        EXPECT_EQ(recorder.keys, silent ? std::vector<std::string>{} : std::vector<std::string>{"old"}) << c.what;
    }
    // Wide characters have no one-byte text: refused at compile time.
    static_assert(!kCanSet<wchar_t> && !kCanSet<char8_t> && !kCanSet<char16_t> && !kCanSet<char32_t>);
    // Shows that kCanSet can be true, so the refusals above do not come from a constraint that
    // fails for every type.
    static_assert(kCanSet<std::size_t> && kCanSet<long> && kCanSet<char> && kCanSet<signed char>);
}

// A new key takes over the forms one by one, so intValue stays 11 beside the text "3 4" instead of
// being worked out again. The owner is the exception: the stored property points to its map, and
// the source stays without one.
TEST(PropertyMap, NewKeyFromAPropertyCopiesAllOfIt) {
    KCPropertyMap map;
    KCProperty p;
    p.SetString("3 4");
    p.intValue = 11;  // forms that disagree are copied as they are
    map.Set("pair", p);
    EXPECT_EQ(map.Get("pair").intValue, 11);
    EXPECT_FLOAT_EQ(map.Get("pair").y, 4.0f);
    EXPECT_EQ(map.Get("pair").owner, &map);
    EXPECT_EQ(p.owner, nullptr);
}

// The map is const, so reading cannot add the key. The getters answer an absent key with 0, false
// or empty text, just as they would for a stored one of that value; Find returns null instead, so
// its result must be tested before use.
TEST(PropertyMap, AbsentKeyReadsEmptyAndIsNotInserted) {
    const KCPropertyMap map;
    EXPECT_EQ(map.GetInt("missing"), 0);
    EXPECT_EQ(map.GetUInt("missing"), 0u);
    EXPECT_EQ(map.GetFloat("missing"), 0.0f);
    EXPECT_EQ(map.GetString("missing"), "");
    EXPECT_FALSE(map.GetBool("missing"));
    EXPECT_EQ(map.Get("missing").x, 0.0f);
    EXPECT_EQ(map.Find("missing"), nullptr);
    EXPECT_TRUE(map.Empty());
}

TEST(PropertyMap, CopiesAndMovesAreRewired) {
    KCPropertyMap source;
    source.Set("a", 1);
    Recorder sourceLog;
    source.SetChangeCallback(&sourceLog, &Recorder::Callback);

    // The copy gets its own callback, so the change to 2 must reach copyLog alone. Had its
    // property kept the owner of the original, the notice would have gone to sourceLog.
    KCPropertyMap copy(source);
    Recorder copyLog;
    copy.SetChangeCallback(&copyLog, &Recorder::Callback);
    copy.Set("a", 2);
    EXPECT_EQ(copyLog.keys, (std::vector<std::string>{"a"}));
    EXPECT_TRUE(sourceLog.keys.empty());
    EXPECT_EQ(source.GetInt("a"), 1);
    EXPECT_EQ(copy.Get("a").owner, &copy);

    KCPropertyMap assigned;
    assigned = source;  // the callback comes along
    assigned.Set("a", 3);
    // One entry although source itself did not change: assigned carries source's callback and user
    // pointer, so its changes are recorded in sourceLog.
    EXPECT_EQ(sourceLog.keys, (std::vector<std::string>{"a"}));
    EXPECT_EQ(source.GetInt("a"), 1);
    EXPECT_EQ(assigned.Get("a").owner, &assigned);

    // Moving must also re-point owner in the stored properties. Left as it was, it would name
    // assigned, and a setter would notify through the moved-from map.
    KCPropertyMap moved(std::move(assigned));
    EXPECT_EQ(moved.Get("a").owner, &moved);
    moved.Set("a", 4);
    EXPECT_EQ(sourceLog.keys, (std::vector<std::string>{"a", "a"}));
    KCPropertyMap moveAssigned;
    moveAssigned = std::move(moved);
    EXPECT_EQ(moveAssigned.Get("a").owner, &moveAssigned);
    EXPECT_EQ(moveAssigned.GetInt("a"), 4);
}

namespace {

// Raw format puts everything on one line with no indentation, and the declaration is left out, so
// tests can compare the whole result with a literal.
std::string Save(const KCPropertyMap& map) {
    pugi::xml_document doc;
    map.SaveXml(doc.append_child("game"));
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    return out.str();
}

// parse_comments keeps comment nodes, which pugixml drops by default, so LoadXml meets them and
// has to skip them. A failed ASSERT_TRUE returns from this helper only; the caller goes on with
// the map as it was.
void Load(KCPropertyMap& map, const char* xml) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(xml, pugi::parse_default | pugi::parse_comments));
    map.LoadXml(doc.first_child());
}

}  // namespace

TEST(PropertyMapXml, LoadsBooleansAsOneAndZeroAndSavesInKeyOrder) {
    KCPropertyMap map;
    Load(map, R"(<game><param key="a" value="true"/><param key="b" value="5"/></game>)");
    EXPECT_TRUE(map.GetBool("a"));
    EXPECT_EQ(map.GetString("a"), "1");
    EXPECT_EQ(map.GetInt("b"), 5);
    EXPECT_EQ(Save(map), R"(<game><param key="a" value="1"/><param key="b" value="5"/></game>)");
}

TEST(PropertyMapXml, ReadingRules) {
    KCPropertyMap map;
    Load(map, R"(<root>
        <!-- a comment is no entry -->
        <param key="off" value="false"/>
        <param key="True" value="True"/>
        <entry key="any_element" value="1 2"/>
        <param key="dup" value="first"/>
        <param key="dup" value="second"/>
        <param value="no key"/>
        <param key="no_value"/>
        text between
    </root>)");
    // Seven entries give six keys: dup counts once and its later value wins. A missing key
    // attribute files the value under the empty key, and a missing value gives empty text. The
    // element's name does not matter, and the comment and loose text are passed over.
    EXPECT_EQ(map.Size(), 6u);
    EXPECT_EQ(map.GetString("off"), "0");
    EXPECT_FALSE(map.GetBool("off"));
    EXPECT_EQ(map.GetString("True"), "True");
    EXPECT_FALSE(map.GetBool("True"));
    EXPECT_FLOAT_EQ(map.Get("any_element").y, 2.0f);
    EXPECT_EQ(map.GetString("dup"), "second");
    EXPECT_EQ(map.GetString(""), "no key");
    EXPECT_TRUE(map.Has("no_value"));
    EXPECT_EQ(map.GetString("no_value"), "");
}

TEST(PropertyMapXml, RoundTripKeepsTextsAndBytewiseKeyOrder) {
    KCPropertyMap map;
    map.Set("b", 2);
    map.Set("B", "upper");
    map.Set("a", -1.25f);
    map.Set("_", true);
    map.Set("z", "with \"quotes\" & <angles>");
    map.Set("\xc3\xa9t\xc3\xa9", "\xd0\x9f\xd1\x80\xd0\xb8");  // UTF-8 key and value
    std::string saved = Save(map);
    // The opening bracket, the element name and the blank after it take 7 characters, so this
    // holds only if B belongs to the first entry. Keys sort by byte value: B is 0x42, _ is 0x5F, a
    // is 0x61.
    EXPECT_EQ(saved.find("key=\"B\""), saved.find("<param") + 7);  // "B" < "_" < "a" < "b" < "z" < UTF-8
    std::vector<std::string> order;
    for (const auto& entry : map) order.push_back(entry.first);
    EXPECT_EQ(order, (std::vector<std::string>{"B", "_", "a", "b", "z", "\xc3\xa9t\xc3\xa9"}));

    KCPropertyMap back;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(saved.c_str()));
    back.LoadXml(doc.first_child());
    ASSERT_EQ(back.Size(), map.Size());
    for (const auto& entry : map) {
        EXPECT_EQ(back.GetString(entry.first), entry.second.text) << entry.first;
        EXPECT_EQ(back.GetInt(entry.first), entry.second.intValue) << entry.first;
    }
    EXPECT_EQ(Save(back), saved);
}

TEST(PropertyMapXml, LineBreaksTabsAndControlCharactersSurviveASavedDocument) {
    // Raw line breaks and tabs in an attribute would come back as blanks; they must be
    // written as character references.
    const std::string tricky = "line one\nline two\ttab\rcr\x01 '>' \xe2\x82\xac";
    KCPropertyMap map;
    map.Set("k", tricky);
    map.Set("key with\nbreak", "v");
    std::string saved = Save(map);
    // The raw format adds no line breaks of its own, so one found here would have come from a key
    // or a value.
    EXPECT_EQ(saved.find('\n'), std::string::npos) << saved;
    EXPECT_EQ(saved.find('\t'), std::string::npos) << saved;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(saved.c_str()));
    KCPropertyMap back;
    back.LoadXml(doc.first_child());
    EXPECT_EQ(back.GetString("k"), tricky);
    EXPECT_EQ(back.GetString("key with\nbreak"), "v");
}

namespace {

// A decimal comma and digit grouping, standing in for a desktop locale that differs.
struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // Groups of three digits. With this facet a stream can write 1234.5 as 1.234,5 and takes a
    // comma for the decimal point, so a conversion that follows the global locale shows up.
    std::string do_grouping() const override { return "\3"; }
};

}  // namespace

TEST(PropertyMapLocale, NumbersReadAndWriteTheSameUnderAnotherLocale) {
    // The locale takes ownership of the facet, so it is not deleted here. New streams pick up the
    // global locale, so the values are set and saved before it is put back. The checks come after
    // that, and no ASSERT in between can leave the test with the comma locale in force.
    std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    KCPropertyMap map;
    map.Set("f", 1234.5f);
    map.Set("pair", "1234.5 0.25");
    map.Set("i", 1234567);
    std::string saved = Save(map);
    std::locale::global(previous);
    EXPECT_EQ(map.GetString("f"), "1234.5");
    EXPECT_FLOAT_EQ(map.GetFloat("pair"), 1234.5f);
    EXPECT_FLOAT_EQ(map.Get("pair").y, 0.25f);
    EXPECT_EQ(map.GetString("i"), "1234567");
    EXPECT_EQ(saved, R"(<game><param key="f" value="1234.5"/><param key="i" value="1234567"/><param key="pair" value="1234.5 0.25"/></game>)");
}

TEST(CommandLine, OptionsGoToTheCommandLineMap) {
    SetCommandLineOption("w", "800");  // no map: nothing
    KCPropertyMap map;
    // gCommandLine is a global raw pointer and map is local, so the old value must be back before
    // the test ends, or later code would follow a pointer to a destroyed map. The option arrives
    // as text, and its number is read from that, which is why GetInt gives 800.
    KCPropertyMap* previous = gCommandLine;
    gCommandLine = &map;
    SetCommandLineOption("w", "800");
    gCommandLine = previous;
    EXPECT_EQ(map.GetInt("w"), 800);
    EXPECT_EQ(map.GetString("w"), "800");
}
