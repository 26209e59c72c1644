// The one game the program runs at a time: the position, whose turn it is, the moves played so
// far and whether the game is over; applying a move and starting a new game, each ending with
// the status line redrawn. The main loop decides which column is played and calls these.
#pragma once

#include "board/board.h"
#include "game/boardview.h"

#include <cstdint>
#include <string>

namespace game {

// The status texts, read from the language table once at start-up.
struct StatusTexts {
    std::string draw;      // the board is full
    std::string blackWins; // black has four in a row
    std::string whiteWins; // white has four in a row
    std::string whiteToMove;
    std::string blackToMove;
};

struct GameState {
    board::Board board{};
    std::int32_t sideToMove = 1; // 1 white, -1 black
    // The pending move: written by the main loop just before playMove, which clears `column`.
    std::int32_t column = 0;
    std::int32_t landingRow = 0; // 0 when the column is full
    std::string moveString;      // one digit '1' to '7' per move, white's first
    std::int32_t whiteBestLine = 0;
    std::int32_t blackBestLine = 0;
    std::int32_t gameOver = 0; // -1 once a side has four in a row or the board is full
};

// Sets the record to a new game with white to move without painting anything; the column and
// the landing row are cleared too.
void resetGame(GameState& game);

// Plays the pending move of the side to move: animation, board, turn, move string, win and
// draw evaluation, status line. Precondition: `column` is 1 to 7 and `landingRow` is its
// landingRow() of 1 or more; playMove checks neither.
void playMove(GameState& game, BoardView& view, const StatusTexts& texts);

// Clears the board, repaints the holes and starts a new game with white to move. Leaves the
// column and the landing row as they are.
void newGame(GameState& game, BoardView& view, const StatusTexts& texts);

} // namespace game
