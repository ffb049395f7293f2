// Texture records, image decoding, the default texture, and creation off the main thread.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/RenderFixture.h"

namespace KAV::test {
namespace {

using RenderTextureTest = RenderFixture;
// Point filtering at one pixel per texel gives the stored colours back unchanged, so images can be
// compared exactly.
constexpr uint32_t kTexturedPoint = 0x2412;

// Red grows with x and green with y, so a mirrored or transposed image shows. Pixel (1, 2) is
// 0xFF286420. The channels fit a byte up to x = 6 and y = 5; larger pictures would spill into the
// next channel.
std::vector<uint32_t> Gradient(int w, int h) {
    std::vector<uint32_t> out(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) out[size_t(y * w + x)] = 0xFF000000u | uint32_t(x * 40) << 16 | uint32_t(y * 50) << 8 | 0x20;
    }
    return out;
}

// The process id keeps test runs going on at the same time from overwriting each other's files.
std::string TempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() /
            ("kavro_render_" + std::to_string(::getpid()) + "_" + name))
        .string();
}

TEST_F(RenderTextureTest, DecodesEveryImageFormatAtItsOwnSize) {
    struct Case {
        ImageFormat format;
        const char* extension;
        int tolerance;  // JPEG is lossy
    };
    const Case cases[] = {{ImageFormat::Png, "png", 0},
                          {ImageFormat::Bmp, "bmp", 0},
                          {ImageFormat::Tga, "tga", 0},
                          {ImageFormat::Jpeg, "jpg", 40}};
    // An odd width that is no power of two and no multiple of four, so a mistake in row padding or
    // size rounding would skew the picture.
    const int w = 5, h = 3;
    const auto pixels = Gradient(w, h);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        const std::string path = TempPath(std::string("image.") + c.extension);
        ASSERT_TRUE(WriteFile(path, EncodeImage(c.format, w, h, pixels)));
        KSTextureRecord* texture = render().LoadTextureFromFile(path);
        // Removed before drawing: the texture must not need its file once loaded.
        std::filesystem::remove(path);
        // A failed load returns the default texture, not null, so this is the check that decoding
        // worked.
        ASSERT_NE(texture, render().defaultTexture);
        EXPECT_EQ(texture->width, w);
        EXPECT_EQ(texture->height, h);
        Begin();
        DrawQuad(10, 10, float(w), float(h), 0xFFFFFFFF, texture, kTexturedPoint);
        const auto drawn = Pixels(10, 10, w, h);
        for (size_t i = 0; i < drawn.size(); ++i) EXPECT_TRUE(ColorNear(drawn[i], pixels[i], c.tolerance)) << i;
        End();
        EXPECT_EQ(render().FreeTexture(texture), 1);
    }
}

TEST_F(RenderTextureTest, UnusableImagesGiveTheDefaultTexture) {
    const std::string garbage = TempPath("garbage.png");
    ASSERT_TRUE(WriteFile(garbage, {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}));
    const std::string empty = TempPath("empty.png");
    ASSERT_TRUE(WriteFile(empty, {}));
    auto png = EncodeImage(ImageFormat::Png, 4, 4, Gradient(4, 4));
    // Half the file keeps a valid start, so the failure comes later than for the plain text, which
    // is not an image from its first byte.
    png.resize(png.size() / 2);
    const std::string truncated = TempPath("truncated.png");
    ASSERT_TRUE(WriteFile(truncated, png));

    const std::string paths[] = {"", TempPath("missing.png"), garbage, empty, truncated};
    for (const std::string& path : paths) {
        EXPECT_EQ(render().LoadTextureFromFile(path), render().defaultTexture) << path;
    }
    const uint8_t bytes[] = {1, 2, 3};
    EXPECT_EQ(render().LoadTextureFromMemory(bytes, sizeof(bytes)), render().defaultTexture);
    // A null pointer with a length that is not zero must be refused before anything is read.
    EXPECT_EQ(render().LoadTextureFromMemory(nullptr, 10), render().defaultTexture);
    // A failed load must leave no record behind.
    EXPECT_EQ(render().TextureCount(), 1u);  // only the default
    for (const auto& p : {garbage, empty, truncated}) std::filesystem::remove(p);
}

long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux this is in kilobytes. It is a high-water mark that never falls, so memory taken and
    // given back between two calls still shows in the difference.
    return usage.ru_maxrss;
}

// A 54-byte BMP whose header claims a picture larger than any texture the device holds.
std::vector<uint8_t> HugeBmpHeader(int32_t width, int32_t height) {
    // Fields not set below stay zero, which for the compression field means plain, uncompressed
    // pixels.
    std::vector<uint8_t> bmp(54, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        // BMP numbers are stored with the lowest byte first: 54 becomes 36 00 00 00.
        for (int i = 0; i < 4; ++i) bmp[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, 54);
    put32(10, 54);   // pixels start right after the headers (and there are none)
    put32(14, 40);   // information header size
    put32(18, uint32_t(width));
    put32(22, uint32_t(height));
    bmp[26] = 1;     // planes
    bmp[28] = 24;    // bits per pixel
    return bmp;
}

TEST_F(RenderTextureTest, ImagesTooLargeForTheDeviceAreRefusedFromTheHeader) {
    // Decoding first would fill 1.6 GB with a picture that is then thrown away.
    const auto bmp = HugeBmpHeader(20000, 20000);
    const long before = PeakKilobytes();
    EXPECT_EQ(render().LoadTextureFromMemory(bmp.data(), bmp.size()), render().defaultTexture);
    // The limit is 256 MB, far above the cost of reading a header and far below the full picture.
    EXPECT_LT(PeakKilobytes() - before, 256 * 1024);
    EXPECT_EQ(render().TextureCount(), 1u);
}

TEST_F(RenderTextureTest, DefaultTextureIsSixteenSquareAndNeverFreed) {
    KSTextureRecord* def = render().defaultTexture;
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->width, 16);
    EXPECT_EQ(def->height, 16);
    EXPECT_EQ(render().FreeTexture(def), -1);
    EXPECT_EQ(render().FreeTexture(nullptr), -1);
    EXPECT_EQ(render().defaultTexture, def);
    EXPECT_FALSE(render().ReleaseTexture(nullptr));
    // A record the renderer did not make must be recognised as foreign and left alone, as it lives
    // on the stack here.
    KSTextureRecord outsider;
    EXPECT_FALSE(render().ReleaseTexture(&outsider));
}

TEST_F(RenderTextureTest, FreeingReleasesOnce) {
    KSTextureRecord* texture = MakeTexture(2, 2, Gradient(2, 2));
    EXPECT_EQ(render().TextureCount(), 2u);
    EXPECT_EQ(render().FreeTexture(texture), 1);
    EXPECT_EQ(render().TextureCount(), 1u);
    // The pointer is stale by now, so the answer has to come from looking it up among the known
    // records, not from reading what it points to.
    EXPECT_EQ(render().FreeTexture(texture), -1);
}

TEST_F(RenderTextureTest, CreateTextureIsBlankAndRejectsImpossibleSizes) {
    KSTextureRecord* blank = render().CreateTexture(3, 7);
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->width, 3);
    EXPECT_EQ(blank->height, 7);
    // Creation reports failure with null, unlike loading, which falls back to the default texture.
    // The last size has 2^40 texels, more than a 32-bit product can hold.
    EXPECT_EQ(render().CreateTexture(0, 4), nullptr);
    EXPECT_EQ(render().CreateTexture(4, -1), nullptr);
    EXPECT_EQ(render().CreateTexture(1 << 20, 1 << 20), nullptr);
    // Blank is transparent: drawn over the clear colour it leaves it alone.
    Begin(0xFF336699);
    DrawQuad(0, 0, 3, 7, 0xFFFFFFFF, blank, kTexturedPoint);
    EXPECT_EQ(Pixel(1, 1), 0xFF336699u);
    End();
}

TEST_F(RenderTextureTest, ReleasingTheBoundTextureDrawsThePendingBatchFirst) {
    KSTextureRecord* texture = MakeTexture(1, 1, {0xFF00FF00});
    Begin();
    DrawQuad(0, 0, 4, 4, 0xFFFFFFFF, texture, kTexturedPoint);
    // The quad is submitted but not read back yet, so it may still be waiting in the batch.
    // Releasing has to draw it before the texture goes, or the green below would be missing.
    EXPECT_TRUE(render().ReleaseTexture(texture));
    EXPECT_EQ(render().CurrentTexture(), nullptr);
    EXPECT_EQ(Pixel(1, 1), 0xFF00FF00u);
    End();
}

TEST_F(RenderTextureTest, MissingDefaultTextureIsReported) {
    KCRender bare;  // never initialised: no default texture
    ::testing::internal::CaptureStderr();
    // With no default texture to fall back on, the load can only return null and write its message
    // to stderr.
    EXPECT_EQ(bare.LoadTextureFromFile(TempPath("missing.png")), nullptr);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("defaultTexture not exist!!!"), std::string::npos) << err;
    EXPECT_NE(err.find("error"), std::string::npos) << err;
}

TEST_F(RenderTextureTest, TexturesMadeOnAnotherThreadAreSizedAtOnceAndDrawn) {
    const auto pixels = Gradient(4, 2);
    const auto png = EncodeImage(ImageFormat::Png, 4, 2, pixels);
    const std::string path = TempPath("thread.png");
    ASSERT_TRUE(WriteFile(path, png));
    KSTextureRecord* fromMemory = nullptr;
    KSTextureRecord* fromFile = nullptr;
    KSTextureRecord* blank = nullptr;
    // Created beforehand on the main thread, so that the loader releases a texture it did not
    // make.
    KSTextureRecord* doomed = MakeTexture(1, 1, {0xFFFFFFFF});
    bool released = false;
    int widths[3] = {};
    // Made while a frame is open, as the game's loading thread does.
    Begin();
    std::thread loader([&] {
        fromMemory = render().LoadTextureFromMemory(png.data(), png.size());
        fromFile = render().LoadTextureFromFile(path);
        blank = render().CreateTexture(8, 8);
        // Sizes are read on the loader thread itself, straight after creation, so they must be
        // known without waiting for an upload.
        widths[0] = fromMemory->width;
        widths[1] = fromFile->height;
        widths[2] = blank->width;
        released = render().ReleaseTexture(doomed);
    });
    // Joining comes before the results are read: these are plain variables, and the join is what
    // makes the loader's writes visible here.
    loader.join();
    std::filesystem::remove(path);
    EXPECT_EQ(widths[0], 4);
    EXPECT_EQ(widths[1], 2);
    EXPECT_EQ(widths[2], 8);
    EXPECT_TRUE(released);
    EXPECT_NE(fromMemory, render().defaultTexture);
    EXPECT_EQ(fromMemory->texture, 0u);  // not on the device until the main thread uploads

    // The first bind uploads.
    DrawQuad(0, 0, 4, 2, 0xFFFFFFFF, fromMemory, kTexturedPoint);
    const auto drawn = Pixels(0, 0, 4, 2);
    for (size_t i = 0; i < drawn.size(); ++i) EXPECT_EQ(drawn[i], pixels[i]) << i;
    EXPECT_NE(fromMemory->texture, 0u);
    // Drawing uploads the texture it binds and leaves the others waiting.
    EXPECT_EQ(fromFile->texture, 0u);
    End();
    // The next frame uploads the rest.
    Begin();
    EXPECT_NE(fromFile->texture, 0u);
    EXPECT_NE(blank->texture, 0u);
    End();
    // The default and the three made by the loader; the doomed one is gone.
    EXPECT_EQ(render().TextureCount(), 4u);
}

TEST_F(RenderTextureTest, ReleasedOnAnotherThreadWhileBoundItStaysUntilTheNextFrame) {
    KSTextureRecord* texture = MakeTexture(1, 1, {0xFF00FF00});
    Begin();
    DrawQuad(0, 0, 4, 4, 0xFFFFFFFF, texture, kTexturedPoint);  // pending, bound
    bool released = false;
    std::thread other([&] { released = render().ReleaseTexture(texture); });
    other.join();
    EXPECT_TRUE(released);
    // The record leaves the count at once, even though the device object lives on until the next
    // frame.
    EXPECT_EQ(render().TextureCount(), 1u);
    // The device object belongs to the main thread: the pending batch still draws with it.
    EXPECT_EQ(Pixel(1, 1), 0xFF00FF00u);
    End();
    Begin();  // dropped here
    EXPECT_EQ(render().CurrentTexture(), nullptr);
    // An untextured draw straight after the drop shows that nothing still refers to the released
    // texture.
    DrawQuad(0, 0, 4, 4, 0xFF123456, nullptr, 0x2002);
    EXPECT_EQ(Pixel(1, 1), 0xFF123456u);
    End();
}

TEST_F(RenderTextureTest, ManyThreadsCreateAndReleaseTogether) {
    const auto png = EncodeImage(ImageFormat::Png, 2, 2, Gradient(2, 2));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 25; ++i) {
                KSTextureRecord* texture = render().LoadTextureFromMemory(png.data(), png.size());
                // Odd rounds free what they made: of 0 to 24 that is 12, so each thread leaves 13
                // textures and the four leave 52, plus the default.
                if (i % 2) render().FreeTexture(texture);
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(render().TextureCount(), 1u + 4u * 13u);
    // An empty frame gives the main thread its turn to handle the uploads and releases the threads
    // left for it.
    Begin();
    End();
}

TEST_F(RenderTextureTest, LoaderThreadCreatesAndReleasesWhileTheMainThreadDraws) {
    const auto pixels = Gradient(3, 3);
    const auto png = EncodeImage(ImageFormat::Png, 3, 3, pixels);
    // Hands finished textures to the drawing thread. A pointer stored here is never freed by the
    // loader, so the main thread can draw with it at any later time.
    std::atomic<KSTextureRecord*> latest{nullptr};
    std::atomic<bool> done{false};
    std::vector<KSTextureRecord*> kept;  // the loader's until it is joined
    std::thread loader([&] {
        for (int i = 0; i < 60; ++i) {
            KSTextureRecord* texture = render().LoadTextureFromMemory(png.data(), png.size());
            // Rounds 0, 3, up to 57 keep their texture, 20 in all; the other 40 free theirs at
            // once, while the main thread may be in the middle of a frame.
            if (i % 3 == 0) {
                kept.push_back(texture);
                latest.store(texture);
            } else {
                render().FreeTexture(texture);  // never shown to the main thread
            }
        }
        done.store(true);
    });
    int frames = 0;
    // The limit ends the drawing even if the loader is slow; the join below still waits for it to
    // finish.
    for (; !done.load() && frames < 2000; ++frames) {
        Begin();
        // Null until the loader has stored its first texture; frames before that are simply empty.
        if (KSTextureRecord* texture = latest.load()) {
            DrawQuad(0, 0, 3, 3, 0xFFFFFFFF, texture, kTexturedPoint);
            const auto got = Pixels(0, 0, 3, 3);
            for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], pixels[i]) << "frame " << frames;
        }
        End();
    }
    loader.join();
    // The frame after the last creation uploads what is left and drops what was freed.
    Begin();
    End();
    // The default and the 20 kept ones. The vector may be read now because the loader has been
    // joined.
    EXPECT_EQ(render().TextureCount(), 1u + 20u);
    for (KSTextureRecord* texture : kept) EXPECT_NE(texture->texture, 0u);
}

}  // namespace
}  // namespace KAV::test
