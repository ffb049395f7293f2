#pragma once
// What every widget does the same way: taking and giving back repository textures,
// the alpha byte of its vertices, drawing a quad where its transform chain puts it,
// reading the left button, and calling one of its callbacks.
#include <cstdint>
#include <string>

namespace KAV {

class KC_GUI_OBJECT;
class KC_MESH;
struct KSCallback;
struct KSTextureRecord;

// The renderer's default texture (16 x 16), or null without a renderer.
KSTextureRecord* GuiDefaultTexture();
// The named repository texture with one reference taken; the default texture (and no
// reference) when the name is absent or the image cannot be read.
KSTextureRecord* AcquireGuiTexture(const std::string& name);
// Gives one reference back; nothing for the default texture, null or an unknown record.
void ReleaseGuiTexture(KSTextureRecord* texture);
// ReleaseGuiTexture of the quad's texture, after which the quad holds the default
// texture: a second release gives nothing back, and a later load knows to acquire.
void ReleaseQuadTexture(KC_MESH* quad);
// While the quad holds the default texture (or none): AcquireGuiTexture (name) into it.
// A quad holding a real texture keeps it and its one reference.
void ReacquireQuadTexture(KC_MESH* quad, const std::string& name);

// 255 at 1 and above, 0 at 0 and below, else trunc(alpha * 255 + 0.5).
uint8_t AlphaByte(float alpha);
// The alpha byte into the top byte of each vertex colour of the quad; the rest stays.
void ApplyQuadAlpha(KC_MESH* quad, float alpha);
// The quad drawn with the model matrix of its transform's world placement.
void DrawGuiQuad(const KC_MESH* quad);

// The press (release) now being dispatched is the left button (code 1), gone down
// (up) since the last update step. A key in the same step is not taken for a click.
bool LeftButtonWentDown();
bool LeftButtonReleased();

// The record's function with the widget as its argument, when both exist.
void CallWidgetCallback(const KSCallback* record, KC_GUI_OBJECT* widget);

// True for a size a panel can take (both sides at least 1 pixel); otherwise one line on
// standard error naming the widget ("PANEL 5") and false: the widget keeps its size.
bool TakesGuiSize(const char* kindName, const KC_GUI_OBJECT& widget, int width, int height);

}  // namespace KAV
