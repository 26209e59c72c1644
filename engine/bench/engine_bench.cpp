// Answer through the shared library, as the game calls it: the empty board, one mid-game
// position, and a cycle over 1,000 random positions that a game can reach.

#include "engine/engine.h"

#include "board/board.h"
#include "engine/tests/random_moves.h"

#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

namespace {

void answerOn(benchmark::State& state, const std::string& moves) {
    const StringRecord record{moves.data(), static_cast<uint32_t>(moves.size()),
                              static_cast<int32_t>(moves.size())};
    for (auto _ : state)
        benchmark::DoNotOptimize(Answer(&record));
}

void emptyBoard(benchmark::State& state) {
    answerOn(state, "");
}

// Twenty moves in, no column full and no immediate win for either side.
void midGame(benchmark::State& state) {
    answerOn(state, "63136751744617763517");
}

// A game stops at four in a row or a full board, so such strings are no position the engine
// is asked about in play; they would also flatter the figure, since a won position is
// answered by the quick win test alone.
bool reachableInPlay(const std::string& moves) {
    board::Board board;
    board::resetBoard(board);
    board::replayMoves(board, moves);
    return board::bestLineValue(board, board::SIDE_WHITE) < 4 &&
           board::bestLineValue(board, board::SIDE_BLACK) < 4 &&
           board::boardFull(board) == board::BOARD_FALSE;
}

void randomPositions(benchmark::State& state) {
    std::mt19937 random(42);
    std::vector<std::string> positions;
    while (positions.size() < 1000) {
        std::string moves = randomMoves::legal(random);
        if (reachableInPlay(moves))
            positions.push_back(std::move(moves));
    }
    std::vector<StringRecord> records;
    for (const std::string& moves : positions)
        records.push_back({moves.data(), static_cast<uint32_t>(moves.size()), 0});
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Answer(&records[next]));
        next = next + 1 == records.size() ? 0 : next + 1;
    }
}

} // namespace

// Repetitions give the medians quoted for the engine.
BENCHMARK(emptyBoard)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(midGame)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(randomPositions)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
