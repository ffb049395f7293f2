#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <ostream>

#include "DecodeFault.h"
#include "SoundFixture.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundLock.h"

#include <vorbis/vorbisfile.h>

using namespace soundtest;
using KAV::KCSound;

namespace {

// Plays the sound once and waits (bounded) for it to end by itself.
bool PlayToEnd(KCSound* sound) {
    sound->Play();
    if (!sound->IsPlaying()) return false;
    return WaitFor([&] { return !sound->IsPlaying(); }, kPatience);
}

struct PlayCase {
    const char* label;
    int channels;
    double seconds;
    bool whole;
};

void PrintTo(const PlayCase& c, std::ostream* os) {
    *os << c.label;
}

class SoundPlay : public SoundTest, public ::testing::WithParamInterface<PlayCase> {};

}  // namespace

// Stereo 0.8 s is three 48000-byte chunks, the last one short: the stream has to refill,
// and its last chunk has to be heard before it stops. Mono 0.3 s fits one chunk.
INSTANTIATE_TEST_SUITE_P(Sounds, SoundPlay,
                         ::testing::Values(PlayCase{"StreamedStereoThreeChunks", 2, 0.8, false},
                                           PlayCase{"StreamedMonoOneChunk", 1, 0.3, false},
                                           PlayCase{"WholeStereo", 2, 0.6, true},
                                           PlayCase{"WholeMono", 1, 0.3, true}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_P(SoundPlay, PlaysToItsEndTwiceFromTheStart) {
    const PlayCase& c = GetParam();
    KCSound* sound = Create(MakeOgg("tone.ogg", c.channels, "synth " + std::to_string(c.seconds) + " sine 440 vol 0.5"),
                            c.whole);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->IsWhole(), c.whole);
    EXPECT_NEAR(sound->GetLength(), c.seconds, 0.01);

    ASSERT_TRUE(PlayToEnd(sound)) << "never ended";
    EXPECT_FALSE(sound->HasSource());
    EXPECT_EQ(KCSound::GetSourceCount(), 0);
    KAV::platform::SleepSystemMilliseconds(150);
    ASSERT_TRUE(PlayToEnd(sound)) << "second play never ended";
    CloseDevice();

    std::vector<Stretch> runs = ReadStretches();
    ASSERT_EQ(runs.size(), 2u) << "each play is one unbroken stretch of sound";
    for (const Stretch& run : runs) EXPECT_NEAR(run.length, c.seconds, 0.02);
}

TEST_F(SoundTest, UndecodableBytesMakeNoSound) {
    std::vector<unsigned char> garbage(5000, 0x5a);
    EXPECT_EQ(Create(garbage, false), nullptr);
    EXPECT_EQ(Create(garbage, true), nullptr);
    std::vector<unsigned char> ogg = MakeOgg("cut.ogg", 1, "synth 0.3 sine 440");
    ogg.resize(40);  // headers cut off
    EXPECT_EQ(Create(ogg, false), nullptr);
    EXPECT_EQ(device.GetSoundCount(), 0u);
}

TEST_F(SoundTest, SeventeenthSoundWaitsForAFreeSource) {
    // Sixteen silent sounds hold every source; the seventeenth is a tone. Everything is
    // made before the first plays, so the holders cannot run out before the test is done.
    std::vector<unsigned char> quiet = MakeOgg("quiet.ogg", 2, "synth 3.0 sine 440 vol 0");
    std::vector<KCSound*> holders;
    for (int i = 0; i < KCSound::kMaxSources; ++i) {
        holders.push_back(Create(quiet, i % 2 == 0));
        ASSERT_NE(holders.back(), nullptr);
    }
    KCSound* tone = Create(MakeOgg("tone.ogg", 1, "synth 0.3 sine 440 vol 0.5"), false);
    ASSERT_NE(tone, nullptr);
    for (KCSound* holder : holders) {
        holder->Play();
        ASSERT_TRUE(holder->IsPlaying());
    }
    EXPECT_EQ(KCSound::GetSourceCount(), KCSound::kMaxSources);
    EXPECT_FALSE(tone->Play());
    EXPECT_FALSE(tone->IsPlaying());
    EXPECT_FALSE(tone->HasSource());
    KAV::platform::SleepSystemMilliseconds(200);  // it must stay silent meanwhile

    holders[3]->Stop();
    EXPECT_EQ(KCSound::GetSourceCount(), KCSound::kMaxSources - 1);
    ASSERT_TRUE(PlayToEnd(tone));
    for (KCSound* holder : holders) holder->Stop();
    EXPECT_EQ(KCSound::GetSourceCount(), 0);
    CloseDevice();

    std::vector<Stretch> runs = ReadStretches();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_GT(runs[0].start, 0.15) << "the tone sounded while every source was taken";
    EXPECT_NEAR(runs[0].length, 0.3, 0.02);
}

TEST_F(SoundTest, StopRewindsAndFreesTheSource) {
    // Long enough that a late wake-up from the sleep still stops it part-way.
    KCSound* sound = Create(MakeOgg("tone.ogg", 2, "synth 1.6 sine 440 vol 0.5"), false);
    ASSERT_NE(sound, nullptr);
    sound->Play();
    KAV::platform::SleepSystemMilliseconds(300);
    sound->Stop();
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_EQ(KCSound::GetSourceCount(), 0);
    KAV::platform::SleepSystemMilliseconds(150);
    ASSERT_TRUE(PlayToEnd(sound));
    CloseDevice();
    std::vector<Stretch> runs = ReadStretches();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_GT(runs[0].length, 0.25);
    EXPECT_LT(runs[0].length, 1.5) << "stopped part-way";
    EXPECT_NEAR(runs[1].length, 1.6, 0.02) << "the second play starts from the beginning";
}

// A damaged page in the middle of a stream is a hole: playing skips it and goes on to
// the end, which frees the source (the playlist waits for exactly that).
TEST_F(SoundTest, DecodingHoleSkipsOn) {
    // Noise: it fills many pages.
    std::vector<unsigned char> ogg = MakeOgg("noise.ogg", 2, "synth 0.8 whitenoise vol 0.5", "-C 10");
    std::vector<size_t> pages;
    for (size_t i = 0; i + 4 <= ogg.size(); ++i) {
        if (std::memcmp(&ogg[i], "OggS", 4) == 0) pages.push_back(i);
    }
    ASSERT_GE(pages.size(), 6u);
    size_t page = pages[pages.size() / 2];
    for (size_t i = page + 40; i < page + 60 && i < ogg.size(); ++i) ogg[i] ^= 0xa5;  // checksum now fails

    KCSound* sound = Create(ogg, false);
    ASSERT_NE(sound, nullptr);
    ResetDecodeCounters();
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(PlayToEnd(sound)) << "a hole left the sound holding its source";
    double played = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GT(played, 0.55) << "it stopped at the hole";
    EXPECT_GT(HolesSeen(), 0) << "the damage made no hole: this tested nothing";
    EXPECT_EQ(KCSound::GetSourceCount(), 0);
}

// A decoder that fails for good mid-stream ends the sound and frees its source; the
// stream would otherwise run dry and be restarted empty for ever.
TEST_F(SoundTest, HardDecodingErrorStopsTheStream) {
    KCSound* sound = Create(MakeOgg("tone.ogg", 2, "synth 0.8 sine 440 vol 0.5"), false);
    ASSERT_NE(sound, nullptr);
    sound->Play();
    ASSERT_TRUE(sound->IsPlaying());
    FailDecoding(OV_EBADLINK);  // both chunks are queued: the first refill fails
    ASSERT_TRUE(WaitFor([&] { return !sound->IsPlaying(); }, kPatience)) << "a failed stream kept its source";
    EXPECT_FALSE(sound->HasSource());
    EXPECT_EQ(KCSound::GetSourceCount(), 0);

    // Failing from the first chunk on, it never starts.
    EXPECT_FALSE(sound->Play());
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_EQ(KCSound::GetSourceCount(), 0);

    // Decoding again, it plays whole from the start.
    FailDecoding(0);
    KAV::platform::SleepSystemMilliseconds(100);
    ASSERT_TRUE(PlayToEnd(sound));
    CloseDevice();
    std::vector<Stretch> runs = ReadStretches();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_LT(runs[0].length, 0.6) << "the failed play went on to the end";
    EXPECT_NEAR(runs[1].length, 0.8, 0.02);
}

// A stream that ran dry (its service held up) and then reaches its end has heard every
// queued chunk: it stops, and no spent chunk is played again.
TEST_F(SoundTest, StreamThatRanDryAtItsEndStops) {
    // 0.4 s of stereo is one full chunk and a short second one: both go out with Play.
    KCSound* sound = Create(MakeOgg("tone.ogg", 2, "synth 0.4 sine 440 vol 0.5"), false);
    ASSERT_NE(sound, nullptr);
    sound->Play();
    KAV::platform::SleepSystemMilliseconds(60);  // a few service steps: the play time runs
    {
        std::lock_guard<std::recursive_mutex> hold(KAV::gSoundLock);
        KAV::platform::SleepSystemMilliseconds(800);  // well past the end of both chunks
    }
    ASSERT_TRUE(WaitFor([&] { return !sound->IsPlaying(); }, kPatience));
    EXPECT_EQ(KCSound::GetSourceCount(), 0);
    CloseDevice();
    std::vector<Stretch> runs = ReadStretches();
    ASSERT_EQ(runs.size(), 1u) << "a chunk was heard twice";
    EXPECT_NEAR(runs[0].length, 0.4, 0.02);
}

// The sound thread ends within a period of being asked, with the engine's code for a
// thread it ends, and services nothing after that: a sound that ends then stays marked.
TEST_F(SoundTest, SoundThreadEndsWhenAsked) {
    KCSound* sound = Create(MakeOgg("tone.ogg", 1, "synth 0.1 sine 440 vol 0.5"), true);
    ASSERT_NE(sound, nullptr);
    CloseThreadOnly();
    sound->Play();
    KAV::platform::SleepSystemMilliseconds(300);
    EXPECT_TRUE(sound->IsPlaying()) << "serviced after the thread ended";
    EXPECT_EQ(threadResult, -113);
    sound->Stop();
}

// Closing the device under playing sounds gives back their sources; the sounds then
// belong to their owners alone, never play again and are deleted without OpenAL.
TEST_F(SoundTest, ClosingTheDeviceReleasesPlayingSounds) {
    std::vector<unsigned char> ogg = MakeOgg("tone.ogg", 2, "synth 1.0 sine 440 vol 0.5");
    KCSound* whole = Create(ogg, true);
    KCSound* streamed = Create(ogg, false);
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(streamed, nullptr);
    whole->Play();
    streamed->Play();
    ASSERT_EQ(KCSound::GetSourceCount(), 2);
    CloseThreadOnly();
    device.Destroy();
    EXPECT_EQ(KCSound::GetSourceCount(), 0);
    EXPECT_EQ(device.GetSoundCount(), 0u);
    for (KCSound* sound : {whole, streamed}) {
        EXPECT_FALSE(sound->IsPlaying());
        EXPECT_FALSE(sound->Play());
        EXPECT_FALSE(sound->IsPlaying()) << "played without a device";
        sound->Stop();
        EXPECT_EQ(device.DestroySound(sound), -1);
        EXPECT_NEAR(sound->GetLength(), 1.0, 0.01);
        delete sound;
    }
    sounds.clear();
    EXPECT_EQ(KCSound::GetSourceCount(), 0);
}
