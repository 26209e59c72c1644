// Exact solver of the perfect-play engine (private to veleng and its tools).
//
// Sections: the bound of a position and the transposition table, the solver (negamax with
// alpha-beta and null windows, iterative narrowing of the score, the root's probes shared by
// two threads), the move choice at the root.
#pragma once

#include "veleng/position.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <thread>

namespace veleng {

constexpr bool isPrime(std::uint64_t n) {
    for (std::uint64_t d = 2; d * d <= n; ++d) {
        if (n % d == 0) {
            return false;
        }
    }
    return n >= 2;
}

constexpr std::uint64_t previousPrime(std::uint64_t n) {
    while (!isPrime(n)) {
        --n;
    }
    return n;
}

// The lowest and highest score negamax may pass around: a loss or win with the last disc of
// either side, beyond what a real position can score (see MIN_SCORE, MAX_SCORE).
constexpr int LOWEST_BOUND = -CELLS / 2;
constexpr int HIGHEST_BOUND = CELLS / 2;

// What is known of one position's score: it lies within [lower, upper], and col (0-based, -1
// if none) is a move that proved `lower`.
struct Bound {
    int lower = LOWEST_BOUND;
    int upper = HIGHEST_BOUND;
    int col = -1;
};

// Buckets of two entries of one 64-bit word each. The first slot keeps the entry whose search
// cost the most work, the second takes whatever comes, so that cheap entries near the leaves
// cannot push out the expensive ones near the root. An entry is one word so that threads
// sharing the table can never read half of one entry and half of another:
//   bits  0-5   lower bound + 32
//   bits  6-11  upper bound + 32
//   bits 12-14  column + 1 of the move that proved the lower bound (0: none), in the orientation
//               of the key
//   bits 15-19  work class of the searches that stored it: the bit width of their node count
//   bits 20-63  the low 44 bits of the key
// The bucket is the key modulo a prime, and by the Chinese remainder theorem bucket and stored
// bits together identify any key below 2^49 (every key is) in a table of 2^5 buckets or more, so
// a hit is never a different position. No key has its low 44 bits all zero (the bit above column
// 1's top disc is among them), so a zeroed slot never matches.
// Mirror images share an entry. Positions that differ only in discs no line of four can use
// any more would have the same score too, but keying them alike did not pay: 4 to 11 % fewer
// positions searched, 22 to 34 % more time, since those discs must be worked out for every
// child and nearly all the entries saved are of positions of 30 or more moves.
class TranspositionTable {
public:
    // A solver's main table, for the positions near the root, and the table of each thread for
    // the deep ones (see Solver::DEEP_FROM_MOVES).
    enum class Kind { MAIN, DEEP };

    // The largest prime number of buckets within 56 MiB. (The number of positions a search
    // visits hardly depends on the size: 56 MiB searched 5 % more than 128 MiB on the empty
    // position, 4-entry buckets the same as 2-entry ones.)
    static constexpr std::uint64_t BUCKETS = previousPrime((std::uint64_t{56} << 20) / 16);
    // The size taken when the full one cannot be had.
    static constexpr std::uint64_t SMALL_BUCKETS = previousPrime((std::uint64_t{16} << 20) / 16);
    // The deep positions' table: 1 MiB, which stays in the core's own cache (2 MiB here), where
    // a bucket comes in a few nanoseconds instead of the main table's tens to hundreds. Most of
    // a search's time went to waiting for buckets from memory, and more so with two threads,
    // whose tables crowded each other out of the cache they share. (Measured against the main
    // table and a second one of 56 MiB for the helper: on two threads 24 % less time on 60
    // positions of begin_R2, 18 % on 30 of begin_R3 and 12 % on the empty position; on one
    // thread 13 % less, 4 % more and 1 % less; 10 to 23 % more positions searched. On two threads
    // on begin_R2, a deep table of 2 MiB took 7 % more time, 4 MiB 12 % more, 256 to 768 KiB
    // as long as 1 MiB for more positions; the deep positions from 24 moves on, 8 % more. An
    // earlier try, 4 MiB from 30 moves on, measured on one thread only, gained 3 to 8 %. A prime
    // of the form 2^k - 1 spreads the keys badly, as the remainder then only adds up their k-bit
    // pieces: 2^17 - 1 and 2^19 - 1 buckets searched 12 to 15 % more positions than primes just
    // below them.)
    static constexpr std::uint64_t DEEP_BUCKETS = previousPrime((std::uint64_t{1} << 20) / 16);
    static_assert(DEEP_BUCKETS < SMALL_BUCKETS && SMALL_BUCKETS < BUCKETS,
                  "index() tells the tables apart by their size");
    static_assert(DEEP_BUCKETS * (std::uint64_t{1} << 44) >= (std::uint64_t{1} << (WIDTH * GROUP)),
                  "bucket and partial key must identify every key");

    struct Bucket {
        std::uint64_t slots[2];
    };
    static_assert(sizeof(Bucket) == 16);
    static constexpr std::uint64_t BYTES = BUCKETS * sizeof(Bucket);
    static constexpr std::uint64_t SMALL_BYTES = SMALL_BUCKETS * sizeof(Bucket);
    static constexpr std::uint64_t DEEP_BYTES = DEEP_BUCKETS * sizeof(Bucket);

    // Source of the table's zeroed memory: nullptr when `bytes` cannot be had. What it returns
    // is released with munmap(result, bytes).
    using MapFunction = void* (*)(std::size_t bytes);
    static void* mapPages(std::size_t bytes);
    // A table lies on huge pages of this size where the system grants them, and then takes
    // memory in whole ones.
    static constexpr std::uint64_t HUGE_PAGE = std::uint64_t{2} << 20;

    // A main table takes the full size, else the small one, else none; a deep table its size or
    // none. Without a table every search still finds the exact score, only slower.
    explicit TranspositionTable(MapFunction map = mapPages, Kind kind = Kind::MAIN);
    // Touches every page of the table, so that no search later pays for the page faults.
    void clear();
    // The bytes held: BYTES, SMALL_BYTES, DEEP_BYTES or 0.
    std::uint64_t bytes() const { return bucketCount * sizeof(Bucket); }

    // What is stored for `key`, in the orientation of the key; the trivial bound if nothing.
    Bound get(Bits key) const {
        if (std::uint64_t e = find(key)) {
            return decode(e);
        }
        return {};
    }
    // Starts loading the bucket of `key`, so that a get() or put() soon after finds it in
    // the cache.
    void prefetch(Bits key) const {
        if (buckets) {
            __builtin_prefetch(&buckets[index(key)]);
        }
    }
    // Adds what a search of `work` nodes proved of `key` to what the table knows of it.
    void put(Bits key, Bound bound, std::uint64_t work);

    TranspositionTable(const TranspositionTable&) = delete;
    TranspositionTable& operator=(const TranspositionTable&) = delete;
    TranspositionTable(TranspositionTable&& other) noexcept;
    TranspositionTable& operator=(TranspositionTable&& other) = delete;
    ~TranspositionTable();

private:
    static constexpr int UPPER_SHIFT = 6;
    static constexpr int MOVE_SHIFT = 12;
    static constexpr int WORK_SHIFT = 15;
    static constexpr int KEY_SHIFT = 20;
    static constexpr int SCORE_OFFSET = 32;
    static_assert(HIGHEST_BOUND + SCORE_OFFSET < 64 && LOWEST_BOUND + SCORE_OFFSET >= 0,
                  "a bound must fit six bits");

    // The key's part that an entry holds, in the entry's place.
    static std::uint64_t keyPart(Bits key) { return key << KEY_SHIFT; }
    static constexpr std::uint64_t KEY_PART = ~std::uint64_t{0} << KEY_SHIFT;

    static std::uint64_t encode(Bits key, Bound b, unsigned work) {
        return keyPart(key) | std::uint64_t(b.lower + SCORE_OFFSET) |
               std::uint64_t(b.upper + SCORE_OFFSET) << UPPER_SHIFT |
               std::uint64_t(b.col + 1) << MOVE_SHIFT | std::uint64_t(work) << WORK_SHIFT;
    }
    static Bound decode(std::uint64_t e) {
        return {static_cast<int>(e & 63) - SCORE_OFFSET,
                static_cast<int>((e >> UPPER_SHIFT) & 63) - SCORE_OFFSET,
                static_cast<int>((e >> MOVE_SHIFT) & 7) - 1};
    }
    static unsigned workOf(std::uint64_t e) { return static_cast<unsigned>(e >> WORK_SHIFT) & 31; }
    static constexpr unsigned workClass(std::uint64_t work) {
        unsigned w = static_cast<unsigned>(std::bit_width(work));
        return w < 31 ? w : 31;
    }

    // Relaxed atomic loads and stores of whole words: another thread's entry may replace one
    // at any time, but never half of it.
    static std::uint64_t load(const std::uint64_t& slot) {
        return __atomic_load_n(&slot, __ATOMIC_RELAXED);
    }
    static void store(std::uint64_t& slot, std::uint64_t e) {
        __atomic_store_n(&slot, e, __ATOMIC_RELAXED);
    }
    // The entry of `key`; 0 if none.
    std::uint64_t find(Bits key) const {
        if (!buckets) {
            return 0;
        }
        const Bucket& b = buckets[index(key)];
        const std::uint64_t k = keyPart(key);
        for (const std::uint64_t& slot : b.slots) {
            if (std::uint64_t e = load(slot); (e & KEY_PART) == k) {
                return e;
            }
        }
        return 0;
    }

    // Every size is a constant, so that each remainder compiles to a multiplication.
    std::uint64_t index(Bits key) const {
        return bucketCount == DEEP_BUCKETS ? key % DEEP_BUCKETS
               : bucketCount == BUCKETS    ? key % BUCKETS
                                           : key % SMALL_BUCKETS;
    }
    bool take(MapFunction map, std::uint64_t count);

    // Zeroed pages from the system, on huge pages where the system grants them (every probe
    // lands on a random page, and small pages make most probes miss the TLB as well). The
    // mapping is larger than the table by one huge page so that the table can start on a
    // huge-page boundary; untouched parts cost no memory or time.
    void* mapping = nullptr;
    std::size_t mappedBytes = 0;
    Bucket* buckets = nullptr;
    std::uint64_t bucketCount = 0;
};

using Clock = std::chrono::steady_clock;

// What the two threads of a shared probe share.
struct ProbeSharing {
    ProbeSharing(const Position& position, int value) : root(position), med(value) {}

    // the probe: is the score of `root` above `med`?
    const Position& root;
    const int med;
    // the number of root moves taken so far
    std::atomic<int> claim{0};
    // bit c set while root move c is searched by the thread that took it
    std::atomic<unsigned> busy{0};
    // set by the thread that proves a move above the probe, so that the other stops
    std::atomic<bool> stop{false};
    // the helper's thread, once started, and its result
    std::thread second;
    int helperResult = 0;
};

// Aligned to cache lines: the fields read at every node must not share a line with what the
// other thread of a shared probe writes at every node.
class alignas(64) Solver {
public:
    // Exact score of a position that is neither won nor full. Returns 0 with aborted()
    // set when the deadline passed first.
    // Null-window probes at the root narrow the score: in the opening the sign first, later
    // by halving its range (see ProbeOrder for where each probe lies). Each probe also narrows
    // the bounds of every move it searched, so that a search cut short knows which move has
    // the best value proven so far. A root with one move that does not lose at once is solved
    // through the first position after it with more than one (see solveForcedRoot).
    int solve(const Position& p);

    // What the last solve() proved at its root, also when it was cut short: the score lies
    // within [lower, upper], and colIndex (0-based, -1 if none) is a move that scores at least
    // lower. Without a column, lower is no more than the trivial bound every move that does
    // not lose at once reaches.
    struct Proof {
        int lower = MIN_SCORE;
        int upper = MAX_SCORE;
        int colIndex = -1;
    };
    const Proof& proven() const { return proof; }

    // What the last solve() proved of each column at its root, from the mover's view: the
    // value of playing it lies within [lower, upper]. Full columns have lower > upper.
    struct MoveBounds {
        int lower = 1;
        int upper = 0;
    };
    const MoveBounds& rootMove(int col) const { return rootMoves[col]; }

    // The column index (0-based) of the best value the last solve() proved: the highest proven
    // lower bound; among equal ones the highest upper bound (not proven worse), then the
    // order the search tried them in. Precondition: that solve() reached its probes (the
    // position had a move that does not lose at once and was not decided by its bounds).
    int bestProvenIndex() const;

    // Score within the window (alpha, beta): a result r with alpha < r < beta is exact,
    // r <= alpha an upper bound, r >= beta a lower bound.
    // Precondition: the side to move cannot win at once and the game is not over.
    int negamax(const Position& p, int alpha, int beta);

    // Is the score of `p` at least `target`? One null-window search.
    bool scoreAtLeast(const Position& p, int target);

    void setDeadline(Clock::time_point t) {
        deadline = t;
        hasDeadline = true;
        searchAborted = false;
    }
    void clearDeadline() {
        hasDeadline = false;
        searchAborted = false;
    }
    bool aborted() const { return searchAborted; }

    explicit Solver(TranspositionTable::MapFunction map = TranspositionTable::mapPages);
    ~Solver();
    Solver(const Solver&) = delete;
    Solver& operator=(const Solver&) = delete;

    // With two threads the root moves of every probe of solve() are shared out between this
    // thread and a second one, which has a deep table of its own (see DEEP_FROM_MOVES); a
    // thread that has no root move left helps with the other's. The second thread starts once
    // the probe has searched a few thousand positions, and lives only as long as the probe.
    // One thread where the system cannot give a second.
    void setThreads(int count);

    // Nodes searched, by every thread.
    std::uint64_t nodes = 0;
    // The table of the positions near the root (see DEEP_FROM_MOVES). clear() touches its pages,
    // so that the first search timed does not pay for their faults. On a cache line of its own:
    // the helper reads it at every node, and `nodes`, which this thread writes at every node,
    // must not share that line. (Measured on two threads: 7 % less time on 60 positions of
    // begin_R2, 2 % on 30 of begin_R3, median of five and three alternating runs; the positions
    // searched in a CPU second rose by about 8 %.)
    alignas(64) TranspositionTable table;
    // The bytes of every table the solver and its helper hold.
    std::uint64_t tableBytes() const;

private:
    // A second searcher of `owner`'s probes, with a table of its own for the deep positions.
    struct Borrowed {};
    Solver(Solver& owner, Borrowed);

    // Whether the search must end here: the deadline passed, the other thread of a shared probe
    // has its answer, or a tentative probe spent its budget. Where it looks at those, it also
    // starts the helper of a shared probe once it is due (see helperDue).
    bool timeUp();
    // Sets up the root's moves and their bounds for the probes. True when the position is
    // settled without a probe (a win at once, or every move loses at once); the score is then
    // proof.lower.
    bool settleRoot(const Position& p);
    // solve() of a root with one safe move (rootOrder[0]), once settleRoot has set it up.
    int solveForcedRoot(const Position& p);
    // The probes of solve(), from the range [proof.lower, proof.upper] on, at the root `q` set
    // up by settleRoot, with the probe order of a root of `played` moves. The score and the range
    // are q's, or with `negated` those of a root from which an odd number of forced moves led to
    // q (an even number leaves them q's).
    int narrowScore(const Position& q, bool negated, int played);
    // One null-window probe at the root: is the score above `med`? Returns a lower bound
    // above med (proof.colIndex set to its move) or an upper bound at most med; each move's
    // bounds are narrowed by what its search showed.
    int rootProbe(const Position& p, int med, ProbeSharing* sh = nullptr);
    // The same probe searched by this thread and the helper at once.
    int sharedProbe(const Position& p, int med);
    // Starts the helper's thread on the shared probe.
    void startHelper();
    // Searches a root move the other thread of a shared probe is still searching, until none
    // is left. Returns like rootProbe.
    int helpOther(const Position& p, int med, ProbeSharing& sh);
    // The probe must end: the other thread has its answer (or gave the probe up), or the
    // deadline passed.
    bool mustStop() const;
    // The other thread finished the move this one helps with.
    bool helpedMoveDone() const;
    // The proving move goes first in the next probes.
    void moveToFront(int col);
    // The highest upper bound of the root's moves: the probe's answer once every move is
    // refuted.
    int bestUpper() const;
    // A root move (column index) already proven above med, which settles a probe without a
    // search; -1 if none.
    int provenAbove(int med) const;
    // The root of `owner`'s probe, for the helper thread.
    void takeRootOf(const Solver& owner);
    // The probe's answer from what both threads found (`result` this thread's).
    int joinProbe(const Solver& h, int med, int result, int helperResult);

    // Positions of fewer moves than this are kept in the main table, the owner's, which both
    // threads of a shared probe read and write; the deeper ones, the bulk, in the deep table of
    // the thread that searches them, which stays in its core's cache (see DEEP_BUCKETS). Two
    // threads writing one table slow each other down (measured: 9 M positions a second each,
    // against 14 M alone), and it is the expensive entries near the root that are worth
    // sharing. (Measured with a table of 56 MiB for each thread's deep positions, before the
    // deep tables were made small: on the slow positions 21, 226 and 374, 29 s on two threads
    // with the split at 22 moves; 42 s with one shared table; 47 s on one thread. On five slow
    // positions of 9 and 10 moves, one shared table searched 9 % fewer positions in 51 % more
    // time; looking into the other thread's deep table where one's own has nothing, up to 26
    // moves: 4 % fewer positions, 2 % more time; up to 34 moves: 9 % fewer, 74 % more time. On
    // 300 positions of begin_R2: one shared table 6 % fewer positions in 30 % more time; none,
    // 13 % more positions.)
    static constexpr int DEEP_FROM_MOVES = 22;
    TranspositionTable& tableFor(int moves) { return moves < DEEP_FROM_MOVES ? *shared : deep; }
    TranspositionTable deep;
    TranspositionTable* shared = &table;
    std::unique_ptr<Solver> helper;
    // What the two threads of a shared probe share, while it lasts.
    ProbeSharing* sharing = nullptr;
    // The node count at which a shared probe starts the helper's thread; 0 once it has started,
    // or where there is none to start.
    std::uint64_t helperDue = 0;
    // The root move (column index) this thread helps with; -1 if none.
    int helping = -1;
    // Where the helper searches from the other end (see helpOther), by the number of moves
    // played: the reply node, whose replies after the first go in reverse order, and the node
    // below that first reply, whose moves all do; -1 for none.
    int splitAt = -1;
    int reverseAt = -1;
    Proof proof;
    MoveBounds rootMoves[WIDTH];
    // the root's moves that do not lose at once, in the order the probes search them
    int rootOrder[WIDTH] = {};
    int rootCount = 0;
    Clock::time_point deadline{};
    bool hasDeadline = false;
    bool searchAborted = false;
    // A tentative probe ends once this thread's node count reaches nodeLimit; overBudget says
    // that this is what ended it (see ProbeOrder).
    bool tentative = false;
    bool overBudget = false;
    std::uint64_t nodeLimit = 0;
};

// Result of the root move choice; column is 1 to 7.
struct Choice {
    int column = 0;
    // Bit c - 1 set for columns of the best value (see Scan for which; full choices only).
    unsigned bestColumns = 0;
    // Value of the chosen move, from the mover's view (full choices only).
    int score = 0;
    // False when the deadline cut the search short and column is the best found so far.
    bool exact = true;
};

// How much of the root a choice determines beyond the column to play.
enum class Scan {
    // only the column: the search stops as soon as it is known
    FIRST,
    // the score, and the first column of the best score in the centre order and in the centre
    // order of the mirror image (what a book entry needs to answer both orientations)
    BOTH_ORIENTATIONS,
    // the score and every column of the best score
    ALL,
};

// Best column of a position that is neither won nor full: the highest score, and among
// equal scores the first in CENTRE_ORDER.
Choice chooseMove(Solver& solver, const Position& p, Scan scan = Scan::FIRST);

} // namespace veleng
