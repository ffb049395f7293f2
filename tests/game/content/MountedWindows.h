#pragma once
// The built Resources mounted with a renderer and a window manager that makes windows as the
// game does (the game's registry types and its factory): for checks of the shipped windows.
#include "MountedResources.h"
#include "engine/windows/WindowManager.h"
#include "game/screens/GameWindowFactory.h"
#include "support/RenderFixture.h"

namespace content {

class MountedWindowsTest : public KAV::test::RenderFixture {
protected:
  void SetUp() override {
    RenderFixture::SetUp();
    files.Mount();
    RegisterGameWindows();
    windows.SetFallbackFactory(&CreateGameWindow);
  }
  void TearDown() override {
    windows.DeleteAll();
    files.Unmount();
    RenderFixture::TearDown();
  }

  MountedResources files;
  KAV::KCWindowManager windows{nullptr};
};

}  // namespace content
