// Trophy conditions: every operator on every value type, names, and the ratios of ">="
// and "==" where dividing would crash or turn over.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/data/Trophies.h"

namespace KAV::test {
namespace {

// Checks how far a statistic meets a trophy condition, as the number Evaluate returns: 0 when it
// isn't met, 1 for a plain yes, and for ">=" and "==" on numbers a ratio of statistic to target.
// Small builders make a value of one type, Condition joins a target with an operator name, and the
// parameterised test runs a table of such pairs. The separate tests below cover what the table
// leaves out: statistic names, records with several fields filled, and the parsing of type and
// operator names.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Only the type and its own field are set here and in the three builders below. The name keeps its
// default on both target and statistic, so the names agree and Evaluate goes on to compare the
// values.
KSTrophyValue Bool(bool v) {
    KSTrophyValue value;
    value.type = TV_BOOL;
    value.boolValue = v;
    return value;
}
KSTrophyValue Float(float v) {
    KSTrophyValue value;
    value.type = TV_FLOAT;
    value.floatValue = v;
    return value;
}
KSTrophyValue Int(int v) {
    KSTrophyValue value;
    value.type = TV_INT;
    value.intValue = v;
    return value;
}
KSTrophyValue UInt(unsigned v) {
    KSTrophyValue value;
    value.type = TV_UINT;
    value.uintValue = v;
    return value;
}

KSTrophyCondition Condition(const KSTrophyValue& target, const std::string& op) {
    KSTrophyCondition condition;
    // Assigning through the base reference copies type, value fields and name from the target and
    // leaves the condition's operator alone, which the next line sets.
    static_cast<KSTrophyValue&>(condition) = target;
    // A misspelt operator wouldn't fail here: names that aren't known become TO_AT_LEAST.
    condition.op = TrophyOperatorFromName(op);
    return condition;
}

// A row reads target, operator, statistic, but the comparison runs the other way: the statistic
// stands on the left. Target 10, ">" and statistic 10.5 give 1 because 10.5 > 10.
struct EvaluateCase {
    const char* what;
    KSTrophyValue target;
    const char* op;
    KSTrophyValue statistic;
    double expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EvaluateCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const EvaluateCase& c, std::ostream* os) { *os << c.what << " " << c.op; }

class EvaluateTable : public ::testing::TestWithParam<EvaluateCase> {};

TEST_P(EvaluateTable, GivesTheDegreeTheStatisticMeetsTheCondition) {
    const EvaluateCase& c = GetParam();
    const double got = Condition(c.target, c.op).Evaluate(c.statistic);
    // Exact comparison of doubles is fine here, since the fractions in the table, 2.5 and 0.5,
    // have exact binary forms.
    EXPECT_EQ(got, c.expected) << c.what << " " << c.op;
}

// Integer ratios are cut off: for target 10 the statistics 9, 19 and 25 give 0, 1 and 2, while
// float 25 gives 2.5. Targets of 0 or below are compared without dividing. For target -10 and
// statistic -20 a division would give 2, yet the condition isn't met. INT_MIN divided by -1
// doesn't fit an int at all, and the plain comparison gives 0. The statistic 0xFFFFFFFF has to
// count as the largest value; read as signed it would be -1 and fail "> 1".
INSTANTIATE_TEST_SUITE_P(
    AllTypesAndOperators, EvaluateTable,
    ::testing::Values(
        // bool: yes/no answers; true is greater than false; ">=" is equality.
        EvaluateCase{"bool", Bool(false), ">", Bool(true), 1.0},
        EvaluateCase{"bool", Bool(true), ">", Bool(true), 0.0},
        EvaluateCase{"bool", Bool(true), "<", Bool(false), 1.0},
        EvaluateCase{"bool", Bool(false), "<", Bool(false), 0.0},
        EvaluateCase{"bool", Bool(true), "==", Bool(true), 1.0},
        EvaluateCase{"bool", Bool(true), "==", Bool(false), 0.0},
        EvaluateCase{"bool", Bool(true), "!=", Bool(false), 1.0},
        EvaluateCase{"bool", Bool(true), "!=", Bool(true), 0.0},
        EvaluateCase{"bool", Bool(true), ">=", Bool(true), 1.0},
        EvaluateCase{"bool", Bool(true), ">=", Bool(false), 0.0},
        EvaluateCase{"bool", Bool(false), ">=", Bool(true), 0.0},
        EvaluateCase{"bool", Bool(true), "<=", Bool(false), 1.0},
        EvaluateCase{"bool", Bool(false), "<=", Bool(true), 0.0},

        // float: plain comparisons, NaN only different, the ratio kept as float.
        EvaluateCase{"float", Float(10.0f), ">", Float(10.0f), 0.0},
        EvaluateCase{"float", Float(10.0f), ">", Float(10.5f), 1.0},
        EvaluateCase{"float", Float(10.0f), ">", Float(kNaN), 0.0},
        EvaluateCase{"float", Float(60.0f), "<", Float(59.5f), 1.0},
        EvaluateCase{"float", Float(60.0f), "<", Float(kNaN), 0.0},
        EvaluateCase{"float", Float(10.0f), "==", Float(25.0f), 2.5},
        EvaluateCase{"float", Float(10.0f), "==", Float(kNaN), 0.0},
        EvaluateCase{"float", Float(1.0f), "!=", Float(kNaN), 1.0},
        EvaluateCase{"float", Float(1.0f), "!=", Float(1.0f), 0.0},
        EvaluateCase{"float", Float(1.0f), ">=", Float(1.0f), 1.0},
        EvaluateCase{"float", Float(1.0f), ">=", Float(0.5f), 0.5},
        EvaluateCase{"float", Float(1.0f), ">=", Float(kNaN), 0.0},
        EvaluateCase{"float", Float(60.0f), "<=", Float(60.0f), 1.0},
        EvaluateCase{"float", Float(60.0f), "<=", Float(kNaN), 0.0},
        // float target 0 is met by 0 (not NaN), a negative target compares plainly.
        EvaluateCase{"float 0 against 0", Float(0.0f), ">=", Float(0.0f), 1.0},
        EvaluateCase{"float 0 against 0", Float(0.0f), "==", Float(0.0f), 1.0},
        EvaluateCase{"float below 0 target", Float(0.0f), ">=", Float(-1.0f), 0.0},
        EvaluateCase{"float negative", Float(-10.0f), ">=", Float(-5.0f), 1.0},
        EvaluateCase{"float negative", Float(-10.0f), ">=", Float(-20.0f), 0.0},

        // int: integer ratios for ">=" and "==", strict ">" at equality.
        EvaluateCase{"int", Int(10), "==", Int(9), 0.0},
        EvaluateCase{"int", Int(10), "==", Int(10), 1.0},
        EvaluateCase{"int", Int(10), "==", Int(25), 2.0},
        EvaluateCase{"int", Int(10), ">=", Int(19), 1.0},
        EvaluateCase{"int", Int(10), ">", Int(10), 0.0},
        EvaluateCase{"int", Int(10), ">", Int(11), 1.0},
        EvaluateCase{"int", Int(-3), "<", Int(-4), 1.0},
        EvaluateCase{"int", Int(-3), "<", Int(-3), 0.0},
        EvaluateCase{"int", Int(5), "!=", Int(4), 1.0},
        EvaluateCase{"int", Int(5), "!=", Int(5), 0.0},
        EvaluateCase{"int", Int(5), "<=", Int(-5), 1.0},
        EvaluateCase{"int", Int(5), "<=", Int(6), 0.0},
        // int target 0 and negatives: statistic >= target, never a division.
        EvaluateCase{"int target 0", Int(0), ">=", Int(0), 1.0},
        EvaluateCase{"int target 0", Int(0), "==", Int(7), 1.0},
        EvaluateCase{"int target 0", Int(0), ">=", Int(-1), 0.0},
        EvaluateCase{"int negative", Int(-10), ">=", Int(-20), 0.0},
        EvaluateCase{"int negative", Int(-10), ">=", Int(-5), 1.0},
        EvaluateCase{"int negative statistic", Int(10), ">=", Int(-20), 0.0},
        EvaluateCase{"int INT_MIN", Int(-1), "==", Int(std::numeric_limits<int>::min()), 0.0},

        // uint: unsigned comparisons and ratios; target 0 is always met.
        EvaluateCase{"uint", UInt(10), ">=", UInt(9), 0.0},
        EvaluateCase{"uint", UInt(10), ">=", UInt(10), 1.0},
        EvaluateCase{"uint", UInt(10), ">=", UInt(25), 2.0},
        EvaluateCase{"uint", UInt(10), "==", UInt(25), 2.0},
        EvaluateCase{"uint", UInt(10), ">", UInt(10), 0.0},
        EvaluateCase{"uint", UInt(1), ">", UInt(0xFFFFFFFFu), 1.0},
        EvaluateCase{"uint", UInt(1), "<", UInt(0), 1.0},
        EvaluateCase{"uint", UInt(3), "!=", UInt(3), 0.0},
        EvaluateCase{"uint", UInt(3), "<=", UInt(3), 1.0},
        EvaluateCase{"uint", UInt(3), "<=", UInt(4), 0.0},
        EvaluateCase{"uint target 0", UInt(0), ">=", UInt(0), 1.0},
        EvaluateCase{"uint target 0", UInt(0), "==", UInt(5), 1.0}));

TEST(TrophyCondition, AStatisticOfAnotherNameNeverMeetsIt) {
    // Target 1 makes the ratio equal to the statistic, so once the names agree the 100 comes back
    // unchanged as 100.0.
    KSTrophyCondition condition = Condition(UInt(1), ">=");
    condition.name = "hint_use";
    KSTrophyValue statistic = UInt(100);
    statistic.name = "Hint_use";  // case counts
    EXPECT_EQ(condition.Evaluate(statistic), 0.0);
    // An empty name on the statistic is no wildcard; it has to equal the condition's name like any
    // other.
    statistic.name = "";
    EXPECT_EQ(condition.Evaluate(statistic), 0.0);
    statistic.name = "hint_use";
    EXPECT_EQ(condition.Evaluate(statistic), 100.0);
    // Even a condition every value meets.
    KSTrophyCondition always = Condition(Bool(false), "<=");
    // The roles are swapped here: the condition has a name and the statistic from Bool has none,
    // so the result is 0 whatever the values are.
    always.name = "x";
    EXPECT_EQ(always.Evaluate(Bool(false)), 0.0);
}

TEST(TrophyCondition, TheConditionsTypeDecidesWhichFieldIsCompared) {
    // The game fills one field of a reused record; the others may hold earlier values.
    KSTrophyValue statistic;
    statistic.boolValue = true;
    statistic.floatValue = 0.25f;
    statistic.intValue = -4;
    statistic.uintValue = 30;
    // The same record gives four answers: 30 / 10 = 3 from the unsigned field, -4 <= -4 from the
    // int, 0.25 / 1 from the float, and equality from the bool.
    EXPECT_EQ(Condition(UInt(10), ">=").Evaluate(statistic), 3.0);
    EXPECT_EQ(Condition(Int(-4), "<=").Evaluate(statistic), 1.0);
    EXPECT_EQ(Condition(Float(1.0f), ">=").Evaluate(statistic), 0.25);
    EXPECT_EQ(Condition(Bool(true), ">=").Evaluate(statistic), 1.0);
}

TEST(TrophyCondition, NamesOfTypesAndOperators) {
    // Names are compared whole and with case, so "Int" and "uint " are unknown. Unknown and empty
    // type names fall back to TV_BOOL.
    const std::pair<const char*, int> types[] = {{"bool", TV_BOOL}, {"float", TV_FLOAT}, {"int", TV_INT},
                                                 {"uint", TV_UINT}, {"foo", TV_BOOL},    {"", TV_BOOL},
                                                 {"Int", TV_BOOL},  {"uint ", TV_BOOL}};
    for (const auto& [name, type] : types) EXPECT_EQ(TrophyValueTypeFromName(name), type) << name;
    // Unknown operators, the empty one included, fall back to TO_AT_LEAST. " >" shows that blanks
    // aren't trimmed: trimmed, it would be TO_GREATER.
    const std::pair<const char*, int> ops[] = {{">", TO_GREATER},   {"<", TO_LESS},       {"==", TO_EQUAL},
                                               {"!=", TO_NOT_EQUAL}, {">=", TO_AT_LEAST},  {"<=", TO_AT_MOST},
                                               {"=", TO_AT_LEAST},   {"", TO_AT_LEAST},    {"=>", TO_AT_LEAST},
                                               {" >", TO_AT_LEAST}};
    for (const auto& [name, op] : ops) EXPECT_EQ(TrophyOperatorFromName(name), op) << name;
}

}  // namespace
}  // namespace KAV::test
