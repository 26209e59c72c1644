// Draws the game's top bar with a status text on the headless backend and saves the frame as
// a PPM, so that the end-to-end tests can compare the real window's status line pixel for
// pixel. Usage: statusprobe <output.ppm> <text as hex bytes>
#include "game/look.h"
#include "game/statusline.h"
#include "platform/headless.h"
#include "toolkit/theme.h"

#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        return 2;
    }
    std::string text;
    const std::string hex = argv[2];
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        text += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    platform::headless::install();
    platform::openWindow(game::WINDOW_WIDTH, game::WINDOW_HEIGHT);
    platform::setTextGrid(game::TEXT_COLUMNS, game::TEXT_ROWS);
    game::setGameTheme();
    VESKA::initTheme(true);
    game::BoardView view;
    game::initGameBoardView(view);
    game::showStatus(text);
    const bool saved = platform::headless::saveFrame(argv[1]);
    game::destroyBoardView(view);
    platform::closeWindow();
    return saved ? 0 : 1;
}
