// discsolve: the exact value of every column of positions, for people who study the game and
// for engine writers.
//
//   discsolve [<moves> ...]      one position per argument ("-" is the empty board)
//   discsolve < file             one position per line (an empty line is the empty board)
//
// A position is its move string: the columns 1 to 7 played so far, white's move first. For
// each it prints one line:
//
//   <moves>  1:L16  2:D  3:W12  4:W11  5:D  6:L20  7:full  best 4 (book)
//
// W<k>: the side to move wins with its k-th disc; L<k>: it loses to the opponent's k-th disc;
// D: a draw under perfect play; full: the column cannot be played. The best column is the
// first of the best value in the order 4, 3, 5, 2, 6, 1, 7, as the perfect-play engine
// answers; "(book)" marks a position the engine's opening book holds and answers alike, "(book
// differs)" one it answers otherwise. Positions that are won, full or no legal move string get
// "invalid" and the exit code 1. A progress bar on the standard error shows the columns solved
// and an estimate of the time left.
#include "veleng/book.h"
#include "veleng/harness.h"
#include "veleng/moves.h"
#include "veleng/solver.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

using namespace veleng;

namespace {

// A score from the mover's view, as W<k>, D or L<k> (see the header).
std::string describe(int score) {
    if (score == 0) {
        return "D";
    }
    std::string s(1, score > 0 ? 'W' : 'L');
    return s.append(std::to_string(score > 0 ? 22 - score : 22 + score));
}

class Progress {
public:
    explicit Progress(std::size_t columns) : total(columns), start(Clock::now()) {}
    void step() {
        ++done;
        double secs = std::chrono::duration<double>(Clock::now() - start).count();
        double left = secs / static_cast<double>(done) * static_cast<double>(total - done);
        std::fprintf(stderr, "\r%s %zu/%zu columns, %s, left %s ", progressBar(done, total).c_str(),
                     done, total, clockText(secs).c_str(), clockText(left).c_str());
        if (done == total) {
            std::fprintf(stderr, "\n");
        }
    }

private:
    std::size_t total;
    std::size_t done = 0;
    Clock::time_point start;
};

// Every position asked for: the arguments ("-" the empty board), else the lines of the input.
std::vector<std::string> readPositions(int argc, char** argv) {
    std::vector<std::string> lines;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        lines.push_back(a == "-" ? "" : a);
    }
    if (argc < 2) {
        std::string line;
        while (std::getline(std::cin, line)) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            lines.push_back(line);
        }
    }
    return lines;
}

// The columns there are to solve: the playable ones of the valid positions.
std::size_t countColumns(const std::vector<std::string>& lines) {
    std::size_t columns = 0;
    for (const std::string& moves : lines) {
        Position p;
        if (positionFromMoves(moves, p)) {
            for (int col = 0; col < WIDTH; ++col) {
                columns += p.canPlay(col) ? 1 : 0;
            }
        }
    }
    return columns;
}

// The printed line of an open position (see the header).
std::string solveLine(Solver& solver, const std::string& moves, const Position& p,
                      Progress& progress) {
    std::string out = moves.empty() ? "-" : moves;
    unsigned bestColumns = 0;
    int bestValue = MIN_SCORE - 1;
    for (int col = 0; col < WIDTH; ++col) {
        out.append("  ").append(std::to_string(col + 1)).append(":");
        if (!p.canPlay(col)) {
            out.append("full");
            continue;
        }
        int value = moveValue(solver, p, col);
        out.append(describe(value));
        progress.step();
        if (value > bestValue) {
            bestValue = value;
            bestColumns = 0;
        }
        bestColumns |= value == bestValue ? 1u << col : 0;
    }
    int bestCol = answerIndex(bestColumns);
    out.append("  best ").append(std::to_string(bestCol + 1));
    if (unsigned bookColumns = builtInBook().lookup(p)) {
        out += answerIndex(bookColumns) == bestCol ? " (book)" : " (book differs)";
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> lines = readPositions(argc, argv);
    Solver solver;
    solver.table.clear();
    solver.setThreads(2);
    Progress progress(countColumns(lines));
    int status = 0;
    for (const std::string& moves : lines) {
        Position p;
        if (positionFromMoves(moves, p)) {
            std::printf("%s\n", solveLine(solver, moves, p, progress).c_str());
        } else {
            std::printf("%s  invalid\n", moves.c_str());
            status = 1;
        }
        std::fflush(stdout);
    }
    return status;
}
