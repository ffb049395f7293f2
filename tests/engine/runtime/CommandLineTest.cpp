/*
 * Checks how an argument list is split into options with values and flags without them, and how
 * the result is stored in the global map gCommandLine.
 */
#include "engine/runtime/CommandLine.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/objects/PropertyMap.h"

namespace KAV {
namespace {

struct Row {
    std::vector<const char*> argv;
    std::vector<KSCommandLineOption> expected;
};

TEST(CommandLine, OptionsPairWithTheirValues) {
    // An option becomes a flag when another option follows it, as -fullscreen does before -w. At
    // the very end of the list it is dropped instead, so -last leaves no entry. Words that follow
    // no option are skipped.
    const Row rows[] = {
        {{"game", "-w", "800", "-h", "600"}, {{"w", "800", false}, {"h", "600", false}}},
        {{"game", "-fullscreen", "-w", "800"}, {{"fullscreen", "", true}, {"w", "800", false}}},
        {{"game", "-w", "800", "-last"}, {{"w", "800", false}}},
        {{"game", "stray", "words", "-w", "800", "more"}, {{"w", "800", false}}},
        {{"game"}, {}},
        {{"-x", "1"}, {{"x", "1", false}}},  // the program path is walked like any argument
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ParseCommandLine(int(row.argv.size()), row.argv.data()), row.expected);
    }
}

TEST(CommandLine, StoredInTheCommandLineMap) {
    const char* argv[] = {"game", "-w", "800", "-debug", "-h", "600"};
    StoreCommandLine(6, argv);
    ASSERT_NE(gCommandLine, nullptr);
    EXPECT_EQ(gCommandLine->GetString("w"), "800");
    EXPECT_EQ(gCommandLine->GetString("h"), "600");
    EXPECT_TRUE(gCommandLine->GetBool("debug"));
    // The map is global, so it is freed and the pointer cleared to leave nothing for later tests.
    delete gCommandLine;
    gCommandLine = nullptr;
}

}  // namespace
}  // namespace KAV
