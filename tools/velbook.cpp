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
// solved on <n> threads (default: every core), each with its own table; the progress line
// shows the positions done and an estimate of the time left.
#include "veleng/book.h"
#include "veleng/solver.h"

#include <algorithm>
#include <atomic>
#include <chrono>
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

bool writeBook(const std::string& path, const std::map<Bits, unsigned>& entries) {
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

bool trivial(const Position& p) {
    if (p.canWinNext()) {
        return true;
    }
    Bits next = p.nonLosingMoves();
    return (next & (next - 1)) == 0;
}

std::string duration(double seconds) {
    char buf[32];
    long s = static_cast<long>(seconds);
    std::snprintf(buf, sizeof buf, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    return buf;
}

// Every position of 1 to `depth` moves that is not over and not answered at once, by symmetric
// key, in order of moves played.
std::vector<Position> allPositions(int depth) {
    std::vector<Position> out;
    std::map<Bits, Position> level;
    level[Position{}.symmetricKey()] = Position{};
    for (int moves = 1; moves <= depth; ++moves) {
        std::map<Bits, Position> next;
        for (auto& [k, p] : level) {
            for (int c = 0; c < WIDTH; ++c) {
                if (!p.canPlay(c)) {
                    continue;
                }
                Position q = p;
                q.play(c);
                if (!q.lastMoverHasFour()) {
                    next.emplace(q.symmetricKey(), q);
                }
            }
        }
        for (auto& [k, p] : next) {
            if (!trivial(p)) {
                out.push_back(p);
            }
        }
        level = std::move(next);
    }
    return out;
}

// Adds the positions of allPositions(depth) that `entries` lacks, solving on `threads`
// threads. Entries of `old` are taken as they are. The book is written every two minutes and
// at the end.
bool addAllPositions(const std::string& path, int depth, int threads, const Book& old,
                     std::map<Bits, unsigned>& entries) {
    std::vector<Position> todo;
    for (const Position& p : allPositions(depth)) {
        Bits skey = p.symmetricKey();
        if (entries.count(skey)) {
            continue;
        }
        if (unsigned known = old.lookup(p)) {
            entries[skey] = p.key() != skey ? mirrorColumns(known) : known;
            continue;
        }
        todo.push_back(p);
    }
    // The deepest positions first: they are the many and the cheap ones, so an interrupted run
    // has covered the most positions it could.
    std::stable_sort(todo.begin(), todo.end(),
                     [](const Position& a, const Position& b) { return a.moves() > b.moves(); });
    std::mutex lock;
    std::atomic<std::size_t> nextIndex{0};
    std::size_t done = 0;
    bool ok = true;
    auto start = std::chrono::steady_clock::now();
    auto lastWrite = start;
    auto work = [&] {
        // each thread its own table: sharing one would need atomic entries
        auto solver = std::make_unique<Solver>();
        for (;;) {
            std::size_t i = nextIndex++;
            if (i >= todo.size()) {
                return;
            }
            const Position& p = todo[i];
            unsigned cols = chooseMove(*solver, p, Scan::BOTH_ORIENTATIONS).bestColumns;
            Bits skey = p.symmetricKey();
            std::lock_guard<std::mutex> guard(lock);
            entries[skey] = p.key() != skey ? mirrorColumns(cols) : cols;
            ++done;
            auto now = std::chrono::steady_clock::now();
            double secs = std::chrono::duration<double>(now - start).count();
            double left =
                secs / static_cast<double>(done) * static_cast<double>(todo.size() - done);
            constexpr int BAR = 30;
            int filled = static_cast<int>(BAR * done / todo.size());
            std::fprintf(stderr, "\rall to %d moves [%s%s] %zu/%zu, %d moves, %s, left %s ", depth,
                         std::string(static_cast<std::size_t>(filled), '#').c_str(),
                         std::string(static_cast<std::size_t>(BAR - filled), '.').c_str(), done,
                         todo.size(), p.moves(), duration(secs).c_str(), duration(left).c_str());
            if (now - lastWrite > std::chrono::minutes(2)) {
                ok = writeBook(path, entries) && ok;
                lastWrite = now;
            }
        }
    };
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back(work);
    }
    for (std::thread& t : pool) {
        t.join();
    }
    std::fprintf(stderr, "\n");
    return writeBook(path, entries) && ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: velbook <book-file> <max-moves> [--all <depth>] "
                             "[--threads <n>] [--resume]\n");
        return 2;
    }
    std::string path = argv[1];
    int maxMoves = std::atoi(argv[2]);
    bool resume = false;
    int allDepth = 0;
    int threads = static_cast<int>(std::thread::hardware_concurrency());
    for (int i = 3; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--resume") {
            resume = true;
        } else if (a == "--all" && i + 1 < argc) {
            allDepth = std::atoi(argv[++i]);
        } else if (a == "--threads" && i + 1 < argc) {
            threads = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "velbook: unknown argument %s\n", a.c_str());
            return 2;
        }
    }
    threads = std::max(1, threads);

    Book old;
    if (resume) {
        std::ifstream in(path, std::ios::binary);
        std::vector<unsigned char> image((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        if (!old.load(image)) {
            std::fprintf(stderr, "velbook: %s is no valid book, starting afresh\n", path.c_str());
        }
    }

    Solver solver;
    // Every entry of a resumed book stays, also those the walk below does not reach (the
    // positions of --all), so that a book written before --all starts loses none of them.
    std::map<Bits, unsigned> entries;
    for (std::uint64_t e : old.raw()) {
        entries[e >> 8] = static_cast<unsigned>(e & 0xFF);
    }
    // Engine-to-move positions of the current number of moves, by symmetric key.
    std::map<Bits, Position> level;
    level[Position{}.symmetricKey()] = Position{};
    for (int c = 0; c < WIDTH; ++c) {
        Position p;
        p.play(c);
        level.emplace(p.symmetricKey(), p);
    }
    auto start = std::chrono::steady_clock::now();
    auto lastWrite = start;
    for (int moves = 0; moves <= maxMoves; ++moves) {
        std::map<Bits, Position> next;
        std::size_t done = 0, solved = 0;
        for (auto& [skey, p] : level) {
            if (p.moves() != moves) {
                continue;
            }
            ++done;
            // the engine's answers here, in p's orientation and in its mirror image's
            unsigned cols = 0;
            if (p.canWinNext()) {
                cols = 0; // the game ends with the answer
            } else if (trivial(p)) {
                Bits safe = p.nonLosingMoves();
                for (int c = 0; c < WIDTH; ++c) {
                    // the single safe move, or, when every move loses at once, all of them
                    if (safe ? (safe & columnBits(c)) != 0 : p.canPlay(c)) {
                        cols |= 1u << c;
                    }
                }
            } else {
                if (unsigned known = old.lookup(p)) {
                    cols = known;
                } else {
                    cols = chooseMove(solver, p, Scan::BOTH_ORIENTATIONS).bestColumns;
                    ++solved;
                }
                // stored in the orientation of the symmetric key
                entries[skey] = p.key() != skey ? mirrorColumns(cols) : cols;
            }
            std::vector<int> answers;
            if (cols) {
                answers.push_back(answerIndex(cols));
                int other = mirrorAnswerIndex(cols);
                if (other != answers[0]) {
                    answers.push_back(other);
                }
            }
            for (int a : answers) {
                Position q = p;
                q.play(a);
                if (q.lastMoverHasFour() || q.moves() >= CELLS) {
                    continue;
                }
                for (int r = 0; r < WIDTH; ++r) {
                    if (!q.canPlay(r)) {
                        continue;
                    }
                    Position s = q;
                    s.play(r);
                    if (!s.lastMoverHasFour() && s.moves() < CELLS) {
                        next.emplace(s.symmetricKey(), s);
                    }
                }
            }
            auto now = std::chrono::steady_clock::now();
            double secs = std::chrono::duration<double>(now - start).count();
            std::fprintf(stderr, "\rmoves %d: %zu positions, %zu solved, book %zu, %.0f s", moves,
                         done, solved, entries.size(), secs);
            // a long level is saved as it goes, for --resume after an interruption
            if (now - lastWrite > std::chrono::minutes(2)) {
                if (!writeBook(path, entries)) {
                    std::fprintf(stderr, "velbook: cannot write %s\n", path.c_str());
                    return 1;
                }
                lastWrite = now;
            }
        }
        std::fprintf(stderr, "\n");
        if (!writeBook(path, entries)) {
            std::fprintf(stderr, "velbook: cannot write %s\n", path.c_str());
            return 1;
        }
        // positions of the next number of moves come from this level and the one before
        for (auto& [k, p] : level) {
            if (p.moves() > moves) {
                next.emplace(k, p);
            }
        }
        level = std::move(next);
    }
    if (allDepth > 0 && !addAllPositions(path, allDepth, threads, old, entries)) {
        std::fprintf(stderr, "velbook: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
