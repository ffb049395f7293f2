#pragma once
// One mark per wrong cell, each appearing one ping after the one before, and a lock on
// every slot beyond the level's error limit.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/objects/BotList.h"
#include "engine/objects/MessageBus.h"
#include "engine/render/Animation.h"
#include "engine/runtime/Records.h"

class gcElement;
namespace pugi {
class xml_node;
}

class gcAmbientErrorPanel : public KAV::gListener {
public:
    // Joins the services' bus once: 19 takes a wrong cell, 22 an undone move.
    gcAmbientErrorPanel();
    ~gcAmbientErrorPanel();
    gcAmbientErrorPanel(const gcAmbientErrorPanel&) = delete;
    gcAmbientErrorPanel& operator=(const gcAmbientErrorPanel&) = delete;

    // "pos", "grid", "interval" (two numbers each), "ping"; the animations "sprite"
    // and "sprite_lock", all required; "background" optional.
    bool Load(const pugi::xml_node& element);
    // Textures in; the mark size from the mark animation.
    void AcquireTextures();
    void ReleaseTextures();

    // Within the limit: one more error and a pending tick of one ping that adds its mark.
    void OnCellWrong(gcElement* cell);
    // A copy of the mark animation at the next place, started.
    void AddMark();
    // Where the k-th mark stands: rows of grid-columns marks, left to right, going down.
    KAV::KS_VECTOR2 MarkPosition(int32_t k) const;
    // Per undone wrong cell: the newest pending tick, else the newest mark, goes and the
    // count goes down.
    void OnMoveUndone(const std::vector<gcElement*>* cells);
    // Every mark and pending tick (the owner sets the count).
    void Clear();
    // "is_visible" flag.
    void ExecuteCommand(const std::vector<std::string>& words);

    void Update();
    // While visible: the background, the marks, the locks from the last slot down to
    // the limit + 1.
    void Draw();

    KAV::KS_VECTOR2 position;
    int32_t limit = 0;
    int32_t count = 0;
    float ping = 0.0f;
    int32_t gridColumns = 1;
    int32_t gridRows = 1;
    int32_t intervalX = 0;
    int32_t intervalY = 0;
    float markWidth = 0.0f;
    float markHeight = 0.0f;
    KAV::G_ANIMATION mark;
    KAV::G_ANIMATION background;
    KAV::G_ANIMATION lock;
    std::vector<std::unique_ptr<KAV::G_ANIMATION>> marks;
    KAV::KCBotQueue pending;
    bool visible = true;

private:
    static void HandleCellWrong(void* panel, gcElement* cell);
    static void HandleMoveUndone(void* panel, const std::vector<gcElement*>* cells);
    static void OnTick(void* panel);
};
