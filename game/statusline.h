// The status line: a pressed panel across the top bar with one text centred over it.
#pragma once

#include "platform/platform.h"

#include <cstddef>
#include <string_view>

namespace game {

// Where the panel lies; its text stands 4 pixels below the panel's top.
inline constexpr int STATUS_X = 24;
inline constexpr int STATUS_Y = 12;
inline constexpr int STATUS_W = 336;
inline constexpr int STATUS_H = 24;
inline constexpr platform::Color STATUS_COLOR = 0x404040;
inline constexpr int STATUS_TEXT_Y = 16;

// Left edge of a status text of `length` bytes centred over the panel; goes below the panel's
// left edge for texts longer than 42 bytes.
int statusTextX(std::size_t length);

// Draws the status panel and `text` centred over it in the theme's text colour.
void showStatus(std::string_view text);

} // namespace game
