// Exact solver of the perfect-play engine (private to veleng and its tools).
//
// Sections: the transposition table, the solver (negamax with alpha-beta and null windows,
// iterative narrowing of the score), the move choice at the root.
#pragma once

#include "veleng/position.h"

#include <algorithm>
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
    static_assert(BUCKETS * (std::uint64_t{1} << 32) >= (std::uint64_t{1} << (WIDTH * GROUP)),
                  "bucket and partial key must identify every key");
    static constexpr int WORK_SHIFT = 11;
    static constexpr std::uint16_t MOVE_AND_BOUND = (1u << WORK_SHIFT) - 1;

    struct BUCKET {
        std::uint32_t keys[2];
        std::uint16_t values[2];
    };
    static constexpr std::uint64_t BYTES = BUCKETS * sizeof(BUCKET);

    TranspositionTable();
    void clear();
    // The entry's bound and move (no work class); 0 if nothing is stored for this key.
    std::uint16_t get(Bits key) const {
        const BUCKET& b = buckets[key % BUCKETS];
        auto k = static_cast<std::uint32_t>(key);
        if (b.keys[0] == k) {
            return b.values[0] & MOVE_AND_BOUND;
        }
        return b.keys[1] == k ? b.values[1] & MOVE_AND_BOUND : 0;
    }
    // Starts loading the bucket of `key`, so that a get() or put() soon after finds it in
    // the cache.
    void prefetch(Bits key) const { __builtin_prefetch(&buckets[key % BUCKETS]); }
    // `value` holds bound and move only; `work` is the number of nodes its search took.
    void put(Bits key, std::uint16_t value, std::uint64_t work) {
        BUCKET& b = buckets[key % BUCKETS];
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
    // Zeroed pages from the system, on huge pages where the system grants them (every probe
    // lands on a random page, and small pages make most probes miss the TLB as well). The
    // mapping is larger than the table by one huge page so that the table can start on a
    // huge-page boundary; untouched parts cost no memory or time.
    void* mapping = nullptr;
    std::size_t mappedBytes = 0;
    BUCKET* buckets = nullptr;
};

using Clock = std::chrono::steady_clock;

class Solver {
public:
    // Exact score of a position that is neither won nor full. Returns 0 with aborted()
    // set when the deadline passed first.
    // The probes settle win, draw or loss first and the exact distance after, so that a
    // search cut short has proved as much of the value as its time allowed.
    int solve(const Position& p);

    // What the last solve() proved at its root, also when it was cut short: the score lies
    // within [provenLower, provenUpper], and provenColumn (0-based, -1 if none) is a move
    // that scores at least provenLower. Without a column, provenLower is no more than the
    // trivial bound every move that does not lose at once reaches.
    struct PROOF {
        int lower = MIN_SCORE;
        int upper = MAX_SCORE;
        int column = -1;
    };
    const PROOF& proven() const { return proof; }

    // Score within the window (alpha, beta): a result r with alpha < r < beta is exact,
    // r <= alpha an upper bound, r >= beta a lower bound.
    // Precondition: the side to move cannot win at once and the game is not over.
    int negamax(const Position& p, int alpha, int beta);

    // The column (0-based) that proved the stored lower bound of `p`, if that bound is at
    // least `atLeast`; else -1.
    int provenMove(const Position& p, int atLeast) const;

    // Is the score of `p` at least `target`? One null-window search.
    bool scoreAtLeast(const Position& p, int target);

    void setDeadline(Clock::time_point t) {
        deadline = t;
        hasDeadline = true;
        aborted_ = false;
    }
    void clearDeadline() {
        hasDeadline = false;
        aborted_ = false;
    }
    bool aborted() const { return aborted_; }

    std::uint64_t nodes = 0;
    TranspositionTable table;

private:
    bool timeUp();

    PROOF proof;
    Clock::time_point deadline{};
    bool hasDeadline = false;
    bool aborted_ = false;
};

// Result of the root move choice; column is 1 to 7.
struct CHOICE {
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
CHOICE chooseMove(Solver& solver, const Position& p, Scan scan = Scan::FIRST);

} // namespace veleng
