#include "game/gameplay/Element.h"

#include "engine/objects/Bot.h"
#include "engine/objects/MessageBus.h"
#include "game/gameplay/BoardLayout.h"
#include "game/gameplay/GameplayServices.h"

namespace {

bool IsKnownType(GEElement::Type type) { return type == GEElement::FILL || type == GEElement::CROSS; }

// The copy is placed relative to the cell.
template <class Sprite>
void CopyOnto(Sprite& slot, const Sprite& source, KAV::KS_TRANSFORM3& parent) {
    slot = source;
    if (slot.transform != nullptr) slot.transform->parent = &parent;
}

// Levels pick their cell size to fit the screen, while the shared reveal and effect
// pictures have one frame size: the quad takes the cell's size, the transform keeps
// scale 1. A cell without a size (not laid out) shows the frame as it is.
void FitToCell(KAV::G_ANIMATION& animation, const gcElement& cell) {
    if (cell.cellWidth > 0 && cell.cellHeight > 0) animation.SetSize(float(cell.cellWidth), float(cell.cellHeight));
}

}  // namespace

// The selection posts carry the tool, so a handler taking anything else is refused when
// added rather than skipped at every delivery.
void RegisterGameplayPayloads() {
    for (int id : {KAV::MSG_SELECTION_STARTED, KAV::MSG_SELECTION_FIRST_CELL, KAV::MSG_SELECTION_CHANGING,
                   KAV::MSG_SELECTION_CHANGED})
        KAV::RegisterMessagePayload<gcElement*, GEElement::Type>(id);
}

GEElement::Type ToolTypeFromName(const std::string& name) {
    return name == "cross" ? GEElement::CROSS : GEElement::FILL;
}

gcElement::gcElement(GEElement::Type type, int32_t row, int32_t column) : column(column), row(row), type(type) {}

gcElement::~gcElement() { KAV::ClearBotQueue(bots); }

void gcElement::SetupSprites(gcBoardLayout& layout) {
    CopyOnto(fillReveal, layout.GetAnimation("square"), transform);
    CopyOnto(crossReveal, layout.GetAnimation("cross"), transform);
    FitToCell(fillReveal, *this);
    FitToCell(crossReveal, *this);
    CopyOnto(selection_yes, layout.selection_yes, transform);
    CopyOnto(selection_no, layout.selection_no, transform);
}

bool gcElement::StartOpen(GEElement::Type requested, gcCommand_Open* command, OpenCallback callback, float delay) {
    if (opened || !bots.empty()) return false;
    openCommand = command;
    openCallback = callback;
    auto* tick = new KAV::KCBot_Tick(delay);
    tick->finishCallback = KAV::KSBotCallback{this, &gcElement::OnTick};
    bots.push_back(tick);
    right = IsKnownType(type) && requested == type;
    return true;
}

void gcElement::OnTick(void* cell) { static_cast<gcElement*>(cell)->Open(); }

void gcElement::Open() {
    opened = true;
    if (type == GEElement::FILL) {
        KAV::StartAnimation(fillReveal);
    } else if (type == GEElement::CROSS) {
        KAV::StartAnimation(crossReveal);
    }
    // The callback may end the command (an undo from a listener): it is handed over and
    // the cell keeps no pointer to it.
    gcCommand_Open* command = openCommand;
    OpenCallback callback = openCallback;
    openCommand = nullptr;
    openCallback = nullptr;
    if (callback != nullptr) callback(command, this, right);
}

void gcElement::PlayEffect(const KAV::G_ANIMATION& animation) {
    CopyOnto(effect, animation, transform);
    FitToCell(effect, *this);
    KAV::StartAnimation(effect);
}
