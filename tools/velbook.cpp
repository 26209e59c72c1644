// velbook: rebuilds the engine's opening book with the engine's own solver.
//
//   velbook <book-file> <max-moves> [--all <depth>] [--threads <n>] [--resume]
//
// The book holds the positions the engine can be asked while it plays perfectly: with the
// engine as white, every position after its own answers and any replies; with the engine
// as black, likewise after white's first move. For each such position with at most
// <max-moves> moves played it stores the columns the engine answers there and in the mirror
// image (the first column of the best score in either orientation's centre order). Positions the
// engine answers at once (an immediate win, a single move that does not lose at once, or only
// losing moves) are left out, but their successors are followed.
//
// The book is written after every completed number of moves and every two minutes, so an
// interrupted run leaves a usable book of what it has solved; --resume takes the entries of
// the existing file instead of solving them again.
//
// --all <depth> adds every other position of 1 to <depth> moves, however it was reached (a
// caller may set up any position), after the engine's own lines are complete. Those are
// solved on <n> threads (default: every core), each with its own table, those random play
// reaches most often first (see allPositions); the progress line shows the positions done and
// an estimate of the time left.
#include "veleng/book.h"
#include "veleng/harness.h"
#include "veleng/solver.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace veleng;

namespace {

using Entries = std::map<Bits, unsigned>;
using Level = std::map<Bits, Position>;
using TimePoint = std::chrono::steady_clock::time_point;

constexpr auto SAVE_EVERY = std::chrono::minutes(2);

struct Options {
    std::string path;
    int maxMoves = 0;
    bool resume = false;
    int allDepth = 0;
    int threads = 1;
};

// The command line; false, after saying why, when it cannot be used.
bool readOptions(int argc, char** argv, Options& o) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: velbook <book-file> <max-moves> [--all <depth>] "
                             "[--threads <n>] [--resume]\n");
        return false;
    }
    o.path = argv[1];
    o.maxMoves = std::atoi(argv[2]);
    o.threads = static_cast<int>(std::thread::hardware_concurrency());
    for (int i = 3; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--resume") {
            o.resume = true;
        } else if (a == "--all" && i + 1 < argc) {
            o.allDepth = std::atoi(argv[++i]);
        } else if (a == "--threads" && i + 1 < argc) {
            o.threads = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "velbook: unknown argument %s\n", a.c_str());
            return false;
        }
    }
    o.threads = std::max(1, o.threads);
    return true;
}

// The book a resumed run starts from; empty, after saying so, when the file holds none.
Book readOldBook(const std::string& path) {
    Book old;
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> image((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    if (!old.load(image)) {
        std::fprintf(stderr, "velbook: %s is no valid book, starting afresh\n", path.c_str());
    }
    return old;
}

bool writeBook(const std::string& path, const Entries& entries) {
    std::vector<BookEntry> list;
    for (auto [key, cols] : entries) {
        list.push_back({key, cols});
    }
    std::vector<unsigned char> image = makeBookImage(list);
    if (image.size() > BOOK_MAX_BYTES) {
        std::fprintf(stderr, "velbook: %zu entries exceed the book's %zu bytes\n", list.size(),
                     BOOK_MAX_BYTES);
        return false;
    }
    std::string tmp = path + ".tmp";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        return false;
    }
    bool ok = std::fwrite(image.data(), 1, image.size(), f) == image.size();
    ok = std::fclose(f) == 0 && ok;
    return ok && std::rename(tmp.c_str(), path.c_str()) == 0;
}

// writeBook that says so when it fails.
bool saveBook(const std::string& path, const Entries& entries) {
    if (!writeBook(path, entries)) {
        std::fprintf(stderr, "velbook: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// Keeps the best columns of `p` under its symmetric key, in that key's orientation.
void store(Entries& entries, const Position& p, unsigned cols) {
    Bits skey = p.symmetricKey();
    entries[skey] = p.key() != skey ? mirrorColumns(cols) : cols;
}

bool trivial(const Position& p) {
    if (p.canWinNext()) {
        return true;
    }
    Bits next = p.nonLosingMoves();
    return (next & (next - 1)) == 0;
}

// The columns the engine plays in a trivial position that it cannot win at once: the single
// safe move, or, when every move loses at once, all of them.
unsigned forcedColumns(const Position& p) {
    Bits safe = p.nonLosingMoves();
    unsigned cols = 0;
    for (int col = 0; col < WIDTH; ++col) {
        if (safe ? (safe & columnBits(col)) != 0 : p.canPlay(col)) {
            cols |= 1u << col;
        }
    }
    return cols;
}

// The open positions after the engine answers `col` in `p` and any reply.
void addReplies(const Position& p, int col, Level& next) {
    Position q = p;
    q.play(col);
    if (q.lastMoverHasFour() || q.moves() >= CELLS) {
        return;
    }
    for (int reply = 0; reply < WIDTH; ++reply) {
        if (!q.canPlay(reply)) {
            continue;
        }
        Position s = q;
        s.play(reply);
        if (!s.lastMoverHasFour() && s.moves() < CELLS) {
            next.emplace(s.symmetricKey(), s);
        }
    }
}

// The engine's own lines, one number of moves after the other (see the header).
class LineWalk {
public:
    LineWalk(const std::string& bookPath, const Book& oldBook, Entries& bookEntries)
        : path(bookPath), old(oldBook), entries(bookEntries), lastWrite(start) {}

    // Every level up to `maxMoves` moves; false when the book cannot be written.
    bool run(int maxMoves) {
        Level level = firstLevel();
        for (int moves = 0; moves <= maxMoves; ++moves) {
            Level next;
            if (!walkLevel(moves, level, next) || !saveBook(path, entries)) {
                return false;
            }
            // positions of the next number of moves come from this level and the one before
            for (auto& [k, p] : level) {
                if (p.moves() > moves) {
                    next.emplace(k, p);
                }
            }
            level = std::move(next);
        }
        return true;
    }

private:
    // Engine-to-move positions by symmetric key: the empty board, and every first move of white.
    static Level firstLevel() {
        Level level;
        level[Position{}.symmetricKey()] = Position{};
        for (int col = 0; col < WIDTH; ++col) {
            Position p;
            p.play(col);
            level.emplace(p.symmetricKey(), p);
        }
        return level;
    }

    // The positions of `moves` moves in `level`: their entries, and their successors in `next`.
    bool walkLevel(int moves, const Level& level, Level& next) {
        std::size_t done = 0, solved = 0;
        for (const auto& [skey, p] : level) {
            if (p.moves() != moves) {
                continue;
            }
            ++done;
            // the engine's answer here, and in the mirror image, where it may differ
            if (unsigned cols = answersAt(p, solved)) {
                addReplies(p, answerIndex(cols), next);
                if (mirrorAnswerIndex(cols) != answerIndex(cols)) {
                    addReplies(p, mirrorAnswerIndex(cols), next);
                }
            }
            auto now = std::chrono::steady_clock::now();
            double secs = std::chrono::duration<double>(now - start).count();
            std::fprintf(stderr, "\rmoves %d: %zu positions, %zu solved, book %zu, %.0f s", moves,
                         done, solved, entries.size(), secs);
            // a long level is saved as it goes, for --resume after an interruption
            if (now - lastWrite > SAVE_EVERY) {
                if (!saveBook(path, entries)) {
                    return false;
                }
                lastWrite = now;
            }
        }
        std::fprintf(stderr, "\n");
        return true;
    }

    // The engine's best columns in `p`, in p's orientation and in its mirror image's (0 when
    // the game ends with the answer); the book keeps those of every position not answered at
    // once.
    unsigned answersAt(const Position& p, std::size_t& solved) {
        if (p.canWinNext()) {
            return 0;
        }
        if (trivial(p)) {
            return forcedColumns(p);
        }
        unsigned cols = old.lookup(p);
        if (!cols) {
            cols = chooseMove(solver, p, Scan::BOTH_ORIENTATIONS).bestColumns;
            ++solved;
        }
        store(entries, p, cols);
        return cols;
    }

    const std::string& path;
    const Book& old;
    Entries& entries;
    Solver solver;
    TimePoint start = std::chrono::steady_clock::now();
    TimePoint lastWrite;
};

// Adds to `out` every position after `p` of up to `depth` moves that is not over, not answered
// at once and not in `seen` (one set of symmetric keys per number of moves), in the order of
// a walk of the game tree.
void walkFrom(const Position& p, int depth, std::vector<std::set<Bits>>& seen,
              std::vector<Position>& out) {
    if (p.moves() == depth) {
        return;
    }
    for (int col = 0; col < WIDTH; ++col) {
        if (!p.canPlay(col)) {
            continue;
        }
        Position q = p;
        q.play(col);
        if (q.lastMoverHasFour() || !seen[q.moves()].insert(q.symmetricKey()).second) {
            continue;
        }
        if (!trivial(q)) {
            out.push_back(q);
        }
        walkFrom(q, depth, seen, out);
    }
}

// The chance that a game of random moves (every playable column alike) passes through each
// position of 1 to `depth` moves, a position and its mirror image together, by symmetric key.
std::map<Bits, double> randomPlayChances(int depth) {
    std::map<Bits, double> chances;
    std::map<Bits, std::pair<Position, double>> level{{Position{}.symmetricKey(), {Position{}, 1}}};
    for (int moves = 1; moves <= depth; ++moves) {
        std::map<Bits, std::pair<Position, double>> next;
        for (const auto& [key, at] : level) {
            const auto& [p, chance] = at;
            int playable = 0;
            for (int col = 0; col < WIDTH; ++col) {
                playable += p.canPlay(col) ? 1 : 0;
            }
            for (int col = 0; col < WIDTH; ++col) {
                if (!p.canPlay(col)) {
                    continue;
                }
                Position q = p;
                q.play(col);
                if (!q.lastMoverHasFour()) {
                    auto& [child, childChance] = next[q.symmetricKey()];
                    child = q;
                    childChance += chance / playable;
                }
            }
        }
        for (const auto& [key, at] : next) {
            chances[key] = at.second;
        }
        level = std::move(next);
    }
    return chances;
}

// Every position of 1 to `depth` moves that is not over and not answered at once, once per
// symmetric key, in order of moves played. Among those of as many moves, the ones that random
// play reaches more often go first, by powers of two of that chance: an interrupted run has
// then covered the most of what callers are likely to ask (at 10 moves the first third of the
// positions holds 83 % of the chance). Within each power of two they come in the order a walk of
// the game tree finds them: positions found near one another share most of their subtrees, so
// a solver that goes on with the same table searches fewer positions in this order. (Measured
// on 300 positions of 10 moves that follow one another in either order: solved one after the
// other with one table, they searched 35 % fewer positions than with a fresh table each in the
// walk's order, 25 % fewer in the order of their keys.)
std::vector<Position> allPositions(int depth) {
    std::vector<std::set<Bits>> seen(static_cast<std::size_t>(depth) + 1);
    std::vector<Position> out;
    walkFrom(Position{}, depth, seen, out);
    const std::map<Bits, double> chances = randomPlayChances(depth);
    // each position's rank worked out once, not at every comparison of the sort
    std::vector<std::pair<std::pair<int, int>, Position>> ranked;
    for (const Position& p : out) {
        ranked.push_back({{p.moves(), -std::ilogb(chances.at(p.symmetricKey()))}, p});
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = ranked[i].second;
    }
    return out;
}

// The positions of allPositions(depth) that `entries` lacks, deepest first; those `old` holds
// are taken into `entries` as they are instead.
std::vector<Position> positionsToSolve(int depth, const Book& old, Entries& entries) {
    std::vector<Position> todo;
    for (const Position& p : allPositions(depth)) {
        if (entries.count(p.symmetricKey())) {
            continue;
        }
        if (unsigned known = old.lookup(p)) {
            store(entries, p, known);
            continue;
        }
        todo.push_back(p);
    }
    // The deepest positions first: they are the many and the cheap ones, so an interrupted run
    // has covered the most positions it could.
    std::stable_sort(todo.begin(), todo.end(),
                     [](const Position& a, const Position& b) { return a.moves() > b.moves(); });
    return todo;
}

// The positions of --all, solved on several threads that take the next few as they finish;
// every two minutes the book is written.
class AllPositionsRun {
public:
    AllPositionsRun(const std::string& bookPath, int allDepth, std::vector<Position> toSolve,
                    Entries& bookEntries)
        : path(bookPath), depth(allDepth), todo(std::move(toSolve)), entries(bookEntries),
          lastWrite(start) {}

    // False when a book written on the way could not be.
    bool solveOnThreads(int threads) {
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t) {
            pool.emplace_back([this] { solveUntilDone(); });
        }
        for (std::thread& t : pool) {
            t.join();
        }
        return ok;
    }

private:
    void solveUntilDone() {
        // each thread its own table: sharing one would need atomic entries
        auto solver = std::make_unique<Solver>();
        for (std::size_t first = nextIndex.fetch_add(RUN); first < todo.size();
             first = nextIndex.fetch_add(RUN)) {
            for (std::size_t i = first; i < std::min(first + RUN, todo.size()); ++i) {
                solveOne(*solver, todo[i]);
            }
        }
    }

    void solveOne(Solver& solver, const Position& p) {
        unsigned cols = chooseMove(solver, p, Scan::BOTH_ORIENTATIONS).bestColumns;
        std::lock_guard<std::mutex> guard(lock);
        store(entries, p, cols);
        ++done;
        showProgress(p.moves());
        if (auto now = std::chrono::steady_clock::now(); now - lastWrite > SAVE_EVERY) {
            ok = writeBook(path, entries) && ok;
            lastWrite = now;
        }
    }

    // Precondition: `lock` is held.
    void showProgress(int moves) const {
        double secs =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        double left = secs / static_cast<double>(done) * static_cast<double>(todo.size() - done);
        std::fprintf(stderr, "\rall to %d moves %s %zu/%zu, %d moves, %s, left %s ", depth,
                     progressBar(done, todo.size()).c_str(), done, todo.size(), moves,
                     clockText(secs).c_str(), clockText(left).c_str());
    }

    // Each thread takes this many positions that follow one another in the walk, so that its
    // table holds much of what the next one needs.
    static constexpr std::size_t RUN = 16;

    const std::string& path;
    const int depth;
    const std::vector<Position> todo;
    Entries& entries;
    std::mutex lock;
    std::atomic<std::size_t> nextIndex{0};
    // the members below are guarded by `lock`
    std::size_t done = 0;
    bool ok = true;
    TimePoint start = std::chrono::steady_clock::now();
    TimePoint lastWrite;
};

// Adds the positions of allPositions(depth) that `entries` lacks, solving on `threads`
// threads. Entries of `old` are taken as they are. The book is written every two minutes and
// at the end.
bool addAllPositions(const std::string& path, int depth, int threads, const Book& old,
                     Entries& entries) {
    AllPositionsRun run(path, depth, positionsToSolve(depth, old, entries), entries);
    bool ok = run.solveOnThreads(threads);
    std::fprintf(stderr, "\n");
    return writeBook(path, entries) && ok;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!readOptions(argc, argv, o)) {
        return 2;
    }
    Book old = o.resume ? readOldBook(o.path) : Book{};
    // Every entry of a resumed book stays, also those the walk does not reach (the positions
    // of --all), so that a book written before --all starts loses none of them.
    Entries entries;
    for (std::uint64_t e : old.raw()) {
        entries[e >> 8] = static_cast<unsigned>(e & 0xFF);
    }
    if (!LineWalk(o.path, old, entries).run(o.maxMoves)) {
        return 1;
    }
    if (o.allDepth > 0 && !addAllPositions(o.path, o.allDepth, o.threads, old, entries)) {
        std::fprintf(stderr, "velbook: cannot write %s\n", o.path.c_str());
        return 1;
    }
    return 0;
}
