/*
 * Draws the toolkit's raised, sunken and etched decoration and small glyphs straight into the
 * window with platform line, box and pixel calls. Tones come from shadeColor on a base colour with
 * the theme's shade depth, its negation or a fraction through depthFraction. Every function reads
 * theme when called and keeps no state.
 */
#include "toolkit/decor.h"

#include "toolkit/internal.h"

#include <cstdint>
#include <iterator>
#include <utility>

namespace VESKA {
namespace {

using platform::drawLine;
using platform::setPixel;

// Read on every call, so a theme change shows in the next drawing.
std::int32_t depth() {
    return theme.shadeDepth;
}

} // namespace

void drawBevel(int x, int y, int w, int h, Color c, bool sunken) {
    Color light = shadeColor(c, depth());
    Color dark = shadeColor(c, -depth());
    // Sunken swaps the two shades, and light is also the third argument, so that argument follows
    // the swap too.
    if (sunken) {
        std::swap(light, dark);
    }
    bevelEdges(x, y, w, h, light, dark, light);
}

void drawRaisedFrame(int x, int y, int w, int h, Color c) {
    bevelEdges(x, y, w, h, shadeColor(c, depth()), shadeColor(c, -depth()), c);
}

void drawGroupFrame(int x, int y, int w, int h, std::string_view caption) {
    const Color face = theme.faceColor;
    // The -depth outline is drawn after the offset +depth one, so it wins where they overlap.
    platform::drawBox(x + 1, y + 1, x + w - 1, y + h - 1, shadeColor(face, depth()));
    platform::drawBox(x, y, x + w - 2, y + h - 2, shadeColor(face, -depth()));
    platform::fillBox(x + 2, y + 2, x + w - 3, y + h - 3, face);
    if (caption.empty()) {
        return;
    }
    // The caption is raised by floorHalf of the font height to sit across the top edge, and the
    // face fill behind it blanks the outline there.
    const int top = y - floorHalf(theme.fontHeight);
    platform::fillBox(x + 8, top, x + 8 + textWidth(caption), top + theme.fontHeight, face);
    platform::drawText(x + 8, top, caption, theme.textColor);
}

void drawSeparator(int x, int y, int length, bool vertical) {
    if (length <= 0) {
        return;
    }
    const Color dark = shadeColor(theme.faceColor, -depth());
    const Color light = shadeColor(theme.faceColor, depthFraction(depth() / 2.0));
    if (vertical) {
        drawLine(x, y, x, y + length - 1, dark);
        drawLine(x + 1, y, x + 1, y + length - 1, light);
    } else {
        drawLine(x, y, x + length - 1, y, dark);
        drawLine(x, y + 1, x + length - 1, y + 1, light);
    }
}

void drawEtchedLine(int x, int y, int length) {
    drawLine(x, y, x + length - 1, y, shadeColor(theme.faceColor, -depth()));
    drawLine(x, y + 1, x + length - 1, y + 1, shadeColor(theme.faceColor, depth()));
}

void drawHeaderBand(int x, int y, int w, int h, Color c) {
    const std::int32_t half = depthFraction(depth() / 2.0);
    drawLine(x, y, x + w - 1, y, shadeColor(c, half));
    // gradientRows gets a quarter and a half of the depth as floats; the edge lines come before
    // and after it.
    gradientRows(x, x + w - 1, y, h, c, static_cast<float>(depth() / 4.0),
                 static_cast<float>(depth() / 2.0));
    drawLine(x, y + h - 1, x + w - 1, y + h - 1, shadeColor(c, -half));
}

void drawCheckSquare(int x, int y, int w, int h, Color c, bool down) {
    const std::int32_t half = depthFraction(depth() / 2.0);
    // A pressed square starts from a base already shaded by a sixth of -depth, and the gradient
    // spans x + 1 to x + w - 2 only.
    const Color base = down ? shadeColor(c, depthFraction(-depth() / 6.0)) : c;
    bevelEdges(x, y, w, h, shadeColor(base, half), shadeColor(base, -half), base);
    gradientRows(x + 1, x + w - 2, y, h, base, static_cast<float>(depth() / 6.0),
                 static_cast<float>(depth() / 3.0));
}

// Two strokes, each doubled one pixel to the left, meet at row y + 7 inside the 8 x 8 square from
// (x, y).
void drawCheckMark(int x, int y, Color c) {
    drawLine(x + 1, y + 4, x + 4, y + 7, c);
    drawLine(x, y + 4, x + 3, y + 7, c);
    drawLine(x + 4, y + 7, x + 7, y, c);
    drawLine(x + 3, y + 7, x + 6, y, c);
}

// A 12 x 12 ring from (x, y): -depth on the top and left runs, a third of +depth on the right
// side.
void drawRadioRing(int x, int y) {
    const Color face = theme.faceColor;
    const Color k1 = shadeColor(face, -depth());
    const Color k2 = shadeColor(face, depthFraction(-depth() / 5.0));
    const Color k3 = shadeColor(face, depthFraction(depth() / 3.0));
    const Color k4 = shadeColor(face, depthFraction(depth() / 7.0));
    drawLine(x + 3, y, x + 8, y, k1);
    setPixel(x + 9, y + 1, k2);
    setPixel(x + 10, y + 2, k4);
    drawLine(x + 11, y + 3, x + 11, y + 8, k3);
    drawLine(x + 10, y + 9, x + 9, y + 10, k3);
    drawLine(x + 8, y + 11, x + 3, y + 11, k4);
    setPixel(x + 2, y + 10, k4);
    setPixel(x + 1, y + 9, k2);
    drawLine(x, y + 8, x, y + 3, k1);
    drawLine(x + 1, y + 2, x + 2, y + 1, k1);
}

// An 8 x 8 ball: lit top and left outline, shaded right and bottom, base colour at (6, 1) and (1,
// 6).
void drawRadioDot(int x, int y, Color c) {
    const std::int32_t s = depth();
    const Color lit = shadeColor(c, depthFraction(s / 2.0));
    const Color shaded = shadeColor(c, depthFraction(-s / 2.0));
    drawLine(x + 2, y, x + 5, y, lit);
    setPixel(x + 6, y + 1, c);
    drawLine(x + 7, y + 2, x + 7, y + 5, shaded);
    setPixel(x + 6, y + 6, shaded);
    drawLine(x + 5, y + 7, x + 2, y + 7, shaded);
    setPixel(x + 1, y + 6, c);
    drawLine(x, y + 5, x, y + 2, lit);
    setPixel(x + 1, y + 1, lit);

    // Diagonals from lower left to upper right, brightest at the top left.
    struct Diagonal {
        int x1, y1, x2, y2;
        double fraction; // of the shade depth
    };
    constexpr Diagonal DIAGONALS[] = {
        {1, 2, 2, 1, 2.0},  {1, 3, 3, 1, 1.0},        {1, 4, 4, 1, 0.5},
        {1, 5, 5, 1, 0.25}, {2, 5, 5, 2, 0.0},        {2, 6, 6, 2, -0.25},
        {3, 6, 6, 3, -0.5}, {4, 6, 6, 4, -1.0 / 1.5}, {5, 6, 6, 5, -1.0},
    };
    static_assert(std::size(DIAGONALS) == 9, "the ball's inside is nine diagonals");
    for (const Diagonal& d : DIAGONALS) {
        // Fractions run from 2 down to -1; with depth 30 the first diagonal gets
        // depthFraction(60), and 0 takes c itself.
        const Color shade = d.fraction == 0.0 ? c : shadeColor(c, depthFraction(s * d.fraction));
        drawLine(x + d.x1, y + d.y1, x + d.x2, y + d.y2, shade);
    }
}

// Line i shrinks by one pixel at each end: n = 2 to the right draws x over y..y+4, x+1 over
// y+1..y+3 and x+2 at y+2. An unknown direction returns before drawing.
void drawArrow(int x, int y, int n, int direction, Color c) {
    for (int i = 0; i <= n; ++i) {
        switch (direction) {
        case ARROW_LEFT:
            drawLine(x + n - i, y + i, x + n - i, y + 2 * n - i, c);
            break;
        case ARROW_RIGHT:
            drawLine(x + i, y + i, x + i, y + 2 * n - i, c);
            break;
        case ARROW_UP:
            drawLine(x + i, y + n - i, x + 2 * n - i, y + n - i, c);
            break;
        case ARROW_DOWN:
            drawLine(x + i, y + i, x + 2 * n - i, y + i, c);
            break;
        default:
            return;
        }
    }
}

// A 9 x 9 ring from (x, y), a three-line handle out to (x + 10, y + 10), a bar on row y + 4 and,
// for plus, one on column x + 4.
void drawMagnifier(int x, int y, bool plus) {
    constexpr Color BLACK = 0;
    drawLine(x + 2, y, x + 6, y, BLACK);
    setPixel(x + 7, y + 1, BLACK);
    drawLine(x + 8, y + 2, x + 8, y + 6, BLACK);
    drawLine(x + 6, y + 8, x + 2, y + 8, BLACK);
    setPixel(x + 1, y + 7, BLACK);
    drawLine(x, y + 6, x, y + 2, BLACK);
    setPixel(x + 1, y + 1, BLACK);

    drawLine(x + 8, y + 7, x + 10, y + 9, BLACK);
    drawLine(x + 7, y + 7, x + 10, y + 10, BLACK);
    drawLine(x + 7, y + 8, x + 9, y + 10, BLACK);

    drawLine(x + 2, y + 4, x + 6, y + 4, BLACK);
    if (plus) {
        drawLine(x + 4, y + 2, x + 4, y + 6, BLACK);
    }
}

} // namespace VESKA
