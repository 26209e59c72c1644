#include "veleng/answer.h"

#include "veleng/book.h"
#include "veleng/moves.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string_view>

namespace veleng {

// the main table, a deep table for each of the two threads (one huge page each), and the book
static_assert(TranspositionTable::BYTES +
                      2 * std::max(TranspositionTable::DEEP_BYTES, TranspositionTable::HUGE_PAGE) +
                      BOOK_MAX_BYTES <=
                  std::uint64_t{128} << 20,
              "the engine's tables, with the largest book it accepts, must stay within 128 MiB");

bool parseCallText(const char* text, Position& out) {
    if (text == nullptr || text[0] != 'c') {
        return false;
    }
    // The longest text the engine accepts is "c", 41 moves and "0": strnlen looks at one
    // character more at the most, and never past the zero byte.
    constexpr std::size_t LONGEST = CELLS + 1;
    std::size_t length = strnlen(text, LONGEST + 1);
    if (length < 2 || length > LONGEST || text[length - 1] != '0') {
        return false;
    }
    return positionFromMoves(std::string_view(text + 1, length - 2), out);
}

Solver& sharedSolver() {
    // Touching the whole table once up front keeps page faults out of the timed answers. The
    // second thread searches only inside a call; none runs between calls.
    static Solver solver;
    static const bool ready = [] {
        solver.table.clear();
        solver.setThreads(2);
        return true;
    }();
    (void)ready;
    return solver;
}

namespace {

// The answer to `p`, from the book or by a search of the solver that `solverOf()` gives; the
// solver is asked for only when the book does not answer, so that a process that only asks
// the book never takes the tables. The budget counts from `start`, the call's entry, so that
// what came before the search (the first search's tables, a wait for another caller) cannot
// push the answer past it.
template <class SolverOf>
int answerPosition(const Position& p, AnswerInfo& inf, Clock::time_point start,
                   std::chrono::steady_clock::duration budget, bool useBook, SolverOf solverOf) {
    inf = AnswerInfo{};
    if (useBook) {
        if (unsigned cols = builtInBook().lookup(p)) {
            inf.fromBook = true;
            return answerIndex(cols) + 1;
        }
    }
    Solver& solver = solverOf();
    solver.setDeadline(start + budget);
    std::uint64_t before = solver.nodes;
    Choice c = chooseMove(solver, p);
    solver.clearDeadline();
    inf.nodes = solver.nodes - before;
    inf.cutShort = !c.exact;
    return c.column;
}

} // namespace

int answerText(const char* text, AnswerInfo* info, std::chrono::steady_clock::duration budget,
               bool useBook) {
    static std::mutex lock;
    Clock::time_point start = Clock::now();
    Position p;
    if (!parseCallText(text, p)) {
        return -1;
    }
    AnswerInfo local;
    std::lock_guard<std::mutex> guard(lock);
    return answerPosition(p, info ? *info : local, start, budget, useBook,
                          []() -> Solver& { return sharedSolver(); });
}

int answerTextWith(Solver& solver, const char* text, AnswerInfo* info,
                   std::chrono::steady_clock::duration budget, bool useBook) {
    Clock::time_point start = Clock::now();
    Position p;
    if (!parseCallText(text, p)) {
        return -1;
    }
    AnswerInfo local;
    return answerPosition(p, info ? *info : local, start, budget, useBook,
                          [&solver]() -> Solver& { return solver; });
}

} // namespace veleng
