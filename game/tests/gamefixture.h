// Shared test helpers for the game: the headless backend scripted one step of input per poll,
// the game's window and theme, and the game's files.
#pragma once

#include "game/look.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "testsupport/tempfolder.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace game::test {

// Installs a fresh headless backend scripted in passes: the steps added below run one per poll
// of the event handle, and once they have run out the window's close button is pressed, so a
// game loop driven by them always ends.
void installScripted();

// Opens the game's 384 x 480 window with its 48 x 30 text grid and applies the game's theme
// (dark colours, initTheme with the window cleared), as the start-up does.
void openGameWindow();

// Colour of a pixel without its alpha byte; cairo writes alpha 0xFF, the boxes keep 0.
inline std::uint32_t rgb(int x, int y) {
    return platform::getPixel(x, y) & 0xFFFFFF;
}
// The same in the `frame`th frame kept by the headless backend.
inline std::uint32_t rgb(int frame, int x, int y) {
    return platform::headless::keptFramePixel(frame, x, y) & 0xFFFFFF;
}

// Centre of column `column`'s button and of the hole (column, row) with the game's geometry.
inline int buttonX(int column) {
    return BUTTON_LEFT + BUTTON_SPACING * (column - 1) + BUTTON_WIDTH / 2;
}
inline constexpr int BUTTON_Y = BUTTON_TOP + BUTTON_HEIGHT / 2;
inline int holeX(int column) {
    return CELL_SIZE * column + BOARD_X_OFFSET;
}
inline int holeY(int row) {
    return 8 * CELL_SIZE + BOARD_Y_OFFSET - CELL_SIZE * row;
}

// Script steps for one click on a column button: press over it, then release.
void addClick(int column);
// A step that only moves the pointer (an input change that plays nothing).
void addMove(int x, int y);
void addCheck(std::function<void()> check);

// Writes options.ini and properties/Language_en.properties (and _de) with test texts.
void writeGameFiles(const testsupport::TempFolder& folder, const std::string& white,
                    const std::string& black, const std::string& language = "en");

// The English test texts written by writeGameFiles.
inline const std::string TEXT_TITLE = "Four in a row";
inline const std::string TEXT_DRAW = "Draw";
inline const std::string TEXT_BLACK_WINS = "Black wins";
inline const std::string TEXT_WHITE_WINS = "White wins";
inline const std::string TEXT_WHITE_TO_MOVE = "White to move";
inline const std::string TEXT_BLACK_TO_MOVE = "Black to move";

// True when the status panel shows `text` centred in the theme's text colour: every glyph
// pixel of the text (drawn into a scratch copy of the panel) matches the window, and no
// other text colour pixel lies on the panel.
bool statusShows(const std::string& text);

} // namespace game::test
