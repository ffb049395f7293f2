/*
 * Checks the bonus effect from its XML to its last frame: reading the settings, moving the
 * particle emitter, formatting the amount, copying, and the timed flight of the coin followed by
 * the fading text. Speed, deflection, end position, motion time and end offset sit in one
 * program-wide record, while style, text, coin and trail belong to each effect, so the tests set
 * or check the two apart. The flight tests advance time only through the global frame delta and
 * learn of each stage through callbacks.
 */
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

#include "GameplayFixture.h"
#include "engine/render/FontList.h"
#include "game/gameplay/BonusEffect.h"
#include "game/gameplay/GameplayServices.h"

using namespace gameplay_test;

namespace {

constexpr int kEnded = KAV::BM_REPLY_FINISHED;

// Exact comparison, with no tolerance: the expected areas in the tables must be values that float
// arithmetic reaches exactly, as whole numbers and halves do.
bool operator==(const KAV::KSEmissionArea& a, const KAV::KSEmissionArea& b) {
    return a.xMin == b.xMin && a.yMin == b.yMin && a.xMax == b.xMax && a.yMax == b.yMax && a.radius == b.radius;
}

std::string Text(const KAV::KSEmissionArea& a) {
    return std::to_string(a.xMin) + " " + std::to_string(a.yMin) + " " + std::to_string(a.xMax) + " " +
           std::to_string(a.yMax);
}

// The shared values are program-wide: each test starts from the defaults and leaves
// them as it found them.
class BonusEffectTest : public GameplayTest {
protected:
    // The initialiser list copies the current values before the body resets them; resetting first
    // would save the defaults instead.
    BonusEffectTest() : saved_(GG_EFFECT_BONUS::SharedValues()) { GG_EFFECT_BONUS::SharedValues() = {}; }
    // Runs even when an assertion has ended the test early, so changed values don't reach the next
    // test.
    ~BonusEffectTest() override { GG_EFFECT_BONUS::SharedValues() = saved_; }

    GG_EFFECT_BONUS::Shared& shared() { return GG_EFFECT_BONUS::SharedValues(); }

    // Loads the effect from the root element of the text, with a coin animation of 6 frames at 12
    // fps that the tests look for afterwards. A failed parse leaves only this helper, not the
    // calling test. The document is gone on return, so the effect has to hold copies of what it
    // read.
    void Load(GG_EFFECT_BONUS& bonus, const char* xml) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(xml)) << xml;
        KAV::G_ANIMATION money;
        money.SetFrameCount(6);
        money.fps = 12.0f;
        bonus.Load(doc.first_child(), money);
    }

private:
    GG_EFFECT_BONUS::Shared saved_;
};

// ----------------------------------------------------------------------------
// Emitter

TEST_F(BonusEffectTest, EmitterMovesByTheOffsetToTheTargetAndHalfTheSecondCorner) {
    // The shift on each axis is target - first corner + half the second corner. For x in the
    // rectangle case that is 100 - 10 + 15 = 105, giving 10 + 105 = 115 and 30 + 105 = 135. A
    // second corner of zero means there is none on that axis: it stays zero and the first corner
    // lands on the target itself.
    struct Case {
        const char* name;
        KAV::KSEmissionArea area;
        float x, y;
        KAV::KSEmissionArea moved;
    };
    const Case cases[] = {
        {"circle: second corner zero stays", {10, 20, 0, 0, 5}, 100, 200, {100, 200, 0, 0, 5}},
        {"rectangle: both corners move", {10, 20, 30, 40, 0}, 100, 200, {115, 220, 135, 240, 0}},
        {"only x of the second corner set", {10, 20, 30, 0, 0}, 100, 200, {115, 200, 135, 0, 0}},
        {"only y of the second corner set", {10, 20, 0, 40, 0}, 100, 200, {100, 220, 0, 240, 0}},
        {"off screen", {0, 0, 0, 0, 0}, -500, -500, {-500, -500, 0, 0, 0}},
        {"negative second corner", {-8, 4, -4, 8, 0}, 0, 0, {-2, 4, 2, 8, 0}},
    };
    for (const Case& c : cases) {
        // MoveEmitter changes the area in place, so it gets a copy of the constant case.
        KAV::KSEmissionArea area = c.area;
        MoveEmitter(area, c.x, c.y);
        EXPECT_TRUE(area == c.moved) << c.name << ": " << Text(area);
    }
}

// ----------------------------------------------------------------------------
// Loading

TEST_F(BonusEffectTest, LoadReadsEveryKey) {
    KAV::KCFontList fonts;  // no fonts: the style is read, its font is not found
    GameplayServices().fonts = &fonts;
    // Any key other than the one in the XML would come out as "?", so the text check below also
    // proves which key was asked for.
    GameplayServices().lookupString = [](const std::string& key) {
        return key == "BONUS_MONEY" ? std::wstring(L"+%d coins") : std::wstring(L"?");
    };
    GG_EFFECT_BONUS bonus;
    Load(bonus, R"(<bonus_effect speed="420.5" deflection="-60.9" endpos="700 24">
        <font fntName="bonus" fntColor="FF10FF20" fntHotSpot="HS_UL">
          <motion time="0.75" start="12 -34" endoffset="0 -40"/>
          <text value="BONUS_MONEY"/>
        </font>
        <particles_follow texture="spark.png" frequency="30" area="8 6"/>
      </bonus_effect>)");
    EXPECT_EQ(shared().speed, 420.5f);
    // The fraction is cut towards zero: -60.9 becomes -60, not -61.
    EXPECT_EQ(shared().deflection, -60);
    EXPECT_EQ(shared().endPos.x, 700.0f);
    EXPECT_EQ(shared().endPos.y, 24.0f);
    EXPECT_EQ(shared().motionTime, 0.75f);
    EXPECT_EQ(shared().endOffset.x, 0.0f);
    EXPECT_EQ(shared().endOffset.y, -40.0f);
    EXPECT_EQ(bonus.style.fontName, "bonus");
    // A font name missing from the list is kept as a name with a null font; loading goes on.
    EXPECT_EQ(bonus.style.font, nullptr);
    EXPECT_EQ(bonus.style.color, 0xFF10FF20u);
    EXPECT_EQ(bonus.style.hotSpot, KAV::HS_UL);
    EXPECT_EQ(bonus.textTransform.posX, 12.0f);
    EXPECT_EQ(bonus.textTransform.posY, -34.0f);
    // Still the template with its %d: loading only looks the text up, and SetText puts the amount
    // in later.
    EXPECT_EQ(bonus.text, L"+%d coins");
    EXPECT_FALSE(bonus.textShown);
    EXPECT_EQ(bonus.coin.frameCount, 6);
    EXPECT_EQ(bonus.coin.fps, 12.0f);
    EXPECT_EQ(bonus.trail.textureName, "spark.png");
    EXPECT_EQ(bonus.trail.system.frequency, 30.0f);
    // The area was read, then moved off screen.
    KAV::KC_PARTICLE_SYSTEM_EX fresh;
    // The expected area is not written out as numbers: the same area text is read by a separate
    // G_PARTICLES and then moved by hand to (-500, -500).
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<p texture="spark.png" area="8 6"/>)"));
    KAV::G_PARTICLES read;
    read.LoadXml(doc.first_child());
    KAV::KSEmissionArea expected = read.system.area;
    MoveEmitter(expected, -500.0f, -500.0f);
    // Guards the comparison below: with a second corner of zero it would not show that the area
    // attribute had been read at all.
    EXPECT_NE(read.system.area.xMax, 0.0f);
    EXPECT_TRUE(bonus.trail.system.area == expected) << Text(bonus.trail.system.area);
    GameplayServices().lookupString = nullptr;
}

TEST_F(BonusEffectTest, MissingPiecesKeepTheirDefaults) {
    struct Case {
        const char* name;
        const char* xml;
        float speed;
        int deflection;
        float endX, endY, motionTime;
        std::wstring text;
    };
    // Absent and unreadable values differ. Without a speed the default 1 stays, but speed="fast"
    // gives 0; without a motion element the time stays 1, but a motion lacking its time gives 0.
    // An endpos of one number is ignored as a whole, and a deflection too large for int is held at
    // 2147483647.
    const Case cases[] = {
        {"nothing", "<bonus_effect/>", 1.0f, 0, 0, 0, 1.0f, L""},
        {"one-number endpos", R"(<bonus_effect endpos="300"/>)", 1.0f, 0, 0, 0, 1.0f, L""},
        {"no font: motion and text not read",
         R"(<bonus_effect><motion time="3"/><text value="KEY"/></bonus_effect>)", 1.0f, 0, 0, 0, 1.0f, L""},
        {"motion without time", R"(<bonus_effect><font><motion/></font></bonus_effect>)", 1.0f, 0, 0, 0, 0.0f, L""},
        {"a key the look-up does not know is the key", R"(<bonus_effect><font><text value="NO_SUCH"/></font></bonus_effect>)",
         1.0f, 0, 0, 0, 1.0f, L"NO_SUCH"},
        {"huge deflection held in int", R"(<bonus_effect deflection="1e30"/>)", 1.0f, 2147483647, 0, 0, 1.0f, L""},
        {"no number", R"(<bonus_effect speed="fast" deflection="x"/>)", 0.0f, 0, 0, 0, 1.0f, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Loading leaves values with no attribute alone, so without this reset a case would
        // inherit the numbers of the one before it.
        shared() = {};
        GG_EFFECT_BONUS bonus;
        Load(bonus, c.xml);
        EXPECT_EQ(shared().speed, c.speed);
        EXPECT_EQ(shared().deflection, c.deflection);
        EXPECT_EQ(shared().endPos.x, c.endX);
        EXPECT_EQ(shared().endPos.y, c.endY);
        EXPECT_EQ(shared().motionTime, c.motionTime);
        EXPECT_EQ(bonus.text, c.text);
        EXPECT_EQ(bonus.style.font, nullptr);
        EXPECT_TRUE(bonus.trail.textureName.empty());
        // The emitter goes off screen even without a particles element. The default area has no
        // second corner, so the first lands on -500 exactly.
        EXPECT_EQ(bonus.trail.system.area.xMin, -500.0f);
        EXPECT_EQ(bonus.trail.system.area.yMin, -500.0f);
    }
}

// ----------------------------------------------------------------------------
// Text

TEST_F(BonusEffectTest, SetTextFormatsTheTemplateWithTheAmountOnly) {
    struct Case {
        std::wstring format;
        int amount;
        std::wstring text;
    };
    // The result is cut at 500 characters: after 499 of "y" only the first digit of 1234 still
    // fits.
    const Case cases[] = {
        {L"+%d", 5, L"+5"},
        {L"%d coins", -12, L"-12 coins"},
        {L"%05d", 42, L"00042"},
        {L"100%% and %d", 3, L"100% and 3"},
        {L"%s", 7, L"%s"},                    // text asked of a number: printed as written
        {L"%d and %d and %s", 9, L"9 and  and "},  // nothing past the one argument is read
        {L"no number", 1, L"no number"},
        {L"", 1, L""},
        {std::wstring(600, L'x'), 1, std::wstring(500, L'x')},
        {std::wstring(499, L'y') + L"%d", 1234, std::wstring(499, L'y') + L"1"},
    };
    for (const Case& c : cases) {
        // SetText overwrites the template with the finished text, so each case needs a fresh
        // effect; a second call would format the result of the first.
        GG_EFFECT_BONUS bonus;
        bonus.text = c.format;
        bonus.SetText(c.amount);
        EXPECT_EQ(bonus.text, c.text) << c.format.size() << " characters";
        EXPECT_TRUE(bonus.textShown);
    }
}

TEST_F(BonusEffectTest, CopyCarriesTheTemplateAndTheSharedValuesStay) {
    GameplayServices().lookupString = [](const std::string&) { return std::wstring(L"+%d"); };
    GG_EFFECT_BONUS loaded;
    Load(loaded, R"(<bonus_effect speed="250" deflection="30" endpos="10 20">
        <font><motion time="0.5" start="3 4" endoffset="5 6"/><text value="K"/></font>
        <particles_follow texture="spark.png" frequency="12"/>
      </bonus_effect>)");
    // The look-up is gone before the copy is made, so the copy's text can only come from the
    // loaded effect.
    GameplayServices().lookupString = nullptr;
    const GG_EFFECT_BONUS::Shared before = shared();

    GG_EFFECT_BONUS copy(loaded);
    EXPECT_EQ(copy.text, L"+%d");
    EXPECT_FALSE(copy.textShown);
    EXPECT_EQ(copy.textTransform.posX, 3.0f);
    EXPECT_EQ(copy.textTransform.posY, 4.0f);
    EXPECT_EQ(copy.coin.frameCount, 6);
    EXPECT_EQ(copy.trail.textureName, "spark.png");
    EXPECT_EQ(copy.trail.system.frequency, 12.0f);
    ASSERT_NE(copy.coin.transform, loaded.coin.transform);  // each flies on its own
    // Moving the copy and giving it an amount must leave the loaded effect at 0 with its %d
    // intact, ready for further copies.
    copy.coin.transform->posX = 99.0f;
    copy.SetText(8);
    EXPECT_EQ(loaded.text, L"+%d");
    EXPECT_EQ(loaded.coin.transform->posX, 0.0f);
    EXPECT_EQ(shared().speed, before.speed);
    EXPECT_EQ(shared().deflection, 30);
    EXPECT_EQ(shared().endOffset.y, 6.0f);
}

// ----------------------------------------------------------------------------
// The flight

struct FlightLog {
    // Callback target for a flight: each event is stored with the frame number that the test loop
    // sets. Coin position and emitter state are copied here because Removed deletes the effect
    // before the test checks them.
    std::vector<std::string> events;
    int frame = 0;
    float coinX = 0.0f, coinY = 0.0f;
    bool trailEmitting = false;

    static void Trail(void* user, GG_EFFECT_BONUS* bonus) {
        auto* log = static_cast<FlightLog*>(user);
        bonus->StartTrail();
        log->trailEmitting = bonus->trail.system.emitting != 0;
        log->events.push_back(std::to_string(log->frame) + " trail");
    }
    static void Arrived(void* user, GG_EFFECT_BONUS* bonus) {
        auto* log = static_cast<FlightLog*>(user);
        log->coinX = bonus->coin.transform->posX;
        log->coinY = bonus->coin.transform->posY;
        // Showing the text is the arrival callback's job; the flight does not do it by itself.
        bonus->SetText(25);
        log->events.push_back(std::to_string(log->frame) + " arrived");
    }
    // The effect belongs to whoever handles removal: the flight hands it over here and must not
    // use it afterwards.
    static void Removed(void* user, GG_EFFECT_BONUS* bonus) {
        auto* log = static_cast<FlightLog*>(user);
        log->events.push_back(std::to_string(log->frame) + " removed");
        delete bonus;
    }
};

TEST_F(BonusEffectTest, FlightWaitsForTheCoinFliesToTheEndAndFadesTheText) {
    shared().speed = 400.0f;
    shared().deflection = -50;
    shared().endPos = {500.0f, 0.0f};
    shared().motionTime = 0.5f;
    shared().endOffset = {8.0f, -40.0f};
    auto* bonus = new GG_EFFECT_BONUS;
    bonus->coin.SetFrameCount(4);
    bonus->coin.fps = 8.0f;
    bonus->text = L"+%d";
    bonus->style.color = 0xFF20FF40;
    bonus->textTransform.posX = 30.0f;
    bonus->textTransform.posY = 60.0f;
    bonus->trail.system.SetFrequency(10.0f);

    FlightLog log;
    std::vector<KAV::G_EFFECT_BASE*> effects{NewBonusFlight(bonus, {100.0f, 300.0f},
                                                            {&log, &FlightLog::Trail},
                                                            {&log, &FlightLog::Arrived},
                                                            {&log, &FlightLog::Removed})};
    // The coin is placed and playing as soon as the flight is created, before any update.
    EXPECT_EQ(bonus->coin.transform->posX, 100.0f);
    EXPECT_EQ(bonus->coin.transform->posY, 300.0f);
    EXPECT_TRUE(bonus->coin.playing);
    // Frames of 1/8 s: the coin plays 0.5 s, flies the 500 px chord at 400 px/s
    // (1.25 s), then the text moves and fades for 0.5 s and is gone on the frame after.
    std::vector<uint32_t> colors;
    // The limit of 24 lies beyond the expected last frame, 19, so a flight that never ends fails
    // the test instead of hanging it.
    for (log.frame = 1; log.frame <= 24 && !effects.empty(); ++log.frame) {
        KAV::gFrameDelta = 0.125f;
        if (log.frame == 9) {  // half way along the curve: bent towards the control point
            EXPECT_GT(bonus->coin.transform->posX, 100.0f);
            EXPECT_LT(bonus->coin.transform->posX, 500.0f);
        }
        // Taken before the update, so sampling starts on the frame after the arrival. The size
        // check after the update keeps the colour from being read once Removed has deleted the
        // effect.
        const bool textStage = !log.events.empty() && log.events.back().ends_with("arrived");
        KAV::UpdateEffects(effects);
        if (textStage && effects.size() == 1) colors.push_back(bonus->style.color);
    }
    // 4 frames of coin play, then 1.25 / 0.125 = 10 of flight to 14, then 4 of fading to 18 and
    // removal on the next.
    EXPECT_EQ(log.events, (std::vector<std::string>{"4 trail", "14 arrived", "19 removed"}));
    EXPECT_TRUE(effects.empty());
    EXPECT_TRUE(log.trailEmitting);
    EXPECT_EQ(log.coinX, 500.0f);
    EXPECT_EQ(log.coinY, 0.0f);
    // The colour falls towards transparent white on every frame of the fade.
    ASSERT_FALSE(colors.empty());
    // The top byte is the alpha, which has to fall strictly from one sample to the next.
    for (size_t i = 1; i < colors.size(); ++i) EXPECT_LT(colors[i] >> 24, colors[i - 1] >> 24) << i;
}

TEST_F(BonusEffectTest, TextDriftsByTheEndOffsetAndEndsTransparentWhite) {
    shared().speed = 1000.0f;
    shared().endPos = {0.0f, 0.0f};
    shared().motionTime = 0.5f;
    shared().endOffset = {8.0f, -40.0f};
    // On the stack, which works because the flight leaves deletion to the removal callback, and
    // Note only reads.
    GG_EFFECT_BONUS bonus;
    bonus.coin.SetFrameCount(1);
    bonus.coin.fps = 8.0f;
    bonus.style.color = 0xFF20FF40;
    bonus.textTransform.posX = 30.0f;
    bonus.textTransform.posY = 60.0f;
    struct Last {
        float x = 0.0f, y = 0.0f;
        uint32_t color = 0;
        static void Note(void* user, GG_EFFECT_BONUS* b) {
            *static_cast<Last*>(user) = {b->textTransform.posX, b->textTransform.posY, b->style.color};
        }
    } last;
    // Start and end are the same point, so the chord has length zero. The trail and arrival
    // callbacks are left empty, which the flight has to accept.
    GG_BONUS_FLIGHT* flight = NewBonusFlight(&bonus, {0.0f, 0.0f}, {}, {}, {&last, &Last::Note});
    int frames = 0;
    KAV::gFrameDelta = 0.125f;
    while (!flight->Update() && ++frames < 40) {
    }
    delete flight;
    // The start (30, 60) plus the whole end offset (8, -40), reached exactly.
    EXPECT_EQ(last.x, 38.0f);
    EXPECT_EQ(last.y, 20.0f);
    EXPECT_EQ(last.color, 0x00FFFFFFu);
    EXPECT_FALSE(bonus.textShown);  // no arrival callback was given
}

}  // namespace
