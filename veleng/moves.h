// Positions from move strings, as the engine's callers and tools write them (private to veleng
// and its tools).
#pragma once

#include "veleng/position.h"

#include <string_view>

namespace veleng {

// The position after `moves`, one digit '1' to '7' per move, white's first. False, with `out`
// unchanged, unless the game is still open after every move: a character that is no column, a
// move into a full column, a move that makes four in a line or follows one, and a full board
// are all refused.
bool positionFromMoves(std::string_view moves, Position& out);

} // namespace veleng
