/*
 * Checks the decor drawing helpers pixel by pixel on a 384 × 480 headless window. Before each test
 * the fixture opens the window, calls initTheme(false) and paints every pixel UNTOUCHED, so any
 * pixel a helper writes stands out. expectPicture compares a rectangle with a character picture
 * and also checks the one-pixel ring around it. touchedPixels counts every changed pixel in the
 * window. Where a helper is a sequence of primitive steps, its test repeats those steps by hand
 * with the platform calls and compares the two results pixel for pixel.
 */
#include "toolkit/decor.h"

#include "platform/headless.h"
#include "toolkit/tests/themefixture.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace VESKA {
namespace {

using platform::getPixel;

// Sentinel for pixels no helper has written; a helper that drew in exactly this colour would go
// unnoticed by every check here.
constexpr Color UNTOUCHED = 0x123456;

// A 384 × 480 window with font height 16, cleared to UNTOUCHED, and the default theme.
class DecorTest : public ::testing::Test {
protected:
    // A fatal assertion in SetUp keeps the test body from running, so no check reads pixels of a
    // window that failed to open.
    void SetUp() override {
        ASSERT_TRUE(openTestWindow());
        initTheme(false);
        // Box corners are inclusive, so 0..383 by 0..479 covers the whole window, which
        // touchedPixels relies on.
        platform::fillBox(0, 0, 383, 479, UNTOUCHED);
    }
    void TearDown() override { platform::closeWindow(); }

    // Compares the window at (x, y) with a picture: one character per pixel, '.' for a pixel
    // the drawing must not touch, other characters looked up in `colours`. The picture's
    // surrounding one-pixel margin must be untouched too.
    static void expectPicture(int x, int y, const std::vector<std::string>& rows,
                              const std::map<char, Color>& colours) {
        // The picture must have at least one row, and every row must be as long as rows[0], since
        // the width is read from that row only.
        const int h = static_cast<int>(rows.size());
        const int w = static_cast<int>(rows[0].size());
        // Both loops run one step past each side, so the surrounding ring is checked as '.'; a 5 ×
        // 4 picture checks 7 × 6 = 42 pixels.
        for (int j = -1; j <= h; ++j) {
            for (int i = -1; i <= w; ++i) {
                const bool inside = j >= 0 && j < h && i >= 0 && i < w;
                const char c = inside ? rows[j][i] : '.';
                // A character missing from colours makes at() throw std::out_of_range, which fails
                // the test instead of passing silently.
                const Color expected = c == '.' ? UNTOUCHED : colours.at(c);
                EXPECT_EQ(getPixel(x + i, y + j), expected)
                    << "pixel (" << i << ", " << j << ") should be '" << c << "'";
            }
        }
    }

    // Scans all 384 × 480 pixels, so a test can show that a call drew nothing, or exactly n
    // pixels, wherever they landed.
    static int touchedPixels() {
        int count = 0;
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 384; ++x) {
                count += getPixel(x, y) != UNTOUCHED;
            }
        }
        return count;
    }
};

// The bevel is an outline only. The light edge takes the whole top row and left column, both
// corners included; the dark edge takes the rest of the right column and bottom row. Sunken swaps
// the two colours but keeps the shape.
TEST_F(DecorTest, BevelRaisedAndSunken) {
    const Color white = 0xFFFFFFFF;
    const Color dark = grey(0x68);
    drawBevel(10, 10, 5, 4, 0xE8E8E8, false);
    expectPicture(10, 10, {"LLLLL", "L...D", "L...D", "LDDDD"}, {{'L', white}, {'D', dark}});
    drawBevel(30, 10, 5, 4, 0xE8E8E8, true);
    expectPicture(30, 10, {"LLLLL", "L...D", "L...D", "LDDDD"}, {{'L', dark}, {'D', white}});
}

// Unlike the bevel, the top-right and bottom-left corners keep the base colour, so neither edge
// colour owns them.
TEST_F(DecorTest, RaisedFrameHasPlainCornerPixels) {
    drawRaisedFrame(10, 10, 5, 4, 0x808080);
    expectPicture(10, 10, {"LLLLc", "L...D", "L...D", "cDDDD"},
                  {{'L', grey(0xFF)}, {'D', grey(0x00)}, {'c', 0x808080}});
}

// Face 0x808080 shaded by -128 and +128 gives black and white. The frame is a dark box one pixel
// smaller than w × h at the top left, a light box of the same size one pixel down and right, and
// the face filled inside both. That is why the top-right and bottom-left pixels stay untouched.
TEST_F(DecorTest, GroupFrameWithoutCaptionIsFrameAndFillOnly) {
    theme.faceColor = 0x808080;
    drawGroupFrame(10, 20, 6, 5, "");
    expectPicture(10, 20, {"DDDDD.", "DLLLDL", "DLFFDL", "DDDDDL", ".LLLLL"},
                  {{'D', grey(0x00)}, {'L', grey(0xFF)}, {'F', 0x808080}});
}

TEST_F(DecorTest, GroupFrameCaptionClearsTheFrameLineBehindIt) {
    // The frame line is cleared from (x+8, y-8) to (x+48, y+8), then the caption drawn at
    // (x+8, y-8); compare with the same steps done by hand.
    drawGroupFrame(50, 100, 120, 60, "Sound");
    const Color face = theme.faceColor;
    // Read just right of the cleared strip x+8..x+48, so it is the surviving top frame line.
    const Color frameLine = getPixel(50 + 49, 100);
    std::vector<Color> drawn;
    for (int y = 90; y <= 110; ++y) {
        for (int x = 50; x <= 110; ++x) {
            drawn.push_back(getPixel(x, y));
        }
    }
    EXPECT_EQ(frameLine, shadeColor(face, -128));
    // x+7 is one pixel left of the strip, so the frame line still shows there.
    EXPECT_EQ(getPixel(57, 100), frameLine);
    // y-9 is one row above the strip, so the caption's clearing starts at y-8 and no higher.
    EXPECT_EQ(getPixel(50 + 8, 100 - 9), UNTOUCHED);
    // x+49 on the strip's top row is already outside it, so the strip is exactly 41 pixels wide.
    EXPECT_EQ(getPixel(50 + 49, 100 - 8), UNTOUCHED);

    // Rebuilds in the same order: light box first so the dark box overwrites it where they cross,
    // then the face fill, the caption strip and the text. Another order would give different
    // pixels where these overlap.
    platform::fillBox(0, 0, 383, 479, UNTOUCHED);
    platform::drawBox(51, 101, 169, 159, shadeColor(face, 128));
    platform::drawBox(50, 100, 168, 158, shadeColor(face, -128));
    platform::fillBox(52, 102, 167, 157, face);
    // (58, 92)–(98, 108) is (x+8, y-8)–(x+48, y+8) for x = 50, y = 100.
    platform::fillBox(58, 92, 98, 108, face);
    platform::drawText(58, 92, "Sound", theme.textColor);
    std::size_t k = 0;
    for (int y = 90; y <= 110; ++y) {
        for (int x = 50; x <= 110; ++x) {
            // ASSERT stops at the first mismatch among the 61 × 21 = 1281 compared pixels instead
            // of reporting each one.
            ASSERT_EQ(drawn[k++], getPixel(x, y)) << x << ", " << y;
        }
    }
}

// A length of zero or below draws nothing in either orientation. Horizontal is a dark row over a
// light row, vertical a dark column left of a light column. With face 0x808080 the light line is
// 0xC0 grey, not white.
TEST_F(DecorTest, SeparatorIsDarkThenHalfLight) {
    theme.faceColor = 0x808080;
    drawSeparator(10, 10, 0, false);
    drawSeparator(10, 10, -3, true);
    EXPECT_EQ(touchedPixels(), 0);

    drawSeparator(10, 10, 3, false);
    expectPicture(10, 10, {"DDD", "LLL"}, {{'D', grey(0x00)}, {'L', grey(0xC0)}});
    drawSeparator(30, 10, 3, true);
    expectPicture(30, 10, {"DL", "DL", "DL"}, {{'D', grey(0x00)}, {'L', grey(0xC0)}});
}

// A one-pixel etched line is a black pixel over a white one, and nothing else in the window
// changes.
TEST_F(DecorTest, EtchedLineOfLengthOneIsTwoPixels) {
    theme.faceColor = 0x808080;
    drawEtchedLine(10, 10, 1);
    expectPicture(10, 10, {"D", "L"}, {{'D', grey(0x00)}, {'L', grey(0xFF)}});
    EXPECT_EQ(touchedPixels(), 2);
}

TEST_F(DecorTest, HeaderBandSpansTheFullWidth) {
    // Width 3 from x = 10 covers x 10 to 12; each of the ten rows is one shade across that width.
    drawHeaderBand(10, 10, 3, 10, 0x808080);
    // Shade offset per row for height 10: +64 and -64 on the first and last rows, steps of 8 in
    // between.
    const std::vector<int> offsets{64, 32, 24, 16, 8, 0, -8, -16, -24, -64};
    for (int row = 0; row < 10; ++row) {
        for (int x = 10; x <= 12; ++x) {
            EXPECT_EQ(getPixel(x, 10 + row), shadeColor(0x808080, offsets[row])) << row;
        }
    }
    EXPECT_EQ(getPixel(9, 12), UNTOUCHED);
    EXPECT_EQ(getPixel(13, 12), UNTOUCHED);
}

// At height 2 only the end rows remain: 0x80 + 64 = 0xC0 over 0x80 - 64 = 0x40.
TEST_F(DecorTest, HeaderBandAndCheckSquareOfHeightTwoHaveNoGradient) {
    drawHeaderBand(10, 10, 4, 2, 0x808080);
    expectPicture(10, 10, {"LLLL", "DDDD"}, {{'L', grey(0xC0)}, {'D', grey(0x40)}});
    // As with the shaded panel, the left edge covers the bottom-left pixel at height 2.
    drawCheckSquare(30, 10, 4, 2, 0x808080, false);
    // The top-right corner keeps the base colour, as in the raised frame.
    expectPicture(30, 10, {"LLLc", "LDDD"},
                  {{'L', grey(0xC0)}, {'D', grey(0x40)}, {'c', 0x808080}});
}

// The outer ring has light top and left edges (+64), dark bottom and right edges (-64), and
// base-coloured top-right and bottom-left corners. The ten inner rows, checked at columns 11 and
// 20, carry the gradient.
TEST_F(DecorTest, CheckSquareGradientAndDownLook) {
    // A 12-pixel square: S/6 from the top, S/3 over the ten rows, floor per row.
    const std::vector<int> offsets{21, 17, 12, 8, 4, 0, -5, -9, -13, -18};
    for (const bool down : {false, true}) {
        // Cleared again so the pressed drawing is checked on its own.
        platform::fillBox(0, 0, 383, 479, UNTOUCHED);
        drawCheckSquare(10, 10, 12, 12, 0x808080, down);
        // Pressed, the square is drawn from a base 21 grey steps darker, and every expected pixel
        // is shaded from that base.
        const Color base = down ? grey(0x80 - 21) : 0x808080;
        EXPECT_EQ(getPixel(10, 10), shadeColor(base, 64));
        EXPECT_EQ(getPixel(21, 10), base);
        EXPECT_EQ(getPixel(21, 21), shadeColor(base, -64));
        EXPECT_EQ(getPixel(10, 21), base);
        EXPECT_EQ(getPixel(10, 15), shadeColor(base, 64));
        for (int k = 0; k < 10; ++k) {
            EXPECT_EQ(getPixel(11, 11 + k), shadeColor(base, offsets[k])) << k;
            EXPECT_EQ(getPixel(20, 11 + k), shadeColor(base, offsets[k])) << k;
        }
    }
}

// Points are (i, j) offsets from (10, 10). The three untouched ones are two corners of the 8 × 8
// cell and (0, 3), just above where the lower stroke starts at (0, 4).
TEST_F(DecorTest, CheckMarkStrokes) {
    drawCheckMark(10, 10, 0xABCDEF);
    // The short strokes are exact diagonals; the long ones run between their end points.
    for (const auto& [i, j] : std::initializer_list<std::pair<int, int>>{
             {1, 4}, {2, 5}, {3, 6}, {4, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}, {7, 0}, {6, 0}}) {
        EXPECT_EQ(getPixel(10 + i, 10 + j), 0xABCDEFu) << i << ", " << j;
    }
    EXPECT_EQ(getPixel(10, 10), UNTOUCHED);
    EXPECT_EQ(getPixel(17, 17), UNTOUCHED);
    EXPECT_EQ(getPixel(10, 13), UNTOUCHED);
}

// Only the 12 × 12 ring is drawn and its inside stays untouched. With face 0x808080 the top and
// left arcs are black, and the other arcs are greys shaded from the face.
TEST_F(DecorTest, RadioRing) {
    theme.faceColor = 0x808080;
    drawRadioRing(20, 20);
    expectPicture(20, 20,
                  {
                      "...111111...",
                      "..1......2..",
                      ".1........4.",
                      "1..........3",
                      "1..........3",
                      "1..........3",
                      "1..........3",
                      "1..........3",
                      "1..........3",
                      ".2........3.",
                      "..4......3..",
                      "...444444...",
                  },
                  {{'1', grey(0x00)},
                   {'2', grey(0x80 - 26)},
                   {'3', grey(0x80 + 43)},
                   {'4', grey(0x80 + 18)}});
}

// An 8 × 8 disc with its corner pixels left untouched. The greys fall from white near the top left
// to black near the bottom right, with 0x808080 itself along the diagonal from top right to bottom
// left.
TEST_F(DecorTest, RadioDotIsLitFromTheTopLeft) {
    drawRadioDot(20, 20, 0x808080);
    expectPicture(20, 20,
                  {
                      "..EEEE..",
                      ".EWWEac.",
                      "EWWEacbG",
                      "EWEacbGG",
                      "EEacbGdG",
                      "EacbGdKG",
                      ".cbGdKG.",
                      "..GGGG..",
                  },
                  {{'W', grey(0xFF)},
                   {'E', grey(0xC0)},
                   {'a', grey(0xA0)},
                   {'c', 0x808080},
                   {'b', grey(0x60)},
                   {'G', grey(0x40)},
                   {'d', grey(0x80 - 85)},
                   {'K', grey(0x00)}});
}

// At size 2 each arrow is a triangle with a 2 × 2 + 1 = 5 pixel base and a depth of 2 + 1 = 3, its
// one-pixel point facing the named way.
TEST_F(DecorTest, ArrowsPointTheirWay) {
    const std::map<char, Color> ink{{'#', 0x00FF00}};
    drawArrow(10, 10, 2, ARROW_LEFT, 0x00FF00);
    expectPicture(10, 10, {"..#", ".##", "###", ".##", "..#"}, ink);
    drawArrow(20, 10, 2, ARROW_RIGHT, 0x00FF00);
    expectPicture(20, 10, {"#..", "##.", "###", "##.", "#.."}, ink);
    drawArrow(30, 10, 2, ARROW_UP, 0x00FF00);
    expectPicture(30, 10, {"..#..", ".###.", "#####"}, ink);
    drawArrow(40, 10, 2, ARROW_DOWN, 0x00FF00);
    expectPicture(40, 10, {"#####", ".###.", "..#.."}, ink);
}

// At size 0, directions 0 to 3 each draw only the anchor pixel; directions 4 and -1 draw nothing,
// even at size 3.
TEST_F(DecorTest, ArrowOfSizeZeroIsOnePixelAndUnknownDirectionsDrawNothing) {
    for (int direction = 0; direction <= 3; ++direction) {
        platform::fillBox(0, 0, 383, 479, UNTOUCHED);
        drawArrow(10, 10, 0, direction, 0x00FF00);
        EXPECT_EQ(getPixel(10, 10), 0x00FF00u) << direction;
        EXPECT_EQ(touchedPixels(), 1) << direction;
    }
    platform::fillBox(0, 0, 383, 479, UNTOUCHED);
    drawArrow(10, 10, 3, 4, 0x00FF00);
    drawArrow(10, 10, 3, -1, 0x00FF00);
    EXPECT_EQ(touchedPixels(), 0);
}

// Both are drawn in colour 0 with the same lens and the handle running to the bottom right of the
// 11 × 11 cell; the plus adds a vertical bar across the minus.
TEST_F(DecorTest, MagnifierWithMinusAndPlus) {
    const std::map<char, Color> ink{{'#', 0}};
    drawMagnifier(10, 10, false);
    expectPicture(10, 10,
                  {
                      "..#####....",
                      ".#.....#...",
                      "#.......#..",
                      "#.......#..",
                      "#.#####.#..",
                      "#.......#..",
                      "#.......#..",
                      ".#.....##..",
                      "..########.",
                      "........###",
                      ".........##",
                  },
                  ink);
    drawMagnifier(30, 10, true);
    expectPicture(30, 10,
                  {
                      "..#####....",
                      ".#.....#...",
                      "#...#...#..",
                      "#...#...#..",
                      "#.#####.#..",
                      "#...#...#..",
                      "#...#...#..",
                      ".#.....##..",
                      "..########.",
                      "........###",
                      ".........##",
                  },
                  ink);
}

} // namespace
} // namespace VESKA
