// velsets: position sets with exact scores, made by random play and the engine's own solver.
//
//   velsets make <out-file> <count> <min-played> <max-played> <min-left> <max-left> [seed]
//       random games, each cut after a random number of moves within the played bounds;
//       a position is kept when the number of moves left to the end of the game under
//       perfect play (from its exact score) lies within the left bounds. Won or full
//       positions and repeated ones are skipped.
//   velsets solve      reads move strings (digits 1 to 7) from stdin, prints
//                      "<moves> <score> <microseconds> <nodes>" per line
//
// Set file: one line per position, "<moves> <score>", the score from the view of the side
// to move (0 draw, 22 - k for a win with its k-th disc, k - 22 for a loss to the k-th).
#include "veleng/moves.h"
#include "veleng/solver.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <random>
#include <set>
#include <string>

using namespace veleng;

namespace {

// Moves left to the end of the game under perfect play, from the exact score: a side that
// wins with its k-th disc ends the game on move 2k - 1 (white) or 2k (black).
int movesLeft(int played, int score) {
    if (score == 0) {
        return CELLS - played;
    }
    int k = 22 - (score > 0 ? score : -score);
    bool moverIsWhite = (played & 1) == 0;
    bool whiteWins = (score > 0) == moverIsWhite;
    return (whiteWins ? 2 * k - 1 : 2 * k) - played;
}

int solveLines() {
    Solver solver;
    std::string line;
    while (std::getline(std::cin, line)) {
        Position p;
        if (!positionFromMoves(line, p)) {
            std::printf("%s invalid\n", line.c_str());
            continue;
        }
        std::uint64_t before = solver.nodes;
        auto t0 = std::chrono::steady_clock::now();
        int score = solver.solve(p);
        auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                      std::chrono::steady_clock::now() - t0)
                      .count();
        std::printf("%s %d %lld %llu\n", line.c_str(), score, static_cast<long long>(us),
                    static_cast<unsigned long long>(solver.nodes - before));
        std::fflush(stdout);
    }
    return 0;
}

// What `velsets make` is asked for (see the header).
struct SetRequest {
    const char* out;
    int count;
    // bounds of the moves played, and of the moves left under perfect play
    int minPlayed, maxPlayed;
    int minLeft, maxLeft;
    unsigned seed;
};

// The moves of a random game up to `target` moves, in `moves` and `p`; false when a move
// before that made four.
bool randomGame(std::mt19937& rng, int target, std::string& moves, Position& p) {
    while (p.moves() < target) {
        int col = std::uniform_int_distribution<int>(0, WIDTH - 1)(rng);
        if (!p.canPlay(col)) {
            continue;
        }
        p.play(col);
        moves += static_cast<char>('1' + col);
        if (p.lastMoverHasFour()) {
            return false;
        }
    }
    return true;
}

int writeSet(const SetRequest& r, std::FILE* f) {
    std::mt19937 rng(r.seed);
    Solver solver;
    std::set<std::string> seen;
    int made = 0;
    while (made < r.count) {
        // at most CELLS - played moves can be left
        int lo = r.minPlayed;
        int hi = std::min(r.maxPlayed, CELLS - r.minLeft);
        if (lo > hi) {
            std::fprintf(stderr, "velsets: the bounds admit no position\n");
            return 2;
        }
        int target = std::uniform_int_distribution<int>(lo, hi)(rng);
        Position p;
        std::string moves;
        if (!randomGame(rng, target, moves, p) || p.moves() >= CELLS ||
            !seen.insert(moves).second) {
            continue;
        }
        int score = solver.solve(p);
        int left = movesLeft(p.moves(), score);
        if (left < r.minLeft || left > r.maxLeft) {
            continue;
        }
        std::fprintf(f, "%s %d\n", moves.c_str(), score);
        std::fflush(f);
        ++made;
        std::fprintf(stderr, "\r%s: %d/%d", r.out, made, r.count);
    }
    std::fprintf(stderr, "\n");
    return 0;
}

int makeSet(int argc, char** argv) {
    if (argc < 8) {
        std::fprintf(stderr, "usage: velsets make <out> <count> <min-played> <max-played> "
                             "<min-left> <max-left> [seed]\n");
        return 2;
    }
    SetRequest r{argv[2],
                 std::atoi(argv[3]),
                 std::atoi(argv[4]),
                 std::atoi(argv[5]),
                 std::atoi(argv[6]),
                 std::atoi(argv[7]),
                 argc > 8 ? static_cast<unsigned>(std::atoi(argv[8])) : 1};
    std::FILE* f = std::fopen(r.out, "w");
    if (!f) {
        std::perror(r.out);
        return 1;
    }
    int status = writeSet(r, f);
    std::fclose(f);
    return status;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "solve") {
        return solveLines();
    }
    if (argc >= 2 && std::string(argv[1]) == "make") {
        return makeSet(argc, argv);
    }
    std::fprintf(stderr, "usage: velsets make ... | velsets solve (see the source's head)\n");
    return 2;
}
