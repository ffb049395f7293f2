/*
 * Counts wrong cells and shows them as marks on a grid, with locks on the slots past the limit. A
 * wrong-cell message raises the count at once and queues a tick; when Update lets that tick
 * finish, its callback adds the mark. An undone move takes entries back from the newest end, first
 * from the queue and then from the marks. Load and AcquireTextures must run first, because the
 * marks are copies of the loaded animation and their spacing uses its size.
 */
#include "game/gameplay/AmbientErrorPanel.h"

#include <pugixml.hpp>

#include <algorithm>

#include "engine/objects/Bot.h"
#include "engine/objects/MessageIds.h"
#include "engine/runtime/TextConvert.h"
#include "game/gameplay/Element.h"
#include "game/gameplay/GameplayServices.h"
#include "game/gameplay/WholeNumbers.h"

namespace {

// Largest mark grid in either direction: the slots are counted and drawn every frame.
constexpr int32_t kMaxGridSide = 100;

// The first number may already be stored when the second fails, so callers should pass locals, as
// Load does.
bool ReadPair(const pugi::xml_node& node, const char* name, float& a, float& b) {
    const std::vector<std::string> pieces = gcWholeNumbers::Pieces(node.attribute(name).value());
    return pieces.size() == 2 && gcWholeNumbers::ReadFloat(pieces[0], a) && gcWholeNumbers::ReadFloat(pieces[1], b);
}

bool ReadIntPair(const pugi::xml_node& node, const char* name, int32_t& a, int32_t& b) {
    const std::vector<std::string> pieces = gcWholeNumbers::Pieces(node.attribute(name).value());
    int x = 0, y = 0;
    if (pieces.size() != 2 || !gcWholeNumbers::ReadInt(pieces[0], x) || !gcWholeNumbers::ReadInt(pieces[1], y))
        return false;
    a = x;
    b = y;
    return true;
}

}  // namespace

// The handlers get this panel's address back as their first argument, which is how the static
// functions below find the object.
gcAmbientErrorPanel::gcAmbientErrorPanel() {
    AddHandler(KAV::MSG_CELL_WRONG, this, &gcAmbientErrorPanel::HandleCellWrong);
    AddHandler(KAV::MSG_MOVE_UNDONE, this, &gcAmbientErrorPanel::HandleMoveUndone);
    JoinGameplayBus(this, "the error panel");
}

// Pending ticks carry this panel's address in their finish callback, so the queue is emptied
// before the panel goes.
gcAmbientErrorPanel::~gcAmbientErrorPanel() { Clear(); }

void gcAmbientErrorPanel::HandleCellWrong(void* panel, gcElement* cell) {
    static_cast<gcAmbientErrorPanel*>(panel)->OnCellWrong(cell);
}

void gcAmbientErrorPanel::HandleMoveUndone(void* panel, const std::vector<gcElement*>* cells) {
    static_cast<gcAmbientErrorPanel*>(panel)->OnMoveUndone(cells);
}

void gcAmbientErrorPanel::OnTick(void* panel) { static_cast<gcAmbientErrorPanel*>(panel)->AddMark(); }

bool gcAmbientErrorPanel::Load(const pugi::xml_node& element) {
    if (!element) return false;
    KAV::KS_VECTOR2 pos;
    int32_t columns = 0, rows = 0, ix = 0, iy = 0;
    float pingSeconds = 0.0f;
    if (!ReadPair(element, "pos", pos.x, pos.y) || !ReadIntPair(element, "grid", columns, rows) ||
        !ReadIntPair(element, "interval", ix, iy) ||
        !gcWholeNumbers::ReadFloat(element.attribute("ping").value(), pingSeconds))
        return false;
    // Only too large a grid is refused; zero and negative sides are raised to 1 below. Up to here
    // only locals were written, so a refused element leaves the panel unchanged.
    if (columns > kMaxGridSide || rows > kMaxGridSide) return false;
    if (!element.child("sprite") || !element.child("sprite_lock")) return false;
    position = pos;
    // A grid below one slot would divide by zero when placing marks.
    gridColumns = std::max<int32_t>(columns, 1);
    gridRows = std::max<int32_t>(rows, 1);
    intervalX = ix;
    intervalY = iy;
    ping = pingSeconds;
    mark = KAV::G_ANIMATION();
    mark.LoadXml(element.child("sprite"));
    lock = KAV::G_ANIMATION();
    lock.LoadXml(element.child("sprite_lock"));
    background = KAV::G_ANIMATION();
    if (const pugi::xml_node node = element.child("background")) background.LoadXml(node);
    return true;
}

void gcAmbientErrorPanel::AcquireTextures() {
    mark.AcquireTexture();
    lock.AcquireTexture();
    background.AcquireTexture();
    // MarkPosition spaces the slots by these sizes; until they are set here, only the interval
    // separates them.
    markWidth = mark.width;
    markHeight = mark.height;
}

void gcAmbientErrorPanel::ReleaseTextures() {
    mark.ReleaseTexture();
    lock.ReleaseTexture();
    background.ReleaseTexture();
}

void gcAmbientErrorPanel::OnCellWrong(gcElement*) {
    // The count covers queued and visible marks together. With a limit of 3, a fourth wrong cell
    // adds neither a count nor a tick.
    if (count + 1 > limit) return;
    ++count;
    auto* tick = new KAV::KCBot_Tick(ping);
    tick->finishCallback = KAV::KSBotCallback{this, &gcAmbientErrorPanel::OnTick};
    pending.push_back(tick);
}

void gcAmbientErrorPanel::AddMark() {
    auto added = std::make_unique<KAV::G_ANIMATION>(mark);
    // The place is taken before the mark joins the list, so the current size is the new mark's
    // zero-based slot.
    const KAV::KS_VECTOR2 at = MarkPosition(int32_t(marks.size()));
    added->transform->posX = at.x;
    added->transform->posY = at.y;
    added->transform->posZ = 0.0f;
    KAV::StartAnimation(*added);
    marks.push_back(std::move(added));
}

KAV::KS_VECTOR2 gcAmbientErrorPanel::MarkPosition(int32_t k) const {
    const int32_t columns = std::max<int32_t>(gridColumns, 1);
    KAV::KS_VECTOR2 at = position;
    // With 4 columns, marks 20 wide and an interval of 5, k = 6 falls in column 2 of row 1, so x
    // moves by 2 * 25 = 50. The row is not held to gridRows: larger k simply goes further down.
    at.x += float(k % columns) * (markWidth + float(intervalX));
    at.y += float(k / columns) * (markHeight + float(intervalY));
    return at;
}

void gcAmbientErrorPanel::OnMoveUndone(const std::vector<gcElement*>* cells) {
    if (cells == nullptr) return;
    for (const gcElement* cell : *cells) {
        if (cell == nullptr || cell->right) continue;
        // Queued ticks are newer than any visible mark, so they go first. With two marks and one
        // tick, undoing two wrong cells removes the tick and then the second mark, and the count
        // falls from 3 to 1.
        if (!pending.empty()) {
            KAV::PopBackBotQueue(pending);
        } else if (!marks.empty()) {
            marks.pop_back();
        } else {
            // Nothing is left to take back, so the count stays as it is.
            continue;
        }
        --count;
    }
}

void gcAmbientErrorPanel::Clear() {
    KAV::ClearBotQueue(pending);
    marks.clear();
}

void gcAmbientErrorPanel::ExecuteCommand(const std::vector<std::string>& words) {
    // The flag stops only Draw; a hidden panel goes on counting errors and adding marks.
    if (words.size() >= 2 && words[0] == "is_visible") visible = KAV::StringToBool(words[1]);
}

void gcAmbientErrorPanel::Update() {
    background.Update();
    for (auto& shown : marks) shown->Update();
    // A finishing tick adds to marks, so the queue is stepped after the loop over them and not
    // inside it.
    KAV::TickBotQueue(pending);
}

void gcAmbientErrorPanel::Draw() {
    if (!visible) return;
    if (background.HasRealTexture()) background.Draw();
    for (const auto& shown : marks) shown->Draw();
    const int32_t columns = std::max<int32_t>(gridColumns, 1);
    const int32_t slots = columns * std::max<int32_t>(gridRows, 1);
    // A negative limit locks every slot, and no lock falls outside the grid.
    const int32_t firstLocked = std::max<int32_t>(limit + 1, 1);
    // Slots count from 1 here and from 0 in MarkPosition. A grid of 5 slots with a limit of 3
    // locks slots 5 and 4; a limit of 5 or more locks none.
    for (int32_t slot = slots; slot >= firstLocked; --slot) {
        const KAV::KS_VECTOR2 at = MarkPosition(slot - 1);
        KAV::DrawQuadAt(lock, at.x, at.y, 0.0f, 1.0f);
    }
}
