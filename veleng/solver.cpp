#include "veleng/solver.h"

#include <cassert>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>

#include <sched.h>
#include <sys/mman.h>

namespace veleng {

namespace {

// Moves sorted by falling threat score; among equal scores the earlier insertion wins,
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
    // Reverses the order of the moves from the `first`-th on.
    void reverseFrom(int first) { std::reverse(entries + first, entries + size); }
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

// Positions with fewer moves played are solved with the sign first (see ProbeOrder). Measured:
// on 40 random positions of 7 moves halving the range searches 11 % fewer positions than the
// sign first; on the slowest positions of 6 moves, 14 % more.
constexpr int OPENING_MOVES = 7;

// Nodes a tentative probe may search before it is given up (see ProbeOrder); the helper of a
// shared probe has what is left of them when it starts. The budget is looked at where the search
// looks at the clock, every 4,096 nodes of a thread, so a probe may run up to that many nodes
// past it.
constexpr std::uint64_t TENTATIVE_NODES = 8192;

// A shared probe starts the helper's thread only once it has searched this many positions: most
// probes of short games are over sooner than a thread starts. (Measured on two threads, 300
// positions of begin_R1: 0.17 ms a position, against 0.37 ms with the thread started with every
// probe and 0.13 ms on one thread; begin_R2 and the empty position within 5 %.)
constexpr std::uint64_t HELPER_AFTER_NODES = 4096;

} // namespace

void* TranspositionTable::mapPages(std::size_t bytes) {
    void* m = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return m == MAP_FAILED ? nullptr : m;
}

TranspositionTable::TranspositionTable(MapFunction map, Kind kind) {
    if (kind == Kind::DEEP) {
        take(map, DEEP_BUCKETS);
    } else if (!take(map, BUCKETS)) {
        take(map, SMALL_BUCKETS);
    }
}

bool TranspositionTable::take(MapFunction map, std::uint64_t count) {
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

void TranspositionTable::put(Bits key, Bound bound, std::uint64_t work) {
    if (!buckets) {
        return;
    }
    Bucket& b = buckets[index(key)];
    const std::uint64_t k = keyPart(key);
    unsigned w = workClass(work);
    std::uint64_t first = load(b.slots[0]);
    std::uint64_t second = load(b.slots[1]);
    int slot = (first & KEY_PART) == k ? 0 : (second & KEY_PART) == k ? 1 : -1;
    if (slot >= 0) {
        // Every stored bound is a proven one, so the two combine; the position keeps the
        // largest work class it was ever stored with.
        std::uint64_t old = slot == 0 ? first : second;
        Bound known = decode(old);
        if (bound.lower <= known.lower) {
            bound.lower = known.lower;
            bound.col = known.col;
        }
        bound.upper = std::min(bound.upper, known.upper);
        w = std::max(w, workOf(old));
        if (slot == 1 && w >= workOf(first)) {
            // grown into the first slot's place
            store(b.slots[1], first);
            slot = 0;
        }
        store(b.slots[slot], encode(key, bound, w));
    } else if (workOf(first) <= w) {
        // the displaced entry takes the second slot
        store(b.slots[1], first);
        store(b.slots[0], encode(key, bound, w));
    } else {
        store(b.slots[1], encode(key, bound, w));
    }
}

Solver::Solver(TranspositionTable::MapFunction map)
    : table(map), deep(map, TranspositionTable::Kind::DEEP) {
    deep.clear();
}

// The helper keeps the positions near the root in the owner's main table, so a main table of its
// own would go unused.
Solver::Solver(Solver& owner, Borrowed)
    : table([](std::size_t) -> void* { return nullptr; }),
      deep(TranspositionTable::mapPages, TranspositionTable::Kind::DEEP), shared(&owner.table) {
    deep.clear();
}

std::uint64_t Solver::tableBytes() const {
    return table.bytes() + deep.bytes() + (helper ? helper->deep.bytes() : 0);
}

Solver::~Solver() = default;

namespace {

// Cores this process may run on: a process held to one core gains nothing from a second
// thread, however many the machine has.
int usableCores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        return CPU_COUNT(&set);
    }
    return static_cast<int>(std::thread::hardware_concurrency());
}

} // namespace

void Solver::setThreads(int count) {
    if (count < 2 || usableCores() < 2) {
        helper.reset();
    } else if (!helper) {
        helper.reset(new Solver(*this, Borrowed{}));
    }
}

bool Solver::mustStop() const {
    return (sharing && sharing->stop.load(std::memory_order_relaxed)) ||
           (hasDeadline && Clock::now() >= deadline);
}

bool Solver::helpedMoveDone() const {
    return helping >= 0 && !((sharing->busy.load(std::memory_order_relaxed) >> helping) & 1);
}

bool Solver::timeUp() {
    if (!hasDeadline && !sharing && !tentative) {
        return false;
    }
    if (!searchAborted && (nodes & 0xFFF) == 0) {
        if (tentative && nodes >= nodeLimit) {
            overBudget = true;
            searchAborted = true;
            if (sharing) {
                sharing->stop.store(true, std::memory_order_relaxed);
            }
        } else if (mustStop() || helpedMoveDone()) {
            searchAborted = true;
        } else if (helperDue && nodes >= helperDue) {
            startHelper();
        }
    }
    return searchAborted;
}

namespace {

// Narrows the window (alpha, beta) to what the bound [lower, upper] allows. Returns true with
// `result` set when the bound alone settles the search: a result of at least beta is a lower
// bound, one of at most alpha an upper bound, anything between exact.
bool narrow(int& alpha, int& beta, const Bound& bound, int& result) {
    if (bound.lower >= beta) {
        result = bound.lower;
        return true;
    }
    if (bound.upper <= alpha) {
        result = bound.upper;
        return true;
    }
    alpha = std::max(alpha, bound.lower);
    beta = std::min(beta, bound.upper);
    // only an exact bound inside the window closes it
    result = alpha;
    return alpha >= beta;
}

// A column of the key's orientation in the position's, and back (the same mapping).
int oriented(int col, bool mirrored) {
    return col >= 0 && mirrored ? WIDTH - 1 - col : col;
}

// Whose bounds staticBound works out: the position's, or only those that every safe move of it
// shares (what the root gives each of its moves before the probes).
enum class BoundOf { POSITION, EVERY_MOVE };

// What a follow-up strategy guarantees its follower. The leader moves first; the follower
// answers each move of the leader in the same column, and a move into a column of an odd
// number of empty cells with a move into another such column (it needs one: when the leader is
// to move, an even number of columns are odd). Every cell the leader gets in a column of an even
// number of empty cells lies on an odd row, so the game comes down to who takes the next cells
// of the odd columns (`picks`, all on even rows), one after the other: the leader is left the
// cells of the odd rows and its picks, the follower those of the even rows but the leader's
// picks. `leader` and `follower` hold that share so far; `leaderPicks` says whose pick is next
// (the follower's where it is to move with an odd number of odd columns: its first move is a
// pick, after which the leader is to move with an even number).
enum class Follow { NOTHING, LEADER_CANNOT_WIN, FOLLOWER_WINS };

// Beyond this many picks the game over them costs more time than it saves. (Measured on slow
// positions of 8 to 14 moves: up to 7 picks search 1 % fewer positions than up to 4 in the
// same time, up to 3 picks 3 % more.)
constexpr int MAX_PICKS = 4;

Follow followUp(Bits leader, Bits follower, Bits picks, bool leaderPicks) {
    if (hasFour(leader)) {
        return Follow::NOTHING;
    }
    if (picks == 0) {
        return hasFour(follower) ? Follow::FOLLOWER_WINS : Follow::LEADER_CANNOT_WIN;
    }
    if (!hasFour(leader | picks)) {
        // whatever the leader picks, it cannot win
        if (hasFour(follower)) {
            return Follow::FOLLOWER_WINS;
        }
        if (!hasFour(follower | picks)) {
            return Follow::LEADER_CANNOT_WIN;
        }
    }
    // the leader picks what is worst for the follower, the follower what is best
    Follow result = leaderPicks ? Follow::FOLLOWER_WINS : Follow::NOTHING;
    for (Bits rest = picks; rest; rest &= rest - 1) {
        const Bits cell = rest & (~rest + 1);
        Follow r = leaderPicks ? followUp(leader | cell, follower, picks ^ cell, false)
                               : followUp(leader, follower | cell, picks ^ cell, true);
        result = leaderPicks ? std::min(result, r) : std::max(result, r);
        if (result == (leaderPicks ? Follow::NOTHING : Follow::FOLLOWER_WINS)) {
            break;
        }
    }
    return result;
}

// The cells of rows 3 to 6 and of rows 5 and 6.
constexpr Bits ROWS_FROM_3 = BOTTOM_MASK * 0b111100;
constexpr Bits ROWS_FROM_5 = BOTTOM_MASK * 0b110000;

// Calls `visit` with each line of four within `own` until it returns false; returns whether
// every call returned true.
template <typename Visit> bool everyFour(Bits own, Visit visit) {
    for (int s : LINE_STEPS) {
        for (Bits starts = fourStarts(own, s); starts; starts &= starts - 1) {
            const Bits cell = starts & (~starts + 1);
            if (!visit(cell | cell << s | cell << 2 * s | cell << 3 * s)) {
                return false;
            }
        }
    }
    return true;
}

// The cells of every line of four within `own`.
constexpr Bits fourCells(Bits own) {
    Bits cells = 0;
    for (int s : LINE_STEPS) {
        Bits starts = fourStarts(own, s);
        starts |= starts << s;
        cells |= starts | starts << 2 * s;
    }
    return cells;
}

// Whether the leader has a line with no empty cell above an empty cell of any line of the
// follower's: a line that comes after none of them. The quick half of followerLineFirst; it
// stays true when the leader gets more cells or the follower fewer.
bool leaderLineFree(Bits leader, Bits follower, Bits empty) {
    // 2^6 minus a column's group of `low` holds its lowest bit and every bit above, without a
    // borrow from the next group.
    const Bits low = (fourCells(follower) & empty) << 1 & BOARD_MASK;
    const Bits above = (((BOTTOM_MASK << HEIGHT) - low) | low) & BOARD_MASK;
    return hasFour(leader & ~(empty & above));
}

// Whether the follower of a follow-up, with these final shares, completes a line of four
// before the leader completes one. The cells of a column fill from the bottom, so a line of the
// leader's that has, in every column where one of the follower's lines has empty cells, an
// empty cell above them all is completed after that line; where every line of the leader's
// comes after one of the follower's, the first line completed is the follower's.
bool followerLineFirst(Bits leader, Bits follower, Bits empty) {
    if (!hasFour(follower) || leaderLineFree(leader, follower, empty)) {
        return false;
    }
    // the empty cells of each of the follower's lines
    Bits firsts[WIDTH * (HEIGHT - 3) + (WIDTH - 3) * HEIGHT + 2 * (WIDTH - 3) * (HEIGHT - 3)];
    int count = 0;
    everyFour(follower, [&](Bits line) {
        firsts[count++] = line & empty;
        return true;
    });
    return everyFour(leader, [&](Bits line) {
        // the cells below the line's highest empty cell in each column
        Bits below = (line & empty) >> 1 & BOARD_MASK;
        below |= below >> 1 & BOARD_MASK;
        below |= (below & ROWS_FROM_3) >> 2;
        below |= (below & ROWS_FROM_5) >> 4;
        return std::any_of(firsts, firsts + count,
                           [&](Bits first) { return (first & ~below) == 0; });
    });
}

// The empty cells of the odd rows above `picks`, next cells of their columns (all on even
// rows): the cells one and three above each, where they lie in its column.
constexpr Bits oddCellsAbove(Bits picks, Bits empty) {
    return empty & ODD_ROWS & (picks << 1 | picks << 3);
}

// The follower's odd threat. The leader is to move with an odd number of columns of an odd
// number of empty cells (`picks`, their next cells). The follower picks one of them, T, and
// answers every move in the same column, but a move into the next cell of another odd column
// with a move into the next cell of yet another, as in followUp. In T the leader takes the
// cells of the even rows and the follower those of the odd rows, up to T's top cell, which
// the leader takes last and after which the follower could no longer answer. The leader cannot
// avoid T for ever: once the other columns are full it must play there. So where the follower
// completes four in a line with the odd cells of T and the leader's share holds none, the
// follower wins before its strategy runs out, with its last disc at the latest. (Measured: 13 %
// fewer positions searched on the empty position, 7 to 8 % on slow positions of 8 to 14 moves
// and on the begin sets; 2 to 13 % less time on the sets.) The win comes sooner where the
// threat lies on the third row: the leader can keep T's cells for the last five discs at the
// most, so the follower's disc there is the 39th at the latest, a bound of -2. Using that
// searched up to 2.5 % fewer positions on the same samples, and took as long or longer.
// Where the leader's share holds lines, the follower still wins if each of them comes after
// one of the follower's (see followerLineFirst): its line through the odd cells of T, or one that
// takes cells of the even rows of other columns as well, which its answers keep until T's top
// cell, by when the line through T is complete. (Measured on one thread: the line through T 18 %
// fewer positions searched on the empty position, in about 18 % less time, and 6 % fewer on the
// 300 positions of the begin set named in staticBound, in as much time; the other lines a further
// 5 and 1 % fewer positions, their time within the noise.)
bool oddThreatWins(Bits leader, Bits follower, Bits empty, Bits picks) {
    if (!hasFour(follower | oddCellsAbove(picks, empty))) {
        return false;
    }
    for (Bits rest = picks; rest; rest &= rest - 1) {
        const Bits pick = rest & (~rest + 1);
        const Bits column = columnBits(std::countr_zero(pick) / GROUP);
        if (!hasFour(follower | oddCellsAbove(pick, empty))) {
            continue;
        }
        // the leader's share; the other odd columns' next cells are picked as in followUp
        const Bits share = leader | (empty & ODD_ROWS & ~column) | (empty & EVEN_ROWS & column);
        if (followUp(share, 0, picks ^ pick, true) != Follow::NOTHING ||
            followerLineFirst(share | (picks ^ pick),
                              follower | oddCellsAbove(pick, empty) |
                                  (empty & EVEN_ROWS & ~column & ~picks),
                              empty)) {
            return true;
        }
    }
    return false;
}

// Bounds a position has before any search; only those that could narrow the window
// (alpha, beta) are worked out. Precondition: neither side can win with its next disc (the
// side to move cannot; the opponent's threats are blocked by the moves left to it), so the
// mover wins with its next disc but one at the soonest and loses no sooner than with the
// opponent's next but one. (Measured and dropped: how soon a side can win at the soonest, from
// the fewest discs one of its open lines still needs with the empty cells below it, 1 to 6 %
// fewer positions on the begin sets in up to twice the time; the mover's odd threat after a
// first move of its own, 4 to 9 % fewer positions in more time, since the odd threat cuts the
// opponent's position one move later anyway.)
Bound staticBound(const Position& p, int alpha, int beta, BoundOf of = BoundOf::POSITION) {
    Bound b{-(CELLS - 2 - p.moves()) / 2, (CELLS - 1 - p.moves()) / 2};
    const Bits empty = BOARD_MASK & ~p.discs();
    const Bits own = p.ownDiscs();
    const Bits other = own ^ p.discs();
    // the next cells of the columns with an odd number of empty cells
    const Bits picks = p.possible() & EVEN_ROWS;
    const int pickCount = std::popcount(picks);
    const bool oddPicks = (pickCount & 1) != 0;
    const bool fewPicks = pickCount <= MAX_PICKS;
    // Whether the opponent completes a line in its discs and the empty cells of the odd rows;
    // true until worked out. The odd cells of any column lie among those.
    bool otherOddFour = true;
    // With an odd number of odd columns the mover may follow up after a first move into one of
    // them (a bound of that move, not of every move), and the opponent may where it has an odd
    // threat (see oddThreatWins); with an even number the opponent may follow up. A follow-up
    // share without four in a line leaves the side nothing to win: the plain test below, with
    // every empty cell, can only succeed where the share's does. Where the leader has lines
    // in its share, the follower still wins if it completes one of its own first, whatever
    // the leader picks (see followerLineFirst): the leader is given every pick for that test,
    // the follower only the first where it picks first. (Measured on one thread: 24 % fewer
    // positions searched on the empty position and 9 % on 300 positions of the begin set of 14
    // to 27 moves left, in 10 to 13 % and about 3 % less time; the follower's first pick a
    // further 5 and 2 % fewer positions, its time within the noise.)
    if (alpha < 1 && oddPicks && fewPicks && of == BoundOf::POSITION) {
        const Bits share = other | (empty & ODD_ROWS);
        otherOddFour = hasFour(share);
        const Bits ownShare = own | (empty & EVEN_ROWS & ~picks);
        Follow f = otherOddFour ? Follow::NOTHING : followUp(share, ownShare, picks, false);
        if (f != Follow::FOLLOWER_WINS && hasFour(ownShare | picks) &&
            !leaderLineFree(share, ownShare | picks, empty)) {
            for (Bits rest = picks; rest; rest &= rest - 1) {
                const Bits first = rest & (~rest + 1);
                if (followerLineFirst(share | (picks ^ first), ownShare | first, empty)) {
                    f = Follow::FOLLOWER_WINS;
                    break;
                }
            }
        }
        if (f != Follow::NOTHING) {
            b.lower = std::max(b.lower, f == Follow::FOLLOWER_WINS ? 1 : 0);
        }
    } else if (alpha < 0 && !hasFour(other | empty)) {
        // A side that cannot complete a line in the cells left cannot win.
        b.lower = std::max(b.lower, 0);
    }
    if (beta > -1) {
        if (!oddPicks && fewPicks) {
            const Bits share = own | (empty & ODD_ROWS);
            const Bits otherShare = other | (empty & EVEN_ROWS & ~picks);
            Follow f = followUp(share, otherShare, picks, true);
            if (f != Follow::FOLLOWER_WINS && followerLineFirst(share | picks, otherShare, empty)) {
                f = Follow::FOLLOWER_WINS;
            }
            if (f != Follow::NOTHING) {
                b.upper = std::min(b.upper, f == Follow::FOLLOWER_WINS ? -1 : 0);
            }
        } else if (oddPicks && pickCount - 1 <= MAX_PICKS && otherOddFour &&
                   oddThreatWins(own, other, empty, picks)) {
            b.upper = std::min(b.upper, -1);
        } else if (!hasFour(own | empty)) {
            b.upper = std::min(b.upper, 0);
        }
    }
    return b;
}

void prefetchChildren(const TranspositionTable& table, const Position& p, Bits next,
                      Bits (&childKeys)[WIDTH]) {
    // Nearly every probe of the table misses the cache. The children's buckets are loaded
    // while this position's own probe waits, so that the probes of the cutoff test and the
    // first child's own probe find them. Only the keys are kept: the move loop remakes each
    // child it searches, which measured 5 % faster than keeping seven children in every frame
    // of the recursion.
    for (int col = 0; col < WIDTH; ++col) {
        if (Bits move = next & columnBits(col)) {
            Position child = p;
            child.playBit(move);
            childKeys[col] = child.symmetricKey();
            table.prefetch(childKeys[col]);
        }
    }
}

// The column of a child that refutes the position, with its score; -1 if none.
int refutingChild(const TranspositionTable& table, Bits next, const Bits (&childKeys)[WIDTH],
                  int beta, int& score) {
    // A child whose stored upper bound already lets this position reach beta refutes it
    // without a search (near the leaves the probes cost more than the subtrees they save).
    // The children's static bounds tested here as well, before 28 or 36 moves, searched 3 or 8 %
    // fewer positions in 11 or 25 % more time (12 slow positions of 8 to 10 moves): each child
    // works its bound out again when it is searched.
    for (int col : CENTRE_ORDER) {
        if (next & columnBits(col)) {
            if (int s = -table.get(childKeys[col]).upper; s >= beta) {
                score = s;
                return col;
            }
        }
    }
    return -1;
}

// `threats`: the opponent's winning cells (see Position::opponentCells).
MoveList orderMoves(const Position& p, Bits next, Bits threats, int hinted) {
    // The move that refuted this position before goes first, then by threats in the centre
    // order. (A history of the cells whose moves refuted positions, breaking ties of the threat
    // count or added to it, searched 1.7 to 3.6 times as many positions on 60 positions of
    // begin_R2; the move of a failed position whose search failed least, remembered like a
    // refuting one, about as many; the column that last refuted a position of as many moves, put
    // after the remembered move or breaking ties, 1.6 to 2.8 times as many. Near the root every
    // move searched first with a budget of 64 to 16,384 positions, so that a later refuting move
    // is found before the earlier ones are searched in full, one to four plies deep: from 0.2 %
    // fewer to 29 % more positions on the same 60.)
    MoveList moves;
    if (hinted >= 0 && (next & columnBits(hinted))) {
        moves.add(next & columnBits(hinted), 1000);
    }
    int scores[WIDTH];
    p.threatScores(next, threats, scores);
    for (int col : CENTRE_ORDER) {
        if (Bits move = next & columnBits(col); move && col != hinted) {
            moves.add(move, scores[col]);
        }
    }
    return moves;
}

} // namespace

// The search is compiled for three generations of the processor and runs the newest one the
// processor has: where it has 512-bit vectors (x86-64-v4), one register holds the boards of
// every move the move order scores. Everything the search calls is compiled into it, so that
// each version runs its own generation's code throughout; each recursive call stays within its
// version. (Measured against the baseline version, median of five alternating runs: on 30
// positions of begin_R3 7 % less time with the v4 version, on one thread and on two; on 60 of
// begin_R2 1 to 4 %, within the noise. The v3 version took about as long as the baseline one.)
// The sanitizer build compiles the baseline version alone, so that the tests run it too: a
// processor picks the newest version it can run. Other processor families have the one version.
#if defined(__x86_64__) && !defined(VELENG_BASELINE_SEARCH)
#define VELENG_SEARCH_VERSIONS target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default"), flatten
#else
#define VELENG_SEARCH_VERSIONS flatten
#endif
__attribute__((VELENG_SEARCH_VERSIONS)) int Solver::negamax(const Position& p, int alpha,
                                                            int beta) {
    assert(alpha < beta && "negamax needs a non-empty window");
    assert(!p.canWinNext() && "negamax needs a position without an immediate win");
    std::uint64_t startNodes = nodes++;
    if (timeUp()) {
        return 0;
    }

    const Bits threats = p.opponentCells();
    Bits next = p.nonLosingMoves(threats);
    if (next == 0) {
        // the opponent wins with its next disc
        return -(CELLS - p.moves()) / 2;
    }
    if (p.moves() >= CELLS - 2) {
        return 0;
    }
    int result;
    if (narrow(alpha, beta, staticBound(p, alpha, beta), result)) {
        return result;
    }
    if ((next & (next - 1)) == 0) {
        // A forced move is played out at once: the child's entry is all the table needs, and
        // the probes, cutoff tests and ordering of this node would only cost time (measured:
        // about 15 % less time, for a few percent more nodes).
        Position child = p;
        child.playBit(next);
        return -negamax(child, -beta, -alpha);
    }

    Bits childKeys[WIDTH];
    TranspositionTable& own = tableFor(p.moves());
    TranspositionTable& children = tableFor(p.moves() + 1);
    prefetchChildren(children, p, next, childKeys);
    const Bits key = p.symmetricKey();
    const bool mirrored = key != p.key();
    const Bound stored = own.get(key);
    if (narrow(alpha, beta, stored, result)) {
        return result;
    }
    if (p.moves() < ETC_BEFORE_MOVES) {
        if (int col = refutingChild(children, next, childKeys, beta, result); col >= 0) {
            own.put(key, {result, HIGHEST_BOUND, oriented(col, mirrored)}, nodes - startNodes);
            return result;
        }
    }

    MoveList moves = orderMoves(p, next, threats, oriented(stored.col, mirrored));
    const bool split = p.moves() == splitAt;
    if (split) {
        moves.reverseFrom(1);
    } else if (p.moves() == reverseAt) {
        moves.reverseFrom(0);
    }
    // Where every move fails, the best of their scores bounds this position's from above, and
    // that may lie below alpha: a sharper entry for the later probes, and a probe at the root
    // that answers below its value can save the next one. (Measured against returning alpha:
    // 1.5 to 3.6 % fewer positions and 1 to 4 % less time on slow positions of 8 to 14 moves,
    // on the begin and middle sets and on 3,000 random positions, with the same scores.)
    int best = LOWEST_BOUND;
    for (int i = 0; i < moves.count(); ++i) {
        if (split) {
            reverseAt = i == 0 ? splitAt + 1 : -1;
        }
        Position child = p;
        child.playBit(moves[i]);
        int score = -negamax(child, -beta, -alpha);
        if (searchAborted) {
            return 0;
        }
        if (score >= beta) {
            int col = std::countr_zero(moves[i]) / GROUP;
            own.put(key, {score, HIGHEST_BOUND, oriented(col, mirrored)}, nodes - startNodes);
            return score;
        }
        alpha = std::max(alpha, score);
        best = std::max(best, score);
    }
    own.put(key, {LOWEST_BOUND, best, -1}, nodes - startNodes);
    return best;
}

namespace {

// Where the root's null-window probes lie. In the opening every score lies near zero, and a
// probe away from zero costs nearly a full search there: the sign goes first, then the value
// next to the known end, then a quarter of the range. Later the probe halves the range, but
// never lies nearer zero than half the range's end on its side while that half lies FAR_PROBE
// or more from zero: far from zero a probe asks for a quick win or a quick loss, which a
// shallow search settles. Nearer zero every probe is costly, and plain halving needs the
// fewest of them. (Measured: the empty position and those of 2 and 3 moves search about a
// third fewer positions in the first way; the sets of 8 to 28 moves played up to five times
// fewer in the second. Halving within 4 of zero: 7 to 14 % fewer positions on the slowest
// positions of 7 to 11 moves than keeping to the far side there; on the sets between 4 %
// fewer and 5 % more.)
// A far probe is not always shallow: where the game is long the score lies near zero, and
// proving it above or below a far probe costs as much as the sign. So while the sign is
// unknown a far probe is tentative: given up once it has searched TENTATIVE_NODES positions,
// after which the sign goes next. What it stored in the table stays. (Measured on one thread:
// 11 % fewer positions searched on begin_R3, 2 % fewer on begin_R2, 30 % more on begin_R1,
// whose mean stays within a quarter of a millisecond; 1 % more on 300 positions of
// middle_R2. Sign first at every position of fewer than 15 moves: 19 % fewer on begin_R3 but
// 10 % more on begin_R2; giving up every far probe, not only while the sign is unknown, and
// then halving the rest of that side: 5 % fewer on begin_R3, 7 % more on begin_R2 and three
// times as many on begin_R1; once the sign is known, the value next to it first, as in the
// opening: 6.5 % fewer on begin_R3, 1.3 % more on begin_R2, 30 % more on begin_R1 and 5 % more
// on middle_R2. Neither way wins by much on any one position: the better of the two for each
// position of begin_R2 and begin_R3 would search 5 and 9 % fewer, and the sign probe's cost
// does not tell which it is.)
class ProbeOrder {
public:
    explicit ProbeOrder(int played) : opening(played < OPENING_MOVES) {}

    // The next probe within the score range [lo, hi], lo < hi: lo <= result < hi.
    int next(int lo, int hi) {
        tentativeProbe = false;
        if (!opening) {
            const bool signUnknown = lo <= 0 && hi > 0;
            if (signUnknown && gaveUp) {
                return 0;
            }
            int med = lo + (hi - lo) / 2;
            if (med <= 0 && lo / 2 < med && lo / 2 <= -FAR_PROBE) {
                tentativeProbe = signUnknown;
                return lo / 2;
            }
            if (med >= 0 && hi / 2 > med && hi / 2 >= FAR_PROBE) {
                tentativeProbe = signUnknown;
                return hi / 2;
            }
            return med;
        }
        if (lo <= 0 && hi > 0) {
            return 0;
        }
        if (lo < 0 && hi == 0) {
            return -1;
        }
        bool first = nextToTheEnd;
        nextToTheEnd = false;
        if (lo >= 0) {
            return first ? lo : lo + (hi - lo) / 4;
        }
        return first ? hi - 1 : hi - 1 - (hi - lo) / 4;
    }

    // Whether the last probe is tentative: one the search may give up.
    bool tentative() const { return tentativeProbe; }

    // The last probe was given up: the sign goes next, and no probe is tentative any more.
    void giveUp() { gaveUp = true; }

private:
    static constexpr int FAR_PROBE = 4;
    bool opening;
    bool nextToTheEnd = true;
    bool tentativeProbe = false;
    bool gaveUp = false;
};

} // namespace

int Solver::solve(const Position& p) {
    if (settleRoot(p)) {
        return proof.lower;
    }
    if (rootCount == 1 && proof.lower < proof.upper) {
        return solveForcedRoot(p);
    }
    return narrowScore(p, false, p.moves());
}

int Solver::solveForcedRoot(const Position& p) {
    // The probes search the first position after the forced moves in this one's place, each
    // asking this root's question in that position's terms, and in this root's probe order: its
    // moves are what the probes share out between two threads, where this root would leave the
    // second thread idle. (On 60 positions of begin_R2 a third of the time of two threads went
    // to such roots. Measured on the 99 positions of begin_R2 and begin_R3 whose root has one
    // safe move: 8 % less time on two threads, median of six alternating runs, for 28 % more
    // positions searched; on one thread the positions searched within 0.5 %. Solving the
    // position after the move as a root of its own, with its own probe order, changed the
    // positions searched on one thread by up to 3 % either way.)
    const int col = rootOrder[0];
    MoveBounds losing[WIDTH];
    std::copy(std::begin(rootMoves), std::end(rootMoves), losing);
    Proof known = proof;
    Position q = p;
    bool negated = false;
    bool settled;
    do {
        q.play(rootOrder[0]);
        negated = !negated;
        settled = settleRoot(q);
        // what q's bounds say of this root
        known.lower = std::max(known.lower, negated ? -proof.upper : proof.lower);
        known.upper = std::min(known.upper, negated ? -proof.lower : proof.upper);
    } while (!settled && known.lower < known.upper && rootCount == 1);
    // bounds that already meet leave narrowScore nothing to probe
    proof = known;
    const int score = narrowScore(q, negated, p.moves());
    // this root's moves again, with what the probes proved of its one safe move
    std::copy(losing, losing + WIDTH, std::begin(rootMoves));
    rootOrder[0] = col;
    rootCount = 1;
    proof.colIndex = col;
    rootMoves[col] = {proof.lower, proof.upper};
    return score;
}

int Solver::narrowScore(const Position& q, bool negated, int played) {
    int lo = proof.lower;
    int hi = proof.upper;
    ProbeOrder probes(played);
    while (lo < hi) {
        int med = probes.next(lo, hi);
        const bool twoThreads = helper && rootCount > 1;
        tentative = probes.tentative();
        // the helper of a shared probe has what is left of it when it starts
        nodeLimit = nodes + TENTATIVE_NODES;
        // With `negated`, "is the score above med?" asks whether q's is not above -(med + 1),
        // and each bound the probe proves of q's score is one of the score with its sign turned.
        const int asked = negated ? -(med + 1) : med;
        int r = twoThreads ? sharedProbe(q, asked) : rootProbe(q, asked);
        r = negated ? -r : r;
        const bool gaveUp =
            searchAborted && overBudget && !(hasDeadline && Clock::now() >= deadline);
        tentative = false;
        overBudget = false;
        if (gaveUp) {
            searchAborted = false;
            probes.giveUp();
            continue;
        }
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

bool Solver::settleRoot(const Position& p) {
    const int played = p.moves();
    rootCount = 0;
    for (MoveBounds& m : rootMoves) {
        m = MoveBounds{};
    }
    if (p.canWinNext()) {
        proof = {(CELLS + 1 - played) / 2, (CELLS + 1 - played) / 2, -1};
        return true;
    }
    // A move that does not stop a threat, or that plays below one, loses at the opponent's
    // next disc.
    const int losesAtOnce = -(CELLS - played) / 2;
    for (int col = 0; col < WIDTH; ++col) {
        if (p.canPlay(col)) {
            rootMoves[col] = {losesAtOnce, losesAtOnce};
        }
    }
    const Bits threats = p.opponentCells();
    Bits next = p.nonLosingMoves(threats);
    if (next == 0) {
        proof = {losesAtOnce, losesAtOnce, -1};
        return true;
    }
    // Bounds of every safe move (see staticBound); with 40 discs played a safe move ends the
    // game drawn.
    const Bound known = played >= CELLS - 2
                            ? Bound{0, 0}
                            : staticBound(p, LOWEST_BOUND, HIGHEST_BOUND, BoundOf::EVERY_MOVE);
    const Bits key = p.symmetricKey();
    MoveList order =
        orderMoves(p, next, threats, oriented(tableFor(p.moves()).get(key).col, key != p.key()));
    rootCount = order.count();
    for (int i = 0; i < rootCount; ++i) {
        rootOrder[i] = std::countr_zero(order[i]) / GROUP;
        rootMoves[rootOrder[i]] = {known.lower, known.upper};
    }
    proof = {known.lower, known.upper, known.lower == known.upper ? rootOrder[0] : -1};
    return false;
}

int Solver::rootProbe(const Position& p, int med, ProbeSharing* sh) {
    ++nodes;
    if (int col = provenAbove(med); col >= 0) {
        proof.colIndex = col;
        return rootMoves[col].lower;
    }
    for (int k = 0; k < rootCount; ++k) {
        int i = sh ? sh->claim.fetch_add(1, std::memory_order_relaxed) : k;
        if (i >= rootCount) {
            break;
        }
        int col = rootOrder[i];
        MoveBounds& m = rootMoves[col];
        if (m.upper > med) {
            Position child = p;
            child.play(col);
            if (sh) {
                sh->busy.fetch_or(1u << col, std::memory_order_relaxed);
            }
            int r = -negamax(child, -(med + 1), -med);
            if (sh) {
                sh->busy.fetch_and(~(1u << col), std::memory_order_relaxed);
            }
            if (searchAborted) {
                return 0;
            }
            if (r > med) {
                m.lower = std::max(m.lower, r);
                proof.colIndex = col;
                moveToFront(col);
                return m.lower;
            }
            m.upper = std::min(m.upper, r);
        }
    }
    return sh ? helpOther(p, med, *sh) : bestUpper();
}

int Solver::helpOther(const Position& p, int med, ProbeSharing& sh) {
    for (;;) {
        const unsigned busy = sh.busy.load(std::memory_order_relaxed);
        int col = -1;
        for (int i = 0; i < rootCount && col < 0; ++i) {
            if (((busy >> rootOrder[i]) & 1) && rootMoves[rootOrder[i]].upper > med) {
                col = rootOrder[i];
            }
        }
        if (col < 0) {
            return MIN_SCORE - 1;
        }
        // The same move from the other end, where the two threads can share its work. Its first
        // reply is the one likely to refute it, and then each answer to that reply must fail:
        // the helper takes those answers from the other end. Where the first reply fails, the
        // move proves its bound only if every reply fails: the helper takes the other replies
        // from the other end. The two threads meet in the middle, and the table they share tells
        // each what the other has finished. (Measured on two threads: taking only the replies
        // from the other end, a probe the move proves took 12.9 s on the empty position against
        // 19.8 s with only the answers to the first reply, and one it refutes 6.1 s against 3.2 s
        // on "21". Both ways: "21" searches 258 M positions instead of 321 to 344 M, in 10.6 to
        // 11.3 s instead of 14.0 to 15.4; the empty position, "226", "374" and the five slowest
        // positions of the sweep about as many as with the replies alone.)
        Position child = p;
        child.play(col);
        helping = col;
        splitAt = p.moves() + 1;
        int r = -negamax(child, -(med + 1), -med);
        helping = -1;
        splitAt = -1;
        reverseAt = -1;
        if (searchAborted) {
            if (mustStop()) {
                return 0;
            }
            // the other thread finished the move first
            searchAborted = false;
            continue;
        }
        MoveBounds& m = rootMoves[col];
        if (r > med) {
            m.lower = std::max(m.lower, r);
            proof.colIndex = col;
            return m.lower;
        }
        m.upper = std::min(m.upper, r);
    }
}

void Solver::moveToFront(int col) {
    int i = 0;
    while (rootOrder[i] != col) {
        ++i;
    }
    for (; i > 0; --i) {
        rootOrder[i] = rootOrder[i - 1];
    }
    rootOrder[0] = col;
}

int Solver::sharedProbe(const Position& p, int med) {
    if (int col = provenAbove(med); col >= 0) {
        proof.colIndex = col;
        return rootMoves[col].lower;
    }
    // Each thread takes the next root move nobody has taken, then helps with the move the
    // other is still searching; one that proves a move above med stops the other.
    // Where a later move proves the probe, the other thread's moves meanwhile are searched for
    // nothing: on the seven slowest positions of 9 and 10 moves two threads search 1.4 times
    // the positions of one, and are 1.4 times as fast. Measured against this on those seven,
    // and dropped: both threads on the first move before the others take the rest, 6 % more
    // positions and 4 to 8 % more time; the second thread only ever helping, 5 % more
    // positions and about 10 % more time; each thread taking first the moves its own table
    // already knows, and the helper leaving the first reply as soon as the other thread has
    // settled it, no change. On 300 positions of begin_R2: both threads on the first move, 13 %
    // more positions and 12 % more time; a root with one safe move solved as the root of that
    // move's position, so that the threads share its moves, no change; two probes at once, of
    // different values, one on each thread, 5 % more time, and 20 % more on begin_R3.
    // Also measured and dropped: every node beneath the root whose first move failed to refute
    // it shared out, an idle thread taking its next move and a refuting move stopping the other's
    // search beneath the node. begin_R3 took 13 % less time, begin_R2 2 % less, the slow
    // positions 21, 226 and 374 3 to 48 % less, but the empty position 16 to 35 % more: 238 M
    // positions against 157 M (one thread: 197 M). There the helper, searching the same root
    // move from the other end, finds refutations that the usual order finds late.
    ProbeSharing sh(p, med);
    sharing = &sh;
    helperDue = nodes + HELPER_AFTER_NODES;
    int result = rootProbe(p, med, &sh);
    helperDue = 0;
    if (!searchAborted && result > med) {
        sh.stop.store(true, std::memory_order_relaxed);
    }
    sharing = nullptr;
    if (!sh.second.joinable()) {
        // the probe ended before the helper started, or no thread was to be had: every move
        // this thread did not prove was refuted, unless the search was cut short
        return searchAborted || result > med ? result : bestUpper();
    }
    sh.second.join();
    helper->sharing = nullptr;
    return joinProbe(*helper, med, result, sh.helperResult);
}

void Solver::startHelper() {
    helperDue = 0;
    Solver& h = *helper;
    h.takeRootOf(*this);
    h.sharing = sharing;
    ProbeSharing& sh = *sharing;
    try {
        sh.second = std::thread([&h, &sh] {
            sh.helperResult = h.rootProbe(sh.root, sh.med, &sh);
            if (!h.searchAborted && sh.helperResult > sh.med) {
                sh.stop.store(true, std::memory_order_relaxed);
            }
        });
    } catch (const std::system_error&) {
        // no second thread to be had: this one searches alone
        h.sharing = nullptr;
    }
}

void Solver::takeRootOf(const Solver& owner) {
    proof = owner.proof;
    std::copy(std::begin(owner.rootMoves), std::end(owner.rootMoves), std::begin(rootMoves));
    std::copy(std::begin(owner.rootOrder), std::end(owner.rootOrder), std::begin(rootOrder));
    rootCount = owner.rootCount;
    deadline = owner.deadline;
    hasDeadline = owner.hasDeadline;
    searchAborted = false;
    // the owner's budget is set as the probe starts
    tentative = owner.tentative;
    overBudget = false;
    nodeLimit = owner.nodeLimit - owner.nodes;
    nodes = 0;
}

int Solver::joinProbe(const Solver& h, int med, int result, int helperResult) {
    nodes += h.nodes;
    // what either proved of a move holds
    for (int col = 0; col < WIDTH; ++col) {
        rootMoves[col].lower = std::max(rootMoves[col].lower, h.rootMoves[col].lower);
        rootMoves[col].upper = std::min(rootMoves[col].upper, h.rootMoves[col].upper);
    }
    const bool done = !searchAborted;
    const bool helperDone = !h.searchAborted;
    if (done && result > med) {
        return result;
    }
    if (helperDone && helperResult > med) {
        searchAborted = false;
        proof.colIndex = h.proof.colIndex;
        moveToFront(proof.colIndex);
        return helperResult;
    }
    if (!done || !helperDone) {
        searchAborted = true;
        overBudget = overBudget || h.overBudget;
        return 0;
    }
    // every move was refuted, by one thread or the other
    return bestUpper();
}

int Solver::bestUpper() const {
    int best = MIN_SCORE - 1;
    for (int i = 0; i < rootCount; ++i) {
        best = std::max(best, rootMoves[rootOrder[i]].upper);
    }
    return best;
}

int Solver::provenAbove(int med) const {
    for (int i = 0; i < rootCount; ++i) {
        if (rootMoves[rootOrder[i]].lower > med) {
            return rootOrder[i];
        }
    }
    return -1;
}

int Solver::bestProvenIndex() const {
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

namespace {

// The choice when a move wins at once or every move loses at once; false if neither holds.
bool immediateChoice(const Position& p, Scan scan, Choice& c) {
    for (int col : CENTRE_ORDER) {
        if (p.canPlay(col) && p.isWinningMove(col)) {
            if (c.column == 0) {
                c.column = col + 1;
                c.score = (CELLS + 1 - p.moves()) / 2;
            }
            c.bestColumns |= 1u << col;
        }
    }
    if (c.column == 0 && p.nonLosingMoves() == 0) {
        // every move loses at the opponent's next disc: all are equal
        c.score = -(CELLS - p.moves()) / 2;
        for (int col : CENTRE_ORDER) {
            if (p.canPlay(col)) {
                c.column = c.column ? c.column : col + 1;
                c.bestColumns |= 1u << col;
            }
        }
    }
    c.bestColumns = neededColumns(c.bestColumns, scan);
    return c.column != 0;
}

// Does the move of column index `col` reach the score `best`? It does when the opponent's
// score after it is at most -best; what the probes proved of the move often says so without
// a search.
bool reachesBest(Solver& solver, const Position& p, int col, int best) {
    const Solver::MoveBounds& known = solver.rootMove(col);
    if (known.lower >= best || known.upper < best) {
        return known.lower >= best;
    }
    Position child = p;
    child.play(col);
    return !solver.scoreAtLeast(child, -best + 1);
}

// Fills in the columns of the best score `best` that the scan asks for, in the centre order;
// stops early when the deadline passes (a search cut short proves nothing of its move).
void collectBest(Solver& solver, const Position& p, int best, Scan scan, Choice& c) {
    const Bits next = p.nonLosingMoves();
    // the column index after which the scan has what it needs (-1: not known yet)
    int lastNeeded = -1;
    for (int col : CENTRE_ORDER) {
        bool reaches = (next & columnBits(col)) && reachesBest(solver, p, col, best);
        if (solver.aborted()) {
            return;
        }
        if (reaches) {
            c.bestColumns |= 1u << col;
            if (c.column == 0) {
                c.column = col + 1;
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
            return;
        }
    }
}

} // namespace

Choice chooseMove(Solver& solver, const Position& p, Scan scan) {
    Choice c;
    if (immediateChoice(p, scan, c)) {
        return c;
    }
    Bits next = p.nonLosingMoves();
    if ((next & (next - 1)) == 0 && scan == Scan::FIRST) {
        // One safe move: every other one loses at once.
        c.column = std::countr_zero(next) / GROUP + 1;
        return c;
    }
    int best = solver.solve(p);
    if (!solver.aborted()) {
        c.score = best;
        collectBest(solver, p, best, scan, c);
    }
    if (c.column == 0) {
        // Only the deadline leaves the best score unmatched. A search cut short answers the
        // move of the best value proven so far: once the probes have settled win, draw or
        // loss, that move is of the best of the three.
        assert(solver.aborted() && "a position's score must be reached by one of its moves");
        c.column = solver.bestProvenIndex() + 1;
    }
    c.exact = !solver.aborted();
    return c;
}

} // namespace veleng
