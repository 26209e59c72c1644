// Backend-independent half of the platform layer: the installed backend, the window state,
// the framebuffer and everything drawn into it, images, and the input and time calls that
// forward to the backend.
//
// Sections: state · backends · window and framebuffer · drawing · images · input and time.
#include "platform/platform.h"

#include "platform/font.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <new>
#include <utility>

namespace platform {

// ---------------------------------------------------------------------------------------------
// State.

struct Image {
    // Pixels are stored row by row, so pixel (x, y) sits at index y × width + x; createImage fills
    // all width × height of them with 0.
    int width = 0;
    int height = 0;
    std::vector<Color> pixels;
};

namespace {

// Larger windows are refused: the framebuffer is width × height × 4 bytes in one block, and
// the products below stay far from int overflow.
constexpr int MAX_WINDOW_SIDE = 16384;
// Images have the same limit as windows, so their width × height index products, taken in size_t,
// stay far from overflow.
constexpr int MAX_IMAGE_SIDE = 16384;
// putImage and blendImage compare image pixels with this value under ImagePixels::SKIP_TRANSPARENT
// and leave the window pixel unchanged on a match.
constexpr Color IMAGE_TRANSPARENT = 0xFFFF00FF;

// Every function of the layer reads and writes this one shared record; frame holds width × height
// pixels once a window has been opened.
struct WindowState {
    std::unique_ptr<Backend> backend;
    bool open = false;
    int width = 0;
    int height = 0;
    // Kept when the window closes, so that pointers taken into it (a cairo surface) never
    // dangle; reallocated only when a window of another size is opened.
    std::vector<std::uint32_t> frame;
    int columns = 0;
    int rows = 0;
    Color foreground = 0xFFFFFF;
    Color background = 0x000000;
    // Counts nested lock() calls; unlock presents only when it returns to zero.
    int lockDepth = 0;
    // Set by every drawing call, cleared once the backend has shown the frame; the input calls use
    // it to decide whether to present.
    bool dirty = false;
};

// A function-local static, built on first use, so any call order works, including calls made
// before installBackend.
WindowState& state() {
    static WindowState s;
    return s;
}

bool inside(int x, int y) {
    const WindowState& s = state();
    return x >= 0 && y >= 0 && x < s.width && y < s.height;
}

// Fills the clipped span [x1, x2] of row y; the caller has ordered x1 <= x2.
void fillSpan(int x1, int x2, int y, Color color) {
    // Rejects a row above or below the window and a span lying wholly left or right of it, then
    // clamps the ends; for example x1 = −5, x2 = 3 fills columns 0 to 3.
    WindowState& s = state();
    if (y < 0 || y >= s.height || x2 < 0 || x1 >= s.width) {
        return;
    }
    x1 = std::max(x1, 0);
    x2 = std::min(x2, s.width - 1);
    // The row offset is computed in size_t so that y × width cannot overflow int.
    std::uint32_t* row = s.frame.data() + static_cast<std::size_t>(y) * s.width;
    std::fill(row + x1, row + x2 + 1, color);
}

void fillColumn(int x, int y1, int y2, Color color) {
    // The vertical counterpart of fillSpan: the caller has ordered y1 <= y2, and the span is
    // clipped the same way.
    WindowState& s = state();
    if (x < 0 || x >= s.width || y2 < 0 || y1 >= s.height) {
        return;
    }
    y1 = std::max(y1, 0);
    y2 = std::min(y2, s.height - 1);
    for (int y = y1; y <= y2; ++y) {
        s.frame[static_cast<std::size_t>(y) * s.width + x] = color;
    }
}

std::uint32_t blendChannel(std::uint32_t over, std::uint32_t under, std::uint32_t opacity) {
    // Weighted average rounded to nearest by the +127; for over 255, under 0 and opacity 128 this
    // gives (32640 + 127) / 255 = 128, and the result never leaves 0..255.
    return (over * opacity + under * (255 - opacity) + 127) / 255;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Backends.

void installBackend(std::unique_ptr<Backend> newBackend) {
    // An open window is closed through the old backend before that backend is destroyed; the
    // framebuffer and its size are kept.
    WindowState& s = state();
    if (s.open && s.backend) {
        s.backend->close();
    }
    s.open = false;
    s.lockDepth = 0;
    s.dirty = false;
    s.backend = std::move(newBackend);
}

Backend* backend() {
    return state().backend.get();
}

// ---------------------------------------------------------------------------------------------
// Window and framebuffer.

bool openWindow(int width, int height) {
    // Without a backend, or with a side outside 1..MAX_WINDOW_SIDE, it fails before touching any
    // state.
    WindowState& s = state();
    if (!s.backend || width < 1 || height < 1 || width > MAX_WINDOW_SIDE ||
        height > MAX_WINDOW_SIDE) {
        return false;
    }
    if (s.open) {
        closeWindow();
    }
    const auto size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    try {
        // The buffer is reallocated only when the pixel count changes, so 640 × 480 followed by
        // 480 × 640 keeps the same memory and only clears it.
        if (s.frame.size() != size) {
            s.frame.assign(size, s.background);
        } else {
            std::fill(s.frame.begin(), s.frame.end(), s.background);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    s.width = width;
    s.height = height;
    // Opening resets the text grid to 8-pixel columns and 16-pixel rows, for example 80 × 30 for
    // 640 × 480; the max keeps rows at least 1 for windows lower than 16 pixels.
    s.columns = width / GLYPH_WIDTH;
    s.rows = std::max(height / 16, 1);
    s.lockDepth = 0;
    // When the backend refuses, the new frame and size are already in place but open stays false.
    if (!s.backend->open(width, height)) {
        return false;
    }
    s.open = true;
    // The first poll shows the cleared frame even if nothing is drawn before it.
    s.dirty = true;
    return true;
}

// Only the backend window goes away; the frame keeps its size and contents.
void closeWindow() {
    WindowState& s = state();
    if (s.open && s.backend) {
        s.backend->close();
    }
    s.open = false;
    s.lockDepth = 0;
    s.dirty = false;
}

bool windowOpen() {
    return state().open;
}

int windowWidth() {
    return state().width;
}

int windowHeight() {
    return state().height;
}

void setTitle(std::string_view cp437Title) {
    WindowState& s = state();
    if (s.backend) {
        s.backend->setTitle(cp437Title);
    }
}

// Setting the grid repaints nothing; drawText picks up the new cell height through glyphHeight on
// its next call.
void setTextGrid(int columns, int rows) {
    // A grid without rows would make the cell height a division by zero: it is ignored.
    if (columns < 1 || rows < 1) {
        return;
    }
    state().columns = columns;
    state().rows = rows;
}

int textColumns() {
    return state().columns;
}

int textRows() {
    return state().rows;
}

// Picks the largest font that fits the cell: 480 / 30 = 16 gives 16, 480 / 34 = 14 gives 14, 480 /
// 50 = 9 gives 8, and 480 / 80 = 6 gives 0.
int glyphHeight() {
    const WindowState& s = state();
    if (s.rows < 1) {
        return 0;
    }
    const int cell = s.height / s.rows;
    if (cell >= 16) {
        return 16;
    }
    if (cell >= 14) {
        return 14;
    }
    return cell >= 8 ? 8 : 0;
}

// Null before the first openWindow, because the frame is still empty then.
std::uint32_t* pixels() {
    WindowState& s = state();
    // Whoever takes the pointer is about to draw through it.
    s.dirty = true;
    return s.frame.empty() ? nullptr : s.frame.data();
}

const std::uint32_t* framePixels() {
    const WindowState& s = state();
    return s.frame.empty() ? nullptr : s.frame.data();
}

// Rows are packed with no padding, so the stride is 4 bytes per pixel, 2560 for a width of 640.
int strideBytes() {
    return state().width * 4;
}

void lock() {
    ++state().lockDepth;
}

// An unlock without a matching lock leaves the depth at 0, so the count cannot go negative;
// presenting happens only at the outermost unlock and only while a window is open.
void unlock() {
    WindowState& s = state();
    if (s.lockDepth > 0) {
        --s.lockDepth;
    }
    if (s.lockDepth > 0 || !s.open) {
        return;
    }
    s.backend->present(s.frame.data(), s.width, s.height, strideBytes());
    s.dirty = false;
}

void invalidate() {
    state().dirty = true;
}

// New colours take effect at the next clearWindow or openWindow; nothing already drawn changes.
void setDefaultColors(Color foreground, Color background) {
    state().foreground = foreground;
    state().background = background;
}

Color defaultForeground() {
    return state().foreground;
}

Color defaultBackground() {
    return state().background;
}

void clearWindow() {
    // With no frame allocated yet the fill covers nothing, and only the dirty flag changes.
    WindowState& s = state();
    std::fill(s.frame.begin(), s.frame.end(), s.background);
    s.dirty = true;
}

// ---------------------------------------------------------------------------------------------
// Drawing.

void setPixel(int x, int y, Color color) {
    // inside() compares against the current size, so an empty frame rejects every point.
    if (!inside(x, y)) {
        return;
    }
    WindowState& s = state();
    s.frame[static_cast<std::size_t>(y) * s.width + x] = color;
    s.dirty = true;
}

Color getPixel(int x, int y) {
    // 0 is also a colour a pixel can hold, so callers cannot tell an outside point from a black,
    // fully transparent pixel.
    if (!inside(x, y)) {
        return 0;
    }
    const WindowState& s = state();
    return s.frame[static_cast<std::size_t>(y) * s.width + x];
}

// The frame is marked dirty even when the line misses the window entirely.
void drawLine(int x1, int y1, int x2, int y2, Color color) {
    WindowState& s = state();
    s.dirty = true;
    // Horizontal and vertical lines go through the span fills, which clip once instead of testing
    // every point.
    if (y1 == y2) {
        fillSpan(std::min(x1, x2), std::max(x1, x2), y1, color);
        return;
    }
    if (x1 == x2) {
        fillColumn(x1, std::min(y1, y2), std::max(y1, y2), color);
        return;
    }
    // A line whose bounding box misses the window draws nothing; skip the walk.
    if (std::max(x1, x2) < 0 || std::min(x1, x2) >= s.width || std::max(y1, y2) < 0 ||
        std::min(y1, y2) >= s.height) {
        return;
    }
    // Integer Bresenham over 64-bit error terms, so that far-away end points cannot overflow.
    std::int64_t x = x1;
    std::int64_t y = y1;
    // dx is kept positive and dy negative, so one error term serves all eight directions.
    const std::int64_t dx = x2 >= x1 ? std::int64_t{x2} - x1 : std::int64_t{x1} - x2;
    const std::int64_t dy = -(y2 >= y1 ? std::int64_t{y2} - y1 : std::int64_t{y1} - y2);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    // Traced for (0,0) to (3,1): dx = 3, dy = −1, error = 2, and the points drawn are (0,0),
    // (1,0), (2,1), (3,1).
    std::int64_t error = dx + dy;
    for (;;) {
        // The walk itself is not clipped; each point is tested, so a line entering the window from
        // off-screen still passes the same pixels it would unclipped.
        if (x >= 0 && y >= 0 && x < s.width && y < s.height) {
            s.frame[static_cast<std::size_t>(y) * s.width + static_cast<std::size_t>(x)] = color;
        }
        if (x == x2 && y == y2) {
            break;
        }
        // A step in x when 2·error >= dy and a step in y when 2·error <= dx; both together make a
        // diagonal step.
        const std::int64_t twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += sx;
        }
        if (twice <= dx) {
            error += dx;
            y += sy;
        }
    }
}

void drawBox(int x1, int y1, int x2, int y2, Color color) {
    // Corners are ordered first, so any two opposite corners describe the same box.
    const int left = std::min(x1, x2);
    const int right = std::max(x1, x2);
    const int top = std::min(y1, y2);
    const int bottom = std::max(y1, y2);
    state().dirty = true;
    fillSpan(left, right, top, color);
    // Distinct rows only: a box one row high is drawn once, and a box two rows high has no side
    // columns between them.
    if (bottom != top) {
        fillSpan(left, right, bottom, color);
    }
    // The sides cover only the rows between top and bottom, so no corner is written twice.
    if (bottom - top >= 2) {
        fillColumn(left, top + 1, bottom - 1, color);
        if (right != left) {
            fillColumn(right, top + 1, bottom - 1, color);
        }
    }
}

void fillBox(int x1, int y1, int x2, int y2, Color color) {
    WindowState& s = state();
    // Ends are clamped to the window here; a box lying wholly to one side leaves right < left
    // after clamping (for example 700..639), and fillSpan then rejects the span.
    const int left = std::max(std::min(x1, x2), 0);
    const int right = std::min(std::max(x1, x2), s.width - 1);
    const int top = std::max(std::min(y1, y2), 0);
    const int bottom = std::min(std::max(y1, y2), s.height - 1);
    s.dirty = true;
    for (int y = top; y <= bottom; ++y) {
        fillSpan(left, right, y, color);
    }
}

// glyphHeight returning 0 means no font fits the cell, and nothing is drawn.
void drawText(int x, int y, std::string_view cp437Text, Color color) {
    WindowState& s = state();
    const int height = glyphHeight();
    if (height == 0) {
        return;
    }
    s.dirty = true;
    // 64-bit pen so that a long text starting far left cannot overflow.
    std::int64_t penX = x;
    // Glyphs lying wholly left of the window are skipped but still advance the pen, and the loop
    // stops at the first glyph that starts at or past the right edge.
    for (const char c : cp437Text) {
        if (penX >= s.width) {
            break;
        }
        // A glyph partly off the left edge is drawn; at x = −3 its columns 3 to 7 land on pixels 0
        // to 4, and setPixel clips the rest.
        if (penX + GLYPH_WIDTH > 0) {
            // The byte goes through unsigned char so that codes 128 to 255 do not become negative
            // indices.
            const std::uint8_t* rows = font::glyphRows(height, static_cast<unsigned char>(c));
            for (int row = 0; row < height; ++row) {
                const std::uint8_t bits = rows[row];
                for (int column = 0; column < GLYPH_WIDTH; ++column) {
                    // Each glyph row is one byte with the leftmost pixel in the high bit.
                    if ((bits & (0x80 >> column)) != 0) {
                        setPixel(static_cast<int>(penX) + column, y + row, color);
                    }
                }
            }
        }
        penX += GLYPH_WIDTH;
    }
}

// ---------------------------------------------------------------------------------------------
// Images.

void ImageDeleter::operator()(Image* image) const {
    // Image is a complete type only here, so the deleter is defined out of line for ImagePtr.
    delete image;
}

ImagePtr createImage(int width, int height) {
    if (width < 1 || height < 1 || width > MAX_IMAGE_SIDE || height > MAX_IMAGE_SIDE) {
        return nullptr;
    }
    auto* image = new (std::nothrow) Image;
    if (image == nullptr) {
        return nullptr;
    }
    // Ownership is taken before the allocation that can throw, so the early return below frees the
    // Image.
    ImagePtr owned(image);
    try {
        image->pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    image->width = width;
    image->height = height;
    return owned;
}

int imageWidth(const Image& image) {
    return image.width;
}

int imageHeight(const Image& image) {
    return image.height;
}

// Copies exactly the image's size; window pixels outside the window become 0 through getPixel.
void copyToImage(Image& image, int x, int y) {
    for (int row = 0; row < image.height; ++row) {
        for (int column = 0; column < image.width; ++column) {
            image.pixels[static_cast<std::size_t>(row) * image.width + column] =
                getPixel(x + column, y + row);
        }
    }
}

Color getImagePixel(const Image& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) {
        return 0;
    }
    return image.pixels[static_cast<std::size_t>(y) * image.width + x];
}

void setImagePixel(Image& image, int x, int y, Color color) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) {
        return;
    }
    image.pixels[static_cast<std::size_t>(y) * image.width + x] = color;
}

// Each pixel goes through setPixel, which clips it and marks the frame dirty when it lands inside.
void putImage(const Image& image, int x, int y, ImagePixels which) {
    const bool skipTransparent = which == ImagePixels::SKIP_TRANSPARENT;
    for (int row = 0; row < image.height; ++row) {
        for (int column = 0; column < image.width; ++column) {
            const Color color = image.pixels[static_cast<std::size_t>(row) * image.width + column];
            if (!skipTransparent || color != IMAGE_TRANSPARENT) {
                setPixel(x + column, y + row, color);
            }
        }
    }
    state().dirty = true;
}

void blendImage(const Image& image, int x, int y, int opacity, ImagePixels which) {
    // Opacity 300 clamps to 255 and reproduces the image pixel exactly, because (over × 255 + 127)
    // / 255 = over; opacity 0 leaves the window as it was.
    const auto alpha = static_cast<std::uint32_t>(std::clamp(opacity, 0, 255));
    const bool skipTransparent = which == ImagePixels::SKIP_TRANSPARENT;
    for (int row = 0; row < image.height; ++row) {
        for (int column = 0; column < image.width; ++column) {
            const Color over = image.pixels[static_cast<std::size_t>(row) * image.width + column];
            // Points outside the window are skipped before reading, because getPixel would supply
            // 0 and the blend would then be computed against it.
            if ((skipTransparent && over == IMAGE_TRANSPARENT) || !inside(x + column, y + row)) {
                continue;
            }
            const Color under = getPixel(x + column, y + row);
            Color blended = 0;
            // All four bytes are blended, alpha included, at shifts 0, 8, 16 and 24.
            for (int shift = 0; shift < 32; shift += 8) {
                blended |= blendChannel(over >> shift & 0xFF, under >> shift & 0xFF, alpha)
                           << shift;
            }
            setPixel(x + column, y + row, blended);
        }
    }
    state().dirty = true;
}

// ---------------------------------------------------------------------------------------------
// Input and time. Without a backend there is no window: no pointer, no keys, no time.

MouseState queryMouse() {
    // Without a backend the defaults are returned: pointer at −1, −1, no buttons, wheel 0.
    WindowState& s = state();
    if (!s.backend) {
        return MouseState{};
    }
    // A frame half drawn under the lock is not shown; the unlock presents it.
    bool presentNow = s.open && s.dirty && s.lockDepth == 0;
    // The backend clears presentNow through its reference when it has shown the frame; the copy
    // records that a present was asked for, so a cleared flag means the frame is now clean.
    const bool wanted = presentNow;
    MouseState mouse = s.backend->queryMouse(presentNow);
    // When no present was asked for, as under a lock, dirty stays set for the unlock or a later
    // poll.
    if (wanted && !presentNow) {
        s.dirty = false;
    }
    return mouse;
}

std::string readKey() {
    WindowState& s = state();
    return s.backend ? s.backend->readKey() : std::string{};
}

// Negative durations become 0 before they reach the backend.
void sleepMs(int ms) {
    WindowState& s = state();
    if (s.backend) {
        s.backend->sleepMs(std::max(ms, 0));
    }
}

bool waitForInput(int maxMs) {
    WindowState& s = state();
    if (!s.backend) {
        return false;
    }
    // As in queryMouse: what is drawn shows up before the program goes to sleep, but a frame
    // half drawn under the lock waits for its unlock.
    bool presentNow = s.open && s.dirty && s.lockDepth == 0;
    const bool wanted = presentNow;
    // Zero and negative waits become 1 ms, so that the backend always gets a real timeout.
    const bool woke = s.backend->waitForInput(std::max(maxMs, 1), presentNow);
    if (wanted && !presentNow) {
        s.dirty = false;
    }
    return woke;
}

// Without a backend the clock reads 0 on every call.
std::uint64_t nowMs() {
    WindowState& s = state();
    return s.backend ? s.backend->nowMs() : 0;
}

} // namespace platform
