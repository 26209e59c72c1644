// What the engine's tests, its benchmark and the tools share (not part of libveleng.so): call
// texts, the Answer exports of engine libraries loaded at run time, the exact value of a move,
// a random player, and the progress lines of long runs.
#pragma once

#include "engine/engine.h"
#include "veleng/position.h"
#include "veleng/solver.h"

#include <random>
#include <string>
#include <string_view>

namespace veleng {

// Answer of the outside-engine slot, which takes a call text (see veleng.h).
using TextAnswer = int (*)(const char* text);

// The call text of a move string: "c", the moves, "0".
std::string callText(std::string_view moves);

// Loads the shared library at `path` for the rest of the process; a path without a slash is
// looked for on the loader's search path. nullptr when it cannot be loaded, with the loader's
// reason in `error`.
void* loadLibrary(const std::string& path, std::string& error);

// The export Answer of `library` in symbol version `version`, or in its default version for
// nullptr; nullptr when there is none.
void* answerSymbol(void* library, const char* version = nullptr);

// Answer@VELENG_1 of the library at `path`, bound as the game binds it; nullptr when the
// library or the export cannot be had.
TextAnswer loadTextAnswer(const std::string& path);

// Answer@ENGINE_1 of the library at `path`, the own engine's record form; nullptr when the
// library or the export cannot be had.
AnswerFunction loadRecordAnswer(const std::string& path);

// The record-form engine's answer to a move string.
int answerRecord(AnswerFunction answer, std::string_view moves);

// Exact value of playing `col` (0-based) in `p`, from the mover's view.
// Precondition: p.canPlay(col).
int moveValue(Solver& solver, const Position& p, int col);

// A column (1 to 7) with room, each alike likely. Precondition: the board is not full.
int randomColumn(const Position& p, std::mt19937& rng);

// "[###.......]": a bar of 30 characters filled in proportion to done / total (total > 0).
std::string progressBar(std::size_t done, std::size_t total);

// A duration as hours:minutes:seconds ("1:02:03").
std::string clockText(double seconds);

} // namespace veleng
