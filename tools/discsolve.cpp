// discsolve: the exact value of every column of positions, for people who study the game and
// for engine writers.
//
//   discsolve [<moves> ...]      one position per argument ("-" is the empty board)
//   discsolve < file             one position per line (an empty line is the empty board)
//
// A position is its move string: the columns 1 to 7 played so far, white's move first. For
// each it prints one line:
//
//   <moves>  1:L16 2:D 3:W12 4:W11 5:D 6:L20 7:full  best 4 (book)
//
// W<k>: the side to move wins with its k-th disc; L<k>: it loses to the opponent's k-th disc;
// D: a draw under perfect play; full: the column cannot be played. The best column is the
// first of the best value in the order 4, 3, 5, 2, 6, 1, 7, as the perfect-play engine
// answers; "(book)" marks a position the engine's opening book holds, which agrees. Positions
// that are won, full or no legal move string get "invalid" and the exit code 1. A progress bar
// on the standard error shows the columns solved and an estimate of the time left.
#include "veleng/book.h"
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

std::string clock(double seconds) {
    char buf[32];
    long s = static_cast<long>(seconds);
    std::snprintf(buf, sizeof buf, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    return buf;
}

class Progress {
public:
    explicit Progress(std::size_t columns) : total(columns), start(Clock::now()) {}
    void step() {
        ++done;
        double secs = std::chrono::duration<double>(Clock::now() - start).count();
        double left = secs / static_cast<double>(done) * static_cast<double>(total - done);
        constexpr std::size_t BAR = 30;
        std::size_t filled = BAR * done / total;
        std::fprintf(stderr, "\r[%s%s] %zu/%zu columns, %s, left %s ",
                     std::string(filled, '#').c_str(), std::string(BAR - filled, '.').c_str(), done,
                     total, clock(secs).c_str(), clock(left).c_str());
        if (done == total) {
            std::fprintf(stderr, "\n");
        }
    }

private:
    std::size_t total;
    std::size_t done = 0;
    Clock::time_point start;
};

} // namespace

int main(int argc, char** argv) {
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
    std::size_t columns = 0;
    for (const std::string& m : lines) {
        Position p;
        if (positionFromMoves(m, p)) {
            for (int c = 0; c < WIDTH; ++c) {
                columns += p.canPlay(c) ? 1 : 0;
            }
        }
    }

    Solver solver;
    solver.table.clear();
    Progress progress(columns);
    int status = 0;
    for (const std::string& moves : lines) {
        Position p;
        if (!positionFromMoves(moves, p)) {
            std::printf("%s  invalid\n", moves.c_str());
            std::fflush(stdout);
            status = 1;
            continue;
        }
        std::string out = moves.empty() ? "-" : moves;
        int values[WIDTH] = {};
        for (int c = 0; c < WIDTH; ++c) {
            if (!p.canPlay(c)) {
                out.append("  ").append(std::to_string(c + 1)).append(":full");
                continue;
            }
            Position q = p;
            q.play(c);
            if (p.isWinningMove(c)) {
                values[c] = (CELLS + 1 - p.moves()) / 2;
            } else {
                values[c] = q.moves() == CELLS ? 0 : -solver.solve(q);
            }
            out.append("  ").append(std::to_string(c + 1)).append(":").append(describe(values[c]));
            progress.step();
        }
        int best = -1;
        for (int c : CENTRE_ORDER) {
            if (p.canPlay(c) && (best < 0 || values[c] > values[best])) {
                best = c;
            }
        }
        out.append("  best ").append(std::to_string(best + 1));
        if (unsigned cols = builtInBook().lookup(p)) {
            out += (cols & (1u << best)) ? " (book)" : " (book differs)";
        }
        std::printf("%s\n", out.c_str());
        std::fflush(stdout);
    }
    return status;
}
