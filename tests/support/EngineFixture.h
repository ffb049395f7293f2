#pragma once
// A started engine (window, renderer, timer, sound device, repository) for one test,
// and empty delegate slots before and after it.
#include <gtest/gtest.h>

namespace KAV::test {

void ClearDelegates();

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace KAV::test
