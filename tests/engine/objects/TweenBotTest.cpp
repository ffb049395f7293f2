/*
 * Drives the tween objects frame by frame through OnMessage and compares the values they write
 * with hand-worked tables or with the same formula computed beside them. Each test sets
 * gFrameDelta, sends BM_UPDATE until the reply is BM_REPLY_FINISHED, and checks on which update
 * that happens, since the kinds differ: colour, sleep and quadratic curve finish on the update
 * that reaches the end, while move, relative move, cubic curve and transform need one more. Other
 * tests cover BM_FINISH, which jumps most kinds to their end, and delays, after which the start
 * value is read anew from the target. Finish callbacks are counted in gFinishCalls, one slot per
 * record, and FinishRecord has to be called before the updates it should count.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "support/FrameDeltaTest.h"
#include "engine/objects/BotList.h"
#include "engine/objects/TweenBezier.h"
#include "engine/objects/TweenColor.h"
#include "engine/objects/TweenMove.h"
#include "engine/objects/TweenSleep.h"
#include "engine/objects/TweenTransform.h"
#include "engine/render/Mesh.h"
#include "engine/runtime/FrameTimer.h"
#include "engine/runtime/TransformMath.h"

using namespace KAV;

namespace {

// Restores the frame delta the other tests expect.
class TweenBotTest : public FrameDeltaTest {};

// Updates the bot once per delta, recording the sampled value after each update, until
// it answers -113. Returns the 1-based update that finished it, 0 when none did.
int RunUpdates(KC_BASE& bot, const std::vector<float>& deltas, const std::function<float()>& sample,
               std::vector<float>& values) {
    for (std::size_t i = 0; i < deltas.size(); ++i) {
        gFrameDelta = deltas[i];
        const int reply = bot.OnMessage(BM_UPDATE, 0, 0, 0, nullptr);
        // Sampled before the reply is looked at, so the value written by the finishing update is
        // recorded too and the vector's length equals the update number returned.
        values.push_back(sample());
        if (reply == BM_REPLY_FINISHED) return int(i + 1);
        EXPECT_EQ(reply, 0) << "update " << i + 1;
    }
    return 0;
}

// The tables ask for more frames than a tween needs, such as 8 where 6 suffice, so one that ends
// late shows up as a wrong update number instead of running out of input.
std::vector<float> Repeat(float delta, int count) { return std::vector<float>(std::size_t(count), delta); }

// Finish callbacks count their calls per user word.
int gFinishCalls[8];
// The user word is used directly as the index, so only 0 to 7 are valid slots.
int CountFinish(intptr_t user) {
    ++gFinishCalls[user];
    return 0;
}

// Clears the slot as well as filling in the record, which lets several tests use the same number.
// Calling it again in the middle of a test would lose the calls counted so far.
KSCallback FinishRecord(uintptr_t user) {
    gFinishCalls[user] = 0;
    KSCallback record;
    record.user = user;
    record.name = "finish";
    record.function = &CountFinish;
    return record;
}

void SetFinish(KC_BASE& bot, KSCallback& record) {
    EXPECT_EQ(bot.OnMessage(BM_SET_FINISH_CALLBACK, 0, 0, 0, &record), 0);
}

// A four-vertex mesh without a texture.
struct TestMesh {
    // The mesh points into this object's own array, so a TestMesh must stay where it was built:
    // the mesh of a copy would still refer to the vertices of the source.
    explicit TestMesh(uint32_t color) {
        for (KSVertex& v : vertices) v.color = color;
        mesh.vertices = vertices;
        mesh.vertexCount = 4;
    }
    KSVertex vertices[4];
    KC_MESH mesh;
};

// Sets the position only. The other fields keep the defaults of KS_TRANSFORM3, which
// TransformTweensEveryFieldButTheParent relies on when it expects scales to start from 1.
KS_TRANSFORM3 At(float x, float y, float z = 0.0f) {
    KS_TRANSFORM3 t;
    t.posX = x;
    t.posY = y;
    t.posZ = z;
    return t;
}

TEST_F(TweenBotTest, FamilySettings) {
    KS_TRANSFORM3 t;
    TestMesh mesh(0);
    int word = 0;
    std::vector<std::unique_ptr<KC_BASE>> bots;
    bots.emplace_back(new KC_BOT_COLOR(1, &mesh.mesh, 0, 0));
    bots.emplace_back(new KC_BOT_COLOR_KS(1, &word, 0, 0));
    bots.emplace_back(new KC_BOT_MOVE(1, 0, &t, 0, 0, 0, 0));
    bots.emplace_back(new KC_BOT_MOVE_CUBEBEZIER(&t, {}, {}, {}, 1, 0, 0));
    bots.emplace_back(new KC_BOT_MOVE_QUADBEZIER(&t, {}, {}, 1, 0, 0));
    bots.emplace_back(new KC_BOT_SLEEP(1, nullptr, 0));
    bots.emplace_back(new KC_BOT_TRANSFORM(1, &t, KS_TRANSFORM3{}, 0));
    const char* names[] = {"bot_color", "bot_color", "bot_move", "bot_move_cubebezier",
                           "bot_move_quadbezier", "bot_sleep", "bot_transform"};
    for (std::size_t i = 0; i < bots.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(bots[i]->name, names[i]);
        // Compared as bits, which pins the exact float without depending on how a decimal literal
        // would be rounded.
        EXPECT_EQ(std::bit_cast<uint32_t>(bots[i]->priority), 0x7F7FC99Eu);
        EXPECT_EQ(bots[i]->drawGroup, 0);
        EXPECT_EQ(bots[i]->updateGroup, 1);
        EXPECT_EQ(bots[i]->OnMessage(BM_DRAW, 0, 0, 0, nullptr), 0);
    }
    // The relative move is checked apart from the rest because it does not share their settings:
    // its priority of 0 gives it no place ahead of ordinary objects, and its draw group is 1
    // instead of 0.
    KC_BOT_MOVE_ON on(1, 0, &t, 1, 1);
    EXPECT_EQ(on.name, "nonamed");
    EXPECT_EQ(on.priority, 0.0f);
    EXPECT_EQ(on.drawGroup, 1);
}

TEST_F(TweenBotTest, TweensRunBeforeOrdinaryObjectsAndAreNeverDrawn) {
    KS_TRANSFORM3 t;
    int order = 0;
    // Notes what it was last asked to do. Updates store a running count, which is at most 1 after
    // the two frames below, so 100 can only come from a draw.
    struct Probe : KC_BASE {
        int* order;
        int seen = -1;
        int OnMessage(int msg, float, float, float, void*) override {
            if (msg == BM_UPDATE) seen = (*order)++;
            if (msg == BM_DRAW) seen = 100;
            return 0;
        }
    };
    auto* probe = new Probe;
    probe->order = &order;
    KCBotList list;
    list.Add(probe);
    int target = 0;
    // Ten seconds against two frames of 0.1 keeps the sleep alive, so it is still in the list when
    // the order is checked.
    auto* sleep = new KC_BOT_SLEEP(10, nullptr, 7);
    sleep->target = &target;
    list.Add(sleep);
    gFrameDelta = 0.1f;
    list.Update();  // sorts the tween in front
    list.Update();
    EXPECT_EQ(list.objects.front(), sleep);
    list.Draw();
    EXPECT_EQ(probe->seen, 100);  // the probe is drawn, the sleep is not (draw group 0)
    // Both objects were made with new and neither has finished, so the list still holds them and
    // has to delete them here.
    list.DeleteAll();
}

// One move and its expected path. The number of entries in x must equal finishedAt, because
// RunUpdates stops sampling at the finishing update.
struct MoveRow {
    float delay, duration, speed;
    KS_VECTOR3 end;
    std::vector<float> deltas;
    std::vector<float> x;  // after each update
    int finishedAt;
};

// A move places its target from the time elapsed before the current frame and adds the delta
// afterwards. With a duration of 1 and frames of 0.25 the updates therefore show t = 0, 0.25, 0.5,
// 0.75 and 1, and only the sixth finds elapsed at 1.25, past the duration, and finishes. This is
// why the first entry of every row is the start and why the end point appears twice when the
// frames divide the duration.
TEST_F(TweenBotTest, MoveTable) {
    const std::vector<MoveRow> rows = {
        // Neither duration nor speed: exactly one second.
        {0, 0, 0, {10, 20, 0}, Repeat(0.25f, 8), {0, 2.5f, 5, 7.5f, 10, 10}, 6},
        // Speed only: distance 50 at 25 per second.
        {0, 0, 25, {30, 40, 0}, Repeat(0.5f, 8), {0, 7.5f, 15, 22.5f, 30, 30}, 6},
        // Both given: the duration wins.
        {0, 1, 999, {10, 20, 0}, Repeat(0.25f, 8), {0, 2.5f, 5, 7.5f, 10, 10}, 6},
        // Deltas that do not divide the duration still end on the end point.
        {0, 1, 0, {10, 20, 0}, Repeat(0.4f, 8), {0, 4, 8, 10}, 4},
        // A delay: the update that ends it moves nothing.
        {0.5f, 1, 0, {10, 20, 0}, Repeat(0.25f, 10), {0, 0, 0, 2.5f, 5, 7.5f, 10, 10}, 8},
        // Already at the end with a speed: no distance, the end at once.
        {0, 0, 5, {0, 0, 0}, Repeat(0.25f, 4), {0, 0}, 2},
        // Duration 0 with a zero-length frame first.
        {0, 0, 5, {0, 0, 0}, {0.0f, 0.25f, 0.25f}, {0, 0, 0}, 3},
    };
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const MoveRow& row = rows[r];
        SCOPED_TRACE(r);
        KS_TRANSFORM3 t = At(0, 0);
        KC_BOT_MOVE bot(row.duration, row.speed, &t, row.end.x, row.end.y, row.end.z, row.delay);
        std::vector<float> xs;
        const int finishedAt = RunUpdates(bot, row.deltas, [&] { return t.posX; }, xs);
        EXPECT_EQ(finishedAt, row.finishedAt);
        ASSERT_EQ(xs.size(), row.x.size());
        for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_FLOAT_EQ(xs[i], row.x[i]) << "update " << i + 1;
        // Compared exactly, unlike the steps above: the finishing update writes the end
        // coordinates themselves, so no rounding is left over.
        EXPECT_EQ(t.posX, row.end.x);
        EXPECT_EQ(t.posY, row.end.y);
    }
}

// The move's arithmetic in single precision: t = elapsed / duration (not elapsed times
// the stored reciprocal), then start + (end - start) * t per axis.
TEST_F(TweenBotTest, MoveFollowsTheLineInSinglePrecision) {
    const float duration = 0.3f, delta = 0.1f, startX = 3, endX = 17, startY = -61.7f, endY = 88.6f;
    KS_TRANSFORM3 t = At(startX, startY);
    KC_BOT_MOVE bot(duration, 0, &t, endX, endY, 0, 0);
    gFrameDelta = delta;
    float elapsed = 0;
    bool reciprocalDiffers = false;
    // Mirrors the bot's own clock: elapsed is added to after the update, so the check inside uses
    // the same value as the bot did. The loop ends with elapsed past the duration, which makes the
    // next update the finishing one.
    for (int i = 1; elapsed <= duration; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(bot.OnMessage(BM_UPDATE, 0, 0, 0, nullptr), 0);
        const float f = elapsed / duration;
        // The two ends are left out because there the forms compared below may agree; only the
        // points in between can tell division from multiplying by the reciprocal.
        if (f > 0 && f < 1) {
            EXPECT_EQ(t.posX, startX + (endX - startX) * f);
            EXPECT_EQ(t.posY, startY + (endY - startY) * f);
            reciprocalDiffers |= startX + (endX - startX) * (elapsed * (1 / duration)) != t.posX;
        }
        elapsed += delta;
    }
    EXPECT_TRUE(reciprocalDiffers);  // the table tells the two forms apart
    EXPECT_EQ(bot.OnMessage(BM_UPDATE, 0, 0, 0, nullptr), BM_REPLY_FINISHED);
    EXPECT_EQ(t.posX, endX);
    EXPECT_EQ(t.posY, endY);  // the end point itself, not start + (end - start)
    // Shows that the numbers are suited to the check: with these values the formula at t = 1
    // misses the end by rounding, so the exact match above can only come from writing the end
    // point directly.
    EXPECT_NE(startY + (endY - startY), endY);
}

// Each step adds dx / D * delta, in that order.
TEST_F(TweenBotTest, MoveOnStepsInSinglePrecision) {
    const float time = 0.7f, delta = 0.033f, dx = 10, dy = -7;
    KS_TRANSFORM3 t = At(0, 0);
    KC_BOT_MOVE_ON bot(time, 0, &t, dx, dy);
    gFrameDelta = delta;
    // The relative move already steps on its first update, where a plain move still stands at its
    // start.
    ASSERT_EQ(bot.OnMessage(BM_UPDATE, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(t.posX, dx / time * delta);
    EXPECT_EQ(t.posY, dy / time * delta);
    // These two guard the chosen numbers: if another order of operations gave the same float, the
    // exact comparisons above would prove nothing about the order.
    EXPECT_NE(dx / time * delta, dx * delta / time);
    EXPECT_NE(dx / time * delta, dx * (delta / time));
}

TEST_F(TweenBotTest, DelayedMoveCapturesItsStartWhenTheDelayEnds) {
    KS_TRANSFORM3 t = At(0, 0);
    KC_BOT_MOVE bot(1, 0, &t, 10, 0, 0, 0.5f);
    gFrameDelta = 0.25f;
    EXPECT_EQ(bot.OnMessage(BM_UPDATE, 0, 0, 0, nullptr), 0);
    t.posX = 4;  // moved by someone else while the bot waits
    // This update uses up the delay and takes 4 as the start. The next one shows t = 0, so the
    // target stays at 4, and the one after shows t = 0.25: 4 + (10 - 4) * 0.25 = 5.5.
    EXPECT_EQ(bot.OnMessage(BM_UPDATE, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(t.posX, 4);
    EXPECT_EQ(bot.OnMessage(BM_UPDATE, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(t.posX, 4);
    EXPECT_EQ(bot.OnMessage(BM_UPDATE, 0, 0, 0, nullptr), 0);
    EXPECT_FLOAT_EQ(t.posX, 5.5f);
}

TEST_F(TweenBotTest, MoveFinishWritesTheEndOnceAndForgetsTheTarget) {
    KS_TRANSFORM3 t = At(0, 0);
    KC_BOT_MOVE bot(1, 0, &t, 10, 20, 30, 0);
    KSCallback record = FinishRecord(1);
    SetFinish(bot, record);
    gFrameDelta = 0.25f;
    bot.OnMessage(BM_UPDATE, 0, 0, 0, nullptr);
    bot.OnMessage(BM_UPDATE, 0, 0, 0, nullptr);
    EXPECT_EQ(bot.OnMessage(BM_FINISH, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(t.posX, 10);
    EXPECT_EQ(t.posY, 20);
    EXPECT_EQ(t.posZ, 30);
    EXPECT_EQ(gFinishCalls[1], 1);
    // A value the move would never write, so another write by the bot would be noticed. After the
    // jump a second finish does nothing, and the update only reports the end without calling the
    // callback again.
    t.posX = -1;
    EXPECT_EQ(bot.OnMessage(BM_FINISH, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(bot.OnMessage(BM_UPDATE, 0, 0, 0, nullptr), BM_REPLY_FINISHED);
    EXPECT_EQ(t.posX, -1);  // the target is no longer touched
    EXPECT_EQ(gFinishCalls[1], 1);
}

TEST_F(TweenBotTest, FinishCallbackFiresOnceWhenTheMoveRunsOut) {
    KS_TRANSFORM3 t;
    KC_BOT_MOVE bot(0.5f, 0, &t, 1, 0, 0, 0);
    KSCallback record = FinishRecord(2);
    SetFinish(bot, record);
    EXPECT_EQ(bot.OnMessage(BM_SET_FINISH_CALLBACK, 0, 0, 0, nullptr), 0);  // null keeps it
    std::vector<float> xs;
    // With a duration of 0.5 the updates see elapsed at 0, 0.25, 0.5 and 0.75, and only the last
    // is past the duration.
    EXPECT_EQ(RunUpdates(bot, Repeat(0.25f, 6), [&] { return t.posX; }, xs), 4);
    EXPECT_EQ(gFinishCalls[2], 1);
}

// One fade, with colour words holding alpha in the top byte. As in MoveRow, colors needs one entry
// per update up to and including finishedAt.
struct ColorRow {
    uint32_t start, end;
    float delay, duration;
    std::vector<float> deltas;
    std::vector<uint32_t> colors;  // after each update
    int finishedAt;
};

// A fade also starts at elapsed 0, but finishes as soon as the duration is reached, one update
// earlier than a move with the same numbers. Each channel is worked out alone: a quarter of the
// way from 0x00FFFFFF to 0xFF000000 alpha is 63.75, cut to 0x3F, and the others are 191.25, cut to
// 0xBF. The finishing update stores the end word itself, so truncation cannot leave it one short.
TEST_F(TweenBotTest, ColorTable) {
    const std::vector<ColorRow> rows = {
        // Transparent white to opaque black: every channel linear, truncated.
        {0x00FFFFFF, 0xFF000000, 0, 1, Repeat(0.25f, 8),
         {0x00FFFFFF, 0x3FBFBFBF, 0x7F7F7F7F, 0xBF3F3F3F, 0xFF000000}, 5},
        // 1.5 truncates to 1 on the way to 3.
        {0x00000000, 0x03030303, 0, 1, Repeat(0.5f, 4), {0x00000000, 0x01010101, 0x03030303}, 3},
        // Channels moving in different directions.
        {0x80102030, 0x00FF0000, 0, 2, Repeat(1.0f, 4), {0x80102030, 0x40871018, 0x00FF0000}, 3},
        // (difference * elapsed) / duration in single precision, in that order: 15 * 0.1 / 0.3
        // is exactly 5 (15 * (0.1 / 0.3) would truncate to 4); three frames of 0.1 add up to
        // just under 0.3, so 14.999999 truncates to 14 before the end word.
        {0x00000000, 0x0F0F0F0F, 0, 0.3f, Repeat(0.1f, 8),
         {0x00000000, 0x05050505, 0x0A0A0A0A, 0x0E0E0E0E, 0x0F0F0F0F}, 5},
        // Duration 0: the end colour on the first update.
        {0x12345678, 0xFFFFFFFF, 0, 0, Repeat(0.25f, 2), {0xFFFFFFFF}, 1},
        // A delay: the colour is not touched until it ends.
        {0x00000000, 0xFF000000, 0.5f, 1, Repeat(0.5f, 6), {0x00000000, 0x00000000, 0x7F000000, 0xFF000000}, 4},
    };
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const ColorRow& row = rows[r];
        SCOPED_TRACE(r);
        {
            TestMesh mesh(row.start);
            // Each row runs twice, first on mesh vertices and then on a plain colour word, and
            // both must give the same sequence. The factory takes the mesh first and the duration
            // second, the reverse of the constructor, and its result is deleted by hand below.
            KC_BOT_COLOR* bot = NewBotColor(&mesh.mesh, row.duration, row.end, row.delay);
            std::vector<uint32_t> colors;
            int finishedAt = 0;
            for (std::size_t i = 0; i < row.deltas.size() && finishedAt == 0; ++i) {
                gFrameDelta = row.deltas[i];
                const int reply = bot->OnMessage(BM_UPDATE, 0, 0, 0, nullptr);
                colors.push_back(mesh.vertices[0].color);
                // The whole mesh has one colour, so checking every vertex against the first makes
                // the one recorded value stand for all four.
                for (const KSVertex& v : mesh.vertices) EXPECT_EQ(v.color, mesh.vertices[0].color);
                if (reply == BM_REPLY_FINISHED) finishedAt = int(i + 1);
            }
            delete bot;
            EXPECT_EQ(finishedAt, row.finishedAt);
            EXPECT_EQ(colors, row.colors);
        }
        {
            int word = int(row.start);
            KC_BOT_COLOR_KS bot(row.duration, &word, row.end, row.delay);
            std::vector<uint32_t> colors;
            int finishedAt = 0;
            for (std::size_t i = 0; i < row.deltas.size() && finishedAt == 0; ++i) {
                gFrameDelta = row.deltas[i];
                if (bot.OnMessage(BM_UPDATE, 0, 0, 0, nullptr) == BM_REPLY_FINISHED) finishedAt = int(i + 1);
                colors.push_back(uint32_t(word));
            }
            EXPECT_EQ(finishedAt, row.finishedAt);
            EXPECT_EQ(colors, row.colors);
        }
    }
}

TEST_F(TweenBotTest, DelayedColourCapturesItsStartWhenTheDelayEnds) {
    TestMesh mesh(0x00000000);
    KC_BOT_COLOR bot(1, &mesh.mesh, 0xFF000000, 0.25f);
    mesh.mesh.SetColor(0x80000000);  // changed while the bot waits
    gFrameDelta = 0.5f;
    // The frame is twice as long as the delay, yet the remaining 0.25 is not credited to the fade:
    // the next update still shows t = 0.
    bot.OnMessage(BM_UPDATE, 0, 0, 0, nullptr);  // the delay ends
    EXPECT_EQ(bot.startColor, 0x80000000u);
    // The difference is taken from the colour found now, 0xFF - 0x80 = 0x7F. Taken from the colour
    // at construction it would be 0xFF.
    EXPECT_EQ(bot.deltaA, 0x7F);
    bot.OnMessage(BM_UPDATE, 0, 0, 0, nullptr);
    EXPECT_EQ(mesh.vertices[3].color, 0x80000000u);
    bot.OnMessage(BM_UPDATE, 0, 0, 0, nullptr);
    EXPECT_EQ(mesh.vertices[3].color, 0xBF000000u);  // trunc(128 + 127 / 2)
}

TEST_F(TweenBotTest, ColourFinishWritesTheEndWordAndFiresOnce) {
    TestMesh mesh(0x00FFFFFF);
    KC_BOT_COLOR bot(1, &mesh.mesh, 0xFF102030, 0);
    KSCallback record = FinishRecord(3);
    SetFinish(bot, record);
    gFrameDelta = 0.25f;
    bot.OnMessage(BM_UPDATE, 0, 0, 0, nullptr);
    bot.OnMessage(BM_UPDATE, 0, 0, 0, nullptr);
    EXPECT_EQ(bot.OnMessage(BM_FINISH, 0, 0, 0, nullptr), 0);
    for (const KSVertex& v : mesh.vertices) EXPECT_EQ(v.color, 0xFF102030u);
    EXPECT_EQ(bot.remaining, 0.0f);
    EXPECT_EQ(gFinishCalls[3], 1);
    // The jump leaves no time remaining, so the next update reports the end at once, and the
    // callback is not called a second time.
    EXPECT_EQ(bot.OnMessage(BM_UPDATE, 0, 0, 0, nullptr), BM_REPLY_FINISHED);
    EXPECT_EQ(gFinishCalls[3], 1);
}

// With nothing to colour, whether an empty mesh or a null word, the fade still keeps time: the
// updates see 0, 0.25 and 0.5, and the third finishes.
TEST_F(TweenBotTest, ColourOfAMeshWithoutVerticesEndsQuietly) {
    KC_MESH empty;
    KC_BOT_COLOR bot(0.5f, &empty, 0xFFFFFFFF, 0);
    KC_BOT_COLOR_KS none(0.5f, nullptr, 0xFFFFFFFF, 0);
    std::vector<float> values;
    EXPECT_EQ(RunUpdates(bot, Repeat(0.25f, 5), [] { return 0.0f; }, values), 3);
    values.clear();
    EXPECT_EQ(RunUpdates(none, Repeat(0.25f, 5), [] { return 0.0f; }, values), 3);
}

// The quadratic curve adds delta / duration to its parameter before placing the target, so the
// first update already moves. It finishes when the parameter reaches 1 or more: at 0.3 per frame
// it passes 0.3, 0.6 and 0.9 and finishes on the fourth update, writing the end point instead of
// the point at 1.2.
TEST_F(TweenBotTest, QuadraticBezierEndsExactlyOnItsEndPoint) {
    const KS_VECTOR3 p0{1, 2, 0}, control{5, 10, 3}, end{10.1f, -0.3f, 7.7f};
    struct Row {
        float duration, speed, delta;
        int finishedAt;
    };
    // 1 s at 0.3 per frame; neither given (1 s); speed only (chord / speed).
    const float chord = std::sqrt(9.1f * 9.1f + 2.3f * 2.3f + 7.7f * 7.7f);
    // In the third row the speed is half the chord, which gives a duration of 2 and a step of
    // 0.15: six updates reach 0.9 and the seventh finishes. In the last row the speed of 55 is
    // ignored because a duration is given.
    for (const Row& row : {Row{1, 0, 0.3f, 4}, Row{0, 0, 0.3f, 4}, Row{0, chord / 2, 0.3f, 7}, Row{1, 55, 0.25f, 4}}) {
        SCOPED_TRACE(row.duration + row.speed);
        KS_TRANSFORM3 t = At(p0.x, p0.y, p0.z);
        KC_BOT_MOVE_QUADBEZIER bot(&t, control, end, row.duration, row.speed, 0);
        // Without a delay the constructor has already settled the duration, so it can be read
        // before the first update.
        const float duration = bot.duration;
        std::vector<float> xs;
        float tParam = 0;
        int finishedAt = 0;
        for (int i = 1; i <= 20 && finishedAt == 0; ++i) {
            gFrameDelta = row.delta;
            if (bot.OnMessage(BM_UPDATE, 0, 0, 0, nullptr) == BM_REPLY_FINISHED) {
                finishedAt = i;
                // Leaves before the comparison with the curve, because the finishing update writes
                // the end point and not the point for its parameter.
                break;
            }
            tParam += row.delta / duration;
            const KS_VECTOR3 expected = BezierPoint2(p0, control, end, tParam);
            EXPECT_NEAR(t.posX, expected.x, 1e-4);
            EXPECT_NEAR(t.posY, expected.y, 1e-4);
        }
        EXPECT_EQ(finishedAt, row.finishedAt);
        EXPECT_EQ(t.posX, end.x);
        EXPECT_EQ(t.posY, end.y);
        EXPECT_EQ(t.posZ, end.z);
    }
}

// Duration and speed at the start, from the chord (here 3 4 12, length 13).
TEST_F(TweenBotTest, BezierDurationAndSpeedFromTheChord) {
    struct Row {
        float duration, speed, delay;
        float wantDuration, wantSpeed;
    };
    const Row rows[] = {
        {2, 7, 0, 2, 7},         // both given: both stay
        {2, 0, 0, 2, 6.5f},      // duration only
        {0, 6.5f, 0, 2, 6.5f},   // speed only
        {0, 0, 0, 1, 13},        // neither: 1 s at the chord's length
        {0, 0, 0.5f, 1, 13},     // delayed: the chord from where the target is then
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.duration + 10 * row.speed + 100 * row.delay);
        for (int cubic = 0; cubic < 2; ++cubic) {
            // In the delayed row the target waits at x = 50 and is moved to 1 before the delay
            // ends. A chord measured at construction would be far longer than 13 and would give a
            // different speed.
            KS_TRANSFORM3 t = At(row.delay > 0 ? 50 : 1, 1, 1);
            std::unique_ptr<KC_BOT_MOVE_BEZIER_BASE> bot;
            // The control points are left at the origin on purpose: only start and end enter the
            // chord, so both kinds of curve must arrive at the same duration and speed.
            if (cubic)
                bot.reset(new KC_BOT_MOVE_CUBEBEZIER(&t, {}, {}, {4, 5, 13}, row.duration, row.speed, row.delay));
            else
                bot.reset(new KC_BOT_MOVE_QUADBEZIER(&t, {}, {4, 5, 13}, row.duration, row.speed, row.delay));
            if (row.delay > 0) {
                t.posX = 1;
                gFrameDelta = row.delay;
                EXPECT_EQ(bot->OnMessage(BM_UPDATE, 0, 0, 0, nullptr), 0);
                EXPECT_EQ(t.posX, 1);  // the update that ends the delay moves nothing
            }
            EXPECT_EQ(bot->duration, row.wantDuration);
            EXPECT_EQ(bot->speed, row.wantSpeed);
            EXPECT_EQ(bot->remaining, row.wantDuration);
            EXPECT_EQ(bot->t, 0.0f);
        }
    }
}

// At t = 0 and t = 1 the weights of the other points are zero, so the outer points must come back
// bit for bit.
TEST_F(TweenBotTest, QuadraticBezierPointIsExactAtBothEnds) {
    const KS_VECTOR3 a{0.1f, 0.7f, -3.3f}, b{9, 9, 9}, c{0.3f, 1e7f, 0.7f};
    const KS_VECTOR3 at0 = BezierPoint2(a, b, c, 0), at1 = BezierPoint2(a, b, c, 1);
    EXPECT_EQ(at0.x, a.x);
    EXPECT_EQ(at0.y, a.y);
    EXPECT_EQ(at0.z, a.z);
    EXPECT_EQ(at1.x, c.x);
    EXPECT_EQ(at1.y, c.y);
    EXPECT_EQ(at1.z, c.z);
    // At t = 2 the end point has the weight 2 * 2 = 4 and the others are zero, so x is 4.
    const KS_VECTOR3 beyond = BezierPoint2({0, 0, 0}, {0, 0, 0}, {1, 0, 0}, 2);
    EXPECT_FLOAT_EQ(beyond.x, 4);  // not clamped
}

TEST_F(TweenBotTest, CubicBezierEndsNearItsEndPointAndFollowsTheCurve) {
    const KS_VECTOR3 p0{0, 0, 0}, c1{0, 10, 0}, c2{10, 10, 0}, end{10, 0, 0};
    {
        // 0.3 does not divide 1 s: the last step overshoots to t = 1.2.
        KS_TRANSFORM3 t = At(0, 0);
        KC_BOT_MOVE_CUBEBEZIER bot(&t, c1, c2, end, 1, 0, 0);
        std::vector<float> xs;
        // The cubic curve takes four steps, to 0.3, 0.6, 0.9 and 1.2, and only the fifth update
        // finishes, without moving the target. It is left at the point for 1.2, about (8.64,
        // -7.2), and not at the end (10, 0).
        EXPECT_EQ(RunUpdates(bot, Repeat(0.3f, 8), [&] { return t.posX; }, xs), 5);
        const KS_VECTOR3 overshoot = BezierPoint3(p0, c1, c2, end, 1.2f);
        EXPECT_NEAR(t.posX, overshoot.x, 1e-3);
        EXPECT_NEAR(t.posY, overshoot.y, 1e-3);
        EXPECT_NE(t.posY, end.y);
    }
    {
        // Other movement of the target adds up with the relative steps.
        KS_TRANSFORM3 t = At(0, 0);
        KC_BOT_MOVE_CUBEBEZIER bot(&t, c1, c2, end, 1, 0, 0);
        gFrameDelta = 0.25f;
        EXPECT_EQ(bot.OnMessage(BM_UPDATE, 0, 0, 0, nullptr), 0);
        const KS_VECTOR3 quarter = BezierPoint3(p0, c1, c2, end, 0.25f);
        EXPECT_NEAR(t.posX, quarter.x, 1e-5);
        EXPECT_NEAR(t.posY, quarter.y, 1e-5);
        // The cubic curve adds the difference between successive curve points to the target
        // instead of writing a position, so this shift survives and the target ends at 10 + 100.
        // The tolerances allow for the rounding that builds up over the steps.
        t.posX += 100;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(bot.OnMessage(BM_UPDATE, 0, 0, 0, nullptr), 0);
        EXPECT_EQ(bot.OnMessage(BM_UPDATE, 0, 0, 0, nullptr), BM_REPLY_FINISHED);
        EXPECT_NEAR(t.posX, 110, 1e-4);
        EXPECT_NEAR(t.posY, 0, 1e-4);
    }
}

// Here the two curves part: a jump puts the quadratic on its end point, while the cubic, which
// only moves by relative steps, leaves the target alone. Both still use up their time, call the
// callback once and report the end on the next update.
TEST_F(TweenBotTest, BezierFinishes) {
    const KS_VECTOR3 control{5, 5, 0}, end{10, 0, 0};
    KS_TRANSFORM3 tq = At(0, 0), tc = At(0, 0);
    KC_BOT_MOVE_QUADBEZIER quad(&tq, control, end, 1, 0, 0);
    KC_BOT_MOVE_CUBEBEZIER cubic(&tc, control, control, end, 1, 0, 0);
    KSCallback rq = FinishRecord(4), rc = FinishRecord(5);
    SetFinish(quad, rq);
    SetFinish(cubic, rc);
    gFrameDelta = 0.25f;
    quad.OnMessage(BM_UPDATE, 0, 0, 0, nullptr);
    cubic.OnMessage(BM_UPDATE, 0, 0, 0, nullptr);
    const float cubicX = tc.posX, cubicY = tc.posY;
    EXPECT_EQ(quad.OnMessage(BM_FINISH, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(cubic.OnMessage(BM_FINISH, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(tq.posX, 10);  // the quadratic writes its end point
    EXPECT_EQ(tq.posY, 0);
    EXPECT_EQ(tc.posX, cubicX);  // the cubic stays where it is
    EXPECT_EQ(tc.posY, cubicY);
    EXPECT_EQ(quad.remaining, 0.0f);
    EXPECT_EQ(cubic.remaining, 0.0f);
    EXPECT_EQ(quad.OnMessage(BM_UPDATE, 0, 0, 0, nullptr), BM_REPLY_FINISHED);
    EXPECT_EQ(cubic.OnMessage(BM_UPDATE, 0, 0, 0, nullptr), BM_REPLY_FINISHED);
    EXPECT_EQ(gFinishCalls[4], 1);
    EXPECT_EQ(gFinishCalls[5], 1);
}

TEST_F(TweenBotTest, DelayedBezierStartsFromWhereTheTargetIsWhenTheDelayEnds) {
    KS_TRANSFORM3 t = At(0, 0);
    KC_BOT_MOVE_QUADBEZIER bot(&t, {0, 0, 0}, {10, 0, 0}, 1, 0, 0.25f);
    t.posX = 6;
    gFrameDelta = 0.25f;
    EXPECT_EQ(bot.OnMessage(BM_UPDATE, 0, 0, 0, nullptr), 0);  // the delay ends
    EXPECT_EQ(t.posX, 6);
    EXPECT_EQ(bot.start.x, 6);
    EXPECT_EQ(bot.OnMessage(BM_UPDATE, 0, 0, 0, nullptr), 0);
    // With the start at 6 and the control at the origin the point is 6 * 0.5625 + 10 * 0.0625 = 4.
    // A start of 0, as at construction, would give 0.625.
    EXPECT_NEAR(t.posX, BezierPoint2({6, 0, 0}, {0, 0, 0}, {10, 0, 0}, 0.25f).x, 1e-5);
}

// One relative move, where dx and dy are the whole displacement and not a target position. The
// entries of x again stop at finishedAt.
struct MoveOnRow {
    float time, speed, dx, dy;
    float delta;
    std::vector<float> x;
    int finishedAt;
};

// Every update adds an equal share of the displacement, beginning with the first, and one further
// update finishes without moving. For (6, 8) at speed 5 the length 10 takes 2 seconds, so a frame
// of 0.5 adds 1.5 in x, four frames reach 6 and the fifth ends.
TEST_F(TweenBotTest, MoveOnTable) {
    const std::vector<MoveOnRow> rows = {
        {1, 0, 10, 0, 0.25f, {2.5f, 5, 7.5f, 10, 10}, 5},
        {0, 0, 10, 0, 0.25f, {2.5f, 5, 7.5f, 10, 10}, 5},  // one second
        {0, 5, 6, 8, 0.5f, {1.5f, 3, 4.5f, 6, 6}, 5},      // length 10 at 5 per second
        {2, 0, 6, 8, 0.5f, {1.5f, 3, 4.5f, 6, 6}, 5},
        {0, 5, 0, 0, 0.5f, {0}, 1},  // nothing to move: ends at once
    };
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const MoveOnRow& row = rows[r];
        SCOPED_TRACE(r);
        KS_TRANSFORM3 t = At(0, 0);
        KC_BOT_MOVE_ON bot(row.time, row.speed, &t, row.dx, row.dy);
        std::vector<float> xs;
        EXPECT_EQ(RunUpdates(bot, Repeat(row.delta, 10), [&] { return t.posX; }, xs), row.finishedAt);
        ASSERT_EQ(xs.size(), row.x.size());
        for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_FLOAT_EQ(xs[i], row.x[i]) << "update " << i + 1;
        // The last x scaled by dy / dx gives the expected y, such as 6 * 8 / 6 = 8. The test for
        // dx = 0 avoids dividing zero by zero in the row without movement.
        EXPECT_FLOAT_EQ(t.posY, row.x.back() * (row.dx != 0 ? row.dy / row.dx : 0));
    }
}

TEST_F(TweenBotTest, MoveOnIgnoresFinishAndKeepsMoving) {
    KS_TRANSFORM3 t = At(0, 0);
    KC_BOT_MOVE_ON bot(1, 0, &t, 8, 0);
    KSCallback record = FinishRecord(6);
    SetFinish(bot, record);
    gFrameDelta = 0.25f;
    bot.OnMessage(BM_UPDATE, 0, 0, 0, nullptr);
    // The message is answered but neither jumps nor calls the callback: x stays at the 2 of the
    // first step. Three more steps of 2 then reach 8, and the fourth of the remaining updates
    // finishes and calls it.
    EXPECT_EQ(bot.OnMessage(BM_FINISH, 0, 0, 0, nullptr), 0);
    EXPECT_FLOAT_EQ(t.posX, 2);
    EXPECT_EQ(gFinishCalls[6], 0);
    std::vector<float> xs;
    EXPECT_EQ(RunUpdates(bot, Repeat(0.25f, 6), [&] { return t.posX; }, xs), 4);
    EXPECT_FLOAT_EQ(t.posX, 8);
    EXPECT_EQ(gFinishCalls[6], 1);
}

// A sleep takes the frame off its time first and then tests it, so 0.5 is over on the second frame
// of 0.25, and a time of 0 ends on the first update. A zero-length frame uses up nothing.
TEST_F(TweenBotTest, SleepTable) {
    struct Row {
        float time;
        std::vector<float> deltas;
        int finishedAt;
    };
    for (const Row& row : {Row{0.5f, Repeat(0.25f, 4), 2}, Row{0, Repeat(0.25f, 4), 1},
                           Row{0.6f, {0.25f, 0.25f, 0.25f}, 3}, Row{0.5f, {0.0f, 0.5f}, 2}}) {
        SCOPED_TRACE(row.time);
        KSCallback record = FinishRecord(7);
        KC_BOT_SLEEP bot(row.time, &record, 42);
        int target = 0;
        bot.target = &target;
        std::vector<float> values;
        EXPECT_EQ(RunUpdates(bot, row.deltas, [&] { return float(target); }, values), row.finishedAt);
        // The target must not change while the sleep runs; the last sample is left out because the
        // finishing update is the one that stores 42.
        for (std::size_t i = 0; i + 1 < values.size(); ++i) EXPECT_EQ(values[i], 0);
        EXPECT_EQ(target, 42);
        EXPECT_EQ(bot.time, 0.0f);
        EXPECT_EQ(gFinishCalls[7], 1);
    }
}

TEST_F(TweenBotTest, SleepWithoutTargetOrCallbackAndItsFinish) {
    KC_BOT_SLEEP quiet(0.25f, nullptr, 1);
    gFrameDelta = 0.25f;
    EXPECT_EQ(quiet.OnMessage(BM_UPDATE, 0, 0, 0, nullptr), BM_REPLY_FINISHED);

    KSCallback record = FinishRecord(0);
    KC_BOT_SLEEP bot(5, &record, 9);
    int target = 0;
    bot.target = &target;
    EXPECT_EQ(bot.OnMessage(BM_FINISH, 0, 0, 0, nullptr), 0);
    // A jump does what running out does, storing the value and calling the callback, and the next
    // update only reports the end.
    EXPECT_EQ(target, 9);
    EXPECT_EQ(gFinishCalls[0], 1);
    EXPECT_EQ(bot.OnMessage(BM_UPDATE, 0, 0, 0, nullptr), BM_REPLY_FINISHED);
    EXPECT_EQ(gFinishCalls[0], 1);
}

// Gives every field but the parent a value that differs from its default, so a field the tween
// forgets to move is visible.
KS_TRANSFORM3 EndTransform() {
    KS_TRANSFORM3 e;
    e.posX = 10, e.posY = 20, e.posZ = 30;
    e.scaleX = 2, e.scaleY = 3, e.scaleZ = 4;
    e.rotX = 0.5f, e.rotY = 1, e.rotZ = 1.5f;
    e.hotX = 4, e.hotY = 5, e.hotZ = 6;
    return e;
}

TEST_F(TweenBotTest, TransformTweensEveryFieldButTheParent) {
    KS_TRANSFORM3 parent = At(-7, -7);
    KS_TRANSFORM3 t;
    t.parent = &parent;
    const KS_TRANSFORM3 e = EndTransform();
    KC_BOT_TRANSFORM bot(1, &t, e, 0);
    KSCallback record = FinishRecord(1);
    SetFinish(bot, record);
    gFrameDelta = 0.25f;
    // A transform adds the frame to its clock before it places the target, so the first update
    // shows 0.25 and not 0. At t = 1 it still answers 0; finishing takes one more update, with
    // elapsed past the duration.
    const float expectedT[] = {0.25f, 0.5f, 0.75f, 1.0f};
    for (float f : expectedT) {
        SCOPED_TRACE(f);
        ASSERT_EQ(bot.OnMessage(BM_UPDATE, 0, 0, 0, nullptr), 0);
        EXPECT_FLOAT_EQ(t.posX, 10 * f);
        EXPECT_FLOAT_EQ(t.posZ, 30 * f);
        EXPECT_FLOAT_EQ(t.scaleX, 1 + (2 - 1) * f);
        EXPECT_FLOAT_EQ(t.scaleZ, 1 + (4 - 1) * f);
        EXPECT_FLOAT_EQ(t.rotY, 1 * f);
        EXPECT_FLOAT_EQ(t.hotZ, 6 * f);
        // The target's own parent is no part of the tween and has to survive each update.
        EXPECT_EQ(t.parent, &parent);
    }
    EXPECT_EQ(t.posY, 20);  // exactly the end at t = 1
    EXPECT_EQ(t.rotZ, 1.5f);
    EXPECT_EQ(gFinishCalls[1], 0);
    EXPECT_EQ(bot.OnMessage(BM_UPDATE, 0, 0, 0, nullptr), BM_REPLY_FINISHED);
    EXPECT_EQ(gFinishCalls[1], 1);
    EXPECT_EQ(t.parent, &parent);
}

// start + (end - start) * t per field in single precision, t = elapsed / duration after
// elapsed has grown.
TEST_F(TweenBotTest, TransformFollowsItsFormulaInSinglePrecision) {
    KS_TRANSFORM3 t;
    t.posX = -61.7f;
    t.scaleY = 0.3f;
    t.rotZ = 2.9f;
    t.hotX = 0.1f;
    const KS_TRANSFORM3 start = t;
    KS_TRANSFORM3 e = EndTransform();
    e.posX = 88.6f;
    e.rotZ = -1.7f;
    const float duration = 0.7f, delta = 0.033f;
    KC_BOT_TRANSFORM bot(duration, &t, e, 0);
    gFrameDelta = delta;
    float elapsed = 0;
    bool orderMatters = false;
    // The delta is added before the first update because the bot's clock grows before it is used,
    // the opposite of the loop for the move. The loop leaves when elapsed passes the duration, so
    // the update after it finishes.
    for (elapsed += delta; elapsed <= duration; elapsed += delta) {
        ASSERT_EQ(bot.OnMessage(BM_UPDATE, 0, 0, 0, nullptr), 0);
        const float f = elapsed / duration;
        auto mix = [f](float a, float b) { return a + (b - a) * f; };
        EXPECT_EQ(t.posX, mix(start.posX, e.posX));
        EXPECT_EQ(t.scaleY, mix(start.scaleY, e.scaleY));
        EXPECT_EQ(t.rotZ, mix(start.rotZ, e.rotZ));
        EXPECT_EQ(t.hotX, mix(start.hotX, e.hotX));
        // Notes whether the other usual way to blend two values would have rounded differently
        // somewhere. Without one such case the exact comparisons could not tell the two formulas
        // apart.
        orderMatters |= t.posX != start.posX * (1 - f) + e.posX * f;
    }
    EXPECT_TRUE(orderMatters);
    EXPECT_EQ(bot.OnMessage(BM_UPDATE, 0, 0, 0, nullptr), BM_REPLY_FINISHED);
    EXPECT_EQ(t.posX, e.posX);
    EXPECT_EQ(t.rotZ, e.rotZ);
}

TEST_F(TweenBotTest, TransformEndIsCombinedAlongItsParentChain) {
    KS_TRANSFORM3 endParent = At(100, 50);
    endParent.scaleX = 2;
    KS_TRANSFORM3 e = EndTransform();
    e.parent = &endParent;
    // Worked out before the parent is moved below, just as the bot combines the end with its
    // parents while being constructed.
    const KS_TRANSFORM3 world = GetWorldTransform(e);
    KS_TRANSFORM3 t;
    KC_BOT_TRANSFORM bot(0.5f, &t, e, 0);
    endParent.posX = -1000;  // taken at construction
    EXPECT_EQ(bot.OnMessage(BM_FINISH, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(t.posX, world.posX);
    EXPECT_EQ(t.posY, world.posY);
    EXPECT_EQ(t.scaleX, world.scaleX);
    EXPECT_EQ(t.rotZ, world.rotZ);
    // Only the combined values arrive at the target; the end's parent is not handed over with
    // them.
    EXPECT_EQ(t.parent, nullptr);
}

TEST_F(TweenBotTest, TransformFinishFiresOnceAndASecondDoesNothing) {
    KS_TRANSFORM3 t;
    KC_BOT_TRANSFORM bot(1, &t, EndTransform(), 0);
    KSCallback record = FinishRecord(2);
    SetFinish(bot, record);
    gFrameDelta = 0.25f;
    bot.OnMessage(BM_UPDATE, 0, 0, 0, nullptr);
    EXPECT_EQ(bot.OnMessage(BM_FINISH, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(t.posX, 10);
    EXPECT_EQ(t.hotY, 5);
    EXPECT_EQ(bot.target, nullptr);
    // Elapsed is set beyond the duration, and an update finishes when elapsed is greater than the
    // duration, so the next one reports the end even on a very short frame.
    EXPECT_EQ(bot.elapsed, bot.duration + 1);
    EXPECT_EQ(gFinishCalls[2], 1);
    // Moved away from the end to show that the second finish no longer writes, the target having
    // been dropped.
    t.posX = 3;
    EXPECT_EQ(bot.OnMessage(BM_FINISH, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(t.posX, 3);
    EXPECT_EQ(gFinishCalls[2], 1);
    EXPECT_EQ(bot.OnMessage(BM_UPDATE, 0, 0, 0, nullptr), BM_REPLY_FINISHED);
    EXPECT_EQ(gFinishCalls[2], 1);
}

TEST_F(TweenBotTest, DelayedTransformStartsFromTheTargetWhenTheDelayEnds) {
    KS_TRANSFORM3 t;
    KC_BOT_TRANSFORM bot(1, &t, EndTransform(), 0.5f);
    KSCallback start = FinishRecord(3);
    bot.startCallback = start;
    gFrameDelta = 0.25f;
    EXPECT_EQ(bot.OnMessage(BM_UPDATE, 0, 0, 0, nullptr), 0);
    // Changed between construction and the end of the delay: the tween has to start from 2, so a
    // quarter of the way to 10 gives 4.
    t.posX = 2;
    EXPECT_EQ(gFinishCalls[3], 0);
    EXPECT_EQ(bot.OnMessage(BM_UPDATE, 0, 0, 0, nullptr), 0);  // the delay ends
    EXPECT_EQ(gFinishCalls[3], 1);                              // the start callback
    EXPECT_EQ(t.posX, 2);
    EXPECT_EQ(bot.OnMessage(BM_UPDATE, 0, 0, 0, nullptr), 0);
    EXPECT_FLOAT_EQ(t.posX, 2 + (10 - 2) * 0.25f);
}

TEST_F(TweenBotTest, ZeroDurationTransformJumps) {
    KS_TRANSFORM3 t;
    KC_BOT_TRANSFORM bot(0, &t, EndTransform(), 0);
    // Elapsed and duration are both 0 here. That is not past the duration, so the update answers 0
    // although it has already written the end, and the next frame with a length finishes.
    gFrameDelta = 0.0f;
    EXPECT_EQ(bot.OnMessage(BM_UPDATE, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(t.posX, 10);  // no 0 / 0 on a zero-length frame
    gFrameDelta = 0.016f;
    EXPECT_EQ(bot.OnMessage(BM_UPDATE, 0, 0, 0, nullptr), BM_REPLY_FINISHED);
    EXPECT_EQ(t.scaleY, 3);
}

// Each bot still has a full second of delay left when it is told to finish. The jump must cancel
// that delay as well, or the next update would go on waiting or start the tween again.
TEST_F(TweenBotTest, DelayedBotsJumpedToTheirEndDoNotStartAfterwards) {
    KS_TRANSFORM3 t = At(0, 0);
    TestMesh mesh(0);
    KC_BOT_MOVE move(1, 0, &t, 10, 0, 0, 1);
    KC_BOT_COLOR color(1, &mesh.mesh, 0xFFFFFFFF, 1);
    KC_BOT_MOVE_QUADBEZIER quad(&t, {}, {10, 0, 0}, 1, 0, 1);
    // The move, the curve and this transform share one target and one end position, so x must be
    // 10 whichever of them wrote last.
    KC_BOT_TRANSFORM transform(1, &t, At(10, 0), 1);
    KC_BASE* bots[] = {&move, &color, &quad, &transform};
    gFrameDelta = 0.25f;
    for (KC_BASE* bot : bots) {
        EXPECT_EQ(bot->OnMessage(BM_FINISH, 0, 0, 0, nullptr), 0);
        EXPECT_EQ(bot->OnMessage(BM_UPDATE, 0, 0, 0, nullptr), BM_REPLY_FINISHED) << bot->name;
    }
    EXPECT_EQ(t.posX, 10);
    EXPECT_EQ(mesh.vertices[0].color, 0xFFFFFFFFu);
}

TEST_F(TweenBotTest, UnknownMessagesAnswerZero) {
    KS_TRANSFORM3 t;
    KC_BOT_MOVE move(1, 0, &t, 1, 0, 0, 0);
    // The arguments are nonzero and the pointer is the move's own target, so a handler that took
    // one of these messages for its own could change x, which is checked afterwards.
    for (int msg : std::vector<int>{BM_DRAW, BM_SET_POSITION, BM_GET_WIDTH, BM_MOUSE_DOWN, BM_REFRESH, 9999})
        EXPECT_EQ(move.OnMessage(msg, 1, 2, 3, &t), 0);
    EXPECT_EQ(t.posX, 0);
}

}  // namespace
