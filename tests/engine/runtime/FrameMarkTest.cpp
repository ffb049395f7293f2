// The start-up marks: a requested mark is written at the swap of the frame after the one it
// was asked in, and two asked in one frame (the first screen and a window shown at once)
// are both written, in order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "engine/runtime/FrameMark.h"
#include "support/TempFolder.h"

namespace {

std::vector<std::string> MarkNames(const std::string& text) {
    std::vector<std::string> names;
    std::istringstream in(text);
    std::string name, seconds, peak;
    while (in >> name >> seconds >> peak) names.push_back(name);
    return names;
}

TEST(FrameMark, RequestedMarksWaitOneFrameAndTwoAtOnceAreBothWritten) {
    KAV::test::TempFolder folder;
    const std::string file = folder.Path() + "marks.txt";
    setenv("KAVRO_FRAME_MARK", file.c_str(), 1);
    KAV::MarkFrameSwapped();  // the first frame is marked, if no earlier test drew one
    folder.Write("marks.txt", "");

    KAV::RequestFrameMark("loaded");
    KAV::RequestFrameMark("title");
    KAV::MarkFrameSwapped();  // the frame they were asked in
    EXPECT_TRUE(MarkNames(folder.Read("marks.txt")).empty());
    KAV::MarkFrameSwapped();
    EXPECT_EQ(MarkNames(folder.Read("marks.txt")), (std::vector<std::string>{"loaded", "title"}));
    KAV::MarkFrameSwapped();  // written once only
    EXPECT_EQ(MarkNames(folder.Read("marks.txt")).size(), 2u);

    unsetenv("KAVRO_FRAME_MARK");
    KAV::RequestFrameMark("unwatched");
    KAV::MarkFrameSwapped();
    KAV::MarkFrameSwapped();
    EXPECT_EQ(MarkNames(folder.Read("marks.txt")).size(), 2u);
}

}  // namespace
