/*
 * Creates and repaints gadgets. createGadget appends a hidden gadget to the handle's list, gives
 * it the kind's procedures and captures the window area under it. paintGadget puts that captured
 * area back for a hidden gadget, and otherwise paints the gadget's face.
 */
#include "toolkit/internal.h"

#include <cassert>
#include <string>

namespace VESKA {

GADGET* createGadget(EVENTHANDLE* handle, const GadgetKind& kind, int x, int y, int w, int h,
                     std::int32_t value, std::string_view caption) {
    assert(handle && handle->gadgets && "a gadget needs a constructed event handle");
    auto* gadget = static_cast<GADGET*>(listAppendNew(handle->gadgets, TAG_GADGET));
    if (!gadget) {
        return nullptr;
    }
    gadget->owner = handle;
    gadget->value = value;
    // The gadget starts hidden, so nothing appears until showGadget. Its first draw then paints
    // the face over the area captured below.
    gadget->status = GADGET_HIDDEN;
    gadget->x = x;
    gadget->y = y;
    gadget->w = w;
    gadget->h = h;
    gadget->text = std::string(caption);
    gadget->draw = kind.draw;
    gadget->handleEvent = kind.handleEvent;
    gadget->update = kind.update;
    captureBackground(gadget);
    return gadget;
}

void paintGadget(GADGET* gadget, void (*paintFace)(const GADGET& gadget)) {
    assert(gadget && "a repaint needs a gadget");
    const auto which = backgroundPixels(gadget);
    platform::lock();
    // A hidden gadget with no captured background leaves the window unchanged.
    if (gadget->status == GADGET_HIDDEN) {
        if (gadget->background) {
            platform::putImage(*gadget->background, gadget->x, gadget->y, which);
        }
    } else {
        paintFace(*gadget);
        if (gadget->status == GADGET_DISABLED && gadget->background) {
            platform::blendImage(*gadget->background, gadget->x, gadget->y, theme.disabledOpacity,
                                 which);
        }
    }
    platform::unlock();
}

} // namespace VESKA
