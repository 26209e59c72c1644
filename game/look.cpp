/*
 * Applies the look that look.h defines: it writes the dark colours into the toolkit theme and
 * builds the board view with the game's geometry and colours.
 */
#include "game/look.h"

#include "toolkit/theme.h"

namespace game {

void setGameTheme() {
    VESKA::theme.customTheme = true;
    VESKA::theme.faceColor = FACE_COLOR;
    VESKA::theme.textColor = TEXT_COLOR;
    VESKA::theme.buttonFaceColor = BUTTON_FACE_COLOR;
    VESKA::theme.buttonTextColor = TEXT_COLOR;
}

void initGameBoardView(BoardView& view) {
    initBoardView(view, CELL_SIZE, DISC_RADIUS, BOARD_X_OFFSET, BOARD_Y_OFFSET, BOARD_COLOR,
                  HOLE_COLOR, WHITE_DISC_COLOR, BLACK_DISC_COLOR);
}

} // namespace game
