// Sounds from the repository through a real OpenAL device writing a wave file.
#include <stdlib.h>

#include "ResourceFixture.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundDevice.h"

namespace KAV::test {
namespace {

// Sounds are decoded on a real device whose output goes to a file, so no sound hardware is needed.
// GetSound creates a KCSound on gSoundDevice and stores it in the record, and freeing the record's
// payload takes it off the device. The device's sound count therefore shows what the records still
// hold.
class SoundResourceTest : public ResourceFixture {
public:
    static void SetUpTestSuite() {
        // OpenAL reads its configuration once, at its first call in the process.
        char pattern[] = "/tmp/kavro-alsoft-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        confDir_ = pattern;
        std::ofstream conf(confDir_ + "/alsoft.conf");
        conf << "[general]\ndrivers = wave\n[wave]\nfile = " << confDir_ << "/out.wav\n";
        // Closed by hand so that the settings are on disk before OpenAL can read them.
        conf.close();
        setenv("ALSOFT_CONF", (confDir_ + "/alsoft.conf").c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        std::filesystem::remove_all(confDir_, ec);
    }

    void SetUp() override {
        ResourceFixture::SetUp();
        ASSERT_EQ(device_.Init(), 1);
        // Set before a test can call GetSound, which has no device parameter.
        gSoundDevice = &device_;
        // A quarter of a second of tone, the length that the test checks later.
        ASSERT_EQ(Shell("mkdir -p snd && sox -q -n -r 22050 -c 1 snd/tone.ogg synth 0.25 sine 440"), 0);
        Write("snd/noise.ogg", "not an ogg stream");
        // Only the tone is packed: the folder group has two entries and the zip group one.
        ASSERT_EQ(Shell("cd snd && zip -q ../snd.zip tone.ogg"), 0);
    }

    void TearDown() override {
        // Records go before the device they created sounds on.
        delete gRepository;
        // The base TearDown deletes this pointer again, which does nothing once it is null.
        gRepository = nullptr;
        gSoundDevice = nullptr;
        device_.Destroy();
        ResourceFixture::TearDown();
    }

    static std::string confDir_;
    KCSoundDevice device_;
};

std::string SoundResourceTest::confDir_;

TEST_F(SoundResourceTest, SoundsFromFolderAndZipLiveUntilCollected) {
    ASSERT_EQ(repo_->LoadGroup("snd"), 1);
    ASSERT_EQ(repo_->LoadGroup("snd.zip"), 1);
    for (const char* name : {"snd tone.ogg", "snd.zip tone.ogg"}) {
        SCOPED_TRACE(name);
        KCResource* record = repo_->Find(name);
        KCSound* sound = record->GetSound(true);
        ASSERT_NE(sound, nullptr);
        // A loaded record returns the sound it has, whatever the argument, and makes no second
        // one.
        EXPECT_EQ(record->GetSound(false), sound);
        EXPECT_EQ(record->kind, RK_SOUND);
        EXPECT_NEAR(sound->GetLength(), 0.25, 0.01);
        ++record->refCount;
    }
    EXPECT_EQ(device_.GetSoundCount(), 2u);
    EXPECT_EQ(CollectUnusedResources(), 1);  // only "snd noise.ogg" is unreferenced
    EXPECT_EQ(device_.GetSoundCount(), 2u);

    // The reference is dropped by hand, and the collection then frees this sound while the zip's
    // copy stays: 2 becomes 1.
    repo_->Find("snd tone.ogg")->refCount--;
    CollectUnusedResources();
    EXPECT_EQ(device_.GetSoundCount(), 1u);
    EXPECT_FALSE(repo_->Find("snd tone.ogg")->loaded);
}

TEST_F(SoundResourceTest, UndecodableSoundGivesNull) {
    ASSERT_EQ(repo_->LoadGroup("snd"), 1);
    KCResource* record = repo_->Find("snd noise.ogg");
    EXPECT_EQ(record->GetSound(false), nullptr);
    EXPECT_FALSE(record->loaded);
    EXPECT_EQ(record->payload, nullptr);
    // A failed decode leaves no half-made sound on the device.
    EXPECT_EQ(device_.GetSoundCount(), 0u);
}

TEST_F(SoundResourceTest, StreamedSoundOutlivesAClosedDevice) {
    ASSERT_EQ(repo_->LoadGroup("snd"), 1);
    KCResource* record = repo_->Find("snd tone.ogg");
    ASSERT_NE(record->GetSound(false), nullptr);
    device_.Destroy();  // lets go of its sounds: the record deletes its own
    // The record is freed directly, without a collection, and has to manage with its device
    // already closed. TearDown then calls Destroy a second time.
    EXPECT_TRUE(record->Release());
    EXPECT_EQ(record->payload, nullptr);
}

}  // namespace
}  // namespace KAV::test
