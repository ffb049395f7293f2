#pragma once
// The renderer: a 2D batcher over the OpenGL drawing device. Drawing objects hand it
// vertices in screen pixels (y down) with a texture and a render-state word; it moves
// them through the model matrix on the processor, appends them to one batch and draws
// only when the state or texture changes, the batch is full or the frame ends.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/runtime/Matrix.h"

namespace KAV {

namespace platform {
class Window;
class GlContext;
}  // namespace platform

// The one vertex of triangle drawing.
struct KSVertex {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float nx = 0.0f, ny = 0.0f, nz = 0.0f;  // never used
    uint32_t color = 0xFFFFFFFF;           // ARGB
    float u = 0.0f, v = 0.0f;
};
static_assert(sizeof(KSVertex) == 36);

// The point-sprite vertex; the leading 20 bytes of every particle have this layout.
struct KSPointVertex {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float size = 1.0f;      // pixels
    uint32_t color = 0xFFFFFFFF;  // ARGB
};
static_assert(sizeof(KSPointVertex) == 20);

// A texture: the image's own size. `texture` is the GL name, 0 until the main thread has
// uploaded the pixels (records made on other threads are complete but not yet on the device).
struct KSTextureRecord {
    unsigned texture = 0;
    int width = 0;
    int height = 0;
};

// The 32-bit render-state word sent with every draw.
//  bit 0 blending off, 1 alpha blending, 2 additive, 4-7 filter (0/1 point, 2 linear,
//  3 anisotropic), 9 depth test, 10 textured, 11 lighting, 12-14 primitive (0 points,
//  1 lines, 2 triangles, 3 point sprites, 4-7 nothing), 15-16 addressing (0 clamp,
//  1 wrap u, 2 wrap v, 3 wrap both), 17 camera A (else B), 18 antialiasing.
struct KSRenderState {
    uint32_t value = 0;

    static constexpr uint32_t kBlendOff = 1u << 0;
    static constexpr uint32_t kAlphaBlend = 1u << 1;
    static constexpr uint32_t kAdditive = 1u << 2;
    static constexpr int kFilterShift = 4;
    static constexpr uint32_t kFilterMask = 0xFu << kFilterShift;
    static constexpr uint32_t kDepthTest = 1u << 9;
    static constexpr uint32_t kTextured = 1u << 10;
    static constexpr uint32_t kLighting = 1u << 11;
    static constexpr int kPrimitiveShift = 12;
    static constexpr uint32_t kPrimitiveMask = 0x7u << kPrimitiveShift;
    static constexpr int kAddressShift = 15;
    static constexpr uint32_t kAddressMask = 0x3u << kAddressShift;
    static constexpr uint32_t kCameraA = 1u << 17;
    static constexpr uint32_t kAntialias = 1u << 18;
    // Bits 0 to 17 decide equality; bit 18 rides along with the next compared change.
    static constexpr uint32_t kComparedMask = (1u << 18) - 1;

    enum Primitive : int { PointList = 0, LineList = 1, TriangleList = 2, PointSprites = 3 };
    enum Filter : int { FilterPoint = 1, FilterLinear = 2, FilterAnisotropic = 3 };
    enum Address : int { AddressClamp = 0, AddressWrapU = 1, AddressWrapV = 2, AddressWrapBoth = 3 };

    constexpr KSRenderState() = default;
    constexpr explicit KSRenderState(uint32_t word) : value(word) {}

    bool operator==(const KSRenderState& other) const {
        return ((value ^ other.value) & kComparedMask) == 0;
    }
    bool Differs(const KSRenderState& other) const { return !(*this == other); }

    int FilterValue() const { return int((value & kFilterMask) >> kFilterShift); }
    int PrimitiveValue() const { return int((value & kPrimitiveMask) >> kPrimitiveShift); }
    int AddressValue() const { return int((value & kAddressMask) >> kAddressShift); }
};

// Every mesh: alpha blend, anisotropic filter, textured, triangles, clamp, camera B.
inline constexpr uint32_t kMeshRenderState = 0x2432;
// Particles: alpha blend, additive, point filter, textured, point sprites.
inline constexpr uint32_t kParticleRenderState = 0x3416;

// The camera that shows the plane z = 0 at one pixel per unit.
class KCScreenCamera {
public:
    void SetSize(int width, int height);
    void Rebuild();

    KS_MATRIX4 view;
    KS_VECTOR3 eye;
    KS_VECTOR3 direction{0.0f, 0.0f, 1.0f};
    KS_VECTOR3 up{0.0f, 1.0f, 0.0f};
    KS_VECTOR3 right{1.0f, 0.0f, 0.0f};
};

// What the device was asked to draw in the current frame (reset by BeginFrame).
struct KSRenderStats {
    int drawCalls = 0;
    int vertices = 0;  // what the draws ran through: indices of indexed draws, else vertices and points
};

// One draw call, as recorded while `recordDrawCalls` is on.
struct KSDrawCall {
    int primitive = 0;  // the state's primitive value (0 to 3)
    int first = 0;      // first vertex (points: ring position)
    int count = 0;      // indices, or vertices when the batch had none
    bool indexed = false;
    const KSTextureRecord* texture = nullptr;
    uint32_t state = 0;
};

// One accepted DrawTriangles submission (a split one as its pieces), as recorded while
// `recordSubmissions` is on: the vertices already moved by the model matrix, so handing
// them back under the identity matrix draws the same.
struct KSTriangleSubmission {
    std::vector<KSVertex> vertices;
    std::vector<uint16_t> indices;  // the call's own, not rebased into the batch
    KSTextureRecord* texture = nullptr;
    KSRenderState state;
};

class KCRender {
public:
    static constexpr int kVertexCapacity = 8192;
    static constexpr int kIndexCapacity = (kVertexCapacity * 6 - 12) / 2;  // 24570 16-bit indices
    static constexpr int kPointCapacity = 4096;
    static constexpr int kPointGroup = 512;

    KCRender();
    ~KCRender();
    KCRender(const KCRender&) = delete;
    KCRender& operator=(const KCRender&) = delete;

    // 1, or -1 when no drawing device can be made or the default texture is missing.
    int Init(platform::Window* window);
    // Logical screen size; fullscreen with keep-aspect draws letterboxed into the desktop.
    void SetDisplayMode(int width, int height, bool fullscreen, bool keepAspect);

    // Recreates buffers and defaults, recomputes matrices and fires OnDeviceReset.
    void ResetDevice();
    bool CreateDevice();
    void UpdateProjection();
    void UpdateAspectMatrix();

    // 1 drawing may start; -1 lost device, frame still open or clear failed;
    // -110 the device was reset during this call; 0 the scene could not begin.
    int BeginFrame();
    void Clear();
    // Flushes and presents; -1 when no frame is open.
    int EndFrame();

    // Appends vertices (moved by modelMatrix) and indices to the batch. A null state
    // draws nothing; a null texture or a state without bit 10 draws untextured.
    void DrawTriangles(const KSVertex* vertices, KSTextureRecord* texture, const KSRenderState* state,
                       int vertexCount, const uint16_t* indices, int indexCount);
    // Draws a linked list of particles as points in groups of 512. Particle must begin
    // with the 20 bytes of a KSPointVertex and have a `next` pointer. The caller flushes
    // the triangle batch first.
    template <class Particle>
    void DrawPoints(Particle* first, KSTextureRecord* texture, const KSRenderState* state);
    // The same over a plain array of points.
    void DrawPointArray(const KSPointVertex* points, int count, KSTextureRecord* texture,
                        const KSRenderState* state);
    void Flush();
    // False when the state equals the current one on bits 0 to 17.
    bool ApplyRenderState(const KSRenderState& state);
    void UseScreenCamera();

    // Texture creation works from any thread: pixels are decoded on the caller's thread
    // and reach the device on the main thread (first bind or next BeginFrame).
    // A blank (transparent) texture, or null for a size the device cannot hold.
    KSTextureRecord* CreateTexture(int width, int height);
    // Never null once the default texture exists: failures give the default texture.
    KSTextureRecord* LoadTextureFromFile(const std::string& path);
    KSTextureRecord* LoadTextureFromMemory(const void* bytes, size_t size);
    // From 8-bit RGBA pixels, rows top to bottom; the default texture on bad input.
    KSTextureRecord* CreateTextureFromPixels(int width, int height, const uint8_t* rgba);
    // False for null or a record not made here; the record is deleted.
    bool ReleaseTexture(KSTextureRecord* texture);
    // 1 released; -1 for null, the default texture or a failed release.
    int FreeTexture(KSTextureRecord* texture);
    size_t TextureCount() const;

    // The drawn picture (pending vertices flushed first): ARGB words, rows top to bottom,
    // (x, y) measured from the drawable's upper-left corner. Main thread, frame open.
    std::vector<uint32_t> ReadBackBuffer(int x, int y, int width, int height);

    // Test hook: the device reports itself lost for `lostFrames` BeginFrame calls, then
    // ready for a reset.
    void SimulateDeviceLoss(int lostFrames);

    const KSRenderStats& FrameStats() const { return stats_; }
    const std::vector<KSDrawCall>& DrawCallLog() const { return drawLog_; }
    bool recordDrawCalls = false;  // tests: keep a log of this frame's draw calls
    const std::vector<KSTriangleSubmission>& SubmissionLog() const { return submissionLog_; }
    bool recordSubmissions = false;  // tests and benchmarks: keep this frame's submissions
    bool dropBatches = false;  // benchmarks: batches are counted and logged but not drawn

    uint32_t clearColor = 0xFF444444;  // ARGB
    KSTextureRecord* defaultTexture = nullptr;
    KS_MATRIX4 modelMatrix;

    bool HasDevice() const { return context_ != nullptr; }
    bool FrameOpen() const { return !frameEnded_; }
    const KS_MATRIX4& ProjectionMatrix() const { return projection_; }
    const KS_MATRIX4& AspectMatrix() const { return aspect_; }
    const KCScreenCamera* CurrentCamera() const { return camera_; }
    KCScreenCamera* CameraA() { return cameraA_.get(); }
    KCScreenCamera* CameraB() { return cameraB_.get(); }
    KSRenderState CurrentState() const { return state_; }
    const KSTextureRecord* CurrentTexture() const { return currentTexture_; }
    int PendingVertices() const { return pendingVertices_; }
    int PendingIndices() const { return pendingIndices_; }
    int PointRingPosition() const { return pointRing_; }
    int LogicalWidth() const { return logicalWidth_; }
    int LogicalHeight() const { return logicalHeight_; }
    int BackBufferWidth() const { return backWidth_; }
    int BackBufferHeight() const { return backHeight_; }
    bool IsFullscreen() const { return fullscreen_; }
    bool KeepsAspect() const { return keepAspect_; }
    float NearPlane() const { return nearPlane_; }
    float FarPlane() const { return farPlane_; }

private:
    struct Device;
    struct PendingUpload {
        std::vector<uint8_t> rgba;
    };

    void AppendTriangles(const KSVertex* vertices, KSTextureRecord* texture, const KSRenderState& state,
                         int vertexCount, const uint16_t* indices, int indexCount);
    void SplitTriangles(const KSVertex* vertices, KSTextureRecord* texture, const KSRenderState& state,
                        int vertexCount, const uint16_t* indices, int indexCount);
    // Draws what is pending and sets the device up for triangles of this texture and state.
    void StartBatch(KSTextureRecord* texture, const KSRenderState& state);
    // False (nothing to draw) without a state or a device.
    bool BeginPoints(KSTextureRecord* texture, const KSRenderState* state);
    void PutPoint(const KSPointVertex& point);
    void DrawPointGroup();
    void EndPoints();
    void BindTexture(KSTextureRecord* texture);
    bool EnsureUploaded(KSTextureRecord* texture);
    void UploadPendingTextures();
    void DeleteQueuedTextures();
    KSTextureRecord* AddTexture(int width, int height, std::vector<uint8_t> rgba);
    KSTextureRecord* FallbackTexture();
    bool OnRenderThread() const;
    void SetViewProjection();
    void ApplyDeviceDefaults();
    void ApplyFilter(int value);
    void ApplyAddressing(int value);
    void CountDraw(int primitive, int first, int count, bool indexed);

    platform::Window* window_ = nullptr;
    std::unique_ptr<platform::GlContext> context_;
    std::unique_ptr<Device> device_;
    std::thread::id renderThread_;

    bool frameEnded_ = true;
    int logicalWidth_ = 1024;
    int logicalHeight_ = 768;
    bool fullscreen_ = false;
    bool keepAspect_ = false;
    int backWidth_ = 1024;
    int backHeight_ = 768;
    float nearPlane_ = 0.1f;
    float farPlane_ = 0.0f;
    KS_MATRIX4 projection_;
    KS_MATRIX4 aspect_;
    KS_MATRIX4 flipView_;
    std::unique_ptr<KCScreenCamera> cameraA_;
    std::unique_ptr<KCScreenCamera> cameraB_;
    KCScreenCamera* camera_ = nullptr;

    KSRenderState state_{0};
    KSTextureRecord* currentTexture_ = nullptr;
    int pendingVertices_ = 0;
    int pendingIndices_ = 0;
    int pointRing_ = 0;
    int pointsInGroup_ = 0;
    std::vector<KSVertex> vertexData_;
    std::vector<uint16_t> indexData_;
    std::vector<KSPointVertex> pointData_;

    int lostFrames_ = 0;
    bool resetPending_ = false;
    KSRenderStats stats_;
    std::vector<KSDrawCall> drawLog_;
    std::vector<KSTriangleSubmission> submissionLog_;

    mutable std::mutex textureLock_;
    std::unordered_map<KSTextureRecord*, std::unique_ptr<KSTextureRecord>> textures_;
    std::unordered_map<KSTextureRecord*, PendingUpload> uploads_;
    std::vector<std::unique_ptr<KSTextureRecord>> deadTextures_;  // released off the main thread
    std::atomic<int> maxTextureSize_{8192};
};

template <class Particle>
void KCRender::DrawPoints(Particle* first, KSTextureRecord* texture, const KSRenderState* state) {
    static_assert(std::is_standard_layout_v<Particle> && sizeof(Particle) >= sizeof(KSPointVertex));
    if (!BeginPoints(texture, state)) return;
    for (Particle* p = first; p != nullptr; p = p->next) {
        KSPointVertex point;
        std::memcpy(&point, static_cast<const void*>(p), sizeof(point));
        PutPoint(point);
    }
    EndPoints();
}

extern KCRender* gRender;

}  // namespace KAV
