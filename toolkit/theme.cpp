/*
 * Turns the shared theme record into pixels. shadeColor derives every highlight, shadow and corner
 * tone from a base colour and a signed offset, which depthFraction scales from theme.shadeDepth.
 * initTheme fills fontHeight from the window's text grid and, unless customTheme is set, the
 * default palette. drawButtonFrame reads theme.faceColor, which stays 0 until initTheme or the
 * application sets it. The rectangle painters turn x, y, w, h into inclusive corners for the
 * platform layer, and captureBackground stores a masked copy of the window under a gadget.
 */
#include "toolkit/theme.h"

#include "toolkit/internal.h"
#include "toolkit/object.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

namespace VESKA {

Color shadeColor(Color color, std::int32_t delta) {
    auto channel = [delta](Color value, int shift) {
        // The channel is widened to 64 bits before delta is added, so even an extreme delta is
        // clamped rather than overflowing; e.g. 0xE8 (232) + 128 = 360 clamps to 255, and 232 - 64
        // = 168 gives 0xA8.
        const std::int64_t shaded = static_cast<std::int64_t>((value >> shift) & 0xFF) + delta;
        return static_cast<Color>(std::clamp<std::int64_t>(shaded, 0, 255)) << shift;
    };
    return 0xFF000000u | channel(color, 16) | channel(color, 8) | channel(color, 0);
}

std::int32_t depthFraction(double fraction) {
    // The default rounding mode rounds to nearest with ties to even.
    return static_cast<std::int32_t>(std::nearbyint(fraction));
}

std::int32_t measureFontHeight() {
    const int rows = platform::textRows();
    if (rows <= 0 || platform::windowHeight() <= 0) {
        return 0;
    }
    // Both values were checked positive, so the unsigned division is plain floor division: a
    // 480-pixel window with 30 rows gives a 16-pixel cell (font 16), and with 40 rows a 12-pixel
    // cell (font 8).
    const unsigned cell =
        static_cast<unsigned>(platform::windowHeight()) / static_cast<unsigned>(rows);
    if (cell < 8) {
        return 0;
    }
    if (cell <= 13) {
        return 8;
    }
    if (cell <= 15) {
        return 14;
    }
    return 16;
}

void initTheme(bool clearScreen) {
    theme.fontHeight = measureFontHeight();
    if (!theme.customTheme) {
        theme.faceColor = 0xE8E8E8;
        theme.textColor = 0x000000;
        theme.buttonFaceColor = 0xCFDFFF;
        theme.spareColor1 = 0xFFEFAF;
        theme.buttonTextColor = 0x000000;
        theme.spareColor2 = 0x337FFF;
        theme.spareColor3 = theme.faceColor;
        theme.spareColor4 = 0x000000;
        theme.spareColor5 = theme.buttonFaceColor;
        // spareColor3 must already hold faceColor, since spareColor6 is derived from it: with the
        // default depth 128 the offset is -64, so 0xE8E8E8 becomes 0xFFA8A8A8.
        theme.spareColor6 = shadeColor(theme.spareColor3, depthFraction(-theme.shadeDepth / 2.0));
    }
    if (clearScreen) {
        platform::setDefaultColors(theme.textColor, theme.faceColor);
        platform::clearWindow();
    }
}

void fillRect(int x, int y, int w, int h, Color color) {
    if (w <= 0 || h <= 0) {
        return;
    }
    // The platform box takes inclusive corners, so width 1 spans x to x; non-positive sizes were
    // rejected above, so the corners never cross.
    platform::fillBox(x, y, x + w - 1, y + h - 1, color);
}

void drawRect(int x, int y, int w, int h, Color color) {
    if (w <= 0 || h <= 0) {
        return;
    }
    platform::drawBox(x, y, x + w - 1, y + h - 1, color);
}

void drawButtonFrame(int x, int y, int w, int h, bool down) {
    const Color face = theme.faceColor;
    const std::int32_t depth = theme.shadeDepth;
    const Color corner = shadeColor(face, depthFraction(-depth / 2.0));
    const Color dark = shadeColor(face, -depth);
    const Color light = shadeColor(face, depth);
    const int right = x + w - 1;
    const int bottom = y + h - 1;

    // Up, three corners take the corner tone and all four edges are dark. Down, the right and
    // bottom edges turn light and the bottom-left corner takes a half-depth lighter tone. Edges
    // stop one pixel short of each end, leaving the corners to setPixel.
    platform::setPixel(x, y, corner);
    platform::setPixel(right, y, down ? face : corner);
    platform::setPixel(right, bottom, down ? face : corner);
    platform::setPixel(x, bottom, down ? shadeColor(face, depthFraction(depth / 2.0)) : corner);

    platform::drawLine(x + 1, y, right - 1, y, dark);
    platform::drawLine(right, y + 1, right, bottom - 1, down ? light : dark);
    platform::drawLine(right - 1, bottom, x + 1, bottom, down ? light : dark);
    platform::drawLine(x, bottom - 1, x, y + 1, dark);
}

void bevelEdges(int x, int y, int w, int h, Color light, Color dark, Color corner) {
    const int right = x + w - 1;
    const int bottom = y + h - 1;
    // The six strokes cover each ring pixel once: the top from x, the right column down to bottom,
    // the bottom from right-1 to x+1, and the left column between the corners.
    platform::drawLine(x, y, right - 1, y, light);
    platform::setPixel(right, y, corner);
    platform::drawLine(right, y + 1, right, bottom, dark);
    platform::drawLine(right - 1, bottom, x + 1, bottom, dark);
    platform::setPixel(x, bottom, corner);
    platform::drawLine(x, bottom - 1, x, y + 1, light);
}

void gradientRows(int left, int right, int y, int h, Color base, float start, float span) {
    if (h <= 2) {
        return;
    }
    // Only the h-2 interior rows are shaded, the offset falling by span in total; e.g. start
    // 21.33, span 64 and h 10 give step 8 and floored offsets 21, 13, 5, -3 … -35, so the panel
    // runs light at the top to dark at the bottom.
    float offset = start;
    const float step = span / static_cast<float>(h - 2);
    for (int row = y + 1; row <= y + h - 2; ++row) {
        platform::drawLine(left, row, right, row,
                           shadeColor(base, static_cast<std::int32_t>(std::floor(offset))));
        offset -= step;
    }
}

int floorHalf(int value) {
    // Halves, rounding toward minus infinity: -3 gives -2, where -3 / 2 gives -1; -4 gives -2.
    return value >= 0 ? value / 2 : -((1 - value) / 2);
}

void drawShadedPanel(int x, int y, int w, int h, Color color, bool down) {
    const std::int32_t depth = theme.shadeDepth;
    const std::int32_t half = depthFraction(depth / 2.0);
    const Color base = down ? shadeColor(color, depthFraction(-depth / 6.0)) : color;
    // With depth 128, half is 64. When pressed, base is the colour shaded by -21 and light equals
    // dark, so the whole ring and its corners share one dark tone.
    const Color light = down ? shadeColor(base, -half) : shadeColor(base, half);
    const Color dark = shadeColor(base, -half);
    bevelEdges(x, y, w, h, light, dark, down ? dark : base);
    gradientRows(x + 1, x + w - 2, y, h, base, static_cast<float>(depth) / 6.0f,
                 static_cast<float>(depth) / 2.0f);
}

void captureBackground(GADGET* gadget) {
    assert(gadget && "captureBackground needs a gadget: create it before capturing");
    platform::ImagePtr image = platform::createImage(gadget->w, gadget->h);
    if (!image) {
        return;
    }
    platform::copyToImage(*image, gadget->x, gadget->y);
    if (gadget->mask) {
        // The mask is read at the same coordinates as the image, so it must cover at least the
        // gadget's w by h pixels.
        for (int i = 0; i < gadget->h; ++i) {
            for (int j = 0; j < gadget->w; ++j) {
                if (platform::getImagePixel(*gadget->mask, j, i) == TRANSPARENT) {
                    platform::setImagePixel(*image, j, i, TRANSPARENT);
                }
            }
        }
    }
    gadget->background = std::move(image);
}

platform::ImagePixels backgroundPixels(const GADGET* gadget) {
    return gadget->mask ? platform::ImagePixels::SKIP_TRANSPARENT : platform::ImagePixels::ALL;
}

} // namespace VESKA
