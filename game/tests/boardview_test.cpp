// The board view's pixels with the game's values: bars, board grey, holes, the square behind
// each disc, and the frames of the drop animation as they were presented.
#include "game/boardview.h"
#include "game/look.h"

#include "gamefixture.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using namespace test;

// Expected colours as rgb reads them back, without the alpha byte. BAR and BLACK_DISC have the
// same value, so a check for one also passes for the other.
constexpr platform::Color BAR = 0x101010;
constexpr platform::Color GREY = 0x404040;
constexpr platform::Color HOLE = 0x505050;
constexpr platform::Color WHITE_DISC = 0xB0B0B0;
constexpr platform::Color BLACK_DISC = 0x101010;

// Each test starts from a fresh scripted backend and an open game window with its theme, then
// initialises a view on it. TearDown frees the view before it closes the window the view draws
// into.
class BoardViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        installScripted();
        openGameWindow();
        initGameBoardView(view);
    }
    void TearDown() override {
        destroyBoardView(view);
        platform::closeWindow();
    }

    BoardView view;
};

TEST_F(BoardViewTest, InitPaintsTheGreyBoardBetweenTwoDarkBars) {
    struct Point {
        int x, y;
        platform::Color color;
    };
    // Corners and edges of the two bars and the grey between them. The top bar ends on row 48 and
    // the grey starts on row 49. The grey ends on row 431 and the bottom bar runs from 432 to 479,
    // across the full width from 0 to 383.
    const Point points[] = {
        {0, 0, BAR},     {383, 0, BAR},    {383, 48, BAR},  {0, 48, BAR},     {0, 49, GREY},
        {383, 49, GREY}, {200, 431, GREY}, {0, 431, GREY},  {0, 432, BAR},    {383, 479, BAR},
        {200, 460, BAR}, {200, 200, GREY}, {48, 384, GREY}, {383, 431, GREY},
    };
    for (const Point& p : points) {
        EXPECT_EQ(rgb(p.x, p.y), p.color) << "at (" << p.x << ", " << p.y << ")";
    }
}

// These are the fields initGameBoardView fills. The pixel tests below rely on them, for example
// holes of radius 20 on 48-pixel cells.
TEST_F(BoardViewTest, ViewKeepsTheValuesItWasGiven) {
    EXPECT_EQ(view.cellSize, 48);
    EXPECT_EQ(view.radius, 20);
    EXPECT_EQ(view.xOffset, 0);
    EXPECT_EQ(view.yOffset, 48);
    EXPECT_EQ(view.boardColor, GREY);
    EXPECT_EQ(view.holeColor, HOLE);
    EXPECT_EQ(view.whiteColor, WHITE_DISC);
    EXPECT_EQ(view.blackColor, BLACK_DISC);
    EXPECT_NE(view.surface, nullptr);
    EXPECT_NE(view.context, nullptr);
}

TEST_F(BoardViewTest, EveryHoleCentreIsHoleColouredWithGreyBesideIt) {
    paintBoard(view);
    // Seven columns by six rows, both counted from 1, as holeX and holeY expect.
    for (int column = 1; column <= 7; ++column) {
        for (int row = 1; row <= 6; ++row) {
            const int x = holeX(column);
            const int y = holeY(row);
            SCOPED_TRACE(::testing::Message() << "cell (" << column << ", " << row << ")");
            EXPECT_EQ(rgb(x, y), HOLE);
            // Offsets of 19 lie inside the radius of 20 and offsets of 21 lie outside it. The
            // diagonal (15, 15) is about 21.2 from the centre, so it must already be grey.
            EXPECT_EQ(rgb(x + 19, y), HOLE);
            EXPECT_EQ(rgb(x - 19, y), HOLE);
            EXPECT_EQ(rgb(x, y - 19), HOLE);
            EXPECT_EQ(rgb(x + 21, y), GREY);
            EXPECT_EQ(rgb(x - 21, y), GREY);
            EXPECT_EQ(rgb(x + 15, y + 15), GREY) << "beyond the radius";
        }
    }
    // The place above the board and the bars are untouched.
    EXPECT_EQ(rgb(holeX(4), 96), GREY);
    // Row 48 is the top bar's last row and 432 the bottom bar's first, so painting the board stays
    // within the grey between them.
    EXPECT_EQ(rgb(holeX(4), 48), BAR);
    EXPECT_EQ(rgb(holeX(4), 432), BAR);
}

TEST_F(BoardViewTest, PaintCellWipesA41By41SquareAndNothingAround) {
    const int x = holeX(3);
    const int y = holeY(3);
    // The red square is 61 by 61, larger than the square paintCell paints, so it shows exactly
    // which pixels paintCell overwrites.
    platform::fillBox(x - 30, y - 30, x + 30, y + 30, 0xFF0000);
    paintCell(view, 3, 3, WHITE_DISC);

    EXPECT_EQ(rgb(x, y), WHITE_DISC);
    // The square's corners at ±20 lie outside the disc's circle, so they show the board grey the
    // square is wiped with.
    for (const auto& [dx, dy] : {std::pair{-20, -20}, {20, -20}, {20, 20}, {-20, 20}}) {
        EXPECT_EQ(rgb(x + dx, y + dy), GREY) << "square corner " << dx << ", " << dy;
    }
    // One pixel beyond the square, on each side and on the diagonal, keeps the red. So the wiped
    // square runs from x - 20 to x + 20, 41 pixels each way.
    for (const auto& [dx, dy] :
         {std::pair{-21, 0}, {21, 0}, {0, -21}, {0, 21}, {-21, -21}, {21, 21}}) {
        EXPECT_EQ(rgb(x + dx, y + dy), 0xFF0000u) << "outside the square " << dx << ", " << dy;
    }
}

TEST_F(BoardViewTest, RepaintingACellInTheBoardColourLeavesPlainBackground) {
    paintCell(view, 5, 2, BLACK_DISC);
    EXPECT_EQ(rgb(holeX(5), holeY(2)), BLACK_DISC);
    // Painting a cell in the board colour itself is how a disc is removed; nothing of the black
    // disc may be left.
    paintCell(view, 5, 2, GREY);
    // Inside and outside the circle the grey is exact; on its smoothed rim cairo's blend of
    // grey over the same grey may round one step down.
    for (int dy = -20; dy <= 20; ++dy) {
        for (int dx = -20; dx <= 20; ++dx) {
            const platform::Color pixel = rgb(holeX(5) + dx, holeY(2) + dy);
            // ASSERT stops at the first stray pixel, so one bad rim does not produce up to 1681
            // separate failures.
            ASSERT_TRUE(pixel == GREY || pixel == 0x3F3F3F) << dx << ", " << dy;
        }
    }
    EXPECT_EQ(rgb(holeX(5), holeY(2)), GREY);
    EXPECT_EQ(rgb(holeX(5) + 19, holeY(2)), GREY);
    // The square's corner lies outside the circle, so it is plain wipe grey and never part of the
    // rim.
    EXPECT_EQ(rgb(holeX(5) + 20, holeY(2) + 20), GREY);
}

TEST_F(BoardViewTest, DropIntoRowSixIsTwoFramesAndClearsThePlaceAboveTheBoard) {
    paintBoard(view);
    platform::headless::keepFrames(true);
    // The disc is shown once above the board, at y 96, one cell above row 6's centre on 48-pixel
    // cells, and once in its hole.
    animateDrop(view, 1, 6, WHITE_DISC);

    // keptFramePixel counts frames from 0. Frame 0 has the disc at row 7 and row 6 still a hole;
    // frame 1 has row 7 back to grey and the disc in row 6.
    ASSERT_EQ(platform::headless::keptFrameCount(), 2);
    EXPECT_EQ(rgb(0, 48, 96), WHITE_DISC) << "frame 1: disc above the board";
    EXPECT_EQ(rgb(0, 48, holeY(6)), HOLE);
    EXPECT_EQ(rgb(1, 48, 96), GREY) << "frame 2: the place above is background";
    EXPECT_EQ(rgb(1, 48, holeY(6)), WHITE_DISC);
    // One 40 ms sleep per presented frame, including the last one.
    EXPECT_EQ(platform::headless::sleepLog(), (std::vector<int>{40, 40}))
        << "the pause follows every frame";
}

TEST_F(BoardViewTest, DropIntoRowOneFallsThroughEveryRowAndRestoresTheHoles) {
    paintBoard(view);
    platform::headless::keepFrames(true);
    animateDrop(view, 4, 1, BLACK_DISC);

    ASSERT_EQ(platform::headless::keptFrameCount(), 7);
    for (int frame = 0; frame < 7; ++frame) {
        // Frame 0 shows the disc at row 7, above the board, and each later frame shows it one row
        // lower, down to row 1 in frame 6.
        const int discRow = 7 - frame;
        SCOPED_TRACE(::testing::Message() << "frame " << frame + 1);
        for (int row = 1; row <= 7; ++row) {
            // Row 7 has no hole, so once the disc has left it that place shows the board grey.
            // Every other row without the disc is a hole.
            const platform::Color expected = row == discRow ? BLACK_DISC : row == 7 ? GREY : HOLE;
            EXPECT_EQ(rgb(frame, holeX(4), holeY(row)), expected) << "row " << row;
        }
    }
    EXPECT_EQ(platform::headless::sleepLog(), std::vector<int>(7, 40));
    // The last frame's disc stays: it is the disc's final picture.
    EXPECT_EQ(rgb(holeX(4), holeY(1)), BLACK_DISC);
    // Every row the disc passed through is a hole again after the animation.
    for (int row = 2; row <= 6; ++row) {
        EXPECT_EQ(rgb(holeX(4), holeY(row)), HOLE);
    }
    // Only column 4 was touched.
    EXPECT_EQ(rgb(holeX(3), holeY(1)), HOLE);
    EXPECT_EQ(rgb(holeX(5), holeY(6)), HOLE);
}

TEST_F(BoardViewTest, PassingOverACellRestoresItAsAHoleWhateverItShowed) {
    paintBoard(view);
    paintCell(view, 2, 4, WHITE_DISC);
    // Row 4 is above landing row 3, so the falling disc crosses it. Afterwards row 4 is a hole,
    // although it showed a white disc before.
    animateDrop(view, 2, 3, BLACK_DISC);
    EXPECT_EQ(rgb(holeX(2), holeY(4)), HOLE);
    EXPECT_EQ(rgb(holeX(2), holeY(3)), BLACK_DISC);
}

} // namespace
} // namespace game
