/*
 * Runs engine start-up and a bare KCSoundDevice in child processes where OpenAL finds no output
 * device. The parent cannot see a child's memory, so each child sums up its checks in its exit
 * code, 0 for pass and 3 for failure.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "SoundFixture.h"
#include "engine/render/Render.h"
#include "engine/runtime/Application.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundDevice.h"

// Without any output device the engine warns once and starts anyway, silent. The child
// process starts OpenAL afresh with a backend list that names nothing that exists.
TEST(NoSoundDevice, StartUpWarnsAndGoesOn) {
    // The threadsafe style starts the test program anew for the child, so no OpenAL state is
    // inherited and the variable set below is there from the beginning.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setenv("KAVRO_TEST_ALSOFT_DRIVERS", "bogus", 1);
    EXPECT_EXIT(
        {
            KAV::gApplication = KAV::CreateApplication();
            KAV::InitEngine("no sound");
            bool silent = KAV::gSoundDevice && !KAV::gSoundDevice->IsOpen() && KAV::gRender;
            static const unsigned char bytes[64] = {};
            silent = silent && !KAV::gSoundDevice->CreateSound(bytes, sizeof bytes, true);
            KAV::ShutdownEngine();
            std::exit(silent ? 0 : 3);
        },
        ::testing::ExitedWithCode(0),
        "Warning.*No sound device has been detected\\. The game will continue without audio\\.");
    unsetenv("KAVRO_TEST_ALSOFT_DRIVERS");
}

TEST(NoSoundDevice, DeviceInitFails) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setenv("KAVRO_TEST_ALSOFT_DRIVERS", "bogus", 1);
    // UpdateSounds follows the failed Init to show that it copes without a device.
    EXPECT_EXIT(
        {
            KAV::KCSoundDevice device;
            int result = device.Init();
            device.UpdateSounds(0.01f);
            std::exit(result == -1 && !device.IsOpen() ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
    unsetenv("KAVRO_TEST_ALSOFT_DRIVERS");
}
