#include "veleng/solver.h"

#include <cassert>
#include <cstring>
#include <memory>

#include <sys/mman.h>

namespace veleng {

namespace {

// Table values: upper bounds u stored as u - MIN_SCORE + 1 (1 to BOUND_SPAN), lower bounds l
// as l - MIN_SCORE + 1 + BOUND_SPAN; 0 is an empty slot.
constexpr int BOUND_SPAN = MAX_SCORE - MIN_SCORE + 1;
static_assert(2 * BOUND_SPAN < 256, "both kinds of bound must fit one byte");

constexpr std::uint16_t upperValue(int u) {
    return static_cast<std::uint16_t>(u - MIN_SCORE + 1);
}
constexpr std::uint16_t lowerValue(int l, int col) {
    return static_cast<std::uint16_t>((l - MIN_SCORE + 1 + BOUND_SPAN) | ((col + 1) << 8));
}

// Moves sorted by falling threat count; among equal counts the earlier insertion wins,
// and insertions come in CENTRE_ORDER.
class MoveList {
public:
    void add(Bits move, int score) {
        int i = size++;
        for (; i > 0 && entries[i - 1].score < score; --i) {
            entries[i] = entries[i - 1];
        }
        entries[i] = {move, score};
    }
    int count() const { return size; }
    Bits operator[](int i) const { return entries[i].move; }

private:
    struct Entry {
        Bits move;
        int score;
    };
    Entry entries[WIDTH]{};
    int size = 0;
};

// Measured on random positions of 4 to 10 moves, with the children's buckets prefetched:
// probing the children's entries from here on costs more time than it saves.
constexpr int ETC_BEFORE_MOVES = 24;

// Positions with fewer moves played are solved with the sign first (see Solver::solve).
constexpr int OPENING_MOVES = 8;

} // namespace

void* TranspositionTable::mapPages(std::size_t bytes) {
    void* m = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return m == MAP_FAILED ? nullptr : m;
}

TranspositionTable::TranspositionTable(MapFunction map) {
    if (!take(map, BUCKETS)) {
        take(map, SMALL_BUCKETS);
    }
}

bool TranspositionTable::take(MapFunction map, std::uint64_t count) {
    constexpr std::size_t HUGE_PAGE = std::size_t{2} << 20;
    std::size_t bytes = count * sizeof(Bucket);
    std::size_t total = (bytes + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE + HUGE_PAGE;
    void* m = map(total);
    if (!m) {
        return false;
    }
    mapping = m;
    mappedBytes = total;
    bucketCount = count;
    // The first huge-page boundary in the mapping; the extra page leaves room for the table after
    // it.
    void* at = m;
    std::size_t space = total;
    std::align(HUGE_PAGE, bytes, at, space);
    buckets = static_cast<Bucket*>(at);
    // only advice: without huge pages the table works the same, a little slower
    madvise(buckets, mappedBytes - HUGE_PAGE, MADV_HUGEPAGE);
    return true;
}

TranspositionTable::TranspositionTable(TranspositionTable&& other) noexcept
    : mapping(other.mapping), mappedBytes(other.mappedBytes), buckets(other.buckets),
      bucketCount(other.bucketCount) {
    other.mapping = nullptr;
    other.buckets = nullptr;
    other.bucketCount = 0;
}

TranspositionTable::~TranspositionTable() {
    if (mapping) {
        munmap(mapping, mappedBytes);
    }
}

void TranspositionTable::clear() {
    if (buckets) {
        std::memset(static_cast<void*>(buckets), 0, bytes());
    }
}

bool Solver::timeUp() {
    if (!hasDeadline) {
        return false;
    }
    if (!searchAborted && (nodes & 0xFFF) == 0 && Clock::now() >= deadline) {
        searchAborted = true;
    }
    return searchAborted;
}

int Solver::negamax(const Position& p, int alpha, int beta) {
    assert(alpha < beta && "negamax needs a non-empty window");
    assert(!p.canWinNext() && "negamax needs a position without an immediate win");
    std::uint64_t startNodes = nodes++;
    if (timeUp()) {
        return 0;
    }

    Bits next = p.nonLosingMoves();
    if (next == 0) {
        // the opponent wins with its next disc
        return -(CELLS - p.moves()) / 2;
    }
    if (p.moves() >= CELLS - 2) {
        return 0;
    }

    // Neither side can win within two plies, so these bounds hold.
    int lowest = -(CELLS - 2 - p.moves()) / 2;
    if (alpha < lowest) {
        alpha = lowest;
        if (alpha >= beta) {
            return alpha;
        }
    }
    int highest = (CELLS - 1 - p.moves()) / 2;
    if (beta > highest) {
        beta = highest;
        if (alpha >= beta) {
            return beta;
        }
    }

    // Nearly every probe of the table misses the cache. The children's buckets are loaded
    // while this position's own probe waits, so that the probes of the cutoff test below,
    // and the first child's own probe, find them. Only the keys are kept: the move loop
    // remakes each child it searches, which measured 5 % faster than keeping seven children
    // in every frame of the recursion.
    Bits childKeys[WIDTH];
    for (int col = 0; col < WIDTH; ++col) {
        if (Bits move = next & columnBits(col)) {
            Position child = p;
            child.playBit(move);
            childKeys[col] = child.symmetricKey();
            table.prefetch(childKeys[col]);
        }
    }

    Bits ownKey = p.key();
    Bits key = p.symmetricKey();
    bool mirrored = key != ownKey;
    int hinted = -1;
    std::uint16_t entry = table.get(key);
    if (entry) {
        int v = entry & 0xFF;
        if (entry >> 8) {
            hinted = (entry >> 8) - 1;
            hinted = mirrored ? WIDTH - 1 - hinted : hinted;
        }
        if (v > BOUND_SPAN) {
            int lower = v - BOUND_SPAN + MIN_SCORE - 1;
            if (alpha < lower) {
                alpha = lower;
                if (alpha >= beta) {
                    return alpha;
                }
            }
        } else {
            int upper = v + MIN_SCORE - 1;
            if (beta > upper) {
                beta = upper;
                if (alpha >= beta) {
                    return beta;
                }
            }
        }
    }

    // Enhanced transposition cutoff: a child whose stored upper bound already lets this
    // position reach beta refutes it without a search. Near the leaves the probes cost more
    // than the subtrees they save.
    if (p.moves() < ETC_BEFORE_MOVES) {
        for (int col : CENTRE_ORDER) {
            if (next & columnBits(col)) {
                int v = table.get(childKeys[col]) & 0xFF;
                if (v != 0 && v <= BOUND_SPAN && -(v + MIN_SCORE - 1) >= beta) {
                    int score = -(v + MIN_SCORE - 1);
                    table.put(key, lowerValue(score, mirrored ? WIDTH - 1 - col : col),
                              nodes - startNodes);
                    return score;
                }
            }
        }
    }

    // The move that refuted this position before goes first.
    MoveList moves;
    if (hinted >= 0 && (next & columnBits(hinted))) {
        moves.add(next & columnBits(hinted), 1000);
    }
    for (int col : CENTRE_ORDER) {
        if (Bits move = next & columnBits(col); move && col != hinted) {
            moves.add(move, p.threatCount(move));
        }
    }

    for (int i = 0; i < moves.count(); ++i) {
        Position child = p;
        child.playBit(moves[i]);
        int score = -negamax(child, -beta, -alpha);
        if (searchAborted) {
            return 0;
        }
        if (score >= beta) {
            int col = std::countr_zero(moves[i]) / GROUP;
            table.put(key, lowerValue(score, mirrored ? WIDTH - 1 - col : col), nodes - startNodes);
            return score;
        }
        if (score > alpha) {
            alpha = score;
        }
    }
    // an upper bound keeps the move that once proved a lower bound: it still orders first
    table.put(key, static_cast<std::uint16_t>(upperValue(alpha) | (entry & 0xFF00)),
              nodes - startNodes);
    return alpha;
}

int Solver::solve(const Position& p) {
    const int played = p.moves();
    rootCount = 0;
    for (MoveBounds& m : rootMoves) {
        m = MoveBounds{};
    }
    if (p.canWinNext()) {
        proof = {(CELLS + 1 - played) / 2, (CELLS + 1 - played) / 2, -1};
        return proof.lower;
    }
    // A move that does not stop a threat, or that plays below one, loses at the opponent's
    // next disc.
    const int losesAtOnce = -(CELLS - played) / 2;
    Bits next = p.nonLosingMoves();
    for (int col = 0; col < WIDTH; ++col) {
        if (p.canPlay(col)) {
            rootMoves[col] = {losesAtOnce, losesAtOnce};
        }
    }
    if (next == 0) {
        proof = {losesAtOnce, losesAtOnce, -1};
        return losesAtOnce;
    }
    // After a safe move the opponent cannot win at once, and the mover wins with its next
    // disc but one at the soonest; with 40 discs played a safe move ends the game drawn.
    const bool drawn = played >= CELLS - 2;
    const int lowest = drawn ? 0 : -(CELLS - 2 - played) / 2;
    const int highest = drawn ? 0 : (CELLS - 1 - played) / 2;

    // The move the table remembers first, then by threats in the centre order.
    int hinted = -1;
    if (std::uint16_t entry = table.get(p.symmetricKey()); entry >> 8) {
        hinted = (entry >> 8) - 1;
        hinted = p.symmetricKey() != p.key() ? WIDTH - 1 - hinted : hinted;
    }
    MoveList order;
    for (int col : CENTRE_ORDER) {
        if (Bits move = next & columnBits(col)) {
            rootMoves[col] = {lowest, highest};
            order.add(move, col == hinted ? 1000 : p.threatCount(move));
        }
    }
    rootCount = order.count();
    for (int i = 0; i < rootCount; ++i) {
        rootOrder[i] = std::countr_zero(order[i]) / GROUP;
    }

    int lo = lowest;
    int hi = highest;
    proof = {lo, hi, -1};
    if (lo == hi) {
        proof.column = rootOrder[0];
    }
    // In the opening every score lies near zero, and a probe away from zero costs nearly a
    // full search there: the sign goes first, then the value next to the known end, then a
    // quarter of the range. Later the probe halves the range, but never lies nearer zero than
    // half the range's end on its side: far from zero a probe asks for a quick win or a quick
    // loss, which a shallow search settles, and the costly probes near zero come last, when
    // few are left. (Measured: the empty position and those of 2 and 3 moves search about a
    // third fewer positions in the first way; the sets of 8 to 28 moves played up to five
    // times fewer in the second.)
    const bool opening = played < OPENING_MOVES;
    bool nextToTheEnd = true;
    while (lo < hi) {
        int med;
        if (opening && lo <= 0 && hi > 0) {
            med = 0;
        } else if (opening && lo < 0 && hi == 0) {
            med = -1;
        } else if (opening) {
            med = lo >= 0 ? (nextToTheEnd ? lo : lo + (hi - lo) / 4)
                          : (nextToTheEnd ? hi - 1 : hi - 1 - (hi - lo) / 4);
            nextToTheEnd = false;
        } else {
            med = lo + (hi - lo) / 2;
            if (med <= 0 && lo / 2 < med) {
                med = lo / 2;
            } else if (med >= 0 && hi / 2 > med) {
                med = hi / 2;
            }
        }
        int r = rootProbe(p, med);
        if (searchAborted) {
            return 0;
        }
        if (r <= med) {
            hi = r;
            proof.upper = r;
        } else {
            lo = r;
            proof.lower = r;
        }
    }
    return lo;
}

int Solver::rootProbe(const Position& p, int med) {
    ++nodes;
    // a move already proven above med settles the probe without a search
    for (int i = 0; i < rootCount; ++i) {
        int col = rootOrder[i];
        if (rootMoves[col].lower > med) {
            proof.column = col;
            return rootMoves[col].lower;
        }
    }
    int best = MIN_SCORE - 1;
    for (int i = 0; i < rootCount; ++i) {
        int col = rootOrder[i];
        MoveBounds& m = rootMoves[col];
        if (m.upper > med) {
            Position child = p;
            child.play(col);
            int r = -negamax(child, -(med + 1), -med);
            if (searchAborted) {
                return 0;
            }
            if (r > med) {
                m.lower = std::max(m.lower, r);
                proof.column = col;
                // the proving move goes first in the next probes
                for (int j = i; j > 0; --j) {
                    rootOrder[j] = rootOrder[j - 1];
                }
                rootOrder[0] = col;
                return m.lower;
            }
            m.upper = std::min(m.upper, r);
        }
        best = std::max(best, m.upper);
    }
    return best;
}

int Solver::bestProvenColumn() const {
    int best = -1;
    for (int i = 0; i < rootCount; ++i) {
        const MoveBounds& m = rootMoves[rootOrder[i]];
        if (best < 0 || m.lower > rootMoves[best].lower ||
            (m.lower == rootMoves[best].lower && m.upper > rootMoves[best].upper)) {
            best = rootOrder[i];
        }
    }
    return best;
}

bool Solver::scoreAtLeast(const Position& p, int target) {
    return negamax(p, target - 1, target) >= target;
}

namespace {

// The part of a set of best columns a scan asks for (see Scan).
unsigned neededColumns(unsigned best, Scan scan) {
    if (scan == Scan::ALL) {
        return best;
    }
    for (int col : CENTRE_ORDER) {
        if (best & (1u << col)) {
            unsigned first = 1u << col;
            int partner = WIDTH - 1 - col;
            bool partnerFirst = scan == Scan::BOTH_ORIENTATIONS && col < partner;
            return partnerFirst ? first | (best & (1u << partner)) : first;
        }
    }
    return 0;
}

} // namespace

Choice chooseMove(Solver& solver, const Position& p, Scan scan) {
    Choice c;
    for (int col : CENTRE_ORDER) {
        if (p.canPlay(col) && p.isWinningMove(col)) {
            if (c.column == 0) {
                c.column = col + 1;
                c.score = (CELLS + 1 - p.moves()) / 2;
            }
            c.bestColumns |= 1u << col;
        }
    }
    if (c.column != 0) {
        c.bestColumns = neededColumns(c.bestColumns, scan);
        return c;
    }

    Bits next = p.nonLosingMoves();
    if (next == 0) {
        // Every move loses at the opponent's next disc: all are equal.
        c.score = -(CELLS - p.moves()) / 2;
        for (int col : CENTRE_ORDER) {
            if (p.canPlay(col)) {
                c.column = c.column ? c.column : col + 1;
                c.bestColumns |= 1u << col;
            }
        }
        c.bestColumns = neededColumns(c.bestColumns, scan);
        return c;
    }

    if ((next & (next - 1)) == 0 && scan == Scan::FIRST) {
        // One safe move: every other one loses at once.
        c.column = std::countr_zero(next) / GROUP + 1;
        return c;
    }

    // A search cut short answers the move of the best value proven so far: once the probes
    // have settled win, draw or loss, that move is of the best of the three.
    auto cutShort = [&] {
        c.column = solver.bestProvenColumn() + 1;
        c.exact = false;
        return c;
    };
    int best = solver.solve(p);
    if (solver.aborted()) {
        return cutShort();
    }
    c.score = best;
    int chosen = 0;
    // the column after which the scan has what it needs (-1: not known yet)
    int lastNeeded = -1;
    for (int col : CENTRE_ORDER) {
        Bits move = next & columnBits(col);
        if (!move) {
            if (col == lastNeeded) {
                break;
            }
            continue;
        }
        // a move reaches the best score when the opponent's score after it is at most -best;
        // what the probes proved of the move often says so without a search
        const Solver::MoveBounds& known = solver.rootMove(col);
        bool reaches;
        if (known.lower >= best || known.upper < best) {
            reaches = known.lower >= best;
        } else {
            Position child = p;
            child.playBit(move);
            reaches = !solver.scoreAtLeast(child, -best + 1);
            if (solver.aborted()) {
                break;
            }
        }
        if (reaches) {
            c.bestColumns |= 1u << col;
            if (chosen == 0) {
                chosen = col + 1;
                // the mirror image's order differs only in taking the right column of a
                // pair first: the right partner of a first column on the left is needed too
                if (scan == Scan::FIRST) {
                    lastNeeded = col;
                } else if (scan == Scan::BOTH_ORIENTATIONS) {
                    lastNeeded = col < WIDTH / 2 ? WIDTH - 1 - col : col;
                }
            }
        }
        if (col == lastNeeded) {
            break;
        }
    }
    if (chosen == 0) {
        // Only the deadline can leave the best score unmatched.
        assert(solver.aborted() && "a position's score must be reached by one of its moves");
        return cutShort();
    }
    c.column = chosen;
    c.exact = !solver.aborted();
    return c;
}

} // namespace veleng
