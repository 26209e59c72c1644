// Playing moves through the game record: board, turn, move string, evaluation order of the
// status texts, a new game, and the exact pixels of the status line.
#include "game/gamestate.h"
#include "game/look.h"
#include "game/statusline.h"

#include "gamefixture.h"
#include "toolkit/theme.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using namespace test;

// 41 moves without a four, then black's 42nd move fills the board and makes four.
constexpr std::string_view BLACK_FOUR_ON_42 = "775616662145756643417411517744255322223333";
// 42 moves and no four for either side.
constexpr std::string_view DRAWN_GAME = "757341132773575647262416323134652254654611";

// Colour of the status text's glyph pixels, compared without alpha.
constexpr platform::Color TEXT = 0xE0E0E0;

// Holds the same English texts that statusShows compares against, given in the order draw, black
// wins, white wins, white to move, black to move.
const StatusTexts TEXTS{TEXT_DRAW, TEXT_BLACK_WINS, TEXT_WHITE_WINS, TEXT_WHITE_TO_MOVE,
                        TEXT_BLACK_TO_MOVE};

class GameStateTest : public ::testing::Test {
protected:
    // Each test starts with an empty painted board, a fresh game record and the white-to-move
    // status, the picture a new game shows.
    void SetUp() override {
        installScripted();
        openGameWindow();
        initGameBoardView(view);
        paintBoard(view);
        resetGame(game);
        showStatus(TEXTS.whiteToMove);
    }
    void TearDown() override {
        destroyBoardView(view);
        platform::closeWindow();
    }

    // Plays each digit as a column from 1 to 7. The column and landing row are stored in the
    // record first, because playMove reads them from there. The asserts stop the test at a move
    // after the game has ended, or at a column whose landing row is below 1.
    void play(std::string_view moves) {
        for (char move : moves) {
            ASSERT_EQ(game.gameOver, 0) << "a move after the game ended";
            game.column = move - '0';
            game.landingRow = board::landingRow(game.board, game.column);
            ASSERT_GE(game.landingRow, 1);
            playMove(game, view, TEXTS);
        }
    }

    BoardView view;
    GameState game;
};

TEST_F(GameStateTest, FirstMoveInColumnFourPassesTheTurnToBlack) {
    play("4");
    EXPECT_EQ(game.board[board::cellIndex(4, 1)], board::SIDE_WHITE);
    EXPECT_EQ(game.moveString, "4");
    EXPECT_EQ(game.sideToMove, board::SIDE_BLACK);
    // playMove clears the pending column once the move is made.
    EXPECT_EQ(game.column, 0);
    EXPECT_EQ(game.gameOver, 0);
    // A single disc already counts as a best line of length 1 for white.
    EXPECT_EQ(game.whiteBestLine, 1);
    EXPECT_EQ(rgb(holeX(4), holeY(1)), 0xB0B0B0u);
    EXPECT_TRUE(statusShows(TEXT_BLACK_TO_MOVE));
    EXPECT_FALSE(statusShows(TEXT_WHITE_TO_MOVE));

    play("4");
    EXPECT_EQ(game.board[board::cellIndex(4, 2)], board::SIDE_BLACK);
    EXPECT_EQ(rgb(holeX(4), holeY(2)), 0x101010u);
    EXPECT_EQ(game.moveString, "44");
    EXPECT_TRUE(statusShows(TEXT_WHITE_TO_MOVE));
}

TEST_F(GameStateTest, BlackFourWithTheLastFreeCellIsAWinNotADraw) {
    play(BLACK_FOUR_ON_42.substr(0, 41));
    EXPECT_EQ(game.gameOver, 0);
    EXPECT_TRUE(statusShows(TEXT_BLACK_TO_MOVE));
    // Only the 42nd move is played here, so that the status before it could be checked.
    play(BLACK_FOUR_ON_42.substr(41));
    EXPECT_EQ(board::boardFull(game.board), board::BOARD_TRUE);
    EXPECT_GE(game.blackBestLine, 4);
    // gameOver is -1 both for a win and for a draw; only the status text tells them apart. Here
    // the four wins although the board is also full.
    EXPECT_EQ(game.gameOver, -1);
    EXPECT_EQ(game.moveString, BLACK_FOUR_ON_42);
    EXPECT_TRUE(statusShows(TEXT_BLACK_WINS));
}

TEST_F(GameStateTest, FullBoardWithoutFourIsADraw) {
    play(DRAWN_GAME);
    EXPECT_EQ(game.gameOver, -1);
    EXPECT_LT(game.whiteBestLine, 4);
    EXPECT_LT(game.blackBestLine, 4);
    EXPECT_TRUE(statusShows(TEXT_DRAW));
}

TEST_F(GameStateTest, WhiteFourEndsTheGameWithTheWhiteWinsText) {
    play("1212121");
    EXPECT_EQ(game.gameOver, -1);
    EXPECT_EQ(game.whiteBestLine, 4);
    EXPECT_EQ(game.sideToMove, board::SIDE_BLACK) << "the turn passes even on the winning move";
    EXPECT_TRUE(statusShows(TEXT_WHITE_WINS));
}

TEST_F(GameStateTest, NewGameEmptiesEveryHoleAndKeepsThePendingMove) {
    play("1212121");
    // A pending move set before newGame must survive it, since only the game's own state is reset.
    game.column = 5;
    game.landingRow = 3;
    newGame(game, view, TEXTS);
    EXPECT_EQ(game.gameOver, 0);
    EXPECT_EQ(game.sideToMove, board::SIDE_WHITE);
    EXPECT_EQ(game.moveString, "");
    EXPECT_EQ(game.whiteBestLine, 0);
    EXPECT_EQ(game.blackBestLine, 0);
    EXPECT_EQ(game.column, 5);
    EXPECT_EQ(game.landingRow, 3);
    for (int column = 1; column <= 7; ++column) {
        EXPECT_EQ(board::landingRow(game.board, column), 1);
        for (int row = 1; row <= 6; ++row) {
            EXPECT_EQ(rgb(holeX(column), holeY(row)), 0x505050u) << column << ", " << row;
        }
    }
    EXPECT_TRUE(statusShows(TEXT_WHITE_TO_MOVE));
}

// Status panel: pressed look over 0x404040, that is base 0x2B, a black outline and 22
// gradient rows.
constexpr int GRADIENT[22] = {21,  18,  15,  12,  9,   6,   3,   0,   -2,  -5,  -8,
                              -11, -14, -17, -20, -23, -26, -29, -32, -34, -37, -40};

platform::Color gradientRow(int y) {
    // Row y of the panel's inside, from 13 to 34, is the base grey shaded by that row's step. So
    // GRADIENT[0] is row 13 and GRADIENT[21] is row 34.
    return VESKA::shadeColor(0x2B2B2B, GRADIENT[y - 13]) & 0xFFFFFF;
}

TEST_F(GameStateTest, StatusPanelIsPressedWithItsGradientBetweenTheGlyphs) {
    const std::string text = TEXT_WHITE_TO_MOVE; // 13 bytes: x = (336 - 104) / 2 + 24 = 140
    showStatus(text);
    const int left = 140;
    const int right = left + 8 * 13; // first column after the text
    EXPECT_EQ(statusTextX(text.size()), left);

    // The outline is opaque black, 0xFF000000 including alpha, on rows 12 and 35 and on columns 24
    // and 359.
    for (int x = 24; x < 360; ++x) {
        EXPECT_EQ(platform::getPixel(x, 12), 0xFF000000u) << "top edge at " << x;
        EXPECT_EQ(platform::getPixel(x, 35), 0xFF000000u) << "bottom edge at " << x;
    }
    for (int y = 12; y < 36; ++y) {
        EXPECT_EQ(platform::getPixel(24, y), 0xFF000000u) << "left edge at " << y;
        EXPECT_EQ(platform::getPixel(359, y), 0xFF000000u) << "right edge at " << y;
    }
    int textPixels = 0;
    for (int y = 13; y < 35; ++y) {
        for (int x = 25; x < 359; ++x) {
            const platform::Color pixel = rgb(x, y);
            // Glyph cells are 8 wide and 16 tall starting at row 16, so the text colour may appear
            // only in columns 140 to 243 of rows 16 to 31.
            const bool inTextBox = x >= left && x < right && y >= 16 && y < 32;
            if (pixel == TEXT) {
                ASSERT_TRUE(inTextBox) << "text colour outside the text at " << x << ", " << y;
                ++textPixels;
            } else {
                ASSERT_EQ(pixel, gradientRow(y)) << "gradient at " << x << ", " << y;
            }
        }
    }
    // More than 104 pixels means an average of over one text pixel per glyph cell.
    EXPECT_GT(textPixels, 13 * 8) << "every glyph leaves some pixels";
    // Each glyph but the spaces has pixels inside its own 8-pixel cell.
    for (std::size_t i = 0; i < text.size(); ++i) {
        int set = 0;
        for (int y = 16; y < 32; ++y) {
            for (int x = left + 8 * static_cast<int>(i); x < left + 8 * static_cast<int>(i) + 8;
                 ++x) {
                set += rgb(x, y) == TEXT;
            }
        }
        // Only the space leaves its cell without text pixels.
        EXPECT_EQ(set > 0, text[i] != ' ') << "glyph " << i;
    }
}

TEST_F(GameStateTest, StatusTextOf42BytesFillsThePanelExactly) {
    // 0xDB is code page 437's full block: every pixel of its cell is set.
    showStatus(std::string(42, '\xDB'));
    // 42 glyphs take 336 pixels, so (336 - 336) / 2 + 24 = 24, and the text covers columns 24 to
    // 359, the outline's own columns.
    EXPECT_EQ(statusTextX(42), 24);
    for (int y = 16; y < 32; ++y) {
        EXPECT_EQ(rgb(24, y), TEXT);
        EXPECT_EQ(rgb(359, y), TEXT);
        EXPECT_NE(rgb(23, y), TEXT);
        EXPECT_NE(rgb(360, y), TEXT);
    }
    // Rows 15 and 32, just above and below the glyphs, keep the gradient.
    EXPECT_EQ(rgb(200, 15), gradientRow(15));
    EXPECT_EQ(rgb(200, 32), gradientRow(32));
}

TEST_F(GameStateTest, LongerStatusTextReachesOutsideThePanelAndStaysThere) {
    // Past 42 bytes the left edge drops below 24. 44 bytes give (336 - 352) / 2 + 24 = 16, no text
    // gives 192, and 100000 bytes give -399808.
    EXPECT_EQ(statusTextX(44), 16);
    EXPECT_EQ(statusTextX(0), 192);
    EXPECT_LT(statusTextX(100000), -300000);
    showStatus(std::string(44, '\xDB'));
    for (int y = 16; y < 32; ++y) {
        EXPECT_EQ(rgb(16, y), TEXT);
        EXPECT_EQ(rgb(367, y), TEXT);
        EXPECT_NE(rgb(15, y), TEXT);
        EXPECT_NE(rgb(368, y), TEXT);
    }
    // The next panel wipes only its own area.
    showStatus(TEXT_DRAW);
    for (int y = 16; y < 32; ++y) {
        EXPECT_EQ(rgb(16, y), TEXT);
        EXPECT_EQ(rgb(23, y), TEXT);
        EXPECT_EQ(rgb(360, y), TEXT);
        EXPECT_EQ(rgb(367, y), TEXT);
        EXPECT_EQ(rgb(25, y), gradientRow(y));
    }
}

TEST_F(GameStateTest, HugeStatusTextIsDrawnWithoutFault) {
    // A text of 1 << 20 bytes starts far to the left of the window; the panel's outline is still
    // drawn.
    showStatus(std::string(1 << 20, 'x'));
    EXPECT_EQ(platform::getPixel(24, 12), 0xFF000000u);
}

} // namespace
} // namespace game
