#include "toolkit/checkbox.h"

#include "toolkit/decor.h"
#include "toolkit/events.h"
#include "toolkit/internal.h"

#include <cassert>

namespace VESKA {
namespace {

// Codes the event handle never sends; an application sends them with sendEvent.
constexpr std::int32_t EVENT_POINTER_OVER = 6;
constexpr std::int32_t EVENT_POINTER_GONE = 7;

constexpr int SQUARE_SIZE = 12;
// Left edge of the caption relative to the check box: the square and a gap.
constexpr int CAPTION_OFFSET = 20;

int widthFor(std::string_view caption) {
    return textWidth(caption) + CAPTION_OFFSET;
}

void paintCheckBoxFace(const GADGET& gadget) {
    // Truncating division: without a usable font h is 0 and the square sits 6 pixels up-left.
    const int textOffset = (gadget.h - theme.fontHeight) / 2;
    const int boxOffset = (gadget.h - SQUARE_SIZE) / 2;
    const bool ticked = gadget.value != 0;
    drawCheckSquare(gadget.x + boxOffset, gadget.y + boxOffset, SQUARE_SIZE, SQUARE_SIZE,
                    theme.buttonFaceColor, ticked);
    if (ticked) {
        drawCheckMark(gadget.x + boxOffset + 2, gadget.y + boxOffset + 2, theme.buttonTextColor);
    }
    platform::drawText(gadget.x + CAPTION_OFFSET, gadget.y + textOffset, gadget.text,
                       theme.textColor);
}

} // namespace

GADGET* createCheckBox(EVENTHANDLE* handle, int x, int y, std::int32_t value,
                       std::string_view caption) {
    const int w = caption.empty() ? 16 : widthFor(caption);
    const int h = theme.fontHeight == 8 ? SQUARE_SIZE : theme.fontHeight;
    return createGadget(handle, {drawCheckBox, checkBoxEvent, updateCheckBox}, x, y, w, h, value,
                        caption);
}

void drawCheckBox(GADGET* gadget) {
    paintGadget(gadget, paintCheckBoxFace);
}

std::int32_t checkBoxEvent(GADGET* gadget, std::int32_t code) {
    switch (code) {
    case EVENT_CLICK:
        setGadgetValue(gadget, gadget->value != 0 ? 0 : 1);
        return 1;
    case EVENT_POINTER_OVER:
        gadget->hover = 1;
        redrawGadget(gadget);
        return 0;
    case EVENT_POINTER_GONE:
        gadget->hover = 0;
        redrawGadget(gadget);
        return 0;
    default:
        return 0;
    }
}

void updateCheckBox(GADGET* gadget) {
    assert(gadget && "updateCheckBox needs a gadget");
    // The old look goes first, whatever the status, so a shorter caption leaves nothing behind.
    if (gadget->background) {
        platform::putImage(*gadget->background, gadget->x, gadget->y, backgroundPixels(gadget));
    }
    gadget->w = widthFor(gadget->text);
    captureBackground(gadget);
    gadget->draw(gadget);
}

} // namespace VESKA
