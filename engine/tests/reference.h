// A plain, literal model of the engine's move choice, written straight on board operations
// with copied working boards and no shortcuts. The library's fast search must give the same
// column for every position; the tests compare the two.
#pragma once

#include "board/board.h"

#include <climits>
#include <cmath>
#include <string_view>

namespace reference {

// A full column has landing row 0 and scores 0. Empty board, column 4: row 1 gives (5 - 0) -
// trunc(2.5) = 3.
inline int32_t positionBonus(const board::Board& board, int32_t column) {
    const int32_t row = board::landingRow(board, column);
    if (row == 0) {
        return 0;
    }
    return (5 - std::abs(4 - column)) - static_cast<int32_t>(std::trunc(std::fabs(3.5 - row)));
}

inline int32_t findWinningColumn(const board::Board& board, int32_t side) {
    // Reset once; copyPlayingCells restores the position before each trial drop.
    board::Board work;
    board::resetBoard(work);
    for (int32_t column = 1; column <= 7; ++column) {
        board::copyPlayingCells(work, board);
        // A full column's drop fails and is skipped; since bestLineValue scans the whole board, a
        // side already holding four wins at the lowest column with room.
        if (board::dropDisc(work, side, column) == board::BOARD_TRUE &&
            board::bestLineValue(work, side) >= 4) {
            return column;
        }
    }
    return 0;
}

inline int32_t scoreColumn(const board::Board& board, int32_t side, int32_t column) {
    board::Board afterReply;
    board::Board afterFollowUp;
    board::resetBoard(afterReply);
    board::resetBoard(afterFollowUp);
    // A filled row-6 cell means the column is full, giving the same value as FULL_COLUMN_SCORE.
    if (board[board::cellIndex(column, 6)] != 0) {
        return INT32_MIN;
    }

    board::ColumnValues threat;
    // A reply into a full column fails to drop, so its threat is measured on the board after the
    // side's own disc alone.
    for (int32_t reply = 1; reply <= 7; ++reply) {
        board::copyPlayingCells(afterReply, board);
        board::dropDisc(afterReply, side, column);
        board::dropDisc(afterReply, -side, reply);
        threat[reply] = board::bestLineValue(afterReply, -side);
    }
    const int32_t m = board::rowMax(threat);
    const int32_t k = board::rowCount(threat, m);
    int32_t score = -(10000 * m + 1000 * k);

    board::ColumnValues followUp;
    // The reply boards are rebuilt from the position rather than kept from the first loop.
    for (int32_t reply = 1; reply <= 7; ++reply) {
        board::copyPlayingCells(afterReply, board);
        board::dropDisc(afterReply, side, column);
        board::dropDisc(afterReply, -side, reply);
        board::ColumnValues reach;
        for (int32_t next = 1; next <= 7; ++next) {
            board::copyPlayingCells(afterFollowUp, afterReply);
            board::dropDisc(afterFollowUp, side, next);
            reach[next] = board::bestLineValue(afterFollowUp, side);
        }
        // The side's best follow-up after this reply; rowMin below keeps the worst reply, the line
        // the side is sure to reach.
        followUp[reply] = board::rowMax(reach);
    }
    const int32_t n = board::rowMin(followUp);
    const int32_t l = board::rowCount(followUp, n);
    score += 100 * n + 10 * l;
    return score + positionBonus(board, column);
}

inline int32_t chooseColumn(const board::Board& board, int32_t side) {
    const int32_t winning = findWinningColumn(board, side);
    if (winning != 0) {
        return winning;
    }
    board::ColumnValues scores;
    for (int32_t column = 1; column <= 7; ++column) {
        scores[column] = scoreColumn(board, side, column);
    }
    // The tests expect ties to go to the lower column.
    return board::rowIndexOf(scores, board::rowMax(scores));
}

inline int32_t answer(std::string_view moves) {
    board::Board board;
    board::resetBoard(board);
    // The string is checked before any replay, so a rejected string never touches the board.
    if (board::checkMoveString(moves) != board::BOARD_TRUE) {
        return -1;
    }
    board::replayMoves(board, moves);
    // An even number of moves means side 1 is to move.
    return chooseColumn(board, moves.size() % 2 == 0 ? 1 : -1);
}

} // namespace reference
