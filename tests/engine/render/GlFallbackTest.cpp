// The software fallback of the drawing device, reached on purpose through the
// KAVRO_GL_REFUSE_ACCELERATED switch: the window is made again with software forced.
#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/platform/GlContext.h"
#include "engine/platform/Window.h"
#include "engine/render/Render.h"
#include "tests/support/RenderFixture.h"

namespace KAV {
namespace {

// Sets (or clears) an environment variable for one test and puts it back after.
class ScopedEnv {
public:
    // The old value is copied before the variable changes, because setenv and unsetenv may
    // invalidate the pointer getenv returned. A variable that was absent leaves old_ disengaged,
    // which keeps it apart from one set to an empty text.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    // Also undoes what the code under test did to the variable meanwhile, such as setting one that
    // the constructor had cleared.
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    // A borrowed pointer: the name must outlive the object, as string literals do.
    const char* name_;
    std::optional<std::string> old_;
};

// Looks for the names of Mesa's software rasterizers anywhere in the text, since the renderer
// string usually carries further details after the name.
bool IsSoftwareName(const std::string& name) {
    return name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos;
}

class GlFallbackTest : public ::testing::Test {
protected:
    // Both variables change before a test body starts and go back after it ends, so windows and
    // contexts held in the body are destroyed while the switch is still in force.
    ScopedEnv refuse_{"KAVRO_GL_REFUSE_ACCELERATED", "1"};
    ScopedEnv software_{"LIBGL_ALWAYS_SOFTWARE", nullptr};  // the fallback must set it itself
};

TEST_F(GlFallbackTest, ContextComesFromTheRemadeWindowAndKeepsItsLook) {
    platform::WindowOptions options;
    options.width = 320;
    options.height = 200;
    options.hidden = true;
    std::string error;
    auto window = platform::Window::Create("fallback", options, &error);
    ASSERT_NE(window, nullptr) << error;
    window->SetTitle("fallback \xC3\xA9");
    // Size and style now differ from the creation options. A window remade from the options alone
    // would come out 320 x 200 and fail the size checks below.
    window->SetMode(640, 480, false);
    window->SetStyle(false, false);
    // A mark on the first SDL window; a window made anew does not carry it.
    static int mark = 0;
    SDL_SetWindowData(static_cast<SDL_Window*>(window->NativeHandle()), "fallback-mark", &mark);

    auto context = platform::GlContext::Create(*window, &error);
    ASSERT_NE(context, nullptr) << error;
    EXPECT_TRUE(context->IsSoftware());
    EXPECT_TRUE(IsSoftwareName(context->RendererName())) << context->RendererName();
    ASSERT_NE(std::getenv("LIBGL_ALWAYS_SOFTWARE"), nullptr);
    EXPECT_STREQ(std::getenv("LIBGL_ALWAYS_SOFTWARE"), "1");

    // The new SDL window is made with what the old one had become.
    auto* sdlWindow = static_cast<SDL_Window*>(window->NativeHandle());
    // The handle was fetched again after the context was made; the one used for the mark belonged
    // to the window that has been replaced.
    ASSERT_NE(sdlWindow, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(sdlWindow), "fallback \xC3\xA9");
    int w = 0, h = 0;
    window->GetSize(w, h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    const Uint32 flags = SDL_GetWindowFlags(sdlWindow);
    EXPECT_NE(flags & SDL_WINDOW_HIDDEN, 0u);
    EXPECT_NE(flags & SDL_WINDOW_BORDERLESS, 0u);
    EXPECT_EQ(SDL_GetWindowData(sdlWindow, "fallback-mark"), nullptr);
    // The round trip through the id shows that SDL still lists this window, so the handle is not a
    // stale one.
    EXPECT_EQ(SDL_GetWindowFromID(SDL_GetWindowID(sdlWindow)), sdlWindow);

    context->MakeCurrent();
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    glReadPixels(3, 3, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[1], 255);
    EXPECT_EQ(pixel[2], 0);
}

TEST_F(GlFallbackTest, RendererDrawsAFrameThroughTheFallback) {
    platform::WindowOptions options;
    options.hidden = true;
    std::string error;
    auto window = platform::Window::Create("fallback render", options, &error);
    ASSERT_NE(window, nullptr) << error;
    // The renderer under test starts with no global renderer registered. The inner block ends its
    // life before the saved pointer goes back.
    KCRender* saved = gRender;
    gRender = nullptr;
    {
        KCRender render;
        ASSERT_EQ(render.Init(window.get()), 1);
        ASSERT_TRUE(render.HasDevice());
        const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        ASSERT_NE(name, nullptr);
        EXPECT_TRUE(IsSoftwareName(name)) << name;
        int w = 0, h = 0;
        window->GetDrawableSize(w, h);
        EXPECT_EQ(w, options.width);
        EXPECT_EQ(h, options.height);

        render.clearColor = 0xFF3366CC;
        ASSERT_EQ(render.BeginFrame(), 1);
        EXPECT_TRUE(test::ColorNear(render.ReadBackBuffer(10, 10, 1, 1).at(0), 0xFF3366CC));
        // A second point far from the first shows that the clear covered the surface and not just
        // a corner.
        EXPECT_TRUE(test::ColorNear(render.ReadBackBuffer(1000, 700, 1, 1).at(0), 0xFF3366CC));
        render.EndFrame();
    }
    gRender = saved;
}

}  // namespace
}  // namespace KAV
