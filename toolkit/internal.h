// What the toolkit's own gadget kinds and drawings share and applications never call: the
// raised-frame skeleton and the per-row gradient every shaded look is made of, the rounding
// that centres a caption, and the steps every gadget kind takes to be created and repainted.
// Private to the toolkit module.
#pragma once

#include "toolkit/object.h"
#include "toolkit/theme.h"

#include <cstdint>
#include <string_view>

namespace VESKA {

// Top and left in `light`, right and bottom in `dark`, the top-right and bottom-left single
// pixels in `corner`, drawn in the order top, top-right, right, bottom, bottom-left, left.
void bevelEdges(int x, int y, int w, int h, Color light, Color dark, Color corner);

// Rows y+1 .. y+h-2 from `left` to `right`, shaded from `start` downwards by `span` in all.
// Single precision with a running subtraction, floor per row: the look depends on exactly
// this arithmetic (the row offsets 21, 18, 14, 11, ... of a 22-pixel button panel).
void gradientRows(int left, int right, int y, int h, Color base, float start, float span);

// Half, rounded down for negative values too, so that a caption wider than its box starts
// left of it rather than one pixel further right.
int floorHalf(int value);

// Width in pixels of a caption drawn with the window's font.
inline int textWidth(std::string_view text) {
    return platform::GLYPH_WIDTH * static_cast<int>(text.size());
}

// The procedures that make a gadget kind.
struct GadgetKind {
    GadgetDrawProc draw;
    GadgetEventProc handleEvent;
    GadgetUpdateProc update;
};

// Appends a hidden gadget of `kind` with the given rectangle, value and caption, and captures
// the window area under it. Null when the gadget cannot be made; the list is then unchanged.
GADGET* createGadget(EVENTHANDLE* handle, const GadgetKind& kind, int x, int y, int w, int h,
                     std::int32_t value, std::string_view caption);

// One repaint under the framebuffer lock: a hidden gadget puts its saved background back;
// otherwise `paintFace` draws it, and a disabled one is greyed by blending the background over
// it. The unlock presents the frame.
void paintGadget(GADGET* gadget, void (*paintFace)(const GADGET& gadget));

} // namespace VESKA
