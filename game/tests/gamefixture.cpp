/*
 * Implements the shared test helpers: a headless backend whose input is scripted as one step per
 * poll, the game's window and theme, the game's option and language files, and a check of the
 * status line by redrawing. Steps are queued with atPoll before the game runs, so installScripted
 * must come before addClick, addMove and addCheck.
 */
#include "gamefixture.h"

#include "game/look.h"
#include "game/statusline.h"
#include "toolkit/theme.h"

#include <gtest/gtest.h>

#include <utility>

namespace game::test {

void installScripted() {
    platform::headless::install();
    platform::headless::closeAfterSteps();
}

void openGameWindow() {
    ASSERT_TRUE(platform::openWindow(WINDOW_WIDTH, WINDOW_HEIGHT));
    platform::setTextGrid(TEXT_COLUMNS, TEXT_ROWS);
    // The theme is reset to its defaults before the game's colours are applied, so nothing an
    // earlier test set carries over.
    VESKA::theme = VESKA::Theme{};
    setGameTheme();
    VESKA::initTheme(true);
}

void addClick(int column) {
    // Two steps: the first poll moves the pointer to the button's centre and presses button 1, and
    // the next poll releases it, so each click takes two polls.
    platform::headless::atPoll([column] {
        platform::headless::movePointer(buttonX(column), BUTTON_Y);
        platform::headless::setButtons(1);
    });
    platform::headless::atPoll([] { platform::headless::setButtons(0); });
}

void addMove(int x, int y) {
    platform::headless::atPoll([x, y] { platform::headless::movePointer(x, y); });
}

void addCheck(std::function<void()> check) {
    platform::headless::atPoll(std::move(check));
}

void writeGameFiles(const testsupport::TempFolder& folder, const std::string& white,
                    const std::string& black, const std::string& language) {
    folder.write("options.ini", "[players]\nwhite=" + white + "\nblack=" + black +
                                    "\n[interface]\nlanguage=" + language + "\n");
    // Only keys s1, s4, s5, s6, s8 and s9 are written. The English values are the header's TEXT_
    // constants, so tests can compare against them.
    const std::string texts = "s1=" + TEXT_TITLE + "\ns4=" + TEXT_DRAW + "\ns5=" + TEXT_BLACK_WINS +
                              "\ns6=" + TEXT_WHITE_WINS + "\ns8=" + TEXT_WHITE_TO_MOVE +
                              "\ns9=" + TEXT_BLACK_TO_MOVE + "\n";
    folder.write("properties/Language_en.properties", texts);
    folder.write("properties/Language_de.properties",
                 "s1=Vier gewinnt\ns4=Unentschieden\ns5=Schwarz gewinnt\ns6=Weiss gewinnt\n"
                 "s8=Weiss zieht\ns9=Schwarz am Zug\n");
}

bool statusShows(const std::string& text) {
    // Redraw the expected text over a saved copy of the top bar and compare: showStatus has
    // its own exact pixel tests, so here it only stands for "this text, drawn the game's way".
    std::vector<platform::Color> saved;
    // Save the top 48 rows, the bar that holds the status panel.
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < WINDOW_WIDTH; ++x) {
            saved.push_back(platform::getPixel(x, y));
        }
    }
    // Drawing the expected text over the current picture leaves every pixel unchanged only if the
    // window already showed that text, drawn the game's way.
    showStatus(text);
    bool same = true;
    std::size_t i = 0;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 384; ++x, ++i) {
            same = same && platform::getPixel(x, y) == saved[i];
            // Each pixel is put back after the comparison, so the check leaves the window as it
            // found it, whatever the result.
            platform::setPixel(x, y, saved[i]);
        }
    }
    return same;
}

} // namespace game::test
