#pragma once
// Trophies: named achievements with two images, a coin bonus and one condition on a
// player's statistic. The list decides when one is earned and announces it on the bus.
#include <string>
#include <vector>

#include "engine/render/Animation.h"

namespace pugi {
class xml_node;
}

namespace KAV {

class KCMessageBus;

enum TrophyValueType : int { TV_BOOL = 0, TV_FLOAT = 1, TV_INT = 2, TV_UINT = 3 };

enum TrophyOperator : int {
    TO_GREATER = 0,   // ">"
    TO_LESS = 1,      // "<"
    TO_EQUAL = 2,     // "==", met once the target is reached, as ">="
    TO_NOT_EQUAL = 3, // "!="
    TO_AT_LEAST = 4,  // ">="
    TO_AT_MOST = 5,   // "<="
};

// A typed value; only the field of its type is meaningful, the others stay 0.
struct KSTrophyValue {
    std::string name;
    bool boolValue = false;
    float floatValue = 0.0f;
    int intValue = 0;
    unsigned uintValue = 0;
    int type = TV_BOOL;
};

struct KSTrophyCondition : KSTrophyValue {
    int op = TO_AT_LEAST;

    // How far the statistic meets the condition; 1.0 or more is met. 0.0 when the
    // names differ. ">=" and "==" give statistic / target while both are positive
    // (integer division for int and uint), else 1.0 or 0.0 for statistic >= target.
    double Evaluate(const KSTrophyValue& statistic) const;
};

// "bool", "float", "int", "uint"; anything else is bool.
int TrophyValueTypeFromName(const std::string& name);
// The six operator texts; anything else is ">=".
int TrophyOperatorFromName(const std::string& name);

class G_TROPHY {
public:
    // From a trophy element: "name", "gc_id", "desc", "bonus", the image names
    // "image_open" and "image_close" (the child elements of those names, when present,
    // read over them), and every "condition" child holding "value_type", "value" and
    // "operator" (others are skipped).
    explicit G_TROPHY(const pugi::xml_node& element);
    G_TROPHY(const G_TROPHY&) = delete;
    G_TROPHY& operator=(const G_TROPHY&) = delete;

    // True only on the change to achieved: a trophy not yet achieved with exactly one
    // condition that the statistic meets.
    bool CheckAchieved(const KSTrophyValue& statistic);

    std::string name;
    std::string gc_id;
    std::string desc;
    std::string imageOpenName;   // the attribute's image names, for the trophy screens
    std::string imageCloseName;
    G_ANIMATION imageOpen;       // shown once earned
    G_ANIMATION imageClose;      // shown until then
    int bonus = 0;               // coins given when earned
    bool achieved = false;
    std::vector<KSTrophyCondition> conditions;
};

class KCTrophyList {
public:
    KCTrophyList() = default;
    ~KCTrophyList();
    KCTrophyList(const KCTrophyList&) = delete;
    KCTrophyList& operator=(const KCTrophyList&) = delete;

    // The resource's child "trophies" through LoadXml. False, with a line on standard
    // error naming the resource, when it is missing, not XML or has no "trophies".
    bool LoadFile(const std::string& resourceName);
    // One trophy per child element, appended; false for a null element.
    bool LoadXml(const pugi::xml_node& trophies);
    // The first trophy of exactly that name, or null.
    G_TROPHY* FindTrophy(const std::string& name) const;
    // CheckAchieved on the named trophy; a newly earned one is posted on the bus as
    // MSG_TROPHY_EARNED. False for an unknown name.
    bool CheckTrophy(const std::string& name, const KSTrophyValue& statistic);

    const std::vector<G_TROPHY*>& Trophies() const { return trophies_; }

    KCMessageBus* bus = nullptr;  // not owned; null posts nothing

private:
    std::vector<G_TROPHY*> trophies_;  // owned, document order
};

}  // namespace KAV
