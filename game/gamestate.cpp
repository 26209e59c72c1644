#include "game/gamestate.h"

#include "game/statusline.h"

namespace game {
namespace {

constexpr int WHITE = board::SIDE_WHITE;
constexpr int BLACK = board::SIDE_BLACK;
// bestLineValue reaches this exactly when the side has four in a row.
constexpr int FOUR = 4;

} // namespace

void resetGame(GameState& game) {
    board::resetBoard(game.board);
    game.sideToMove = WHITE;
    game.column = 0;
    game.landingRow = 0;
    game.moveString.clear();
    game.whiteBestLine = 0;
    game.blackBestLine = 0;
    game.gameOver = 0;
}

void playMove(GameState& game, BoardView& view, const StatusTexts& texts) {
    const platform::Color disc = game.sideToMove == WHITE ? view.whiteColor : view.blackColor;
    // The board is changed only once the disc has landed.
    animateDrop(view, game.column, game.landingRow, disc);
    board::dropDisc(game.board, game.sideToMove, game.column);
    // The turn passes before the evaluation: the to-move texts speak of the side now to move.
    game.sideToMove = -game.sideToMove;
    game.moveString += std::to_string(game.column);
    game.column = 0;
    game.whiteBestLine = board::bestLineValue(game.board, WHITE);
    game.blackBestLine = board::bestLineValue(game.board, BLACK);

    const bool full = board::boardFull(game.board) == board::BOARD_TRUE;
    const std::string* text = nullptr;
    if (game.whiteBestLine >= FOUR || game.blackBestLine >= FOUR || full) {
        // Each later test overrides the earlier: a four made with the last free cell is a win.
        if (full) {
            text = &texts.draw;
        }
        if (game.blackBestLine >= FOUR) {
            text = &texts.blackWins;
        }
        if (game.whiteBestLine >= FOUR) {
            text = &texts.whiteWins;
        }
        game.gameOver = -1;
    } else {
        text = game.sideToMove == WHITE ? &texts.whiteToMove : &texts.blackToMove;
    }
    showStatus(*text);
}

void newGame(GameState& game, BoardView& view, const StatusTexts& texts) {
    game.sideToMove = WHITE;
    game.moveString.clear();
    game.whiteBestLine = 0;
    game.blackBestLine = 0;
    board::resetBoard(game.board);
    paintBoard(view);
    game.gameOver = 0;
    showStatus(texts.whiteToMove);
}

} // namespace game
