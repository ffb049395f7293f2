/*
 * Sets up the world in which the level-end tests run and plays short levels through to a win or a
 * loss. Setup goes from files to packs to windows, then fills the shared service record, applies
 * it and makes the scene, so the scene starts with everything in place. Frames then moves scene
 * and windows on together, and the helpers read or answer whatever windows came up. Teardown
 * destroys the scene first, because the record holds a bare pointer to the window manager.
 */
#include "LevelEndFixture.h"

#include "engine/data/Pack.h"
#include "engine/objects/MessageIds.h"
#include "support/LevelSceneFiles.h"

namespace gameplay_test {

namespace {

const char* const kConfirms[] = {"Confirm_SecondChance", "Confirm_SecondChanceBuy", "Confirm_Restart_Finish",
                                 "confirm_restart_health_is_empty", "Fade_Transition", "GP_Finish",
                                 "Tutorial_Finish", "Shop", "Other"};

}  // namespace

void LevelEndTest::SetUp() {
    SceneTest::SetUp();
    // A fatal failure in the base setup only returns from that function, so it has to be checked
    // here before folder_ is used.
    if (HasFatalFailure()) return;
    folder_->Write("pack2/main/pack.xml", "<pack size='100 50'><property><param key='background' value='back.png'/>"
                                          "<param key='condition_to_pass' value='5'/></property></pack>");
    folder_->Write("pack2/main/pages.xml", "<pages cols='2' rows='2'><cell size='40 30'/></pages>");
    folder_->Write("pack2/01.xml", KAV::test::LevelXml({"###.."}));
    for (const char* name : kConfirms) {
        WriteFile(std::string("w_") + name + ".xml",
                  std::string("<w _type='G_WINDOW_CONFIRM' _name='") + name +
                      "' _typeOpen='SH_MOMENTAL' _typeClose='SH_MOMENTAL'/>");
    }
    LoadRepository();
    ReloadPacks();
    windows = std::make_unique<KAV::KCWindowManager>(nullptr);
    for (const char* name : kConfirms) ASSERT_NE(windows->CreateWindowFromFile(std::string("w_") + name + ".xml"), nullptr);

    player.items["life"] = 3;
    player.health.count = 3;
    player.health.refillPeriod = 3600;  // no life comes back during a test
    finished_.AddHandler(KAV::MSG_LEVEL_FINISHED, this, +[](void* t) {
        static_cast<LevelEndTest*>(t)->heard.push_back(KAV::MSG_LEVEL_FINISHED);
    });
    bus.AddListener(&finished_);
    record.windows = windows.get();
    record.saveAll = [this] { ++saves; };
    // The flag and the scene are read at the moment of the call, so a test can flip heart without
    // applying the services again.
    record.takeLife = [this] {
        if (heart && !scene->IsTutorial()) player.health.LoseLife();
    };
    ApplyServices();
    MakeScene();
}

void LevelEndTest::TearDown() {
    if (scene) {
        scene->CloseLevel();
        scene->Leave();
    }
    scene.reset();
    bus.RemoveListener(&finished_);
    if (windows) windows->DeleteAll();
    windows.reset();
    SceneTest::TearDown();
}

// Pack and level pointers taken before a reload have to be looked up again.
void LevelEndTest::ReloadPacks() {
    packs.UnloadAll();
    ASSERT_TRUE(packs.LoadAll(nullptr, "pack.xml"));
}

void LevelEndTest::Frames(int count) {
    for (int i = 0; i < count; ++i) {
        Frame();
        windows->Update();
    }
}

void LevelEndTest::Win() {
    ASSERT_TRUE(Start("pack1.01"));
    Drag(0, 0, 2, 0, SDL_BUTTON_LEFT);
    ASSERT_TRUE(scene->IsEnded());
}

void LevelEndTest::Lose() {
    ASSERT_TRUE(Start("pack1.01"));
    Drag(0, 0, 2, 0, SDL_BUTTON_RIGHT);
    ASSERT_TRUE(scene->IsEnded());
    ASSERT_FALSE(scene->won);
}

std::vector<std::string> LevelEndTest::OpenWindows() const {
    std::vector<std::string> names;
    for (const KAV::KCWindow* window : windows->openWindows) {
        if (!window->IsHiding()) names.push_back(window->name);
    }
    return names;
}

KAV::KCWindow_Confirm* LevelEndTest::Confirm(const std::string& name) const {
    return dynamic_cast<KAV::KCWindow_Confirm*>(windows->FindWindow(name));
}

// Confirm also finds a window that is loaded but closed, hence the second check before the click.
void LevelEndTest::Answer(const std::string& name, int id) {
    KAV::KCWindow_Confirm* confirm = Confirm(name);
    ASSERT_NE(confirm, nullptr) << name;
    ASSERT_NE(windows->FindOpenWindow(name), nullptr) << name << " is not open";
    confirm->OnClick(id);
}

}  // namespace gameplay_test
