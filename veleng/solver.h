// Exact solver of the perfect-play engine (private to veleng and its tools).
//
// Sections: the transposition table, the solver (negamax with alpha-beta and null windows,
// iterative narrowing of the score), the move choice at the root.
#pragma once

#include "veleng/position.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace veleng {

constexpr bool isPrime(std::uint64_t n) {
    for (std::uint64_t d = 2; d * d <= n; ++d) {
        if (n % d == 0) {
            return false;
        }
    }
    return n >= 2;
}

constexpr std::uint64_t nextPrime(std::uint64_t n) {
    return isPrime(n) ? n : nextPrime(n + 1);
}

// Buckets of two entries: the first keeps the entry whose search cost the most work, the
// second takes whatever comes, so that cheap entries near the leaves cannot push out the
// expensive ones near the root. An entry's value holds a bound on the score of one position
// (low byte), when one move proved a lower bound that move's column + 1 in the orientation of
// the key (next three bits), and the work class of the search that stored it (top five bits:
// the bit width of its node count). Only the low 32 bits of the key are stored: the bucket is
// the key modulo a prime, and by the Chinese remainder theorem bucket and stored bits together
// identify any key below 2^49 (every key is), so a hit is never a different position.
class TranspositionTable {
public:
    static constexpr std::uint64_t BUCKETS = nextPrime(std::uint64_t{1} << 23);
    // The size taken when the full one cannot be had.
    static constexpr std::uint64_t SMALL_BUCKETS = nextPrime(std::uint64_t{1} << 20);
    static_assert(SMALL_BUCKETS * (std::uint64_t{1} << 32) >= (std::uint64_t{1} << (WIDTH * GROUP)),
                  "bucket and partial key must identify every key");
    static constexpr int WORK_SHIFT = 11;
    static constexpr std::uint16_t MOVE_AND_BOUND = (1u << WORK_SHIFT) - 1;

    struct Bucket {
        std::uint32_t keys[2];
        std::uint16_t values[2];
    };
    static constexpr std::uint64_t BYTES = BUCKETS * sizeof(Bucket);
    static constexpr std::uint64_t SMALL_BYTES = SMALL_BUCKETS * sizeof(Bucket);

    // Source of the table's zeroed memory: nullptr when `bytes` cannot be had. What it returns
    // is released with munmap(result, bytes).
    using MapFunction = void* (*)(std::size_t bytes);
    static void* mapPages(std::size_t bytes);

    // Takes the full table, else the small one, else none: without a table every search still
    // finds the exact score, only slower.
    explicit TranspositionTable(MapFunction map = mapPages);
    // Touches every page of the table, so that no search later pays for the page faults.
    void clear();
    // The bytes held: BYTES, SMALL_BYTES or 0.
    std::uint64_t bytes() const { return bucketCount * sizeof(Bucket); }

    // The entry's bound and move (no work class); 0 if nothing is stored for this key.
    std::uint16_t get(Bits key) const {
        if (!buckets) {
            return 0;
        }
        const Bucket& b = buckets[index(key)];
        auto k = static_cast<std::uint32_t>(key);
        if (b.keys[0] == k) {
            return b.values[0] & MOVE_AND_BOUND;
        }
        return b.keys[1] == k ? b.values[1] & MOVE_AND_BOUND : 0;
    }
    // Starts loading the bucket of `key`, so that a get() or put() soon after finds it in
    // the cache.
    void prefetch(Bits key) const {
        if (buckets) {
            __builtin_prefetch(&buckets[index(key)]);
        }
    }
    // `value` holds bound and move only; `work` is the number of nodes its search took.
    void put(Bits key, std::uint16_t value, std::uint64_t work) {
        if (!buckets) {
            return;
        }
        Bucket& b = buckets[index(key)];
        auto k = static_cast<std::uint32_t>(key);
        auto v = static_cast<std::uint16_t>(value | (workClass(work) << WORK_SHIFT));
        if (b.keys[0] == k) {
            // a position keeps the largest work class it was ever stored with
            b.values[0] = static_cast<std::uint16_t>(
                std::max(v & ~MOVE_AND_BOUND, b.values[0] & ~MOVE_AND_BOUND) | value);
        } else if ((b.values[0] >> WORK_SHIFT) <= (v >> WORK_SHIFT)) {
            // the displaced entry takes the second slot, where an older entry of k may be
            b.keys[1] = b.keys[0];
            b.values[1] = b.values[0];
            b.keys[0] = k;
            b.values[0] = v;
        } else {
            b.keys[1] = k;
            b.values[1] = v;
        }
    }
    static constexpr unsigned workClass(std::uint64_t work) {
        unsigned w = static_cast<unsigned>(std::bit_width(work));
        return w < 31 ? w : 31;
    }

    TranspositionTable(const TranspositionTable&) = delete;
    TranspositionTable& operator=(const TranspositionTable&) = delete;
    TranspositionTable(TranspositionTable&& other) noexcept;
    TranspositionTable& operator=(TranspositionTable&& other) = delete;
    ~TranspositionTable();

private:
    // Both sizes are constants, so that each remainder compiles to a multiplication.
    std::uint64_t index(Bits key) const {
        return bucketCount == BUCKETS ? key % BUCKETS : key % SMALL_BUCKETS;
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

class Solver {
public:
    // Exact score of a position that is neither won nor full. Returns 0 with aborted()
    // set when the deadline passed first.
    // Null-window probes at the root narrow the score: in the opening the sign first, later
    // by halving its range (see solve() for where each probe lies). Each probe also narrows
    // the bounds of every move it searched, so that a search cut short knows which move has
    // the best value proven so far.
    int solve(const Position& p);

    // What the last solve() proved at its root, also when it was cut short: the score lies
    // within [lower, upper], and column (0-based, -1 if none) is a move that scores at least
    // lower. Without a column, lower is no more than the trivial bound every move that does
    // not lose at once reaches.
    struct Proof {
        int lower = MIN_SCORE;
        int upper = MAX_SCORE;
        int column = -1;
    };
    const Proof& proven() const { return proof; }

    // What the last solve() proved of each column at its root, from the mover's view: the
    // value of playing it lies within [lower, upper]. Full columns have lower > upper.
    struct MoveBounds {
        int lower = 1;
        int upper = 0;
    };
    const MoveBounds& rootMove(int col) const { return rootMoves[col]; }

    // The column (0-based) of the best value the last solve() proved: the highest proven
    // lower bound; among equal ones the highest upper bound (not proven worse), then the
    // order the search tried them in. Precondition: that solve() reached its probes (the
    // position had a move that does not lose at once and was not decided by its bounds).
    int bestProvenColumn() const;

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

    explicit Solver(TranspositionTable::MapFunction map = TranspositionTable::mapPages)
        : table(map) {}

    std::uint64_t nodes = 0;
    TranspositionTable table;

private:
    bool timeUp();
    // One null-window probe at the root: is the score above `med`? Returns a lower bound
    // above med (proof.column set to its move) or an upper bound at most med; each move's
    // bounds are narrowed by what its search showed.
    int rootProbe(const Position& p, int med);

    Proof proof;
    MoveBounds rootMoves[WIDTH];
    // the root's moves that do not lose at once, in the order the probes search them
    int rootOrder[WIDTH] = {};
    int rootCount = 0;
    Clock::time_point deadline{};
    bool hasDeadline = false;
    bool searchAborted = false;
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
