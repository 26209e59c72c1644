// Cost of one frame of the drop animation without its pause: the erase of the previous
// position, the new disc, and the present of the whole 384 x 480 frame on the headless
// backend.
#include "game/look.h"

#include "platform/headless.h"

#include <benchmark/benchmark.h>

namespace {

void dropFrame(benchmark::State& state) {
    platform::headless::install();
    platform::openWindow(game::WINDOW_WIDTH, game::WINDOW_HEIGHT);
    platform::setTextGrid(game::TEXT_COLUMNS, game::TEXT_ROWS);
    game::BoardView view;
    game::initGameBoardView(view);
    game::paintBoard(view);
    int row = 6;
    for (auto _ : state) {
        game::drawDropFrame(view, 4, row, game::WHITE_DISC_COLOR);
        row = row == 1 ? 6 : row - 1;
    }
    game::destroyBoardView(view);
    platform::closeWindow();
}
BENCHMARK(dropFrame);

void paintOneCell(benchmark::State& state) {
    platform::headless::install();
    platform::openWindow(game::WINDOW_WIDTH, game::WINDOW_HEIGHT);
    game::BoardView view;
    game::initGameBoardView(view);
    for (auto _ : state) {
        game::paintCell(view, 3, 2, game::BLACK_DISC_COLOR);
    }
    game::destroyBoardView(view);
    platform::closeWindow();
}
BENCHMARK(paintOneCell);

} // namespace

BENCHMARK_MAIN();
