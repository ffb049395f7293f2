/*
 * Gathers submitted triangles, lines and points into OpenGL draws and owns the textures, cameras
 * and device state they need. Vertices are moved by the model matrix on the CPU and pile up until
 * the state or texture changes or a buffer would overflow; the old batch is then flushed before
 * anything new is bound. ResetDevice rebuilds the buffers and puts the device back to known
 * defaults, and a frame runs from BeginFrame through the draws to EndFrame. state_,
 * currentTexture_ and camera_ mirror what OpenGL has set, so GL calls made around these methods
 * would put them out of step. The texture tables sit behind textureLock_, while GL work on
 * textures is left to the render thread.
 */
#include "engine/render/Render.h"

#include <epoxy/gl.h>
#include <stb_image.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>

#include "engine/platform/GlContext.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/Window.h"
#include "engine/runtime/Delegates.h"

namespace KAV {

// The first renderer built claims this pointer and clears it in its destructor; a second instance
// leaves it alone.
KCRender* gRender = nullptr;

namespace {

constexpr float kPi = float(std::numbers::pi);
// The value state_ takes after a reset. ApplyRenderState mostly sends only the bits that differ
// from state_, so this has to describe what ApplyDeviceDefaults really sets, such as blending
// being on.
constexpr uint32_t kResetState = KSRenderState::kAlphaBlend | KSRenderState::kCameraA;  // 0x20002

// Positions arrive already moved by the model matrix; the matrix here is camera, screen
// flip and projection. The projection is built for a 0..1 depth range, which is mapped
// onto OpenGL's -1..1 so that near and far planes stay where they were meant.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUV;
layout(location = 3) in float aSize;
uniform mat4 uViewProjection;
out vec4 vColor;
out vec2 vUV;
void main() {
    vec4 p = uViewProjection * vec4(aPosition, 1.0);
    gl_Position = vec4(p.x, p.y, 2.0 * p.z - p.w, p.w);
    gl_PointSize = max(aSize, 1.0);
    vColor = aColor;
    vUV = aUV;
}
)";

// Untextured draws modulate by white; lighting without lights leaves only the alpha.
const char* kFragmentShader = R"(#version 330 core
in vec4 vColor;
in vec2 vUV;
uniform sampler2D uTexture;
uniform int uTextured;
uniform int uPointSprite;
uniform int uLighting;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
    if (uLighting != 0) c.rgb = vec3(0.0);
    if (uTextured != 0) c *= texture(uTexture, uPointSprite != 0 ? gl_PointCoord : vUV);
    fragColor = c;
}
)";

// Returns 0 on failure, after printing the log and deleting the shader, so the caller only has to
// clean up shaders that did compile.
GLuint CompileShader(GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        std::fprintf(stderr, "shader: %s\n", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Treats the point as a row vector, with the translation in the matrix's fourth row. The inputs
// are copied first because x, y and z are references: writing x would otherwise spoil the sums for
// y and z.
inline void MoveByMatrix(float& x, float& y, float& z, const KS_MATRIX4& m) {
    const float px = x, py = y, pz = z;
    x = px * m.m[0][0] + py * m.m[1][0] + pz * m.m[2][0] + m.m[3][0];
    y = px * m.m[0][1] + py * m.m[1][1] + pz * m.m[2][1] + m.m[3][1];
    z = px * m.m[0][2] + py * m.m[1][2] + pz * m.m[2][2] + m.m[3][2];
}

// Four floats in one register (a GCC and Clang extension): a matrix row, a moved point.
typedef float Float4 __attribute__((vector_size(16)));

// The matrix's rows held in registers while many points are moved by it: a point
// [x y z 1] becomes x row0 + y row1 + z row2 + row3, each column summed in the same
// order as MoveByMatrix, so both give the same bits.
struct AffineRows {
    explicit AffineRows(const KS_MATRIX4& m) {
        // memcpy asks nothing of the matrix's alignment, where reading it through a Float4 pointer
        // would demand 16 bytes.
        std::memcpy(&row0, m.m[0], sizeof row0);
        std::memcpy(&row1, m.m[1], sizeof row1);
        std::memcpy(&row2, m.m[2], sizeof row2);
        std::memcpy(&row3, m.m[3], sizeof row3);
    }
    // The fourth lane sums the matrix's last column and means nothing for a position, so whoever
    // stores the result must overwrite or ignore it.
    Float4 Move(float x, float y, float z) const { return x * row0 + y * row1 + z * row2 + row3; }
    Float4 row0, row1, row2, row3;
};
// The constructor copies a full register from each row; a row of any other size would be read past
// its end or leave lanes unset.
static_assert(sizeof(Float4) == sizeof(KS_MATRIX4::m[0]));

// Whether any index reaches `count`, four 16-bit lanes to a 64-bit word (then two to a
// 32-bit one). With count at most 0x8000, a lane's low 15 bits with the top bit set, less
// count, keep the top bit exactly where those bits reach count (no lane borrows from the
// next); a lane whose own top bit is set is out of range anyway.
inline bool AnyIndexReaches(const uint16_t* indices, int n, int count) {
    // No 16-bit index can reach a count above 0xFFFF, and no indices means nothing to reach. With
    // a count of zero, even index 0 is out of range.
    if (n == 0 || count > 0xFFFF) return false;
    if (count == 0) return true;
    int i = 0;
    // With count 4, index 5 gives 0x8005 - 4 = 0x8001, top bit kept, so it is out of range; index
    // 3 gives 0x8003 - 4 = 0x7FFF, top bit gone. Each lane is at least 0x8000 before the
    // subtraction, which is why a larger count cannot take this path.
    if (count <= 0x8000) {
        const uint64_t counts = uint64_t(count) * 0x0001000100010001u;
        // Works for both word sizes: for a 32-bit word the constants and counts are cut down to
        // their low two lanes.
        auto reaching = [counts](auto lanes) {
            using Word = decltype(lanes);
            constexpr Word kLow = Word(0x7FFF7FFF7FFF7FFFu), kTop = Word(0x8000800080008000u);
            return Word((((lanes & kLow) | kTop) - Word(counts)) | lanes) & kTop;
        };
        uint64_t reached = 0;
        for (; i + 4 <= n; i += 4) {
            uint64_t four = 0;
            std::memcpy(&four, indices + i, sizeof four);
            // Results are gathered with OR and tested once after the loop, which keeps the loop
            // free of branches.
            reached |= reaching(four);
        }
        if (i + 2 <= n) {
            uint32_t two = 0;
            std::memcpy(&two, indices + i, sizeof two);
            reached |= reaching(two);
            i += 2;
        }
        if (reached != 0) return true;
    }
    // Takes the one index that may be left over, or the whole array when count is above 0x8000.
    for (; i < n; ++i) {
        if (indices[i] >= count) return true;
    }
    return false;
}

KS_VECTOR3 Cross(const KS_VECTOR3& a, const KS_VECTOR3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(const KS_VECTOR3& a, const KS_VECTOR3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
KS_VECTOR3 Normalize(const KS_VECTOR3& v) {
    const float len = std::sqrt(Dot(v, v));
    // A zero vector comes back unchanged instead of turning into NaNs.
    if (len == 0.0f) return v;
    return {v.x / len, v.y / len, v.z / len};
}

// How many elements make one whole primitive; point kinds, and any other value, count singly.
int PrimitiveGroupSize(int primitive) {
    if (primitive == KSRenderState::TriangleList) return 3;
    if (primitive == KSRenderState::LineList) return 2;
    return 1;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Camera

void KCScreenCamera::SetSize(int width, int height) {
    // The eye is placed where a vertical field of view of 45 degrees, the one UpdateProjection
    // uses, spans exactly the screen height at z = 0. For a height of 768 that is 384 / tan(22.5
    // degrees), about 927 units away, so one unit there covers one logical pixel.
    const float w = float(width), h = float(height);
    eye = {w / 2.0f, h / 2.0f, float((h / 2.0) / std::tan(std::numbers::pi / 8.0))};
    direction = {0.0f, 0.0f, 1.0f};
    up = {0.0f, 1.0f, 0.0f};
    Rebuild();
}

// Makes the three axes perpendicular and of unit length, then writes the view matrix. The order
// matters: direction is kept, right is derived from it, and up is replaced by what fits both. The
// given up must not be parallel to direction, as their cross product would be zero and leave no
// right axis.
void KCScreenCamera::Rebuild() {
    direction = Normalize(direction);
    right = Normalize(Cross(up, direction));
    up = Normalize(Cross(direction, right));
    // The axes go into columns because points are row vectors. The last row moves the eye to the
    // origin, measured along the new axes.
    view.m[0][0] = right.x, view.m[0][1] = up.x, view.m[0][2] = direction.x, view.m[0][3] = 0.0f;
    view.m[1][0] = right.y, view.m[1][1] = up.y, view.m[1][2] = direction.y, view.m[1][3] = 0.0f;
    view.m[2][0] = right.z, view.m[2][1] = up.z, view.m[2][2] = direction.z, view.m[2][3] = 0.0f;
    view.m[3][0] = -Dot(right, eye), view.m[3][1] = -Dot(up, eye), view.m[3][2] = -Dot(direction, eye);
    view.m[3][3] = 1.0f;
}

// ---------------------------------------------------------------------------------------
// Device objects

struct KCRender::Device {
    // The program, its uniform locations and the sampler object are made once by CreateDevice and
    // outlive resets.
    GLuint program = 0;
    GLint viewProjection = -1, textured = -1, pointSprite = -1, lighting = -1, sampler = -1;
    GLuint samplerObject = 0;
    bool anisotropic = false;
    float maxAnisotropy = 1.0f;
    // Released and recreated by every reset.
    GLuint triangleVao = 0, vertexBuffer = 0, indexBuffer = 0;
    GLuint pointVao = 0, pointBuffer = 0;

    // Needs the context current. OpenGL ignores zero names in these calls, so a partly made set
    // can be released, and zeroing the names afterwards makes a second call do nothing.
    void ReleaseBuffers() {
        GLuint vaos[] = {triangleVao, pointVao};
        GLuint buffers[] = {vertexBuffer, indexBuffer, pointBuffer};
        if (triangleVao || pointVao) glDeleteVertexArrays(2, vaos);
        if (vertexBuffer || indexBuffer || pointBuffer) glDeleteBuffers(3, buffers);
        triangleVao = vertexBuffer = indexBuffer = pointVao = pointBuffer = 0;
    }
    // The test for a usable device: ResetDevice makes the arrays together with their buffers, and
    // ReleaseBuffers zeroes them together.
    bool HasBuffers() const { return triangleVao != 0 && pointVao != 0; }
};

// ---------------------------------------------------------------------------------------
// Life cycle

KCRender::KCRender() {
    // The staging arrays get their full size at once, so appending writes by position and never
    // grows them. Points need room for one group only, since a full group is drawn immediately.
    vertexData_.resize(kVertexCapacity);
    indexData_.resize(kIndexCapacity);
    pointData_.resize(kPointGroup);
    if (gRender == nullptr) gRender = this;
}

KCRender::~KCRender() {
    if (context_) {
        // Deleting GL objects needs their context current. Without a context none were ever made,
        // and the records simply go with the members.
        context_->MakeCurrent();
        std::vector<std::unique_ptr<KSTextureRecord>> all;
        {
            // Ownership of every record, including those queued for deletion, moves to a local
            // list so that the GL calls below run without the lock held.
            std::lock_guard<std::mutex> lock(textureLock_);
            for (auto& entry : textures_) all.push_back(std::move(entry.second));
            for (auto& dead : deadTextures_) all.push_back(std::move(dead));
            textures_.clear();
            uploads_.clear();
            deadTextures_.clear();
        }
        for (auto& record : all) {
            if (record->texture != 0) glDeleteTextures(1, &record->texture);
        }
        if (device_) {
            device_->ReleaseBuffers();
            if (device_->samplerObject) glDeleteSamplers(1, &device_->samplerObject);
            if (device_->program) glDeleteProgram(device_->program);
        }
    }
    // It pointed at a record owned by textures_, not at one of its own.
    defaultTexture = nullptr;
    if (gRender == this) gRender = nullptr;
}

// Returns 1 when ready and -1 on failure. The calling thread becomes the render thread, on which
// the device has to be used from then on. The mode fields are written directly because
// SetDisplayMode would return early if they already held these values.
int KCRender::Init(platform::Window* window) {
    window_ = window;
    renderThread_ = std::this_thread::get_id();
    if (window_ == nullptr) return -1;
    logicalWidth_ = 1024;
    logicalHeight_ = 768;
    fullscreen_ = false;
    keepAspect_ = false;
    backWidth_ = 1024;
    backHeight_ = 768;
    ResetDevice();
    // ResetDevice reports nothing itself, so the presence of the buffers tells whether it worked.
    if (!device_ || !device_->HasBuffers()) return -1;
    // Comes after the reset because CreateDevice reads the device's texture size limit. The pixels
    // are all zero, and their upload waits for the first frame or the first bind.
    defaultTexture = CreateTexture(16, 16);
    if (defaultTexture == nullptr) return -1;
    camera_ = cameraA_.get();
    SetViewProjection();
    return 1;
}

// Builds what survives resets. On failure device_ stays null, so the next ResetDevice tries again;
// a context already created is kept and reused by that attempt.
bool KCRender::CreateDevice() {
    if (!context_) {
        if (window_ == nullptr) return false;
        // Hardware first, then the software rasteriser (inside GlContext::Create).
        context_ = platform::GlContext::Create(*window_);
        if (!context_) return false;
    }
    context_->MakeCurrent();
    context_->SetVsync(true);

    auto device = std::make_unique<Device>();
    GLuint vs = CompileShader(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = CompileShader(GL_FRAGMENT_SHADER, kFragmentShader);
    if (vs == 0 || fs == 0) {
        // One of the two may have compiled even though the other did not.
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    device->program = glCreateProgram();
    glAttachShader(device->program, vs);
    glAttachShader(device->program, fs);
    glLinkProgram(device->program);
    // The linked program keeps attached shaders alive, so these calls only mark them to go when
    // the program does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(device->program, GL_LINK_STATUS, &linked);
    if (!linked) {
        glDeleteProgram(device->program);
        return false;
    }
    device->viewProjection = glGetUniformLocation(device->program, "uViewProjection");
    device->textured = glGetUniformLocation(device->program, "uTextured");
    device->pointSprite = glGetUniformLocation(device->program, "uPointSprite");
    device->lighting = glGetUniformLocation(device->program, "uLighting");
    device->sampler = glGetUniformLocation(device->program, "uTexture");

    // Filtering and addressing are device states here, as they are for the game's data,
    // so they live in one sampler object on unit 0 rather than in each texture.
    glGenSamplers(1, &device->samplerObject);
    device->anisotropic = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                          epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic");
    // The limit may be queried only when an extension provides it; otherwise maxAnisotropy stays
    // at 1, which means no anisotropy.
    if (device->anisotropic) glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &device->maxAnisotropy);
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // The cap bounds the size of a pixel array: 16384 x 16384 x 4 bytes is 1 GiB, still below
    // INT_MAX. A query that yields nothing keeps the previous limit.
    if (maxSize > 0) maxTextureSize_ = std::min(maxSize, 16384);
    // Handed over only when everything succeeded, so a non-null device_ always has a linked
    // program.
    device_ = std::move(device);
    return true;
}

void KCRender::ResetDevice() {
    // Inside an open frame the waiting batch is drawn before its buffers go away. Outside a frame
    // it is dropped when the pending counts are zeroed below.
    if (device_ && frameEnded_ == false && (pendingVertices_ > 0 || pendingIndices_ > 0)) Flush();
    if (device_) {
        context_->MakeCurrent();
        device_->ReleaseBuffers();
    } else if (!CreateDevice()) {
        return;
    }
    Device& d = *device_;

    glGenVertexArrays(1, &d.triangleVao);
    glGenBuffers(1, &d.vertexBuffer);
    glGenBuffers(1, &d.indexBuffer);
    // The array object has to be bound first: the index buffer binding and the attribute layouts
    // that follow are recorded in it.
    glBindVertexArray(d.triangleVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(kVertexCapacity * sizeof(KSVertex)), nullptr, GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(kIndexCapacity * sizeof(uint16_t)), nullptr,
                 GL_STREAM_DRAW);
    const auto stride = GLsizei(sizeof(KSVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(KSVertex, x)));
    glEnableVertexAttribArray(1);
    // The colour's bytes lie in memory as B, G, R, A, as a 0xAARRGGBB word does on a little-endian
    // machine. GL_BGRA puts them back in order and GL_TRUE scales 0..255 to 0..1.
    glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(KSVertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(KSVertex, u)));

    glGenVertexArrays(1, &d.pointVao);
    glGenBuffers(1, &d.pointBuffer);
    // The point layout carries a size at location 3 in place of texture coordinates at location 2.
    glBindVertexArray(d.pointVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.pointBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(kPointCapacity * sizeof(KSPointVertex)), nullptr,
                 GL_STREAM_DRAW);
    const auto pstride = GLsizei(sizeof(KSPointVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, pstride,
                          reinterpret_cast<void*>(offsetof(KSPointVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, pstride,
                          reinterpret_cast<void*>(offsetof(KSPointVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, pstride,
                          reinterpret_cast<void*>(offsetof(KSPointVertex, size)));
    // Unbound so that a later index buffer binding cannot change this array object by accident.
    glBindVertexArray(0);
    // Each layout lacks one attribute; these constant values stand in for it.
    glVertexAttrib2f(2, 0.0f, 0.0f);
    // Points drawn through the triangle layout therefore come out one pixel in size.
    glVertexAttrib1f(3, 1.0f);

    // The buffers are new and hold nothing, so the counts and the ring position start over with
    // them.
    pendingVertices_ = 0;
    pendingIndices_ = 0;
    pointRing_ = 0;
    pointsInGroup_ = 0;

    // state_ and the device are set to the same defaults together; changing one without the other
    // would make later state comparisons skip needed calls.
    state_ = KSRenderState(kResetState);
    currentTexture_ = nullptr;
    ApplyDeviceDefaults();

    // Turns screen y downward and faces the camera the other way.
    flipView_ = MatrixRotationYawPitchRoll(kPi, 0.0f, kPi);
    // Before UpdateProjection, which multiplies aspect_ into the projection and then sends the
    // whole product, flipView_ included, to the shader.
    UpdateAspectMatrix();
    UpdateProjection();
    // Fired last, so that listeners find a device that is ready to use. A failed CreateDevice
    // returns before this point.
    FireDelegate(OnDeviceReset);
}

void KCRender::ApplyDeviceDefaults() {
    Device& d = *device_;
    // glUniform calls act on the program in use, so this must come before the uniforms below. No
    // other program is ever selected here, so it stays in use.
    glUseProgram(d.program);
    glUniform1i(d.sampler, 0);
    glUniform1i(d.textured, 0);
    glUniform1i(d.pointSprite, 0);
    glUniform1i(d.lighting, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    // A bound sampler object overrides the texture's own filter and wrap settings, so one set of
    // values serves whichever texture is on unit 0.
    glBindSampler(0, d.samplerObject);
    // The device's own defaults: point filtering, no mipmaps, wrap addressing.
    glSamplerParameteri(d.samplerObject, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(d.samplerObject, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    if (d.anisotropic) glSamplerParameterf(d.samplerObject, GL_TEXTURE_MAX_ANISOTROPY_EXT, 1.0f);
    // Both low bits set: repeat in u and in v.
    ApplyAddressing(3);

    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    // Without this OpenGL ignores the gl_PointSize written by the vertex shader. With the
    // upper-left origin, a sprite shows the first row of its texture at the top.
    glEnable(GL_PROGRAM_POINT_SIZE);
    glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, GL_UPPER_LEFT);
    glDisable(GL_MULTISAMPLE);
    glDisable(GL_LINE_SMOOTH);
}

void KCRender::SetDisplayMode(int width, int height, bool fullscreen, bool keepAspect) {
    // An unchanged mode returns before the reset, which would rebuild the buffers and put the
    // cameras back.
    if (width == logicalWidth_ && height == logicalHeight_ && fullscreen == fullscreen_ &&
        keepAspect == keepAspect_) {
        return;
    }
    logicalWidth_ = width;
    logicalHeight_ = height;
    fullscreen_ = fullscreen;
    keepAspect_ = keepAspect;
    backWidth_ = width;
    backHeight_ = height;
    // Fullscreen with the aspect kept uses a back buffer of desktop size while the logical size
    // stays as asked; UpdateAspectMatrix makes up the difference. If the desktop size is unknown,
    // the logical size is used for both.
    if (fullscreen && keepAspect) {
        int dw = 0, dh = 0;
        platform::GetDesktopSize(dw, dh);
        if (dw > 0 && dh > 0) {
            backWidth_ = dw;
            backHeight_ = dh;
        }
    }
    ResetDevice();
}

void KCRender::UpdateAspectMatrix() {
    // Identity unless the picture has to be narrowed or flattened to keep its shape. For 1024x768
    // on a 1920x1080 desktop, sx is 1.875 and sy 1.40625, so x is scaled by 0.75 and the picture
    // fills 1440 of the 1920 columns. On 1280x1024 y is scaled by 0.9375 instead, to 960 rows.
    MatrixIdentity(aspect_);
    if (!fullscreen_ || !keepAspect_) return;
    if (backWidth_ == logicalWidth_ && backHeight_ == logicalHeight_) return;
    if (logicalWidth_ <= 0 || logicalHeight_ <= 0) return;
    const float sx = float(backWidth_) / float(logicalWidth_);
    const float sy = float(backHeight_) / float(logicalHeight_);
    if (sx > sy) {
        aspect_.m[0][0] = sy / sx;
    } else if (sx < sy) {
        aspect_.m[1][1] = sx / sy;
    }
}

void KCRender::UpdateProjection() {
    const float aspect = float(logicalWidth_ + 1) / float(logicalHeight_ + 1);
    // Kept from the first projection, except that a taller logical screen than that one
    // puts the camera beyond it: then the plane z = 0 would be clipped away entirely.
    const float far = float((double(logicalHeight_ + 1) / 2.0) / std::tan(std::numbers::pi / 8.0) * 2.0);
    // The far plane lies at twice the camera's distance: about 1856 for a height of 768, with the
    // eye at 927. It grows but never shrinks. A later height of 2160 puts the eye at about 2607,
    // past the old plane, so the plane moves to about 5217.
    if (farPlane_ == 0.0f || far > farPlane_) farPlane_ = far;
    projection_ = aspect_ * MatrixPerspectiveFovLH(kPi / 4.0f, aspect, nearPlane_, farPlane_);
    if (!cameraA_) cameraA_ = std::make_unique<KCScreenCamera>();
    if (!cameraB_) cameraB_ = std::make_unique<KCScreenCamera>();
    // Both cameras return to the default screen view here, which discards any movement given to
    // them before.
    cameraA_->SetSize(logicalWidth_, logicalHeight_);
    cameraB_->SetSize(logicalWidth_, logicalHeight_);
    if (camera_ == nullptr) camera_ = cameraA_.get();
    SetViewProjection();
}

void KCRender::SetViewProjection() {
    // Does nothing until there is both a device and a camera, so callers need not check.
    if (!device_ || camera_ == nullptr) return;
    // Read from left to right as for row vectors: into camera space, then the flip, then the
    // projection.
    const KS_MATRIX4 m = camera_->view * flipView_ * projection_;
    // Row-major rows are GLSL's columns, so the shader's M * v is the row vector's v x M.
    glUniformMatrix4fv(device_->viewProjection, 1, GL_FALSE, &m.m[0][0]);
}

void KCRender::UseScreenCamera() {
    // Flush reads camera_ when it draws, so the waiting vertices must go out before the camera
    // changes, or they would be drawn through the new one.
    Flush();
    camera_ = cameraA_.get();
    SetViewProjection();
}

// Makes the coming BeginFrame calls behave as if the device were lost. With 2, they return -1, -1,
// then -110 with a reset, then 1. A negative count means zero lost frames, but the reset still
// follows.
void KCRender::SimulateDeviceLoss(int lostFrames) {
    lostFrames_ = std::max(0, lostFrames);
    resetPending_ = true;
}

// ---------------------------------------------------------------------------------------
// Frames

int KCRender::BeginFrame() {
    // Returns 1 when a frame is open, -110 when the call was spent on a reset and -1 otherwise.
    // After anything but 1 no new frame has been opened. A second begin without EndFrame is
    // refused here.
    if (!frameEnded_) return -1;
    if (lostFrames_ > 0) {
        --lostFrames_;
        return -1;
    }
    if (resetPending_) {
        resetPending_ = false;
        ResetDevice();
        return -110;
    }
    if (!device_ || !device_->HasBuffers()) {
        // A failed reset leaves the buffers released; try again each frame.
        ResetDevice();
        // Even if this reset works, the frame is given up and the next call opens one.
        return -1;
    }
    context_->MakeCurrent();
    // Texture work queued by other threads is done here, with the context current. Deleting first
    // gives memory back before new textures ask for it.
    DeleteQueuedTextures();
    UploadPendingTextures();
    int w = 0, h = 0;
    if (window_) window_->GetDrawableSize(w, h);
    // Without a window, or with one that has no drawable area, the viewport falls back to the back
    // buffer size.
    if (w <= 0 || h <= 0) {
        w = backWidth_;
        h = backHeight_;
    }
    glViewport(0, 0, w, h);
    Clear();
    // Set only after every early return, so EndFrame following a failed BeginFrame refuses as
    // well. Counters and logs restart here and so cover one frame.
    frameEnded_ = false;
    stats_ = KSRenderStats{};
    drawLog_.clear();
    submissionLog_.clear();
    return 1;
}

void KCRender::Clear() {
    if (!context_) return;
    // The colour is packed as 0xAARRGGBB: 0xFF336699 becomes red 0.2, green 0.4, blue 0.6 and
    // alpha 1.
    const float a = float((clearColor >> 24) & 0xFF) / 255.0f;
    const float r = float((clearColor >> 16) & 0xFF) / 255.0f;
    const float g = float((clearColor >> 8) & 0xFF) / 255.0f;
    const float b = float(clearColor & 0xFF) / 255.0f;
    glClearColor(r, g, b, a);
    glClearDepth(1.0);
    glClearStencil(0);
    // Clears are not masked by an earlier draw's depth state.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

int KCRender::EndFrame() {
    if (frameEnded_) return -1;
    // Vertices alone decide, because indices never wait without them: an index has to be below its
    // own call's vertex count, so a call with indices also brings vertices. The batch must be
    // drawn before the frame is presented.
    if (pendingVertices_ > 0) Flush();
    context_->Present();
    frameEnded_ = true;
    return 1;
}

std::vector<uint32_t> KCRender::ReadBackBuffer(int x, int y, int width, int height) {
    std::vector<uint32_t> out;
    // The rectangle is given from the top left and comes back row by row from the top as
    // 0xAARRGGBB with full alpha. A width or height of zero or less gives an empty result. Call it
    // before EndFrame, since presenting leaves the back buffer's content undefined.
    if (!device_ || width <= 0 || height <= 0) return out;
    Flush();
    glFinish();
    int dw = 0, dh = 0;
    if (window_) window_->GetDrawableSize(dw, dh);
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    // OpenGL counts rows from the bottom: in a drawable 768 high, y = 10 with height 100 starts at
    // row 658.
    glReadPixels(x, dh - y - height, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    out.resize(size_t(width) * size_t(height));
    for (int row = 0; row < height; ++row) {
        // The rows also arrive bottom first, so they are copied in reverse order.
        const uint8_t* src = &rgba[size_t(height - 1 - row) * size_t(width) * 4];
        for (int col = 0; col < width; ++col) {
            const uint8_t* p = src + col * 4;
            out[size_t(row) * size_t(width) + size_t(col)] =
                0xFF000000u | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | uint32_t(p[2]);
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------
// Triangles

// Inlined: every DrawTriangles call that draws comes here.
[[gnu::always_inline]] inline void KCRender::AppendTriangles(const KSVertex* vertices, KSTextureRecord* texture,
                                                             const KSRenderState& state, int n,
                                                             const uint16_t* indices, int m) {
    // One batch is drawn either indexed or not: a call of the other kind than what is
    // pending gets indices written for it (or for the pending vertices), so no vertex is
    // left out of the draw.
    const int indicesNeeded = m > 0 ? m + (pendingIndices_ == 0 ? pendingVertices_ : 0) : (pendingIndices_ > 0 ? n : 0);
    // StartBatch empties both buffers, so a submission fits afterwards as long as it is no larger
    // than the capacities; DrawTriangles and SplitTriangles see to that.
    if (state.Differs(state_) || texture != currentTexture_ || pendingVertices_ + n > kVertexCapacity ||
        pendingIndices_ + indicesNeeded > kIndexCapacity) {
        StartBatch(texture, state);
    }
    const int base = pendingVertices_;
    KSVertex* out = vertexData_.data() + base;
    // The matrix is applied as the vertices are taken in, so modelMatrix may change between calls
    // without ending the batch.
    const AffineRows rows(modelMatrix);
#pragma GCC unroll 4
    for (int i = 0; i < n; ++i) {
        const KSVertex& v = vertices[i];
        // The store covers the first 16 bytes of the vertex, so x, y and z must be its first
        // members with nx right behind them.
        const Float4 moved = rows.Move(v.x, v.y, v.z);
        // Its fourth lane lands on nx, which the copy of the rest then puts back.
        std::memcpy(static_cast<void*>(&out[i]), &moved, sizeof moved);
        std::memcpy(&out[i].nx, &v.nx, sizeof(KSVertex) - offsetof(KSVertex, nx));
    }
    if (recordSubmissions) {
        // The log keeps the moved vertices but the call's own indices, before base is added.
        submissionLog_.push_back(KSTriangleSubmission{{out, out + n}, {indices, indices + m}, texture, state});
    }
    if (m > 0) {
        // Vertices waiting without indices get the plain sequence first. With three waiting, 0 1 2
        // is written for them, and the new call's indices 0 1 2 then become 3 4 5.
        if (pendingIndices_ == 0) {
            for (int i = 0; i < base; ++i) indexData_[size_t(i)] = uint16_t(i);
            pendingIndices_ = base;
        }
        // Four indices to a 64-bit word (then two, then one): every sum stays below the
        // vertex capacity, so no lane carries into the next.
        uint16_t* idx = indexData_.data() + pendingIndices_;
        static_assert(kVertexCapacity <= 0x10000);
        // The same offset in each of four lanes: with a base of 8, the indices 0 1 2 3 become 8 9
        // 10 11 in one addition.
        const uint64_t add = uint64_t(base) * 0x0001000100010001u;
        int i = 0;
        for (; i + 4 <= m; i += 4) {
            uint64_t four = 0;
            std::memcpy(&four, indices + i, sizeof four);
            four += add;
            std::memcpy(idx + i, &four, sizeof four);
        }
        if (i + 2 <= m) {
            uint32_t two = 0;
            std::memcpy(&two, indices + i, sizeof two);
            two += uint32_t(add);
            std::memcpy(idx + i, &two, sizeof two);
            i += 2;
        }
        if (i < m) idx[i] = uint16_t(indices[i] + base);
        pendingIndices_ += m;
    } else if (pendingIndices_ > 0) {
        // The batch is already indexed, so this call's vertices are listed in order to be drawn
        // along with it.
        uint16_t* idx = indexData_.data() + pendingIndices_;
        for (int i = 0; i < n; ++i) idx[i] = uint16_t(base + i);
        pendingIndices_ += n;
    }
    pendingVertices_ += n;
}

// Checks a submission and adds it to the batch. Bad input is dropped silently, and nothing need
// reach the device before a later flush. The vertices and indices are copied, so the caller may
// reuse its arrays at once.
void KCRender::DrawTriangles(const KSVertex* vertices, KSTextureRecord* texture, const KSRenderState* state,
                             int vertexCount, const uint16_t* indices, int indexCount) {
    if (state == nullptr || !device_) return;
    if (vertexCount < 0 || indexCount < 0) return;
    if (vertexCount > 0 && vertices == nullptr) return;
    if (indexCount > 0 && indices == nullptr) return;
    // An index past this call's vertices would read another call's vertices or past the
    // buffer: such a submission is refused whole.
    // The sprite's shape, four corners and two triangles, with the counts known here so
    // the compiler lays the loops out straight.
    if (vertexCount == 4 && indexCount == 6) {
        if (!AnyIndexReaches(indices, 6, 4)) AppendTriangles(vertices, texture, *state, 4, indices, 6);
        return;
    }
    if (AnyIndexReaches(indices, indexCount, vertexCount)) return;
    // Too large for one batch even when empty. Splitting relies on the index check above, as it
    // uses each index to look up a vertex.
    if (vertexCount > kVertexCapacity || indexCount > kIndexCapacity) {
        SplitTriangles(vertices, texture, *state, vertexCount, indices, indexCount);
        return;
    }
    AppendTriangles(vertices, texture, *state, vertexCount, indices, indexCount);
}

// Kept out of line: the common call adds to the batch and never gets here.
[[gnu::noinline]] void KCRender::StartBatch(KSTextureRecord* texture, const KSRenderState& state) {
    // Must come first: Flush draws with the texture still bound and the primitive still in state_.
    // It also leaves nothing pending for the flushes that a camera change causes inside
    // ApplyRenderState.
    Flush();
    // A texture counts only when the state asks for texturing.
    KSTextureRecord* bound = (state.value & KSRenderState::kTextured) && texture ? texture : nullptr;
    BindTexture(bound);
    currentTexture_ = bound;
    ApplyRenderState(state);
}

void KCRender::SplitTriangles(const KSVertex* vertices, KSTextureRecord* texture, const KSRenderState& state,
                              int n, const uint16_t* indices, int m) {
    // Pieces are cut at whole primitives, since one split between two draws would be lost or
    // joined up wrongly.
    const int group = PrimitiveGroupSize(state.PrimitiveValue());
    if (m == 0) {
        // The largest whole number of primitives that fits: were the capacity 100, triangles would
        // go in pieces of 99 vertices.
        const int chunk = (kVertexCapacity / group) * group;
        for (int first = 0; first < n; first += chunk) {
            AppendTriangles(vertices + first, texture, state, std::min(chunk, n - first), nullptr, 0);
        }
        return;
    }
    // Whole primitives at a time, each piece with its own compact copy of the vertices
    // it uses, so that every piece fits both buffers.
    const int indexChunk = (kIndexCapacity / group) * group;
    // For each source vertex, its position in the current piece, or -1 while it is not part of it.
    std::vector<int> remap(size_t(n), -1);
    std::vector<int> touched;
    std::vector<KSVertex> pieceVertices;
    std::vector<uint16_t> pieceIndices;
    pieceVertices.reserve(kVertexCapacity);
    pieceIndices.reserve(size_t(indexChunk));
    auto emit = [&] {
        if (!pieceIndices.empty()) {
            AppendTriangles(pieceVertices.data(), texture, state, int(pieceVertices.size()), pieceIndices.data(),
                            int(pieceIndices.size()));
        }
        // Only the entries this piece used are put back to -1, so a small piece costs little
        // however many vertices the call has.
        for (int v : touched) remap[size_t(v)] = -1;
        touched.clear();
        pieceVertices.clear();
        pieceIndices.clear();
    };
    for (int first = 0; first < m; first += group) {
        const int count = std::min(group, m - first);
        int fresh = 0;
        for (int k = 0; k < count; ++k) {
            if (remap[indices[first + k]] < 0) ++fresh;  // a repeat inside the group counts twice: harmless
        }
        // Tested before any of the primitive's vertices are copied, so a primitive always lies
        // within one piece.
        if (int(pieceVertices.size()) + fresh > kVertexCapacity || int(pieceIndices.size()) + count > indexChunk) {
            emit();
        }
        for (int k = 0; k < count; ++k) {
            // Indices 700, 5, 700 at the start of a piece become 0, 1, 0, with source vertices 700
            // and 5 copied once each.
            const int v = indices[first + k];
            if (remap[size_t(v)] < 0) {
                remap[size_t(v)] = int(pieceVertices.size());
                touched.push_back(v);
                pieceVertices.push_back(vertices[v]);
            }
            pieceIndices.push_back(uint16_t(remap[size_t(v)]));
        }
    }
    // Sends the last, partly filled piece.
    emit();
}

// For an indexed draw count is the number of indices, so a quad of four corners adds six to the
// vertex statistic. The log takes the texture and state as they are now, so this has to run before
// either changes.
void KCRender::CountDraw(int primitive, int first, int count, bool indexed) {
    ++stats_.drawCalls;
    stats_.vertices += count;
    if (recordDrawCalls) {
        drawLog_.push_back(KSDrawCall{primitive, first, count, indexed, currentTexture_, state_.value});
    }
}

void KCRender::Flush() {
    if (pendingVertices_ == 0 && pendingIndices_ == 0) return;
    const int primitive = state_.PrimitiveValue();
    const int vertices = pendingVertices_;
    const int indices = pendingIndices_;
    // The counts are cleared before any early return: a batch that cannot be drawn is dropped, and
    // a nested Flush would find nothing to do.
    pendingVertices_ = 0;
    pendingIndices_ = 0;
    if (primitive >= 4 || !device_ || !device_->HasBuffers()) return;

    int count = indices > 0 ? indices : vertices;
    GLenum mode = GL_POINTS;
    if (primitive == KSRenderState::LineList) {
        mode = GL_LINES;
        // A leftover that makes no whole primitive is cut off: seven indices of a triangle list
        // draw six and are counted as six.
        count = count / 2 * 2;
    } else if (primitive == KSRenderState::TriangleList) {
        mode = GL_TRIANGLES;
        count = count / 3 * 3;
    }
    if (count == 0) return;
    // The batch is counted and logged as if drawn, but nothing is sent to the device.
    if (dropBatches) {
        CountDraw(primitive, 0, count, indices > 0);
        return;
    }

    Device& d = *device_;
    // Sent for each batch, so changes made to the camera's view since the last draw take effect.
    SetViewProjection();
    glBindVertexArray(d.triangleVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.vertexBuffer);
    // A new store each batch, so the device never waits for the previous draw.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(kVertexCapacity * sizeof(KSVertex)), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(size_t(vertices) * sizeof(KSVertex)), vertexData_.data());
    if (indices > 0) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(kIndexCapacity * sizeof(uint16_t)), nullptr,
                     GL_STREAM_DRAW);
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(size_t(indices) * sizeof(uint16_t)),
                        indexData_.data());
        // The range names every vertex uploaded above, and vertices is at least 1 here because
        // indices never come without vertices.
        glDrawRangeElements(mode, 0, GLuint(vertices - 1), count, GL_UNSIGNED_SHORT, nullptr);
    } else {
        glDrawArrays(mode, 0, count);
    }
    glBindVertexArray(0);
    CountDraw(primitive, 0, count, indices > 0);
}

// ---------------------------------------------------------------------------------------
// Render state

bool KCRender::ApplyRenderState(const KSRenderState& next) {
    // Returns whether anything changed. The calls below take effect at once, so a waiting batch
    // has to be flushed beforehand, as StartBatch and BeginPoints do.
    if (next == state_) return false;
    if (!device_) {
        state_ = next;
        return true;
    }
    uint32_t cur = state_.value;
    const uint32_t nw = next.value;
    auto changed = [&](uint32_t mask) { return ((cur ^ nw) & mask) != 0; };

    // When kBlendOff comes on it wins over kAlphaBlend in the same state.
    if (!(cur & KSRenderState::kBlendOff) && (nw & KSRenderState::kBlendOff)) {
        glDisable(GL_BLEND);
        cur &= ~KSRenderState::kAlphaBlend;
    } else if (changed(KSRenderState::kAlphaBlend)) {
        if (nw & KSRenderState::kAlphaBlend) {
            glEnable(GL_BLEND);
        } else {
            glDisable(GL_BLEND);
        }
    }
    if (changed(KSRenderState::kAdditive)) {
        // Additive adds the source, scaled by its alpha, to what is there; otherwise the
        // background is scaled by one minus that alpha first.
        glBlendFunc(GL_SRC_ALPHA, (nw & KSRenderState::kAdditive) ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    }
    if (changed(KSRenderState::kDepthTest)) {
        if (nw & KSRenderState::kDepthTest) {
            glEnable(GL_DEPTH_TEST);
        } else {
            glDisable(GL_DEPTH_TEST);
        }
    }
    if (changed(KSRenderState::kLighting)) {
        glUniform1i(device_->lighting, (nw & KSRenderState::kLighting) ? 1 : 0);
    }
    if (changed(KSRenderState::kFilterMask)) {
        const int value = next.FilterValue();
        const int previous = KSRenderState(cur).FilterValue();
        // Values 0 and 1 are treated alike, so moving between them sends nothing, while going from
        // 3 to 1 does. A value above 3 leaves the filter as it was.
        if (value >= 2 && value <= 3) {
            ApplyFilter(value);
        } else if (value <= 1 && previous > 1) {
            ApplyFilter(1);
        }
    }
    if (changed(KSRenderState::kPrimitiveMask)) {
        // Makes the fragment shader take its coordinates from the position inside the point
        // instead of from the vertex.
        glUniform1i(device_->pointSprite, next.PrimitiveValue() == KSRenderState::PointSprites ? 1 : 0);
    }
    if (changed(KSRenderState::kCameraA)) {
        // state_ still holds the old value at this point, so a flush in either branch would draw
        // with the old primitive kind.
        if (nw & KSRenderState::kCameraA) {
            UseScreenCamera();
        } else {
            Flush();
            camera_ = cameraB_.get();
            SetViewProjection();
        }
    }
    // Addressing and antialiasing are sent every time, without comparing them to the old state.
    ApplyAddressing(next.AddressValue());
    if (nw & KSRenderState::kAntialias) {
        glEnable(GL_MULTISAMPLE);
        glEnable(GL_LINE_SMOOTH);
    } else {
        glDisable(GL_MULTISAMPLE);
        glDisable(GL_LINE_SMOOTH);
    }
    // Stored last, once the device matches it.
    state_ = next;
    return true;
}

void KCRender::ApplyFilter(int value) {
    Device& d = *device_;
    GLint filter = GL_NEAREST;
    // Set back to 1 for every other filter, so that anisotropy does not linger after leaving that
    // mode. Where the extension is absent, the anisotropic filter falls back to plain linear.
    float anisotropy = 1.0f;
    if (value == KSRenderState::FilterLinear) {
        filter = GL_LINEAR;
    } else if (value == KSRenderState::FilterAnisotropic) {
        filter = GL_LINEAR;
        if (d.anisotropic) anisotropy = d.maxAnisotropy;
    }
    // Never a mipmap filter: textures have one level.
    glSamplerParameteri(d.samplerObject, GL_TEXTURE_MIN_FILTER, filter);
    glSamplerParameteri(d.samplerObject, GL_TEXTURE_MAG_FILTER, filter);
    if (d.anisotropic) glSamplerParameterf(d.samplerObject, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
}

void KCRender::ApplyAddressing(int value) {
    // Bit 1 repeats in u and bit 2 in v; a clear bit clamps to the edge. A value of 1 tiles across
    // and clamps down. The third direction has no effect on the 2D textures used here.
    const GLuint s = device_->samplerObject;
    const GLint u = (value & 1) ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    const GLint v = (value & 2) ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    const GLint w = value != 0 ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glSamplerParameteri(s, GL_TEXTURE_WRAP_S, u);
    glSamplerParameteri(s, GL_TEXTURE_WRAP_T, v);
    glSamplerParameteri(s, GL_TEXTURE_WRAP_R, w);
}

// ---------------------------------------------------------------------------------------
// Points

bool KCRender::BeginPoints(KSTextureRecord* texture, const KSRenderState* state) {
    // After false, no points should be put. After true, PutPoint may be called any number of
    // times, and EndPoints must follow to draw the last partial group.
    if (state == nullptr || !device_) return false;
    // Triangles still pending belong to the previous state.
    Flush();
    ApplyRenderState(*state);
    // Reads state_, which ApplyRenderState has just brought up to date.
    KSTextureRecord* bound = (state_.value & KSRenderState::kTextured) && texture ? texture : nullptr;
    BindTexture(bound);
    // Kept in step with the device, so the next triangles rebind when theirs differs.
    currentTexture_ = bound;
    // Each run of points continues in the buffer behind the previous one, and starts over when the
    // end is reached. The position moves by whole groups, so kPointCapacity has to be a multiple
    // of kPointGroup for the last group to fit.
    if (pointRing_ >= kPointCapacity) pointRing_ = 0;
    pointsInGroup_ = 0;
    return true;
}

void KCRender::PutPoint(const KSPointVertex& point) {
    // There is always a free slot, because a group is drawn and emptied the moment it fills.
    KSPointVertex& out = pointData_[size_t(pointsInGroup_)];
    out = point;
    // Only the position is moved; the point's size is not scaled by the matrix.
    MoveByMatrix(out.x, out.y, out.z, modelMatrix);
    if (++pointsInGroup_ == kPointGroup) {
        DrawPointGroup();
        pointRing_ += kPointGroup;
        if (pointRing_ >= kPointCapacity) pointRing_ = 0;
    }
}

void KCRender::DrawPointGroup() {
    const int count = pointsInGroup_;
    // Cleared before the checks, so points that cannot be drawn are dropped and do not fill the
    // group for good.
    pointsInGroup_ = 0;
    if (count == 0 || !device_ || !device_->HasBuffers()) return;
    Device& d = *device_;
    SetViewProjection();
    glBindVertexArray(d.pointVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.pointBuffer);
    // New storage is taken at the start of the ring, so the device need not wait for draws still
    // reading the old one. Later groups write to parts of it not yet used.
    if (pointRing_ == 0) {
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(kPointCapacity * sizeof(KSPointVertex)), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, GLintptr(size_t(pointRing_) * sizeof(KSPointVertex)),
                    GLsizeiptr(size_t(count) * sizeof(KSPointVertex)), pointData_.data());
    glDrawArrays(GL_POINTS, pointRing_, count);
    glBindVertexArray(0);
    // Sprites are logged as PointList too; the state value stored beside it tells them apart.
    CountDraw(KSRenderState::PointList, pointRing_, count, false);
}

void KCRender::EndPoints() {
    DrawPointGroup();
    // Steps over a whole group even if it was only partly filled, which keeps the position at a
    // group boundary. BeginPoints handles the wrap.
    pointRing_ += kPointGroup;
}

void KCRender::DrawPointArray(const KSPointVertex* points, int count, KSTextureRecord* texture,
                              const KSRenderState* state) {
    if (count > 0 && points == nullptr) return;
    // With a count of zero the state and texture are still applied, though nothing is drawn.
    if (!BeginPoints(texture, state)) return;
    for (int i = 0; i < count; ++i) PutPoint(points[i]);
    EndPoints();
}

// ---------------------------------------------------------------------------------------
// Textures

bool KCRender::OnRenderThread() const { return std::this_thread::get_id() == renderThread_; }

// Falls back to untextured drawing for null, or when there are no pixels to upload. It leaves
// currentTexture_ alone, so the caller has to set that itself.
void KCRender::BindTexture(KSTextureRecord* texture) {
    if (!device_) return;
    if (texture != nullptr && EnsureUploaded(texture)) {
        glBindTexture(GL_TEXTURE_2D, texture->texture);
        glUniform1i(device_->textured, 1);
    } else {
        glBindTexture(GL_TEXTURE_2D, 0);
        glUniform1i(device_->textured, 0);
    }
}

// Creates the GL texture on first use. False means it has neither a GL name nor pixels waiting.
bool KCRender::EnsureUploaded(KSTextureRecord* texture) {
    if (texture->texture != 0) return true;
    std::vector<uint8_t> rgba;
    {
        std::lock_guard<std::mutex> lock(textureLock_);
        auto it = uploads_.find(texture);
        if (it == uploads_.end()) return false;
        // The pixels are moved out and the entry erased under the lock, so the upload itself does
        // not hold up other threads.
        rgba = std::move(it->second.rgba);
        uploads_.erase(it);
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // With a single level declared, the texture counts as complete without mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width, texture->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba.data());
    texture->texture = name;
    // The upload took over the texture binding. The current texture is bound again, since a batch
    // waiting to be drawn may depend on it.
    glBindTexture(GL_TEXTURE_2D, currentTexture_ && currentTexture_->texture ? currentTexture_->texture : 0);
    return true;
}

void KCRender::UploadPendingTextures() {
    std::vector<KSTextureRecord*> waiting;
    {
        std::lock_guard<std::mutex> lock(textureLock_);
        waiting.reserve(uploads_.size());
        // Only the keys are copied, because EnsureUploaded takes textureLock_ itself and erases
        // from uploads_. Calling it inside this block would deadlock and invalidate the loop.
        for (auto& entry : uploads_) waiting.push_back(entry.first);
    }
    for (KSTextureRecord* record : waiting) EnsureUploaded(record);
}

void KCRender::DeleteQueuedTextures() {
    std::vector<std::unique_ptr<KSTextureRecord>> dead;
    {
        std::lock_guard<std::mutex> lock(textureLock_);
        dead.swap(deadTextures_);
    }
    for (auto& record : dead) {
        // A waiting batch may still use this texture, so it is drawn first. Clearing
        // currentTexture_ also keeps it from pointing at a record that is freed when this method
        // returns.
        if (currentTexture_ == record.get()) {
            Flush();
            currentTexture_ = nullptr;
            BindTexture(nullptr);
        }
        if (record->texture != 0) glDeleteTextures(1, &record->texture);
    }
}

// Makes no GL call, so it works from any thread; the upload follows at the next frame or the first
// bind. The pixels must hold width x height x 4 bytes. The returned pointer stays owned by
// textures_ and is the key for releasing it.
KSTextureRecord* KCRender::AddTexture(int width, int height, std::vector<uint8_t> rgba) {
    auto record = std::make_unique<KSTextureRecord>();
    record->width = width;
    record->height = height;
    KSTextureRecord* raw = record.get();
    std::lock_guard<std::mutex> lock(textureLock_);
    textures_.emplace(raw, std::move(record));
    uploads_.emplace(raw, PendingUpload{std::move(rgba)});
    return raw;
}

KSTextureRecord* KCRender::CreateTexture(int width, int height) {
    // A bad size gives null here, unlike the loading methods, which hand out the default texture.
    if (width <= 0 || height <= 0 || width > maxTextureSize_ || height > maxTextureSize_) return nullptr;
    return AddTexture(width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 4, 0));
}

KSTextureRecord* KCRender::CreateTextureFromPixels(int width, int height, const uint8_t* rgba) {
    if (rgba == nullptr || width <= 0 || height <= 0 || width > maxTextureSize_ || height > maxTextureSize_) {
        return FallbackTexture();
    }
    const size_t bytes = size_t(width) * size_t(height) * 4;
    // The pixels are copied, so the caller keeps its own array and may free it at once.
    return AddTexture(width, height, std::vector<uint8_t>(rgba, rgba + bytes));
}

// The result may be shared by many callers, and is null after the message when there is no default
// texture.
KSTextureRecord* KCRender::FallbackTexture() {
    if (defaultTexture == nullptr) platform::ShowMessageBox("error", "defaultTexture not exist!!!");
    return defaultTexture;
}

KSTextureRecord* KCRender::LoadTextureFromMemory(const void* bytes, size_t size) {
    // stb_image takes the length as an int, so anything larger is refused before the conversion.
    if (bytes == nullptr || size == 0 || size > size_t(INT_MAX)) return FallbackTexture();
    const auto* data = static_cast<const stbi_uc*>(bytes);
    int w = 0, h = 0, channels = 0;
    // The header first: a picture the device cannot hold is not decoded at all (a few
    // bytes can claim gigabytes of pixels).
    if (!stbi_info_from_memory(data, int(size), &w, &h, &channels) || w <= 0 || h <= 0 ||
        w > maxTextureSize_ || h > maxTextureSize_) {
        return FallbackTexture();
    }
    // The final 4 asks for RGBA whatever the picture holds, which is the layout AddTexture
    // expects.
    stbi_uc* pixels = stbi_load_from_memory(data, int(size), &w, &h, &channels, 4);
    if (pixels == nullptr) return FallbackTexture();
    KSTextureRecord* record = nullptr;
    // The decoder wrote the sizes again, so they are checked once more before they decide how much
    // is copied.
    if (w > 0 && h > 0 && w <= maxTextureSize_ && h <= maxTextureSize_) {
        record = AddTexture(w, h, std::vector<uint8_t>(pixels, pixels + size_t(w) * size_t(h) * 4));
    }
    stbi_image_free(pixels);
    return record ? record : FallbackTexture();
}

KSTextureRecord* KCRender::LoadTextureFromFile(const std::string& path) {
    // An empty path means no picture was asked for: it gives the default texture without the
    // message box.
    if (path.empty()) return defaultTexture;
    std::ifstream file(path, std::ios::binary);
    if (!file) return FallbackTexture();
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.empty()) return FallbackTexture();
    return LoadTextureFromMemory(bytes.data(), bytes.size());
}

bool KCRender::ReleaseTexture(KSTextureRecord* texture) {
    if (texture == nullptr) return false;
    std::unique_ptr<KSTextureRecord> owned;
    // Decides who deletes the GL texture: this call, when made on the render thread with a device,
    // or otherwise the next frame.
    const bool here = OnRenderThread() && device_ != nullptr;
    {
        std::lock_guard<std::mutex> lock(textureLock_);
        auto it = textures_.find(texture);
        // The pointer is only looked up, not followed, so an unknown or already released texture
        // simply gives false.
        if (it == textures_.end()) return false;
        owned = std::move(it->second);
        textures_.erase(it);
        // Pixels still waiting are dropped as well, so that no upload is tried for a record that
        // is gone.
        uploads_.erase(texture);
        if (!here) {
            // The device belongs to the main thread: it drops the texture at the next frame.
            deadTextures_.push_back(std::move(owned));
        }
    }
    if (texture == defaultTexture) defaultTexture = nullptr;
    if (!here) return true;
    if (currentTexture_ == texture) {
        // The waiting batch is drawn while the texture still exists; only then is it unbound and
        // deleted.
        Flush();
        currentTexture_ = nullptr;
        BindTexture(nullptr);
    }
    if (owned->texture != 0) glDeleteTextures(1, &owned->texture);
    return true;
}

// Returns 1 when released and -1 otherwise. The default texture is refused because failed loads
// hand it to any number of callers.
int KCRender::FreeTexture(KSTextureRecord* texture) {
    if (texture == nullptr || texture == defaultTexture) return -1;
    return ReleaseTexture(texture) ? 1 : -1;
}

size_t KCRender::TextureCount() const {
    std::lock_guard<std::mutex> lock(textureLock_);
    // Includes the default texture, but not those only waiting for the render thread to delete
    // them.
    return textures_.size();
}

}  // namespace KAV
