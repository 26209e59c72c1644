// The engine's answer to a call text, with the details the tests and benchmarks look at
// (private to veleng and its tools).
#pragma once

#include "veleng/solver.h"

#include <chrono>

namespace veleng {

// Time bound of one answer; the safety net answers the best move found so far when a
// search reaches it. A search stops within a millisecond of it (measured: at most 0.5 ms
// over 7,000 answers), which leaves 150 ms below 1 s for a busy machine's scheduling delays.
constexpr std::chrono::milliseconds ANSWER_BUDGET{850};

struct AnswerInfo {
    bool fromBook = false;
    // The safety net cut the search short.
    bool cutShort = false;
    std::uint64_t nodes = 0;
};

// Reads a call text; the position of a valid one is stored in `out`. Returns false for any
// text the engine rejects.
bool parseCallText(const char* text, Position& out);

// Answer to a call text: a column 1 to 7 or -1 (see veleng.h). The budget counts from the
// call's entry: taking and touching the tables on the first call that searches (10 ms on a
// fresh machine, 400 ms where the system must first gather its free memory into huge pages)
// is part of it, so that no call outlasts it, though that call has less time to search.
// Answers from the book never take the tables.
int answerText(const char* text, AnswerInfo* info = nullptr,
               std::chrono::steady_clock::duration budget = ANSWER_BUDGET, bool useBook = true);

// The same answer from a solver of the caller's (one made with a table that could not be
// had, say). Not serialised: the caller owns the solver.
int answerTextWith(Solver& solver, const char* text, AnswerInfo* info = nullptr,
                   std::chrono::steady_clock::duration budget = ANSWER_BUDGET, bool useBook = true);

// The solver shared by all calls (its table lives as long as the process).
Solver& sharedSolver();

} // namespace veleng
