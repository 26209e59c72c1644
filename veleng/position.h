// Bitboard position of the perfect-play engine (private to veleng and its tools).
//
// Sections: board geometry and bit order, line detection, the Position type.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace veleng {

constexpr int WIDTH = 7;
constexpr int HEIGHT = 6;
constexpr int CELLS = WIDTH * HEIGHT;

// Bit order: one group of HEIGHT + 1 bits per column, column 1 in the lowest group. Inside a
// group the bits count the rows from the bottom; the top bit of each group is a sentinel that
// is never set by a disc, so shifting a bitboard by a whole group never joins two columns
// into a line.
//
//   sentinel  6 13 20 27 34 41 48
//   row 6     5 12 19 26 33 40 47
//   row 5     4 11 18 25 32 39 46
//   row 4     3 10 17 24 31 38 45
//   row 3     2  9 16 23 30 37 44
//   row 2     1  8 15 22 29 36 43
//   row 1     0  7 14 21 28 35 42
//   column    1  2  3  4  5  6  7
constexpr int GROUP = HEIGHT + 1;
static_assert(WIDTH * GROUP <= 64, "the board with its sentinel row must fit one 64-bit word");

using Bits = std::uint64_t;

constexpr Bits bottomBit(int col) {
    return Bits{1} << (col * GROUP);
}
constexpr Bits topBit(int col) {
    return Bits{1} << (HEIGHT - 1 + col * GROUP);
}
constexpr Bits columnBits(int col) {
    return ((Bits{1} << HEIGHT) - 1) << (col * GROUP);
}

constexpr Bits BOTTOM_MASK = [] {
    Bits b = 0;
    for (int c = 0; c < WIDTH; ++c) {
        b |= bottomBit(c);
    }
    return b;
}();
constexpr Bits BOARD_MASK = BOTTOM_MASK * ((Bits{1} << HEIGHT) - 1);
static_assert(std::popcount(BOARD_MASK) == CELLS);

// Scores: 0 for a draw; a side that wins with its k-th disc scores 22 - k, its opponent
// k - 22. A higher score is a sooner win or a later loss, which is exactly the order in
// which the engine prefers its moves.
constexpr int MIN_SCORE = -(CELLS / 2) + 3;
constexpr int MAX_SCORE = (CELLS + 1) / 2 - 3;
static_assert(MIN_SCORE == -18 && MAX_SCORE == 18);

// Columns (0-based) from the centre outwards; among equal choices the earlier one is taken:
// 4, 3, 5, 2, 6, 1, 7 counted from 1. The left neighbour comes first, which keeps answers
// deterministic but means mirror-image positions need not get mirror-image answers.
constexpr std::array<int, WIDTH> CENTRE_ORDER = {3, 2, 4, 1, 5, 0, 6};

// Cells that complete a line of four with three of the discs `own`, empty or not. A template so
// that the move order can work out those of eight boards at once, one in each lane of a vector
// (see Lanes). Vectors pass by reference: by value, code compiled for 512-bit vectors (see
// Solver::negamax) and code that is not would pass them in different ways.
template <typename Boards> constexpr void lineCells(const Boards& own, Boards& cells) {
    // vertical: three discs directly below
    cells = (own << 1) & (own << 2) & (own << 3);
    // the three other directions, by their shift: horizontal, and the two diagonals
    for (int s : {GROUP, GROUP - 1, GROUP + 1}) {
        Boards p = (own << s) & (own << 2 * s);
        cells |= p & (own << 3 * s);
        cells |= p & (own >> s);
        p = (own >> s) & (own >> 2 * s);
        cells |= p & (own << s);
        cells |= p & (own >> 3 * s);
    }
}

// Cells that would complete a line of four for the discs `own` (empty cells only).
constexpr Bits winningCells(Bits own, Bits occupied) {
    Bits cells = 0;
    lineCells(own, cells);
    return cells & (BOARD_MASK ^ occupied);
}

// Eight boards, one in each lane (a GNU vector: one register where the processor has 512-bit
// vectors, else a few): one for each column, and one spare.
typedef Bits Lanes __attribute__((vector_size(8 * sizeof(Bits))));
static_assert(sizeof(Lanes) / sizeof(Bits) > WIDTH);

// The shifts from one cell of a line to the next: vertical, horizontal and the two diagonals.
constexpr std::array<int, 4> LINE_STEPS = {1, GROUP, GROUP - 1, GROUP + 1};

// The first cells of the lines of four within `own` that run by `step`.
constexpr Bits fourStarts(Bits own, int step) {
    Bits pairs = own & (own >> step);
    return pairs & (pairs >> 2 * step);
}

constexpr bool hasFour(Bits own) {
    for (int s : LINE_STEPS) {
        if (fourStarts(own, s)) {
            return true;
        }
    }
    return false;
}

// Cells of the odd rows (1, 3 and 5 counted from 1) and of the even rows.
constexpr Bits ODD_ROWS = BOTTOM_MASK * 0b010101;
constexpr Bits EVEN_ROWS = BOTTOM_MASK * 0b101010;

// Mirror image of a key or bitboard: the column groups in reverse order.
constexpr Bits mirrorBits(Bits b) {
    Bits r = 0;
    for (int c = 0; c < WIDTH; ++c) {
        r |= ((b >> (c * GROUP)) & ((Bits{1} << GROUP) - 1)) << ((WIDTH - 1 - c) * GROUP);
    }
    return r;
}

// A position as seen by the side to move: `current` holds its discs, `mask` all discs.
class Position {
public:
    // Precondition: `own` lies inside `occupied`, a set of columns filled from the bottom,
    // and `count` is the number of discs in `occupied`.
    static Position fromBits(Bits own, Bits occupied, int count) {
        Position p;
        p.current = own;
        p.mask = occupied;
        p.mirrorCurrent = mirrorBits(own);
        p.mirrorMask = mirrorBits(occupied);
        p.count = count;
        return p;
    }

    bool canPlay(int col) const { return (mask & topBit(col)) == 0; }

    // Precondition: canPlay(col).
    void play(int col) { playBit((mask + bottomBit(col)) & columnBits(col)); }

    // Precondition: `move` is the one bit of a cell that can be played.
    void playBit(Bits move) {
        current ^= mask;
        mask |= move;
        mirrorCurrent ^= mirrorMask;
        mirrorMask |= mirrorMove(move);
        ++count;
    }

    // Precondition: canPlay(col).
    bool isWinningMove(int col) const {
        return (winningCells(current, mask) & possible() & columnBits(col)) != 0;
    }

    bool canWinNext() const { return (winningCells(current, mask) & possible()) != 0; }

    // The cells that would complete a line of four for the opponent.
    Bits opponentCells() const { return winningCells(current ^ mask, mask); }

    // True if the side that has just moved has four in a line.
    bool lastMoverHasFour() const { return hasFour(current ^ mask); }

    int moves() const { return count; }
    Bits discs() const { return mask; }
    Bits ownDiscs() const { return current; }

    // Unique for each position: in every column the bit above the top disc is set as well.
    Bits key() const { return current + mask + BOTTOM_MASK; }
    // The smaller of the key and the mirror image's key. Within a column the sum of a key
    // never carries into the next group, so the mirror image's key is the sum of the mirrored
    // parts, which play() keeps up to date at the cost of a few instructions (the search
    // asks for this key at every node and for each child).
    Bits symmetricKey() const {
        Bits k = key();
        Bits m = mirrorCurrent + mirrorMask + BOTTOM_MASK;
        return m < k ? m : k;
    }

    Bits possible() const { return (mask + BOTTOM_MASK) & BOARD_MASK; }

    // Moves that do not hand the opponent a win on its next move; 0 if every move does.
    // Precondition: the side to move cannot win at once.
    Bits nonLosingMoves() const { return nonLosingMoves(opponentCells()); }
    // The same, where the caller has the opponent's winning cells (`threats`, see
    // opponentCells) already.
    Bits nonLosingMoves(Bits threats) const {
        Bits avail = possible();
        Bits forced = avail & threats;
        if (forced) {
            if (forced & (forced - 1)) {
                return 0;
            }
            avail = forced;
        }
        // never play directly below an opponent's threat
        return avail & ~(threats >> 1);
    }

    // Move ordering: for the move of each column in `moves` (one cell at most in each), how many
    // winning cells it leaves the mover, but for those directly above one of the opponent's
    // (`otherCells`, see opponentCells). The mover gets such a cell only once the opponent's cell
    // below it is filled, and whoever fills that one leaves the other the cell above, so the threat
    // seldom decides anything. The moves' boards are worked out together, one in each lane: one
    // move after the other, the scores took a quarter of the search's time. (Measured on one
    // thread, median of five to seven alternating runs: 8 % less time on 60 positions of
    // begin_R2 and 4.5 % on 30 of begin_R3 with the baseline version of the search, 12 and 11 %
    // with the x86-64-v4 one; see Solver::negamax. That was with the lanes filled one store each,
    // which the processor then had to read back as a vector; filled by vector operations, the
    // move order's share of the search's time fell further, from 17 to 12 % of perf's samples.)
    // A move's own cell is never among the winning cells, as the mover cannot win at once.
    // (Measured against counting every winning cell, twice over with those on the rows the
    // mover's parity favours: 4 to 14 % fewer positions searched on the empty position, the slow
    // positions 21, 226 and 374, the begin and middle sets and 3,000 random positions. The
    // favoured rows breaking ties among equal counts: up to 2 % fewer positions on begin_R3, 2 %
    // more on begin_R2, 38 % more on begin_R1. Counting also the winning cells the move takes
    // from the opponent searched 50 % more positions on 12 slow positions of 8 to 10 moves. With
    // the count of every winning cell, ties broken by the lines of four still open through the
    // cell, for either side or both, weighted by their discs or not, searched 10 to 46 % more
    // positions on begin_R2, the lower row first 3.2 times as many and the higher row first 1.7
    // times.)
    void threatScores(Bits moves, Bits otherCells, int (&scores)[WIDTH]) const {
        // lane c: the board after the move of column c, where `moves` has one
        constexpr Lanes COLUMNS = {columnBits(0), columnBits(1), columnBits(2), columnBits(3),
                                   columnBits(4), columnBits(5), columnBits(6), 0};
        const Lanes boards = (moves & COLUMNS) | current;
        Lanes cells;
        lineCells(boards, cells);
        cells &= (BOARD_MASK ^ mask) & ~(otherCells << 1);
        for (int col = 0; col < WIDTH; ++col) {
            scores[col] = std::popcount(cells[col]);
        }
    }

private:
    // The same cell in the mirrored column.
    static Bits mirrorMove(Bits move) { return MIRROR_CELL[std::countr_zero(move)]; }
    static constexpr std::array<Bits, WIDTH* GROUP> MIRROR_CELL = [] {
        std::array<Bits, WIDTH * GROUP> cells{};
        for (int bit = 0; bit < WIDTH * GROUP; ++bit) {
            cells[bit] = mirrorBits(Bits{1} << bit);
        }
        return cells;
    }();

    Bits current = 0;
    Bits mask = 0;
    // current and mask of the mirror image
    Bits mirrorCurrent = 0;
    Bits mirrorMask = 0;
    int count = 0;
};

} // namespace veleng
