// What the toolkit's drawing tests share: the game's 384 × 480 window on the headless backend,
// the game's dark theme, named greys, and a way to fill and to copy the whole window.
#pragma once

#include "platform/headless.h"
#include "toolkit/events.h"
#include "toolkit/theme.h"

#include <vector>

namespace VESKA {

inline constexpr int WINDOW_WIDTH = 384;
inline constexpr int WINDOW_HEIGHT = 480;

inline constexpr Color BLACK = 0xFF000000;

inline constexpr Color grey(int level) {
    const auto v = static_cast<Color>(level);
    return 0xFF000000u | v << 16 | v << 8 | v;
}

// Puts the theme and the input state back to their start values and opens a fresh window on
// a new headless backend. The grid has 48 columns; 30 rows give font height 16. The theme is
// not initialised: call initTheme or useGameTheme next. False when the window cannot open.
[[nodiscard]] inline bool openTestWindow(int rows = 30) {
    theme = Theme{};
    inputState = INPUTSTATE{};
    platform::headless::install();
    if (!platform::openWindow(WINDOW_WIDTH, WINDOW_HEIGHT)) {
        return false;
    }
    platform::setTextGrid(48, rows);
    return true;
}

// The game's dark colours; `clear` as for initTheme.
inline void useGameTheme(bool clear) {
    theme.customTheme = true;
    theme.faceColor = 0x202020;
    theme.textColor = 0xE0E0E0;
    theme.buttonFaceColor = 0x303030;
    theme.buttonTextColor = 0xE0E0E0;
    initTheme(clear);
}

// A pattern in which neighbouring pixels differ, so that a drawing that leaves a pixel out or
// copies from the wrong place shows.
inline void paintPattern() {
    for (int y = 0; y < platform::windowHeight(); ++y) {
        for (int x = 0; x < platform::windowWidth(); ++x) {
            platform::setPixel(x, y, 0xFF000000u | static_cast<Color>(x * 613 + y * 7919));
        }
    }
}

// Every pixel of the window, row by row.
inline std::vector<Color> snapshot() {
    std::vector<Color> pixels;
    for (int y = 0; y < platform::windowHeight(); ++y) {
        for (int x = 0; x < platform::windowWidth(); ++x) {
            pixels.push_back(platform::getPixel(x, y));
        }
    }
    return pixels;
}

} // namespace VESKA
