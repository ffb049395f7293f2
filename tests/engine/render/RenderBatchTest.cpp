// Where the batcher cuts draw calls, read through the per-frame counters and log.
#include <gtest/gtest.h>

#include <vector>

#include "engine/runtime/Matrix.h"
#include "support/RenderFixture.h"

namespace KAV::test {
namespace {

// Bits 12 to 14 choose the primitive, as PrimitiveCounts shows, so 0x2432 >> 12 = 2 makes this a
// triangle list. Bits 2, 3, 17, 18 and 25 are clear here, so OR-ing one of them in below changes
// the state by exactly that bit.
constexpr uint32_t kMesh = 0x2432;
// 0x3416 >> 12 = 3, the point sprite primitive.
constexpr uint32_t kParticles = 0x3416;

class RenderBatchTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the lines below would go on with a renderer that was not set up.
        if (HasFatalFailure()) return;
        // Has to be on before the tests draw, because many of them read DrawCallLog entries by
        // index.
        render().recordDrawCalls = true;
        Begin();
        a_ = MakeTexture(1, 1, {0xFFFFFFFF});
        b_ = MakeTexture(1, 1, {0xFFFF0000});
    }
    void TearDown() override {
        End();
        RenderFixture::TearDown();
    }
    // Flushes first, so the batch still pending is counted too. The result is the total for the
    // frame so far, not the calls since the last use: a test that asks twice must add the earlier
    // calls to its second expected number.
    int Calls() {
        render().Flush();
        return render().FrameStats().drawCalls;
    }
    KSTextureRecord* a_ = nullptr;
    KSTextureRecord* b_ = nullptr;
};

TEST_F(RenderBatchTest, DrawCallBoundaries) {
    struct Draw {
        uint32_t state;
        int texture;  // 0 none, 1 a, 2 b
    };
    struct Case {
        const char* name;
        Draw first, second;
        int calls;
    };
    // Each row draws two quads that differ in at most one respect. One call means the second quad
    // joined the first one's batch, two means the difference forced a cut.
    const Case cases[] = {
        {"equal state and texture", {kMesh, 1}, {kMesh, 1}, 1},
        {"bit 18 alone is not compared", {kMesh, 1}, {kMesh | 1u << 18, 1}, 1},
        {"bits 19 and up are not compared", {kMesh, 1}, {kMesh | 1u << 25, 1}, 1},
        {"texture change", {kMesh, 1}, {kMesh, 2}, 2},
        {"compared bit 3 change", {kMesh, 1}, {kMesh | 1u << 3, 1}, 2},
        {"camera bit change", {kMesh, 1}, {kMesh | 1u << 17, 1}, 2},
        {"blend change", {kMesh, 1}, {kMesh | 1u << 2, 1}, 2},
        {"untextured twice", {0x2002, 0}, {0x2002, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new frame starts the counters at zero, so each row can expect absolute numbers
        // whatever the rows before it drew.
        End();
        Begin();
        // Ordered so that Draw::texture can be used directly as the index, with 0 giving no
        // texture.
        KSTextureRecord* textures[] = {nullptr, a_, b_};
        DrawQuad(0, 0, 4, 4, 0xFFFFFFFF, textures[c.first.texture], c.first.state);
        DrawQuad(8, 0, 4, 4, 0xFFFFFFFF, textures[c.second.texture], c.second.state);
        EXPECT_EQ(Calls(), c.calls);
        // The counter follows the indices drawn, not the corners stored: a quad has 4 vertices but
        // 6 indices, so two quads give 12 whether or not they share a call.
        EXPECT_EQ(render().FrameStats().vertices, 12);
    }
}

// A difference in bit 18 alone leaves the current state untouched, old bit included. Once a
// compared bit differs, the whole new value is taken over, and bit 18 comes with it.
TEST_F(RenderBatchTest, BitEighteenRidesAlongWithTheNextComparedChange) {
    DrawQuad(0, 0, 4, 4, 0xFFFFFFFF, a_, kMesh);
    DrawQuad(0, 0, 4, 4, 0xFFFFFFFF, a_, kMesh | 1u << 18);
    EXPECT_EQ(render().CurrentState().value & (1u << 18), 0u);
    // kMesh has bit 1 set, so the XOR clears it. That is the compared change that lets bit 18
    // through.
    DrawQuad(0, 0, 4, 4, 0xFFFFFFFF, a_, (kMesh | 1u << 18) ^ 0x2);
    EXPECT_NE(render().CurrentState().value & (1u << 18), 0u);
}

TEST_F(RenderBatchTest, FullVertexBufferIsDrawnFirst) {
    const KSRenderState state(0x2002);
    // 8190 is the largest multiple of 3 within the 8192 vertices that fit in one batch, so this
    // submission is whole triangles and leaves room for only 2 more vertices.
    std::vector<KSVertex> many(8190);
    render().DrawTriangles(many.data(), nullptr, &state, 8190, nullptr, 0);
    EXPECT_EQ(render().FrameStats().drawCalls, 0);
    // 8190 + 6 = 8196 does not fit in 8192, so the pending batch is drawn before these six are
    // stored. That is why one call is already counted without a Flush, and why just 6 vertices
    // remain pending.
    render().DrawTriangles(many.data(), nullptr, &state, 6, nullptr, 0);
    EXPECT_EQ(render().FrameStats().drawCalls, 1);
    EXPECT_EQ(render().PendingVertices(), 6);
    ASSERT_EQ(Calls(), 2);
    EXPECT_EQ(render().DrawCallLog()[0].count, 8190);
    EXPECT_EQ(render().DrawCallLog()[1].count, 6);
}

TEST_F(RenderBatchTest, ExactlyFullBufferStaysOneBatch) {
    const KSRenderState state(0x2002);
    std::vector<KSVertex> many(4096);
    render().DrawTriangles(many.data(), nullptr, &state, 4096, nullptr, 0);
    // 4096 + 4096 = 8192 fills the buffer to the last slot. An off-by-one in the capacity check
    // would draw the first half early and give two calls.
    render().DrawTriangles(many.data(), nullptr, &state, 4096, nullptr, 0);
    EXPECT_EQ(render().PendingVertices(), 8192);
    EXPECT_EQ(Calls(), 1);
}

TEST_F(RenderBatchTest, FullIndexBufferIsDrawnFirst) {
    // Few vertices, many indices: the vertex count alone would let the second call overrun.
    const KSRenderState state(0x2002);
    std::vector<KSVertex> four(4);
    std::vector<uint16_t> indices(24000);
    // The modulo keeps each index below 4, the vertex count passed with it, since an index outside
    // that range would have the whole call refused.
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = uint16_t(i % 4);
    render().DrawTriangles(four.data(), nullptr, &state, 4, indices.data(), 24000);
    // Only 8 vertices are involved, but 24000 + 600 = 24600 indices do not fit together, so the
    // first 24000 are drawn and 600 stay pending.
    render().DrawTriangles(four.data(), nullptr, &state, 4, indices.data(), 600);
    EXPECT_EQ(render().PendingIndices(), 600);
    ASSERT_EQ(Calls(), 2);
    EXPECT_EQ(render().DrawCallLog()[0].count, 24000);
    EXPECT_EQ(render().DrawCallLog()[1].count, 600);
}

TEST_F(RenderBatchTest, OversizedSubmissionsAreSplitIntoWholePrimitives) {
    const KSRenderState state(0x2002);
    std::vector<KSVertex> many(9000);
    // 9000 vertices exceed one batch. The cut falls at 8190, not 8192, so that no triangle is torn
    // across two draws, and 9000 - 8190 = 810 are left for the second.
    render().DrawTriangles(many.data(), nullptr, &state, 9000, nullptr, 0);
    ASSERT_EQ(Calls(), 2);
    EXPECT_EQ(render().DrawCallLog()[0].count, 8190);
    EXPECT_EQ(render().DrawCallLog()[1].count, 810);

    // More indices than the index buffer holds, over few vertices.
    std::vector<uint16_t> indices(30000);
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = uint16_t(i % 6);
    render().DrawTriangles(many.data(), nullptr, &state, 6, indices.data(), 30000);
    // Two calls from the vertices above plus two for the 30000 indices. The exact cut is left open
    // below: the two parts must add up to 30000 and the first must hold whole triangles.
    ASSERT_EQ(Calls(), 4);
    EXPECT_EQ(render().DrawCallLog()[2].count + render().DrawCallLog()[3].count, 30000);
    EXPECT_EQ(render().DrawCallLog()[2].count % 3, 0);
}

TEST_F(RenderBatchTest, IndexBeyondTheCallsVerticesRefusesTheCall) {
    const KSRenderState state(0x2002);
    std::vector<KSVertex> three(3);
    // Three vertices allow indices 0 to 2, so 3 is the first value out of range. One bad index
    // discards the entire call, and neither its vertices nor its two good indices stay pending.
    const uint16_t bad[] = {0, 1, 3};
    render().DrawTriangles(three.data(), nullptr, &state, 3, bad, 3);
    EXPECT_EQ(render().PendingVertices(), 0);
    EXPECT_EQ(render().PendingIndices(), 0);
    const uint16_t good[] = {0, 1, 2};
    render().DrawTriangles(three.data(), nullptr, &state, 3, good, 3);
    // Index values count from the start of their own call's vertices, so the same 0, 1, 2 is valid
    // again here. Both calls share a state and texture and end up in one indexed draw.
    render().DrawTriangles(three.data(), nullptr, &state, 3, good, 3);
    EXPECT_EQ(render().PendingIndices(), 6);
    render().Flush();
    ASSERT_EQ(render().DrawCallLog().size(), 1u);
    EXPECT_TRUE(render().DrawCallLog()[0].indexed);
}

// One index of nine put at every position (the checks take indices four at a time, then
// the rest), with values on both sides of the vertex count and of the 16-bit lanes' top bit.
TEST_F(RenderBatchTest, AnyIndexAtOrPastTheVertexCountRefusesTheCall) {
    const KSRenderState state(0x2002);
    struct Case {
        int vertices;
        uint16_t index;
        bool refused;
    };
    // A signed 16-bit compare would read 0x8000 as -32768 and wrongly accept it against 4
    // vertices. At the other end, 0x10000 vertices put every 16-bit index in range, so even 0xFFFF
    // passes, while 0xFFFF vertices still refuse it.
    const Case cases[] = {{4, 3, false},           {4, 4, true},           {4, 0x8000, true},
                          {4, 0xFFFF, true},       {1, 1, true},           {1, 0, false},
                          {0x8000, 0x7FFF, false}, {0x8000, 0x8000, true}, {0x8001, 0x8000, false},
                          {0x8001, 0xFFFF, true},  {0xFFFF, 0xFFFF, true}, {0x10000, 0xFFFF, false}};
    // Sized for the largest row, so each smaller vertex count can use the same array.
    std::vector<KSVertex> vertices(0x10000);
    for (const Case& c : cases) {
        for (int position = 0; position < 9; ++position) {
            // The other eight indices are 0, which is valid for every vertex count in the table,
            // so only the one placed below can cause a refusal.
            uint16_t indices[9] = {};
            indices[position] = c.index;
            render().DrawTriangles(vertices.data(), nullptr, &state, c.vertices, indices, 9);
            EXPECT_EQ(render().PendingIndices() == 0, c.refused)
                << c.vertices << " vertices, index " << c.index << " at " << position;
            // An accepted call leaves its indices pending, and they would make the next refused
            // call look accepted.
            render().Flush();
        }
    }
}

TEST_F(RenderBatchTest, NullStateDrawsNothing) {
    std::vector<KSVertex> three(3);
    // Without a state the call is dropped before anything is stored, so no vertices wait for a
    // later flush.
    render().DrawTriangles(three.data(), nullptr, nullptr, 3, nullptr, 0);
    EXPECT_EQ(render().PendingVertices(), 0);
}

TEST_F(RenderBatchTest, PrimitiveCounts) {
    struct Case {
        int primitive;
        int vertices;
        int calls;
        int drawn;
    };
    const Case cases[] = {
        {0, 7, 1, 7},  // point list
        {1, 7, 1, 6},  // line list: whole lines only
        {2, 7, 1, 6},  // triangle list
        {3, 7, 1, 7},  // point sprites
        {4, 7, 0, 0},  // 4 to 7 record vertices and draw nothing
        {5, 7, 0, 0},
        {7, 7, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.primitive);
        End();
        Begin();
        // The primitive number goes into bits 12 and up; for 2 this gives 0x2002, the plain
        // triangle state used by the other tests.
        const KSRenderState state(0x0002u | uint32_t(c.primitive) << 12);
        std::vector<KSVertex> vertices(size_t(c.vertices));
        render().DrawTriangles(vertices.data(), nullptr, &state, c.vertices, nullptr, 0);
        // All 7 vertices are stored whatever the primitive is. Trimming to whole primitives
        // happens when the batch is drawn: 7 vertices make 3 lines or 2 triangles, 6 vertices
        // either way.
        EXPECT_EQ(render().PendingVertices(), c.vertices);
        EXPECT_EQ(Calls(), c.calls);
        EXPECT_EQ(render().FrameStats().vertices, c.drawn);
        // The flush empties the buffer even when nothing was drawn or a vertex was left over, so
        // no remainder leaks into the next batch.
        EXPECT_EQ(render().PendingVertices(), 0);
    }
}

TEST_F(RenderBatchTest, EndFrameFlushes) {
    DrawQuad(0, 0, 4, 4, 0xFFFFFFFF, a_, kMesh);
    EXPECT_EQ(render().FrameStats().drawCalls, 0);
    EXPECT_EQ(render().EndFrame(), 1);
    EXPECT_EQ(render().FrameStats().drawCalls, 1);
    // No frame is open any more after the first EndFrame, and a second one reports that with -1.
    EXPECT_EQ(render().EndFrame(), -1);
}

// The log hands back what was drawn: under the identity matrix its submissions make the
// same picture and the same draw calls as the moved originals, and a new frame starts it afresh.
TEST_F(RenderBatchTest, SubmissionLogReplaysTheFrame) {
    render().recordSubmissions = true;
    End();
    Begin();
    render().modelMatrix = MatrixTranslation(20, 10, 0);
    DrawQuad(0, 0, 4, 4, 0xFFFFFFFF, a_, kMesh);
    render().modelMatrix = MatrixTranslation(40, 10, 0);
    DrawQuad(0, 0, 4, 4, 0xFFFFFFFF, b_, kMesh);
    MatrixIdentity(render().modelMatrix);
    // A copy, because the next Begin empties the renderer's own log while the replay still needs
    // these entries.
    const std::vector<KSTriangleSubmission> log = render().SubmissionLog();
    ASSERT_EQ(log.size(), 2u);
    // Logged vertices already have the model matrix applied: corner (0, 0) moved by (40, 10) is
    // stored as (40, 10). The replay therefore needs the identity matrix, or the quads would be
    // moved twice.
    EXPECT_EQ(log[1].vertices.at(0).x, 40.0f);
    EXPECT_EQ(log[1].vertices.at(0).y, 10.0f);
    EXPECT_EQ(log[1].indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(log[1].texture, b_);
    EXPECT_EQ(log[1].state.value, kMesh);
    const std::vector<uint32_t> drawn = Pixels(16, 8, 32, 8);
    const std::vector<KSDrawCall> calls = render().DrawCallLog();

    End();
    Begin();
    EXPECT_TRUE(render().SubmissionLog().empty());
    for (const KSTriangleSubmission& s : log) {
        render().DrawTriangles(s.vertices.data(), s.texture, &s.state, int(s.vertices.size()), s.indices.data(),
                               int(s.indices.size()));
    }
    EXPECT_EQ(Pixels(16, 8, 32, 8), drawn);
    ASSERT_EQ(render().DrawCallLog().size(), calls.size());
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(render().DrawCallLog()[i].count, calls[i].count);
        EXPECT_EQ(render().DrawCallLog()[i].texture, calls[i].texture);
    }
    // Recording is still on, so the replayed submissions are logged in their turn.
    EXPECT_EQ(render().SubmissionLog().size(), 2u);
}

TEST_F(RenderBatchTest, DroppedBatchesAreCountedButNotDrawn) {
    render().dropBatches = true;
    DrawQuad(0, 0, 4, 4, 0xFFFFFFFF, a_, kMesh);
    DrawQuad(8, 0, 4, 4, 0xFFFFFFFF, b_, kMesh);
    // Dropping happens after the batches are cut and counted, so the texture change still gives
    // two calls and 2 x 6 = 12 vertices.
    EXPECT_EQ(Calls(), 2);
    EXPECT_EQ(render().FrameStats().vertices, 12);
    // This point lies outside both quads, so it supplies the background colour to compare with.
    const uint32_t clear = Pixel(20, 20);
    EXPECT_EQ(Pixel(1, 1), clear);
    EXPECT_EQ(Pixel(9, 1), clear);
    render().dropBatches = false;
    DrawQuad(0, 0, 4, 4, 0xFFFFFFFF, a_, kMesh);
    // No Flush comes before this read, so reading a pixel has to draw the pending quad itself.
    EXPECT_NE(Pixel(1, 1), clear);
}

struct TestParticle {
    float x = 0, y = 0, z = 0, size = 4;
    uint32_t color = 0xFFFFFFFF;
    float life = 1, lifetime = 2;
    float vx = 0, vy = 0, vz = 0;
    uint32_t spare[3] = {};
    // DrawPoints gets only the first particle and no count, so it follows this link until it is
    // null. By default a particle is thus a list of one, as the tests with a single particle rely
    // on.
    TestParticle* next = nullptr;
    TestParticle* prev = nullptr;
};

TEST_F(RenderBatchTest, PointsGoInGroupsOf512AndMoveTheRing) {
    std::vector<TestParticle> particles(600);
    for (size_t i = 0; i + 1 < particles.size(); ++i) particles[i].next = &particles[i + 1];
    const KSRenderState state(kParticles);
    // Points are drawn at once, without waiting for a Flush: 600 particles go out as 512 + 88.
    render().DrawPoints(particles.data(), a_, &state);
    const auto& log = render().DrawCallLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].first, 0);
    EXPECT_EQ(log[0].count, 512);
    EXPECT_EQ(log[1].first, 512);
    EXPECT_EQ(log[1].count, 88);
    // Each group moves the ring on by a full 512, even the second one with its 88 points, so the
    // position is 2 x 512 = 1024 rather than 600.
    EXPECT_EQ(render().PointRingPosition(), 1024);
    EXPECT_EQ(render().FrameStats().vertices, 600);

    // The ring wraps back to the start of the point buffer.
    render().DrawPoints(particles.data(), a_, &state);
    render().DrawPoints(particles.data(), a_, &state);
    render().DrawPoints(particles.data(), a_, &state);
    // Four calls of 1024 bring the position to the end of the buffer. It stays at 4096 until the
    // next draw, which starts again at 0 and puts its second group at 512.
    EXPECT_EQ(render().PointRingPosition(), 4096);
    render().DrawPoints(particles.data(), a_, &state);
    EXPECT_EQ(log.back().first, 512);
    EXPECT_EQ(log[log.size() - 2].first, 0);
    EXPECT_EQ(render().PointRingPosition(), 1024);
}

TEST_F(RenderBatchTest, PointsThenTrianglesRebindTheTrianglesTexture) {
    DrawQuad(0, 0, 4, 4, 0xFFFFFFFF, a_, kMesh);
    render().Flush();
    TestParticle p;
    const KSRenderState state(kParticles);
    // Points bind their texture outside the triangle batches. The quad that follows uses the same
    // texture and state as the one before, yet a_ must be bound again, since b_ has replaced it.
    render().DrawPoints(&p, b_, &state);
    EXPECT_EQ(render().CurrentTexture(), b_);
    DrawQuad(0, 0, 4, 4, 0xFFFFFFFF, a_, kMesh);
    EXPECT_EQ(render().CurrentTexture(), a_);
}

TEST_F(RenderBatchTest, ApplyRenderStateReportsWhetherAnythingChanged) {
    // Kept by value, as the calls below change the renderer's state and the last check needs the
    // old one.
    const KSRenderState current = render().CurrentState();
    EXPECT_FALSE(render().ApplyRenderState(current));
    EXPECT_FALSE(render().ApplyRenderState(KSRenderState(current.value | 1u << 18)));
    // The shift binds tighter than the XOR, so this flips bit 9 alone, a compared bit.
    EXPECT_TRUE(render().ApplyRenderState(KSRenderState(current.value ^ 1u << 9)));
    EXPECT_EQ(render().CurrentState().value, current.value ^ 1u << 9);
}

TEST_F(RenderBatchTest, CameraBitSwitchesCameras) {
    DrawQuad(0, 0, 4, 4, 0xFFFFFFFF, a_, kMesh);  // bit 17 clear: camera B
    EXPECT_EQ(render().CurrentCamera(), render().CameraB());
    // The camera changes as soon as the quad is submitted, with no Flush in between.
    DrawQuad(0, 0, 4, 4, 0xFFFFFFFF, a_, kMesh | 1u << 17);
    EXPECT_EQ(render().CurrentCamera(), render().CameraA());
    render().ApplyRenderState(KSRenderState(kMesh));
    EXPECT_EQ(render().CurrentCamera(), render().CameraB());
    // Overrides the state's choice: bit 17 is clear in the state just applied, yet camera A
    // becomes current.
    render().UseScreenCamera();
    EXPECT_EQ(render().CurrentCamera(), render().CameraA());
}

}  // namespace
}  // namespace KAV::test

namespace KAV::test {
namespace {

// A renderer whose device could not be made (Init failed or never ran) draws nothing and
// stays usable: the engine goes on without looking at Init's result.
TEST(RenderWithoutDevice, EveryDrawIsANoOp) {
    // Init is never called on this object, which is why the test does without the fixture.
    KCRender bare;
    ASSERT_FALSE(bare.HasDevice());
    TestParticle particle;
    const KSRenderState particles(kParticles);
    bare.DrawPoints(&particle, nullptr, &particles);
    KSPointVertex point;
    bare.DrawPointArray(&point, 1, nullptr, &particles);
    // State tracking works without a device: the first call reports a change and the same value
    // again reports none.
    EXPECT_TRUE(bare.ApplyRenderState(KSRenderState(kMesh)));
    EXPECT_FALSE(bare.ApplyRenderState(KSRenderState(kMesh)));
    std::vector<KSVertex> three(3);
    const KSRenderState mesh(kMesh);
    // Submitting and flushing must both cope with the absent device, and the draw call counter
    // stays at 0 at the end.
    bare.DrawTriangles(three.data(), nullptr, &mesh, 3, nullptr, 0);
    bare.Flush();
    bare.UseScreenCamera();
    EXPECT_EQ(bare.BeginFrame(), -1);
    EXPECT_EQ(bare.EndFrame(), -1);
    EXPECT_EQ(bare.FrameStats().drawCalls, 0);
}

}  // namespace
}  // namespace KAV::test
