// Leaderboards: names to identifiers, and the stop on a missing or broken file.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/data/Leaderboards.h"
#include "engine/runtime/FatalLoadError.h"
#include "tests/engine/resources/ResourceFixture.h"

namespace KAV::test {
namespace {

// A type of its own, so that EXPECT_THROW accepts the handler's stop and no other runtime error.
struct Stopped : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class LeaderboardsTest : public ResourceFixture {
protected:
    void SetUp() override {
        ResourceFixture::SetUp();
        // The handler is global and keeps a pointer to this fixture, so TearDown has to take it
        // away before the fixture is destroyed. Throwing leaves LoadXml at the stop, and the test
        // can go on.
        SetFatalLoadErrorHandler([this](const std::string& name) {
            stopped_ = name;
            throw Stopped(name);
        });
    }
    void TearDown() override {
        SetFatalLoadErrorHandler(nullptr);
        ResourceFixture::TearDown();
    }

    std::string stopped_;
};

TEST_F(LeaderboardsTest, EntriesNeedBothAttributesAndTheFirstIdOfANameStays) {
    Write("other/boards.xml", R"(<leaderboards>
  <board name="Score" leaderboard_id="score.all"/>
  <board name="Stars" leaderboard_id="stars.all"/>
  <board name="Score" leaderboard_id="score.second"/>
  <board name="NoId"/>
  <board leaderboard_id="no.name"/>
  <board name="Empty" leaderboard_id=""/>
</leaderboards>)");
    ASSERT_EQ(repo_->LoadGroup("other"), 1);
    KCLeaderboards boards;
    EXPECT_TRUE(boards.LoadXml("other boards.xml"));
    EXPECT_EQ(boards.GetId("Score"), "score.all");
    EXPECT_EQ(boards.GetId("Stars"), "stars.all");
    EXPECT_EQ(boards.GetId("score"), "");
    EXPECT_EQ(boards.GetId("NoId"), "");
    EXPECT_EQ(boards.GetId(""), "");
    // An identifier that is present but empty still makes an entry. GetId alone could not show
    // this, since it also answers with an empty text for an unknown name, hence the look at the
    // map.
    EXPECT_EQ(boards.Ids().size(), 3u);  // Score, Stars, Empty
    EXPECT_TRUE(boards.Ids().count("Empty"));
    EXPECT_EQ(repo_->Find("other boards.xml")->refCount, 0);  // given back
    EXPECT_TRUE(stopped_.empty());
}

TEST_F(LeaderboardsTest, AMissingOrBrokenFileStopsWithItsName) {
    Write("broken.xml", "<leaderboards><board name=\"a\"</leaderboards>");
    ASSERT_EQ(repo_->LoadMain(), 1);
    // Three ways to fail: a file that does not exist, one that does not parse, and a group that
    // was never loaded.
    for (const char* name : {"missing.xml", "broken.xml", "nogroup broken.xml"}) {
        // The name of the round before would otherwise hide a handler that was not called.
        stopped_.clear();
        KCLeaderboards boards;
        EXPECT_THROW(boards.LoadXml(name), Stopped) << name;
        // The report gives the name just as the caller wrote it, group included.
        EXPECT_EQ(stopped_, name);
        EXPECT_TRUE(boards.Ids().empty());
    }
}

}  // namespace
}  // namespace KAV::test
