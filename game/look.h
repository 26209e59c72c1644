// The game's look, in one place: the window and its text grid, the toolkit theme's dark
// colours, the board view's geometry and colours, and the row of column buttons. The program,
// its tests, its benchmark and its status probe all take their values from here, so that a
// change of look is one change.
#pragma once

#include "game/boardview.h"
#include "platform/platform.h"

namespace game {

inline constexpr int WINDOW_WIDTH = 384;
inline constexpr int WINDOW_HEIGHT = 480;
// 384 / 48 by 480 / 30: the grid that makes the font's cell 8 × 16 pixels.
inline constexpr int TEXT_COLUMNS = 48;
inline constexpr int TEXT_ROWS = 30;

// The theme's slots the game sets; the button text takes the text colour.
inline constexpr platform::Color FACE_COLOR = 0x202020;
inline constexpr platform::Color TEXT_COLOR = 0xE0E0E0;
inline constexpr platform::Color BUTTON_FACE_COLOR = 0x303030;

// The board view: 48-pixel cells, discs of radius 20, the board one cell below the window top.
inline constexpr int CELL_SIZE = 48;
inline constexpr int DISC_RADIUS = 20;
inline constexpr int BOARD_X_OFFSET = 0;
inline constexpr int BOARD_Y_OFFSET = 48;
inline constexpr platform::Color BOARD_COLOR = 0x404040;
inline constexpr platform::Color HOLE_COLOR = 0x505050;
inline constexpr platform::Color WHITE_DISC_COLOR = 0xB0B0B0;
inline constexpr platform::Color BLACK_DISC_COLOR = 0x101010;

// Column 1's button; each further column's lies one cell to the right.
inline constexpr int BUTTON_LEFT = 28;
inline constexpr int BUTTON_TOP = 444;
inline constexpr int BUTTON_WIDTH = 40;
inline constexpr int BUTTON_HEIGHT = 24;
inline constexpr int BUTTON_SPACING = CELL_SIZE;

// Makes the toolkit's theme the game's: custom, with the dark colours above. Call before
// initTheme.
void setGameTheme();

// initBoardView with the game's geometry and colours.
void initGameBoardView(BoardView& view);

} // namespace game
