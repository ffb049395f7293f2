/*
 * Loads trophies from XML and decides when a player's statistic earns one. CheckTrophy finds the
 * trophy by name, CheckAchieved has its single condition evaluate the statistic, and a result of
 * 1.0 or more sets the achieved flag. That flag makes the change report once: later checks answer
 * false, and the bus hears of the trophy at the moment it is earned. Loading appends, and the list
 * owns the trophies it hands out as plain pointers.
 */
#include "engine/data/Trophies.h"

#include <pugixml.hpp>

#include <cstdio>

#include "engine/objects/MessageBus.h"
#include "engine/resources/Repository.h"
#include "engine/runtime/TextConvert.h"

namespace KAV {

// ----------------------------------------------------------------------------
// Conditions

namespace {

// ">=" and "==" as a ratio. Dividing is only sound for a positive target and a statistic
// not below 0: a zero target would divide by zero and negatives turn the ratio over, so
// those answer the plain comparison (and NaN, failing every comparison, answers 0.0).
template <class T>
double Ratio(T statistic, T target) {
    if (!(target > T(0)) || !(statistic >= T(0))) return statistic >= target ? 1.0 : 0.0;
    // The division is done in T before the cast. For int, 7 of 10 gives 0.0 and 25 of 10 gives
    // 2.0, while float gives 0.7 and 2.5; in both cases 1.0 is reached at the target.
    return double(statistic / target);
}

template <class T>
double Compare(int op, T statistic, T target) {
    switch (op) {
        case TO_GREATER: return statistic > target ? 1.0 : 0.0;
        case TO_LESS: return statistic < target ? 1.0 : 0.0;
        case TO_NOT_EQUAL: return statistic != target ? 1.0 : 0.0;
        case TO_AT_MOST: return statistic <= target ? 1.0 : 0.0;
        // Equality shares the ratio, so overshooting still meets it: an int statistic of 12
        // against a target of 10 gives 1.0. An operator outside the enum lands here too.
        case TO_EQUAL:
        case TO_AT_LEAST:
        default: return Ratio(statistic, target);
    }
}

// False orders below true, so TO_GREATER is met just by a true statistic against a false target,
// and TO_LESS by the reverse.
double CompareBool(int op, bool statistic, bool target) {
    switch (op) {
        case TO_GREATER: return statistic > target ? 1.0 : 0.0;
        case TO_LESS: return statistic < target ? 1.0 : 0.0;
        case TO_NOT_EQUAL: return statistic != target ? 1.0 : 0.0;
        case TO_AT_MOST: return statistic <= target ? 1.0 : 0.0;
        default: return statistic == target ? 1.0 : 0.0;  // "==" and ">="
    }
}

}  // namespace

double KSTrophyCondition::Evaluate(const KSTrophyValue& statistic) const {
    if (statistic.name != name) return 0.0;
    // The condition's own type picks the field and statistic.type is not read. The caller must
    // fill the field of that type: an int condition given a statistic with just floatValue set
    // compares intValue, which is 0 by default.
    switch (type) {
        case TV_FLOAT: return Compare(op, statistic.floatValue, floatValue);
        case TV_INT: return Compare(op, statistic.intValue, intValue);
        case TV_UINT: return Compare(op, statistic.uintValue, uintValue);
        default: return CompareBool(op, statistic.boolValue, boolValue);
    }
}

int TrophyValueTypeFromName(const std::string& name) {
    if (name == "float") return TV_FLOAT;
    if (name == "int") return TV_INT;
    if (name == "uint") return TV_UINT;
    return TV_BOOL;
}

int TrophyOperatorFromName(const std::string& name) {
    if (name == ">") return TO_GREATER;
    if (name == "<") return TO_LESS;
    if (name == "==") return TO_EQUAL;
    if (name == "!=") return TO_NOT_EQUAL;
    if (name == "<=") return TO_AT_MOST;
    return TO_AT_LEAST;
}

// ----------------------------------------------------------------------------
// One trophy

namespace {

bool ReadCondition(const pugi::xml_node& element, KSTrophyCondition& condition) {
    const pugi::xml_attribute type = element.attribute("value_type");
    const pugi::xml_attribute value = element.attribute("value");
    const pugi::xml_attribute op = element.attribute("operator");
    // Tests presence, not content: an empty "operator" passes and becomes ">=". The name is not
    // required either; without one the condition matches a statistic whose name is empty.
    if (!type || !value || !op) return false;
    condition.name = element.attribute("name").value();
    condition.type = TrophyValueTypeFromName(type.value());
    condition.op = TrophyOperatorFromName(op.value());
    switch (condition.type) {
        case TV_FLOAT: condition.floatValue = ReadFloat(value.value()); break;
        case TV_INT: condition.intValue = ReadInt(value.value()); break;
        case TV_UINT:
            // Text that does not parse as unsigned counts as a target of 0.
            if (!TryParseUInt(value.value(), condition.uintValue)) condition.uintValue = 0;
            break;
        default: condition.boolValue = value.as_bool(); break;  // first letter 1, t, T, y or Y
    }
    return true;
}

// The full animation element read over the image made from the name; an element that
// names no texture of its own keeps the name.
void ReadImage(const pugi::xml_node& trophy, const char* key, G_ANIMATION& image) {
    const pugi::xml_node element = trophy.child(key);
    if (!element) return;
    // Saved before LoadXml, which may change textureName.
    const std::string name = image.textureName;
    image.LoadXml(element);
    if (image.textureName.empty()) image.textureName = name;
}

}  // namespace

// Members are initialised in the order the class declares them, so imageOpenName and
// imageCloseName must stay declared above the two images built from them.
G_TROPHY::G_TROPHY(const pugi::xml_node& element)
    : name(element.attribute("name").value()),
      gc_id(element.attribute("gc_id").value()),
      desc(element.attribute("desc").value()),
      imageOpenName(element.attribute("image_open").value()),
      imageCloseName(element.attribute("image_close").value()),
      imageOpen(imageOpenName),
      imageClose(imageCloseName),
      bonus(ReadInt(element.attribute("bonus").value())) {
    ReadImage(element, "image_open", imageOpen);
    ReadImage(element, "image_close", imageClose);
    for (pugi::xml_node child = element.child("condition"); child; child = child.next_sibling("condition")) {
        KSTrophyCondition condition;
        // Skipped conditions do not count towards the single one CheckAchieved asks for: one
        // complete and one incomplete condition leave a trophy that can be earned, two complete
        // ones do not.
        if (ReadCondition(child, condition)) conditions.push_back(condition);
    }
}

bool G_TROPHY::CheckAchieved(const KSTrophyValue& statistic) {
    if (achieved || conditions.size() != 1) return false;
    // Storing the result directly cannot undo an earned trophy, as the line above has already
    // returned for one.
    achieved = conditions.front().Evaluate(statistic) >= 1.0;
    return achieved;
}

// ----------------------------------------------------------------------------
// The list

KCTrophyList::~KCTrophyList() {
    for (G_TROPHY* trophy : trophies_) delete trophy;
}

bool KCTrophyList::LoadFile(const std::string& resourceName) {
    pugi::xml_document* document = GetXmlResource(resourceName);
    if (document == nullptr) {
        std::fprintf(stderr, "Trophies: \"%s\" is missing or not XML\n", resourceName.c_str());
        return false;
    }
    // Without a "trophies" child this passes a null node and LoadXml answers false; an empty
    // element still counts as loaded. The document is released in both cases.
    const bool loaded = LoadXml(document->child("trophies"));
    ReleaseXml(document);
    if (!loaded) std::fprintf(stderr, "Trophies: \"%s\" holds no \"trophies\" element\n", resourceName.c_str());
    return loaded;
}

bool KCTrophyList::LoadXml(const pugi::xml_node& trophies) {
    if (!trophies) return false;
    for (pugi::xml_node child = trophies.first_child(); child; child = child.next_sibling()) {
        // Only elements: a stray text node is no trophy.
        if (child.type() == pugi::node_element) trophies_.push_back(new G_TROPHY(child));
    }
    return true;
}

G_TROPHY* KCTrophyList::FindTrophy(const std::string& name) const {
    for (G_TROPHY* trophy : trophies_)
        if (trophy->name == name) return trophy;
    return nullptr;
}

// Two names are involved: the first argument picks the trophy, while statistic.name must equal the
// name in its condition.
bool KCTrophyList::CheckTrophy(const std::string& name, const KSTrophyValue& statistic) {
    G_TROPHY* trophy = FindTrophy(name);
    if (trophy == nullptr) return false;
    const bool earned = trophy->CheckAchieved(statistic);
    // The trophy is already marked when it is posted, and the list keeps ownership. With a null
    // bus it is still earned, and a bus set later gets no late message for it.
    if (earned && bus != nullptr) bus->PostTrophyEarned(trophy);
    return earned;
}

}  // namespace KAV
