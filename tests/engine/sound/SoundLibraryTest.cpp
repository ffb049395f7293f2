/*
 * Tests the sound library from its XML definitions to the audio that reaches the output file. The
 * plain tests cover parsing and playlist timing without a device; those on LibraryTest write Ogg
 * files, open a repository over them, acquire the groups and drive Update by hand while the
 * fixture's sound thread services the sounds. Files must be written before Open, and tests that
 * measure audio call CloseDevice before ReadStretches. The later tests check sharing, locking
 * between the two threads, and the game's own content.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <pugixml.hpp>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <filesystem>
#include <fstream>

#include "SoundFixture.h"
#include "engine/resources/FileSystem.h"
#include "engine/resources/Repository.h"
#include "engine/runtime/FrameTimer.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundLibrary.h"
#include "engine/sound/SoundLock.h"

using namespace soundtest;
using KAV::KCSound;
using KAV::KCSoundGroup;
using KAV::KCSoundLibrary;

namespace {

void Load(KCSoundLibrary& library, const char* xml) {
    pugi::xml_document document;
    // A failed ASSERT leaves this helper, not the test that called it. The document also dies on
    // return, so the tests rely on the library keeping its definitions without it.
    ASSERT_TRUE(document.load_string(xml));
    EXPECT_EQ(library.LoadXml(document.document_element()), 1);
}

// The library over a repository of Ogg files made in a fresh resources folder.
class LibraryTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        // The file system works inside the resources folder: leave it before it goes.
        ASSERT_EQ(chdir(WorkDir().c_str()), 0);
        // The work folder is shared by the tests of one process, so files of an earlier test are
        // removed; a name meant to be missing must really be missing.
        std::filesystem::remove_all(WorkDir() + "/Resources");
        std::filesystem::create_directories(WorkDir() + "/Resources");
    }
    void TearDown() override {
        // Teardown runs from user to provider: the library's definitions go before the repository
        // their sounds come from, then the file system, and the device last, so sounds are freed
        // while it is still open.
        library.Clear();
        // A test that failed before Open finished may have no repository.
        if (KAV::gRepository) {
            KAV::gRepository->CollectUnused();
            delete KAV::gRepository;
            KAV::gRepository = nullptr;
        }
        KAV::KCFileSystem::Shutdown();
        SoundTest::TearDown();
    }
    // A tone of `loud` seconds followed by `quiet` seconds of silence.
    void AddTone(const std::string& name, double loud, double quiet = 0.12, int channels = 1) {
        // The silence goes after the tone ("pad 0 0.12" adds none in front). It separates
        // neighbouring playlist tracks by more than the 0.03 s gap that ReadStretches would join.
        MakeOgg("Resources/" + name, channels,
                "synth " + std::to_string(loud) + " sine 440 vol 0.5 pad 0 " + std::to_string(quiet));
    }
    void AddFile(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is written out
        // before Open looks at the folder.
        std::ofstream(WorkDir() + "/Resources/" + name) << text;
    }
    // Lists the resources folder, reads the XML and acquires every group's sounds.
    void Open(const char* xml) {
        ASSERT_EQ(chdir(WorkDir().c_str()), 0);
        // Any file system from before is dropped, so that Get starts anew on the files this test
        // has just written.
        KAV::KCFileSystem::Shutdown();
        KAV::KCFileSystem::Get();
        KAV::gRepository = new KAV::KCRepository();
        ASSERT_EQ(KAV::gRepository->LoadMain(), 1);
        Load(library, xml);
        for (const char* name : {"music", "sounds", "long"}) {
            // A test's XML need not have all three groups. A group under another name would stay
            // without sounds.
            if (KCSoundGroup* group = library.FindGroup(name)) group->Acquire();
        }
    }
    // Services the playlists like the game does, one step per 10 ms, until `done`.
    bool RunPlaylist(const std::function<bool()>& done, double seconds) {
        return WaitFor([&] {
            library.Update(0.01f);
            // Together with the 2 ms pause of WaitFor this makes about 10 ms, so the frame time
            // given to Update roughly follows real time.
            KAV::platform::SleepSystemMilliseconds(8);
            return done();
        }, seconds);
    }

    KCSoundLibrary library;
};

// The tracks are listed as c, a, b, so playing them as a, b, c proves the order comes from the
// names. Track b asks for looping, yet the playlist test expects it to end and hand over to c.
constexpr const char* kMusicXml = R"(<sound>
  <group name="music">
    <track name="c" path="c.ogg" streamed="1"/>
    <track name="a" path="a.ogg"/>
    <track name="b" path="b.ogg" streamed="true" looped="1" cnt_buffers="4"/>
  </group>
</sound>)";

}  // namespace

TEST(SoundLibraryXml, ReadsGroupsAndDefinitions) {
    KCSoundLibrary library;
    EXPECT_EQ(library.FindGroup("sounds"), nullptr);
    EXPECT_EQ(library.PlaySound("click"), -1);
    // "pop" appears twice, and the later one must win: path pop2.ogg, streamed 0. So six elements
    // leave five definitions, one of them under the empty name.
    Load(library, R"(<sound>
      <group name="sounds">
        <s name="click" path="ui click.ogg" streamed="Yes"/>
        <s name="pop" path="pop.ogg" streamed="0" looped="true" cnt_buffers="3"/>
        <s name="tick" path="tick.ogg" streamed="t"/>
        <s name="buzz" path="buzz.ogg" streamed="false"/>
        <s name="pop" path="pop2.ogg"/>
        <s path="nameless.ogg"/>
      </group>
      <anything><x name="only"/></anything>
      <group name="sounds2"/>
    </sound>)");
    KCSoundGroup* sounds = library.FindGroup("sounds");
    ASSERT_NE(sounds, nullptr);
    EXPECT_EQ(sounds->GetVolume(), 1.0f);
    EXPECT_FALSE(sounds->IsPlaylist());
    struct Expect {
        const char* name;
        const char* path;
        int streamed;
    };
    // "Yes" and "t" count as set; "0", "false" and a missing attribute do not.
    for (const Expect& e : {Expect{"click", "ui click.ogg", 1}, Expect{"pop", "pop2.ogg", 0},
                            Expect{"tick", "tick.ogg", 1}, Expect{"buzz", "buzz.ogg", 0},
                            Expect{"", "nameless.ogg", 0}}) {
        const KAV::KSSoundDef* def = sounds->FindSound(e.name);
        ASSERT_NE(def, nullptr) << e.name;
        EXPECT_EQ(def->path, e.path) << e.name;
        EXPECT_EQ(def->streamed, e.streamed) << e.name;
        EXPECT_EQ(def->sound, nullptr) << e.name;
    }
    EXPECT_EQ(sounds->GetSounds().size(), 5u);
    ASSERT_NE(library.FindGroup(""), nullptr) << "a group without a name is keyed by the empty name";
    EXPECT_NE(library.FindGroup("")->FindSound("only"), nullptr);
    EXPECT_NE(library.FindGroup("sounds2"), nullptr);
    EXPECT_EQ(library.FindGroup("Sounds"), nullptr) << "names are case-exact";
    // The definition exists here, unlike in the first call above, where the group itself was
    // missing; both answer -1.
    EXPECT_EQ(library.PlaySound("click"), -1) << "not acquired: no sound";
    // A group without definitions has nothing to start with.
    EXPECT_EQ(library.FindGroup("sounds2")->StartPlaylist(), -1);
}

// The playlist service: off by default, then one step per interval of frame time, the
// time counted afresh after each step. Definitions without a sound count as ended, so
// every step moves on.
TEST(SoundLibraryService, StepsOncePerInterval) {
    KCSoundLibrary library;
    // Listed as b, a, c so that starting at a shows the name order. Nothing is acquired, so no
    // files or device are needed.
    Load(library, R"(<sound><group name="music"><t name="b"/><t name="a"/><t name="c"/></group>
                     <group name="still"><t name="x"/><t name="y"/></group></sound>)");
    KCSoundGroup* music = library.FindGroup("music");
    KCSoundGroup* still = library.FindGroup("still");
    EXPECT_FALSE(library.GetPlaylistService());
    EXPECT_EQ(library.GetInterval(), 1.0f);
    music->PlaylistNext();
    EXPECT_EQ(music->GetCurrent(), nullptr) << "no playlist yet";
    ASSERT_EQ(music->StartPlaylist(), 1);
    ASSERT_EQ(music->GetCurrent()->name, "a");
    library.Update(10.0f);
    EXPECT_EQ(music->GetCurrent()->name, "a") << "the service is off";

    library.SetPlaylistService(true);
    library.SetInterval(2.5f);
    struct Step {
        float delta;
        const char* current;
    };
    // With an interval of 2.5, the deltas 1.0 + 1.0 + 0.5 reach it and step to b; 2.4 falls short
    // and 0.1 more steps to c; 2.5 wraps to a. A delta of 7.0 makes one step, not two, and leaves
    // nothing over, so 0.0 then stays on b.
    for (const Step& step : {Step{1.0f, "a"}, Step{1.0f, "a"}, Step{0.5f, "b"}, Step{2.4f, "b"}, Step{0.1f, "c"},
                             Step{2.5f, "a"}, Step{7.0f, "b"}, Step{0.0f, "b"}}) {
        library.Update(step.delta);
        EXPECT_EQ(music->GetCurrent()->name, step.current) << "after " << step.delta;
    }
    EXPECT_EQ(still->GetCurrent(), nullptr) << "a group without a playlist is left alone";

    // The frame delta is a global shared with other tests, so it is put back. The check in between
    // does not return on failure, so the restore is reached.
    const float saved = KAV::gFrameDelta;
    KAV::gFrameDelta = 2.5f;
    library.Update();
    EXPECT_EQ(music->GetCurrent()->name, "c") << "the engine's frame delta";
    KAV::gFrameDelta = saved;
}

TEST_F(LibraryTest, PlaylistPlaysInNameOrderAndWraps) {
    AddTone("a.ogg", 0.25);
    AddTone("b.ogg", 0.10);
    AddTone("c.ogg", 0.18, 0.12, 2);
    Open(kMusicXml);
    KCSoundGroup* music = library.FindGroup("music");
    ASSERT_NE(music, nullptr);
    for (const char* name : {"a", "b", "c"}) ASSERT_NE(music->FindSound(name)->sound, nullptr) << name;
    // Streamed reads the other way round here: c, with streamed="1", is held whole, while a,
    // without the attribute, is refilled as it plays.
    EXPECT_TRUE(music->FindSound("c")->sound->IsWhole());
    EXPECT_FALSE(music->FindSound("a")->sound->IsWhole());

    library.SetPlaylistService(true);
    // At 0.01 per Update the playlist is looked at about every fifth step, so a track change comes
    // up to roughly 50 ms after the sound ends.
    library.SetInterval(0.05f);
    ASSERT_EQ(music->StartPlaylist(), 1);
    EXPECT_TRUE(music->IsPlaylist());
    std::vector<std::string> order{music->GetCurrent()->name};
    ASSERT_TRUE(RunPlaylist([&] {
        // A name is added only when it differs from the last one, so repeated polls of one track
        // count once.
        if (order.back() != music->GetCurrent()->name) order.push_back(music->GetCurrent()->name);
        // Once the wrap is seen the service stops, so a late poll on a loaded machine
        // cannot miss the end of the fourth track behind a fifth.
        if (order.size() >= 4) library.SetPlaylistService(false);
        return order.size() >= 4 && !music->GetCurrent()->sound->IsPlaying();
    }, kPatience));
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c", "a"}));
    CloseDevice();

    std::vector<Stretch> stretches = ReadStretches();
    ASSERT_EQ(stretches.size(), 4u);
    const double expected[] = {0.25, 0.10, 0.18, 0.25};
    // The lengths tell the tracks apart, so the file confirms the order that the names gave. The
    // tolerance is about four measuring windows.
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(stretches[i].length, expected[i], 0.02) << i;
}

TEST_F(LibraryTest, VolumeZeroPlaysNothingAndMovesOn) {
    AddTone("a.ogg", 0.2);
    AddTone("b.ogg", 0.2);
    AddTone("c.ogg", 0.2);
    AddTone("ping.ogg", 0.2);
    Open(R"(<sound>
      <group name="music"><t name="c" path="c.ogg"/><t name="a" path="a.ogg"/><t name="b" path="b.ogg"/></group>
      <group name="sounds"><t name="ping" path="ping.ogg"/></group>
    </sound>)");
    KCSoundGroup* music = library.FindGroup("music");
    music->SetVolume(0.0f);
    library.FindGroup("sounds")->SetVolume(0.0f);
    // Volume 0 is no failure: the call answers 1 although nothing sounds, where a missing sound
    // answers -1.
    EXPECT_EQ(library.PlaySound("ping"), 1);
    library.SetPlaylistService(true);
    library.SetInterval(0.03f);
    ASSERT_EQ(music->StartPlaylist(), 1);
    std::vector<std::string> order{music->GetCurrent()->name};
    ASSERT_TRUE(RunPlaylist([&] {
        // Checked at each poll, since a source taken for a moment and given back would not show at
        // the end.
        EXPECT_EQ(KCSound::GetSourceCount(), 0);
        if (order.back() != music->GetCurrent()->name) order.push_back(music->GetCurrent()->name);
        // Five entries take the playlist through all three tracks, over the wrap and one step
        // further.
        return order.size() == 5;
    }, kPatience));
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c", "a", "b"}));
    CloseDevice();
    EXPECT_TRUE(ReadStretches().empty()) << "nothing may sound at volume 0";
}

TEST_F(LibraryTest, PlaySoundRestartsAPlayingEffect) {
    // The effect is long beside the pause before the restart, so that a late wake-up on a
    // loaded machine still restarts it while it plays.
    AddTone("ping.ogg", 1.0, 0.0);
    Open(R"(<sound><group name="sounds"><s name="ping" path="ping.ogg" streamed="1"/></group></sound>)");
    KCSound* ping = library.FindGroup("sounds")->FindSound("ping")->sound;
    ASSERT_NE(ping, nullptr);
    ASSERT_EQ(library.PlaySound("ping"), 1);
    auto first = std::chrono::steady_clock::now();
    EXPECT_TRUE(ping->IsPlaying());
    KAV::platform::SleepSystemMilliseconds(200);
    ASSERT_EQ(library.PlaySound("ping"), 1);
    // Taken after the second call returns, so it covers the whole time from the first start to the
    // restart.
    double between = std::chrono::duration<double>(std::chrono::steady_clock::now() - first).count();
    ASSERT_LT(between, 0.9) << "the first play was over before the second started";
    ASSERT_TRUE(WaitFor([&] { return !ping->IsPlaying(); }, kPatience));
    CloseDevice();
    std::vector<Stretch> stretches = ReadStretches();
    // The restart may leave a short gap; below 0.03 s it is joined, so both plays read as one
    // stretch.
    ASSERT_EQ(stretches.size(), 1u);
    // With 0.2 s between the calls a restart gives about 1.2 s and a play left alone 1.0 s; the
    // limit of 1.1 s lies halfway.
    EXPECT_GT(stretches[0].length, 1.0 + between / 2) << "the second PlaySound did not restart it";
    EXPECT_NEAR(stretches[0].length, between + 1.0, 0.08) << "part of the first play, then the whole effect again";
}

TEST_F(LibraryTest, MissingOrUndecodableFilesLeaveEmptyDefinitions) {
    AddTone("good.ogg", 0.1, 0.0);
    AddFile("bad.ogg", "this is no Ogg Vorbis stream");
    // Each definition fails in its own way: bad bytes in both streaming modes, a file that does
    // not exist, and no path at all. The good one beside them must still load.
    Open(R"(<sound>
      <group name="sounds">
        <s name="good" path="good.ogg"/>
        <s name="bad" path="bad.ogg"/>
        <s name="bad_whole" path="bad.ogg" streamed="1"/>
        <s name="gone" path="nothere.ogg"/>
        <s name="nopath"/>
      </group>
      <group name="music"><t name="a" path="nothere.ogg"/><t name="b" path="bad.ogg"/></group>
    </sound>)");
    KCSoundGroup* sounds = library.FindGroup("sounds");
    EXPECT_NE(sounds->FindSound("good")->sound, nullptr);
    for (const char* name : {"bad", "bad_whole", "gone", "nopath"}) {
        EXPECT_EQ(sounds->FindSound(name)->sound, nullptr) << name;
        EXPECT_EQ(library.PlaySound(name), -1) << name;
    }
    EXPECT_EQ(library.PlaySound("unknown"), -1);
    sounds->SetVolume(0.5f);
    EXPECT_EQ(library.PlaySound("good"), 1);

    KCSoundGroup* music = library.FindGroup("music");
    library.SetPlaylistService(true);
    library.SetInterval(0.02f);
    // The playlist starts although neither of its tracks has a sound, and each interval then moves
    // it on.
    ASSERT_EQ(music->StartPlaylist(), 1);
    std::vector<std::string> order{music->GetCurrent()->name};
    ASSERT_TRUE(RunPlaylist([&] {
        if (order.back() != music->GetCurrent()->name) order.push_back(music->GetCurrent()->name);
        return order.size() == 3;
    }, kPatience)) << "a playlist of missing sounds still moves on";
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "a"}));
}

TEST_F(LibraryTest, DefinitionsOfOneFileShareOneSound) {
    AddTone("a.ogg", 0.1, 0.0);
    Open(R"(<sound><group name="sounds"><s name="x" path="a.ogg"/><s name="y" path="a.ogg"/></group>
                 <group name="music"><t name="z" path="a.ogg"/></group></sound>)");
    KAV::KCResource* resource = KAV::gRepository->Find("a.ogg");
    ASSERT_NE(resource, nullptr);
    KCSound* x = library.FindGroup("sounds")->FindSound("x")->sound;
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(library.FindGroup("sounds")->FindSound("y")->sound, x);
    EXPECT_EQ(library.FindGroup("music")->FindSound("z")->sound, x);
    // One reference for each definition, over both groups: x, y and z make 3. Releasing "sounds"
    // gives back two and leaves 1 for z.
    EXPECT_EQ(resource->refCount, 3);
    library.FindGroup("sounds")->Release();
    EXPECT_EQ(resource->refCount, 1);
    EXPECT_EQ(library.FindGroup("sounds")->FindSound("x")->sound, nullptr);
    library.FindGroup("music")->Release();
    EXPECT_EQ(resource->refCount, 0);
    // A count of 0 does not free the sound by itself; it stays with the device until CollectUnused
    // runs.
    EXPECT_EQ(device.GetSoundCount(), 1u);
    // Freed while playing: the sound goes under the lock before its bytes.
    library.FindGroup("music")->Acquire();
    library.FindGroup("music")->FindSound("z")->sound->Play();
    // Release leaves the sound playing on a resource without references, so CollectUnused below
    // has to end it and give back its source as well.
    library.FindGroup("music")->Release();
    KAV::gRepository->CollectUnused();
    EXPECT_EQ(device.GetSoundCount(), 0u);
    EXPECT_EQ(KCSound::GetSourceCount(), 0);
}

// Volume and playlist calls of the main thread run while the sound thread ends and
// refills sounds; a call on a source the thread has just deleted would leave an error
// behind that stops some other, unrelated sound.
TEST_F(LibraryTest, MainThreadCallsCauseNoStrayStop) {
    const double longLength = 0.7;
    for (const char* name : {"l1.ogg", "l2.ogg", "l3.ogg", "l4.ogg"}) AddTone(name, longLength, 0.0, 2);
    AddTone("blip.ogg", 0.02, 0.0);
    AddTone("m1.ogg", 0.03, 0.0);
    AddTone("m2.ogg", 0.05, 0.0);
    Open(R"(<sound>
      <group name="long"><s name="l1" path="l1.ogg"/><s name="l2" path="l2.ogg"/>
                         <s name="l3" path="l3.ogg" streamed="1"/><s name="l4" path="l4.ogg"/></group>
      <group name="sounds"><s name="blip" path="blip.ogg"/></group>
      <group name="music"><t name="m1" path="m1.ogg"/><t name="m2" path="m2.ogg" streamed="1"/></group>
    </sound>)");
    KCSoundGroup* longs = library.FindGroup("long");
    KCSoundGroup* music = library.FindGroup("music");
    KCSoundGroup* sounds = library.FindGroup("sounds");
    std::vector<KCSound*> playing;
    // The sounds are fetched once and kept as pointers; the "long" group stays acquired for the
    // whole test, which keeps them valid.
    for (const auto& entry : longs->GetSounds()) {
        ASSERT_NE(entry.second->sound, nullptr);
        playing.push_back(entry.second->sound);
    }
    // The clock starts before the first Play, so a measured time is not shorter than the real play
    // and cannot make a full play look cut off.
    auto start = std::chrono::steady_clock::now();
    for (KCSound* sound : playing) sound->Play();
    std::vector<double> ended(playing.size(), 0.0);
    music->StartPlaylist();
    // The pass count only bounds the loop; normally it leaves once all long sounds have ended. The
    // two volumes alternate so that each pass really changes the value.
    for (int i = 0; i < 20000; ++i) {
        float volume = (i % 2) ? 0.6f : 0.9f;
        longs->SetVolume(volume);
        music->SetVolume(volume);
        sounds->SetVolume(volume);
        // The tracks last 0.03 and 0.05 s, so sounds keep ending on the sound thread while this
        // thread calls in.
        music->PlaylistNext();
        if (i % 50 == 0) library.PlaySound("blip");
        if (i % 100 == 0) KAV::platform::SleepSystemMilliseconds(1);
        bool all = true;
        for (size_t s = 0; s < playing.size(); ++s) {
            // 0.0 means "not seen ended yet", so just the first sighting of each end is recorded.
            if (ended[s] == 0.0 && !playing[s]->IsPlaying()) {
                ended[s] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            }
            all = all && ended[s] != 0.0;
        }
        if (all) break;
    }
    ASSERT_TRUE(WaitFor([&] {
        for (KCSound* sound : playing) {
            if (sound->IsPlaying()) return false;
        }
        return true;
    }, kPatience));
    for (size_t s = 0; s < playing.size(); ++s) {
        if (ended[s] == 0.0) continue;  // ended after the loop: it ran its full course
        // A sound hit by a stray stop would end well before 0.65 s, while a full play takes 0.7 s.
        EXPECT_GT(ended[s], longLength - 0.05) << "sound " << s << " was stopped early";
    }
}

// Each main-thread call that reaches a sound's source waits for the sound lock, so it
// can never run between the sound thread's steps on that source.
TEST_F(LibraryTest, VolumeAndPlaylistCallsTakeTheSoundLock) {
    AddTone("a.ogg", 0.5, 0.0);
    AddTone("b.ogg", 0.5, 0.0);
    Open(R"(<sound><group name="music"><t name="a" path="a.ogg"/><t name="b" path="b.ogg"/></group>
                 <group name="sounds"><s name="b" path="b.ogg"/></group></sound>)");
    KCSoundGroup* music = library.FindGroup("music");
    KCSoundGroup* sounds = library.FindGroup("sounds");
    ASSERT_EQ(music->StartPlaylist(), 1);
    struct Call {
        const char* label;
        std::function<void()> run;
    };
    // The order matters: StartPlaylist makes a the current track again, and stopping a then gives
    // PlaylistNext an ended track to move on from.
    const std::vector<Call> calls{
        {"SetVolume", [&] { music->SetVolume(0.7f); }},
        {"StartPlaylist", [&] { music->StartPlaylist(); }},
        {"PlaylistNext", [&] { music->FindSound("a")->sound->Stop(); music->PlaylistNext(); }},
        {"PlaySound", [&] { library.PlaySound("b"); }},
        {"SetVolume of sounds", [&] { sounds->SetVolume(0.5f); }},
    };
    for (const Call& call : calls) {
        std::atomic<bool> started{false};
        std::atomic<bool> done{false};
        // Declared outside the locked block because it must be joined after the lock is released;
        // a join inside would wait for a call that is itself waiting for the lock.
        std::thread worker;
        {
            // The mutex is recursive, so a call from this thread would pass straight through. Only
            // a second thread can show that the call waits.
            std::lock_guard<std::recursive_mutex> hold(KAV::gSoundLock);
            worker = std::thread([&] {
                started = true;
                call.run();
                done = true;
            });
            // The call has surely begun (a late thread start would prove nothing).
            EXPECT_TRUE(WaitFor([&] { return started.load(); }, kPatience));
            // Gives a call that takes no lock time to finish and be noticed.
            KAV::platform::SleepSystemMilliseconds(30);
            EXPECT_FALSE(done) << call.label << " ran without the sound lock";
        }
        worker.join();
        EXPECT_TRUE(done) << call.label;
    }
}

// The game's own sound list and sounds, as the build makes them.
TEST_F(SoundTest, GameSoundsLoadAndPlay) {
    const std::string built = std::string(KAVRO_BINARY_DIR) + "/Resources/data/share/sound.zip";
    if (!std::filesystem::exists(built)) GTEST_SKIP() << "the game's content is not built";
    ASSERT_EQ(chdir(KAVRO_BINARY_DIR), 0);
    // This test uses the plain sound fixture, so it sets up the file system and repository itself
    // and takes them down again at its end.
    KAV::KCFileSystem::Shutdown();
    KAV::KCFileSystem::Get();
    KAV::gRepository = new KAV::KCRepository();
    ASSERT_EQ(KAV::gRepository->LoadGroup("data/share/main/other"), 1);
    ASSERT_EQ(KAV::gRepository->LoadGroup("data/share/sound.zip"), 1);
    // After LoadGroup the key is the group's path, a space and the file name, unlike the bare
    // "a.ogg" found after LoadMain.
    KAV::KCResource* list = KAV::gRepository->Find("data/share/main/other sound.xml");
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->GetXml(), nullptr);
    {
        // The block ends the library's life before the repository that owns its sounds is deleted.
        KCSoundLibrary library;
        // GetXml gives the document, so its root element is picked by name.
        library.LoadXml(list->GetXml()->child("sound"));
        KCSoundGroup* sounds = library.FindGroup("sounds");
        KCSoundGroup* music = library.FindGroup("music");
        ASSERT_NE(sounds, nullptr);
        ASSERT_NE(music, nullptr);
        sounds->Acquire();
        music->Acquire();
        for (const auto& entry : sounds->GetSounds()) {
            ASSERT_NE(entry.second->sound, nullptr) << entry.first;
            // The content must mark its effects as streamed and its music as not, which gives
            // whole effects and music refilled while it plays.
            EXPECT_TRUE(entry.second->sound->IsWhole()) << entry.first;
            EXPECT_GT(entry.second->sound->GetLength(), 0.0) << entry.first;
        }
        for (const auto& entry : music->GetSounds()) {
            ASSERT_NE(entry.second->sound, nullptr) << entry.first;
            EXPECT_FALSE(entry.second->sound->IsWhole()) << entry.first;
        }
        EXPECT_EQ(library.PlaySound("buttonclick"), 1);
        ASSERT_EQ(music->StartPlaylist(), 1);
        KAV::platform::SleepSystemMilliseconds(700);  // past the first refills
        EXPECT_TRUE(music->GetCurrent()->sound->IsPlaying());
        // The music is still playing here; CollectUnused after the block has to cope with that.
        sounds->Release();
        music->Release();
    }
    KAV::gRepository->CollectUnused();
    delete KAV::gRepository;
    KAV::gRepository = nullptr;
    KAV::KCFileSystem::Shutdown();
    CloseDevice();
    std::vector<Stretch> stretches = ReadStretches();
    ASSERT_FALSE(stretches.empty());
    // Measured from the first sound to the end of the last, so quiet passages in the music do not
    // matter; the 0.7 s wait leaves 0.1 s to spare.
    EXPECT_GT(stretches.back().start + stretches.back().length - stretches.front().start, 0.6);
}
