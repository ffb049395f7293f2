// Any bytes as a tutorial step window's XML, read through the window's own loading (its
// messages, finish condition and settings), then shown once as the tutorial manager shows
// it: its moves and game events heard, updated, hidden. Nothing may crash, and what it
// read keeps to what it promises (delays finite and not negative, each required cell
// once, colours in range, the error image one of its own widgets).
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "engine/gui/GuiLayers.h"
#include "engine/gui/GuiObject.h"
#include "engine/gui/Image.h"
#include "engine/objects/MessageBus.h"
#include "engine/objects/MessageIds.h"
#include "engine/runtime/FrameTimer.h"
#include "game/app/TutorialManager.h"
#include "game/gameplay/Element.h"
#include "game/gameplay/GameplayServices.h"
#include "game/screens/WindowTutorialStep.h"

namespace {

using fuzz::Check;

bool InRange(float channel) { return channel >= 0.0f && channel <= 1.0f; }
bool InRange(const KAV::KS_COLORf& color) {
    return InRange(color.r) && InRange(color.g) && InRange(color.b) && InRange(color.a);
}

bool IsWidgetOf(const KAV::KC_GUI_OBJECT* node, const KAV::KC_GUI_OBJECT* widget) {
    if (node == widget) return true;
    for (const KAV::KC_GUI_OBJECT* child : node->children)
        if (IsWidgetOf(child, widget)) return true;
    return false;
}

int gRouted = 0;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static KAV::KCMessageBus bus;
    GameplayServices().bus = &bus;
    GameplayServices().routeCommand = [](const std::string&) { ++gRouted; };
    pugi::xml_document document;
    document.load_buffer(data, size);
    if (!document.document_element()) return 0;

    auto step = std::make_unique<gcWindow_TutorialStep>();
    step->LoadXml(document.document_element());
    step->SetupPositions();
    for (const auto* list : {&step->startMessages, &step->endMessages})
        for (const gcWindow_TutorialStep::Message& message : *list)
            Check(std::isfinite(message.delay) && message.delay >= 0.0f);
    Check(std::isfinite(step->errorTime) && step->errorTime >= 0.0f);
    Check(InRange(step->errorStartColor) && InRange(step->errorEndColor));
    for (size_t i = 0; i < step->requiredCells.size(); ++i)
        for (size_t j = i + 1; j < step->requiredCells.size(); ++j)
            Check(step->requiredCells[i].x != step->requiredCells[j].x ||
                  step->requiredCells[i].y != step->requiredCells[j].y);
    Check(step->elementsMode || step->requiredCells.empty());
    if (step->errorImage != nullptr) {
        Check(IsWidgetOf(step->gui->root, step->errorImage));
        Check(!step->errorImage->visible);
    }

    // Shown as the manager's step of a tutorial with nothing after it.
    gcTutorialManager& tutorials = gcTutorialManager::Instance();
    tutorials.Clear();
    tutorials.tutorials["fuzz"] = {step->name};
    tutorials.currentTutorial = "fuzz";
    tutorials.currentStep = step.get();
    step->Show(true);
    std::vector<std::unique_ptr<gcElement>> cells;
    std::vector<gcElement*> move;
    for (const KAV::KS_POINT& point : step->requiredCells) {
        cells.push_back(std::make_unique<gcElement>(GEElement::FILL, point.y, point.x));
        move.push_back(cells.back().get());
    }
    const auto update = [&step](int frames) {
        for (int i = 0; i < frames; ++i) {
            KAV::gFrameDelta = 1.0f / 30.0f;
            step->Update();
        }
    };
    update(3);
    bus.PostCells(KAV::MSG_MOVE_WRONG, move);
    update(5);
    bus.Post(KAV::MSG_HINT_STARTED);
    bus.PostCells(KAV::MSG_MOVE_RIGHT, move);
    bus.Post(KAV::MSG_HINT_USED);
    bus.PostCells(KAV::MSG_MOVE_RIGHT, move);
    for (int id : {KAV::MSG_SELECTION_RESET, KAV::MSG_STORE_OPENED, KAV::MSG_STORE_CLOSED, KAV::MSG_LEVEL_FINISHED})
        bus.Post(id);
    bus.PostText("refill_hint");
    step->Replay();
    update(40);
    step->OnClick(step->settings.GetInt("button_next"));
    step->Hide(true);
    update(2);
    Check(!bus.IsListening(step.get()));
    Check(step->messageBots.Empty());
    tutorials.Clear();
    gcWindow_TutorialStep::hintCellPending = false;
    return 0;
}
