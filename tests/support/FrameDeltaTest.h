#pragma once
// A fixture for objects that advance by the frame delta: each test sets the delta it
// needs, and the engine's value comes back afterwards.
#include <gtest/gtest.h>

#include "engine/objects/Base.h"
#include "engine/runtime/FrameTimer.h"

class FrameDeltaTest : public ::testing::Test {
protected:
    void SetUp() override { savedDelta_ = KAV::gFrameDelta; }
    void TearDown() override { KAV::gFrameDelta = savedDelta_; }

    // One update step of `object` with the given frame delta.
    static int Update(KAV::KC_BASE& object, float delta) {
        KAV::gFrameDelta = delta;
        return object.OnMessage(KAV::BM_UPDATE, 0, 0, 0, nullptr);
    }

private:
    float savedDelta_ = 0.0f;
};
