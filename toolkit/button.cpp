/*
 * A push button gadget: createButton registers drawButton for both drawing and updating and
 * buttonEvent for input. The look follows only the gadget's value, which buttonEvent sets through
 * setGadgetValue: press or holding inside sets 1, leaving or releasing outside sets 0. A click
 * also resets it to 0 and is the only code answered with 1.
 */
#include "toolkit/button.h"

#include "toolkit/events.h"
#include "toolkit/internal.h"

#include <cassert>

namespace VESKA {
namespace {

void paintButtonFace(const GADGET& gadget) {
    // Any non-zero value counts as pressed, for both the frame and the panel.
    const bool down = gadget.value != 0;
    drawButtonFrame(gadget.x, gadget.y, gadget.w, gadget.h, down);
    drawShadedPanel(gadget.x + 1, gadget.y + 1, gadget.w - 2, gadget.h - 2, theme.buttonFaceColor,
                    down);
    if (!gadget.text.empty()) {
        platform::drawText(gadget.x + floorHalf(gadget.w - textWidth(gadget.text)),
                           gadget.y + floorHalf(gadget.h - theme.fontHeight), gadget.text,
                           theme.buttonTextColor);
    }
}

} // namespace

GADGET* createButton(EVENTHANDLE* handle, int x, int y, int w, int h, std::string_view caption) {
    return createGadget(handle, {drawButton, buttonEvent, drawButton}, x, y, w, h, 0, caption);
}

void drawButton(GADGET* gadget) {
    paintGadget(gadget, paintButtonFace);
}

std::int32_t buttonEvent(GADGET* gadget, std::int32_t code) {
    switch (code) {
    case EVENT_PRESS:
    case EVENT_HOLD_INSIDE:
        setGadgetValue(gadget, 1);
        return 0;
    case EVENT_HOLD_OUTSIDE:
    case EVENT_RELEASE_OUTSIDE:
        setGadgetValue(gadget, 0);
        return 0;
    case EVENT_CLICK:
        setGadgetValue(gadget, 0);
        return 1;
    default:
        return 0;
    }
}

} // namespace VESKA
