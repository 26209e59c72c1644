// Cost of one frame of the drop animation without its pause: the erase of the previous
// position, the new disc, and the present of the whole 384 x 480 frame on the headless
// backend.
#include "game/look.h"

#include "platform/headless.h"

#include <benchmark/benchmark.h>

namespace {

void dropFrame(benchmark::State& state) {
    platform::headless::install();
    platform::openWindow(WINDOW_WIDTH, WINDOW_HEIGHT);
    platform::setTextGrid(TEXT_COLUMNS, TEXT_ROWS);
    BoardView view;
    initGameBoardView(view);
    paintBoard(view);
    int row = 6;
    for (auto _ : state) {
        drawDropFrame(view, 4, row, WHITE_DISC_COLOR);
        row = row == 1 ? 6 : row - 1;
    }
    destroyBoardView(view);
    platform::closeWindow();
}
BENCHMARK(dropFrame);

void paintOneCell(benchmark::State& state) {
    platform::headless::install();
    platform::openWindow(WINDOW_WIDTH, WINDOW_HEIGHT);
    BoardView view;
    initGameBoardView(view);
    for (auto _ : state) {
        paintCell(view, 3, 2, BLACK_DISC_COLOR);
    }
    destroyBoardView(view);
    platform::closeWindow();
}
BENCHMARK(paintOneCell);

} // namespace

BENCHMARK_MAIN();
