#include "game/statusline.h"

#include "toolkit/theme.h"

#include <algorithm>

namespace game {

int statusTextX(std::size_t length) {
    // A text from a language file may be of any length; beyond this it lies far outside the
    // window anyway, and the clamp keeps the arithmetic inside int.
    const long long clamped = static_cast<long long>(std::min<std::size_t>(length, 1u << 24));
    return static_cast<int>((STATUS_W - platform::GLYPH_WIDTH * clamped) / 2 + STATUS_X);
}

void showStatus(std::string_view text) {
    VESKA::drawShadedPanel(STATUS_X, STATUS_Y, STATUS_W, STATUS_H, STATUS_COLOR, true);
    platform::drawText(statusTextX(text.size()), STATUS_TEXT_Y, text, VESKA::theme.textColor);
}

} // namespace game
