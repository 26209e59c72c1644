/*
 * Replays a move string on a fresh position and only copies it to the caller once every move has
 * been checked.
 */
#include "veleng/moves.h"

namespace veleng {

bool positionFromMoves(std::string_view moves, Position& out) {
    Position p;
    for (char ch : moves) {
        if (ch < '1' || ch > '7') {
            return false;
        }
        int col = ch - '1';
        if (!p.canPlay(col)) {
            return false;
        }
        p.play(col);
        // A four ends the game, so any later move would be illegal.
        if (p.lastMoverHasFour()) {
            return false;
        }
    }
    if (p.moves() == CELLS) {
        return false;
    }
    out = p;
    return true;
}

} // namespace veleng
