// Whole games through runGame on the headless backend, scripted in passes: start-up, clicks on the
// column buttons, engine replies in the same turn, the end of a game and the next click, languages,
// and the close request. Each test works in its own folder with its own options.ini and texts.
#include "game/game.h"

#include "gamefixture.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using namespace test;

// The same colours as in the board view tests, compared with rgb's alpha-free values.
constexpr platform::Color WHITE_DISC = 0xB0B0B0;
constexpr platform::Color BLACK_DISC = 0x101010;
constexpr platform::Color HOLE = 0x505050;

struct Discs {
    int white = 0;
    int black = 0;
};

// Counts discs by the colour at each of the 42 hole centres. Any other colour, such as a hole,
// counts as neither side.
Discs countDiscs() {
    Discs discs;
    for (int column = 1; column <= 7; ++column) {
        for (int row = 1; row <= 6; ++row) {
            const platform::Color c = rgb(holeX(column), holeY(row));
            discs.white += c == WHITE_DISC;
            discs.black += c == BLACK_DISC;
        }
    }
    return discs;
}

// Every pixel of the 384 by 480 window, alpha included, row by row, for exact before-and-after
// comparisons.
std::vector<platform::Color> boardPixels() {
    std::vector<platform::Color> pixels;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 384; ++x) {
            pixels.push_back(platform::getPixel(x, y));
        }
    }
    return pixels;
}

class PlayLoopTest : public ::testing::Test {
protected:
    void SetUp() override { installScripted(); }

    testsupport::WorkingFolder folder;
};

TEST_F(PlayLoopTest, StartScreenShowsBoardButtonsAndWhiteToMove) {
    writeGameFiles(folder, "human", "human");
    // This check runs at the first poll, after start-up has drawn the window and before any input.
    addCheck([] {
        EXPECT_EQ(rgb(0, 0), 0x101010u);
        EXPECT_EQ(rgb(0, 49), 0x404040u);
        EXPECT_EQ(rgb(383, 479), 0x101010u);
        EXPECT_EQ(countDiscs().white + countDiscs().black, 0);
        for (int column = 1; column <= 7; ++column) {
            for (int row = 1; row <= 6; ++row) {
                EXPECT_EQ(rgb(holeX(column), holeY(row)), HOLE);
            }
            // An up button: black frame, top gradient row 0x45, bottom row 0x08.
            const int left = BUTTON_LEFT + BUTTON_SPACING * (column - 1);
            EXPECT_EQ(rgb(left, BUTTON_TOP), 0x000000u);
            EXPECT_EQ(rgb(left + 20, 446), 0x454545u);
            EXPECT_EQ(rgb(left + 20, 465), 0x080808u);
            EXPECT_EQ(rgb(left - 1, 450), 0x101010u) << "the bar around the button";
        }
        EXPECT_TRUE(statusShows(TEXT_WHITE_TO_MOVE));
    });
    // runGame returns 0 once the scripted close request ends the loop.
    EXPECT_EQ(runGame(), 0);
    EXPECT_EQ(platform::headless::title(), TEXT_TITLE);
    EXPECT_FALSE(platform::windowOpen()) << "the end closes the window";
}

TEST_F(PlayLoopTest, ClickOnColumnFourDropsWhiteAndBlackIsToMove) {
    writeGameFiles(folder, "human", "human");
    // A click takes two polls; the check runs after the release, when the drop and the status
    // change are done.
    addClick(4);
    addCheck([] {
        EXPECT_EQ(rgb(holeX(4), holeY(1)), WHITE_DISC);
        EXPECT_EQ(countDiscs().white, 1);
        EXPECT_TRUE(statusShows(TEXT_BLACK_TO_MOVE));
    });
    addClick(4);
    addCheck([] {
        EXPECT_EQ(rgb(holeX(4), holeY(2)), BLACK_DISC);
        EXPECT_TRUE(statusShows(TEXT_WHITE_TO_MOVE));
    });
    EXPECT_EQ(runGame(), 0);
    // Both drops were animated: 7 frames from row 7 to row 1, 6 to row 2, 40 ms apart.
    const std::vector<int> sleeps = platform::headless::sleepLog();
    EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), 40), 13);
}

TEST_F(PlayLoopTest, ClickOnAFullColumnChangesNothing) {
    writeGameFiles(folder, "human", "human");
    // Six clicks fill column 2 with three discs for each side, which leaves white to move.
    for (int i = 0; i < 6; ++i) {
        addClick(2);
    }
    // The snapshot is shared, so the check that takes it and the later check that compares against
    // it see the same vector after both lambdas are copied into the script.
    auto before = std::make_shared<std::vector<platform::Color>>();
    addCheck([before] {
        *before = boardPixels();
        EXPECT_TRUE(statusShows(TEXT_WHITE_TO_MOVE));
    });
    addClick(2);
    // One more poll passes after the click on the full column before the picture is compared.
    addMove(10, 10);
    addCheck([before] {
        EXPECT_EQ(boardPixels(), *before);
        EXPECT_TRUE(statusShows(TEXT_WHITE_TO_MOVE)) << "the same side stays to move";
    });
    // Column 3 is still open, and the disc dropped there is white, which confirms the turn did not
    // pass.
    addClick(3);
    addCheck([] { EXPECT_EQ(rgb(holeX(3), holeY(1)), WHITE_DISC); });
    EXPECT_EQ(runGame(), 0);
}

TEST_F(PlayLoopTest, AfterAWinTheNextClickStartsANewGameAndDropsNothing) {
    writeGameFiles(folder, "human", "human");
    // White plays column 1 four times with black in column 2 between, making a vertical four on
    // white's fourth move.
    for (char move : std::string("1212121")) {
        addClick(move - '0');
    }
    addCheck([] { EXPECT_TRUE(statusShows(TEXT_WHITE_WINS)); });
    // This click only starts the new game; the next click on the same column drops the first disc.
    addClick(5);
    addCheck([] {
        EXPECT_EQ(countDiscs().white + countDiscs().black, 0);
        EXPECT_TRUE(statusShows(TEXT_WHITE_TO_MOVE));
    });
    addClick(5);
    addCheck([] { EXPECT_EQ(rgb(holeX(5), holeY(1)), WHITE_DISC); });
    EXPECT_EQ(runGame(), 0);
}

TEST_F(PlayLoopTest, OwnEngineAsBlackRepliesInTheSameTurn) {
    writeGameFiles(folder, "human", "Engine");
    for (int move = 1; move <= 3; ++move) {
        // White plays columns 2, 3 and 4. After each click black's reply is already on the board
        // when the check runs.
        addClick(1 + move);
        addCheck([move] {
            const Discs discs = countDiscs();
            EXPECT_EQ(discs.white, move);
            EXPECT_EQ(discs.black, move) << "black's reply follows before the next input";
            EXPECT_TRUE(statusShows(TEXT_WHITE_TO_MOVE));
        });
    }
    EXPECT_EQ(runGame(), 0);
}

TEST_F(PlayLoopTest, OwnEngineAsWhiteMovesWhenTheFirstPollReturns) {
    writeGameFiles(folder, "engine", "human");
    addMove(100, 100);
    addCheck([] {
        EXPECT_EQ(rgb(holeX(4), holeY(1)), WHITE_DISC) << "the own engine opens in the centre";
        EXPECT_EQ(countDiscs().white, 1);
        EXPECT_TRUE(statusShows(TEXT_BLACK_TO_MOVE));
    });
    EXPECT_EQ(runGame(), 0);
}

TEST_F(PlayLoopTest, AfterTheEngineWonTheNewGameClickIsFollowedByItsFirstMove) {
    writeGameFiles(folder, "engine", "human");
    // Black plays a weak line (4 5 1 1: the own engine completes 1 2 3 4 on the bottom row);
    // then no engine moves while the game is over, and the click that starts a new game
    // brings white's opening in the same turn.
    auto won = std::make_shared<bool>(false);
    // Each step presses over its column until white has won. From then on a step only moves the
    // pointer to (10, 10) and releases, so the remaining columns, 6 and 6, start no new game.
    for (int column : {4, 5, 1, 1, 6, 6}) {
        platform::headless::atPoll([won, column] {
            *won = *won || statusShows(TEXT_WHITE_WINS);
            platform::headless::movePointer(*won ? 10 : buttonX(column), *won ? 10 : BUTTON_Y);
            platform::headless::setButtons(*won ? 0 : 1);
        });
        platform::headless::atPoll([] { platform::headless::setButtons(0); });
    }
    auto atEnd = std::make_shared<Discs>();
    addCheck([won, atEnd] {
        ASSERT_TRUE(*won) << "the engine wins against black's weak line";
        *atEnd = countDiscs();
        // White moved first and made the last move, so white has one disc more than black.
        EXPECT_EQ(atEnd->white, atEnd->black + 1);
    });
    // An extra poll while the game is over, in which the engine must not move.
    addMove(20, 20);
    addCheck([atEnd] {
        EXPECT_EQ(countDiscs().white, atEnd->white) << "no engine move after the win";
        EXPECT_TRUE(statusShows(TEXT_WHITE_WINS));
    });
    // The click on 7 starts the new game, and white's engine move follows in the same turn without
    // any disc in column 7.
    addClick(7);
    addCheck([] {
        const Discs discs = countDiscs();
        EXPECT_EQ(discs.white, 1) << "the engine opens the new game at once";
        EXPECT_EQ(discs.black, 0);
        EXPECT_EQ(rgb(holeX(7), holeY(1)), HOLE) << "the click itself dropped nothing";
        EXPECT_TRUE(statusShows(TEXT_BLACK_TO_MOVE));
    });
    EXPECT_EQ(runGame(), 0);
}

TEST_F(PlayLoopTest, TwoEnginesAdvanceOneMovePerInputAndStopAtTheEnd) {
    writeGameFiles(folder, "engine", "engine");
    auto last = std::make_shared<int>(0);
    for (int turn = 1; turn <= 42; ++turn) {
        // The x alternates between 100 and 101, so each step is a change of input.
        addMove(100 + turn % 2, 100);
        addCheck([turn, last] {
            const Discs discs = countDiscs();
            const int played = discs.white + discs.black;
            // Never more discs than turns so far, and never fewer than at the previous step.
            EXPECT_LE(played, turn) << "at most one move per turn";
            EXPECT_GE(played, *last);
            *last = played;
        });
    }
    // 42 turns are enough for any game; once it is over, nothing moves any more.
    addMove(50, 50);
    addCheck([last] {
        const Discs discs = countDiscs();
        // The 43rd step finds the same count as the 42nd, and one of the three end texts is shown.
        EXPECT_EQ(discs.white + discs.black, *last) << "no engine is asked once the game is over";
        EXPECT_TRUE(statusShows(TEXT_WHITE_WINS) || statusShows(TEXT_BLACK_WINS) ||
                    statusShows(TEXT_DRAW));
    });
    EXPECT_EQ(runGame(), 0);
}

TEST_F(PlayLoopTest, OutsideEngineAsBlackRepliesInTheSameTurn) {
    // velena is the black player's name in the options. Its reply to the centre opening must land
    // in column 4, row 2.
    writeGameFiles(folder, "human", "velena");
    addClick(4);
    addCheck([] {
        EXPECT_EQ(countDiscs().white, 1);
        EXPECT_EQ(countDiscs().black, 1);
        EXPECT_EQ(rgb(holeX(4), holeY(2)), BLACK_DISC) << "perfect play answers the centre";
        EXPECT_TRUE(statusShows(TEXT_WHITE_TO_MOVE));
    });
    EXPECT_EQ(runGame(), 0);
}

TEST_F(PlayLoopTest, GermanShowsItsOwnWhiteTextsWhateverTheFileSays) {
    // The language is given in capitals. The expected white texts differ from the file's spelling,
    // while the title matches the file's s1.
    writeGameFiles(folder, "human", "human", "DE");
    addCheck([] { EXPECT_TRUE(statusShows("Wei\xE1 am Zug")); });
    for (char move : std::string("1212121")) {
        addClick(move - '0');
    }
    addCheck([] { EXPECT_TRUE(statusShows("Wei\xE1 gewinnt")); });
    EXPECT_EQ(runGame(), 0);
    EXPECT_EQ(platform::headless::title(), "Vier gewinnt");
}

TEST_F(PlayLoopTest, WithoutTheLanguageFileTheErrorLineIsPrintedOnceAndTheGamePlays) {
    // Only the language is set, and no properties file exists for it, so every text falls back to
    // its key in angle brackets.
    folder.write("options.ini", "[interface]\nlanguage=fr\n");
    addCheck([] { EXPECT_TRUE(statusShows("<s8>")); });
    addClick(4);
    addCheck([] {
        EXPECT_EQ(rgb(holeX(4), holeY(1)), WHITE_DISC);
        EXPECT_TRUE(statusShows("<s9>"));
    });
    ::testing::internal::CaptureStdout();
    const int code = runGame();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(out, "Error: Can't load language file for default\n");
    EXPECT_EQ(platform::headless::title(), "<s1>");
}

TEST_F(PlayLoopTest, WithoutOptionsTwoPeoplePlayInEnglish) {
    writeGameFiles(folder, "engine", "engine");
    // Removing options.ini after writing the files keeps the language files but drops the players,
    // so both sides are human despite the engine names written.
    std::filesystem::remove(folder.path() / "options.ini");
    addClick(6);
    // A poll after the click would give a black engine the chance to move.
    addMove(10, 10);
    addCheck([] {
        EXPECT_EQ(countDiscs().white, 1);
        EXPECT_EQ(countDiscs().black, 0) << "no engine plays black";
        EXPECT_TRUE(statusShows(TEXT_BLACK_TO_MOVE));
    });
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(runGame(), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TEST_F(PlayLoopTest, ThePendingEngineMoveIsStillMadeInTheTurnTheCloseRequestComes) {
    writeGameFiles(folder, "engine", "human");
    // No steps: the first poll already sees the close request.
    EXPECT_EQ(runGame(), 0);
    // The window is closed by the end, so the engine's disc is read from the last presented frame
    // rather than from the window.
    ASSERT_GT(platform::headless::presentCount(), 0);
    EXPECT_EQ(platform::headless::presentedPixel(holeX(4), holeY(1)) & 0xFFFFFF, WHITE_DISC);
}

} // namespace
} // namespace game
