/*
 * Tests the check-box gadget. They cover how its size follows the caption and the font height that
 * the window's row count selects, that it draws only once shown, and that its square, mark and
 * caption match the same primitives drawn by hand. They also check that only a click inside
 * toggles it, and how caption changes, disabling and hiding treat the pixels under it. Every
 * window is filled with GROUND first, so any pixel the box does not cover can be checked against
 * that colour.
 */
#include "toolkit/checkbox.h"

#include "platform/headless.h"
#include "toolkit/decor.h"
#include "toolkit/events.h"
#include "toolkit/tests/themefixture.h"
#include "toolkit/theme.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace VESKA {
namespace {

using platform::getPixel;

// A solid colour unlike any the box draws, so uncovered pixels are easy to tell apart.
constexpr Color GROUND = 0x445566;

// A 384 × 480 window whose grid gives the font height under test, default theme.
class CheckBoxTest : public ::testing::Test {
protected:
    void SetUp() override { openWithRows(30); }
    void TearDown() override { platform::closeWindow(); }

    // This is static so that a test can reopen the window with another row count, and so another
    // font height, in the middle of its run.
    static void openWithRows(int rows) {
        ASSERT_TRUE(openTestWindow(rows));
        initTheme(false);
        platform::fillBox(0, 0, 383, 479, GROUND);
    }

    EVENTHANDLE handle;
};

TEST_F(CheckBoxTest, SizeFollowsTheCaptionAndTheFont) {
    struct Case {
        int rows;
        std::int32_t fontHeight;
        std::int32_t height;
    };
    // The rows 60, 34, 30 and 70 give font heights 8, 14, 16 and 0. The box is 12 high for font 8
    // and follows the font at 14 and 16, but with no usable font it is 0 high.
    constexpr std::array CASES{Case{60, 8, 12}, Case{34, 14, 14}, Case{30, 16, 16}, Case{70, 0, 0}};
    for (const Case& c : CASES) {
        openWithRows(c.rows);
        ASSERT_EQ(theme.fontHeight, c.fontHeight);
        // A local handle per case frees that case's box at the end of the iteration, before the
        // next window is opened.
        EVENTHANDLE local;
        GADGET* box = createCheckBox(&local, 10, 20, 1, "Sound");
        ASSERT_NE(box, nullptr);
        // The width does not depend on the font: "Sound" gives 60, which fits 20 + 8 × 5, as "Ab"
        // gives 36 and "Abcdef" gives 68 further down.
        EXPECT_EQ(box->w, 60) << c.rows;
        EXPECT_EQ(box->h, c.height) << c.rows;
        EXPECT_EQ(box->value, 1);
        EXPECT_EQ(box->status, GADGET_HIDDEN);
    }
}

TEST_F(CheckBoxTest, EmptyCaptionIsSixteenWideAtCreationAndTwentyAfterAnUpdate) {
    GADGET* box = createCheckBox(&handle, 10, 20, 0, "");
    ASSERT_NE(box, nullptr);
    // At creation an empty caption gives 16, while setGadgetText gives 20, which matches the 20 +
    // 8 × length of the other widths.
    EXPECT_EQ(box->w, 16);
    setGadgetText(box, "");
    EXPECT_EQ(box->w, 20);
    ASSERT_TRUE(box->background);
    EXPECT_EQ(platform::imageWidth(*box->background), 20);
}

TEST_F(CheckBoxTest, CreatedHiddenAndDrawsNothing) {
    const auto before = snapshot();
    GADGET* box = createCheckBox(&handle, 10, 20, 0, "Sound");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->owner, &handle);
    EXPECT_EQ(box->text, "Sound");
    EXPECT_EQ(listLast(handle.gadgets), box);
    ASSERT_TRUE(box->background);
    EXPECT_EQ(platform::imageHeight(*box->background), 16);
    EXPECT_EQ(snapshot(), before);
}

// The look for every font height: the square, the mark and the caption where the offsets put
// them, compared with the same primitives drawn by hand.
TEST_F(CheckBoxTest, SquareMarkAndCaptionOffsetsForEveryFontHeight) {
    struct Case {
        int rows;
        int boxOffset;
        int textOffset;
    };
    // Without a usable font (70 rows) the box is 0 high and the square sits 6 pixels up-left.
    constexpr std::array CASES{Case{60, 0, 2}, Case{34, 1, 0}, Case{30, 2, 0}, Case{70, -6, 0}};
    for (const Case& c : CASES) {
        for (const std::int32_t value : {0, 1}) {
            openWithRows(c.rows);
            EVENTHANDLE local;
            GADGET* box = createCheckBox(&local, 50, 60, value, "Sound");
            showGadget(box);
            const auto drawn = snapshot();

            // The window is refilled and the expected look drawn by hand, with the mark's origin 2
            // pixels inside the square.
            platform::fillBox(0, 0, 383, 479, GROUND);
            drawCheckSquare(50 + c.boxOffset, 60 + c.boxOffset, 12, 12, theme.buttonFaceColor,
                            value != 0);
            if (value != 0) {
                drawCheckMark(52 + c.boxOffset, 62 + c.boxOffset, theme.buttonTextColor);
            }
            platform::drawText(70, 60 + c.textOffset, "Sound", theme.textColor);
            EXPECT_EQ(snapshot(), drawn) << c.rows << " rows, value " << value;
        }
    }
}

TEST_F(CheckBoxTest, WithFontSixteenTheSquareStartsTwoPixelsIn) {
    GADGET* box = createCheckBox(&handle, 50, 60, 1, "Sound");
    showGadget(box);
    const Color base = shadeColor(theme.buttonFaceColor, -21);
    // The square's top-left pixel is the base lightened by 64 and its bottom-right, at 52 + 11 and
    // 62 + 11, the base darkened by 64; (51, 61) just outside still shows the ground.
    EXPECT_EQ(getPixel(52, 62), shadeColor(base, 64));
    EXPECT_EQ(getPixel(51, 61), GROUND);
    EXPECT_EQ(getPixel(63, 73), shadeColor(base, -64));
    // The mark's short stroke begins at (x+4, y+8) from its origin (x+4, y+4).
    EXPECT_EQ(getPixel(54, 68), theme.buttonTextColor);
    EXPECT_EQ(getPixel(55, 68), theme.buttonTextColor);
}

TEST_F(CheckBoxTest, ACompleteClickTogglesAndReportsOnce) {
    GADGET* box = createCheckBox(&handle, 50, 60, 0, "Sound");
    showGadget(box);
    // A click presses and releases across two polls. It returns the gadget reported by whichever
    // poll recorded a click, so the test holds whether the click is reported on the press or on
    // the release.
    auto click = [this] {
        platform::headless::setButtons(1);
        pollEvents(&handle, -1, 0);
        GADGET* clicked = handle.clicked;
        platform::headless::setButtons(0);
        pollEvents(&handle, -1, 0);
        return clicked == nullptr ? handle.clicked : clicked;
    };
    // Polling once with the pointer inside the box, which spans 50 to 109 by 60 to 75, registers
    // the position before any press.
    platform::headless::movePointer(55, 65);
    pollEvents(&handle, -1, 0);
    EXPECT_EQ(click(), box);
    EXPECT_EQ(box->value, 1);
    EXPECT_EQ(click(), box);
    EXPECT_EQ(box->value, 0);

    // Pressed on it, dragged off and released outside: no toggle, no click.
    platform::headless::setButtons(1);
    pollEvents(&handle, -1, 0);
    platform::headless::movePointer(200, 200);
    pollEvents(&handle, -1, 0);
    platform::headless::setButtons(0);
    pollEvents(&handle, -1, 0);
    EXPECT_EQ(handle.clicked, nullptr);
    EXPECT_EQ(box->value, 0);
}

TEST_F(CheckBoxTest, OnlyTheReleaseInsideActs) {
    GADGET* box = createCheckBox(&handle, 50, 60, 0, "Sound");
    showGadget(box);
    // Unlike a button, a check box neither changes nor repaints for a press or a hold; only
    // EVENT_CLICK toggles it and returns 1.
    for (const std::int32_t code : {EVENT_IDLE, EVENT_PRESS, EVENT_HOLD_INSIDE, EVENT_HOLD_OUTSIDE,
                                    EVENT_RELEASE_OUTSIDE, EVENT_KEY, 99}) {
        const int frames = platform::headless::presentCount();
        EXPECT_EQ(checkBoxEvent(box, code), 0) << code;
        EXPECT_EQ(box->value, 0) << code;
        EXPECT_EQ(platform::headless::presentCount(), frames) << code;
    }
    EXPECT_EQ(checkBoxEvent(box, EVENT_CLICK), 1);
    EXPECT_EQ(box->value, 1);
}

TEST_F(CheckBoxTest, PointerCodesSetHoverAndRepaint) {
    GADGET* box = createCheckBox(&handle, 50, 60, 0, "Sound");
    showGadget(box);
    int frames = platform::headless::presentCount();
    // Codes 6 and 7 set and clear the hover flag, and each presents exactly one frame.
    EXPECT_EQ(sendEvent(box, 6), 0);
    EXPECT_EQ(box->hover, 1);
    EXPECT_EQ(platform::headless::presentCount(), frames + 1);
    frames = platform::headless::presentCount();
    EXPECT_EQ(sendEvent(box, 7), 0);
    EXPECT_EQ(box->hover, 0);
    EXPECT_EQ(platform::headless::presentCount(), frames + 1);
}

// Setting the value repaints the box with its mark, but the next poll must report no click.
TEST_F(CheckBoxTest, SettingTheValueTicksWithoutAClick) {
    GADGET* box = createCheckBox(&handle, 50, 60, 0, "Sound");
    showGadget(box);
    const auto unticked = snapshot();
    setGadgetValue(box, 1);
    EXPECT_NE(snapshot(), unticked);
    pollEvents(&handle, -1, 0);
    EXPECT_EQ(handle.clicked, nullptr);
}

TEST_F(CheckBoxTest, LongerCaptionRestoresTheOldBackgroundAndCapturesTheWiderArea) {
    paintPattern();
    const auto underneath = snapshot();
    // "Ab" makes the box 36 wide, covering 50 to 85, so the green fill placed later starts at
    // column 86, just right of it.
    GADGET* box = createCheckBox(&handle, 50, 60, 1, "Ab");
    showGadget(box);
    // Something appears right of the box after its creation; the wider capture takes it in.
    platform::fillBox(86, 60, 200, 75, 0x00FF00);
    setGadgetText(box, "Abcdef");
    EXPECT_EQ(box->w, 68);
    ASSERT_TRUE(box->background);
    ASSERT_EQ(platform::imageWidth(*box->background), 68);
    for (int j = 0; j < 16; ++j) {
        for (int i = 0; i < 68; ++i) {
            // The new 68-wide capture holds the original ground for its first 36 columns and the
            // green for the rest, taken after the old background was put back.
            const Color expected = 50 + i >= 86 ? 0x00FF00 : underneath[(60 + j) * 384 + 50 + i];
            ASSERT_EQ(platform::getImagePixel(*box->background, i, j), expected) << i << ", " << j;
        }
    }
    hideGadget(box);
    // Hiding restores the original pattern across the columns the old, narrower box covered.
    for (int x = 50; x < 86; ++x) {
        ASSERT_EQ(getPixel(x, 65), underneath[65 * 384 + x]) << x;
    }
}

TEST_F(CheckBoxTest, ShorterCaptionLeavesNothingOfTheOldLook) {
    GADGET* box = createCheckBox(&handle, 50, 60, 1, "Abcdef");
    showGadget(box);
    setGadgetText(box, "Ab");
    // Shrinking from "Abcdef" (68 wide) to "Ab" (36) must restore the freed columns 86 to 117 to
    // GROUND across the box's 16 rows.
    EXPECT_EQ(box->w, 36);
    for (int y = 60; y < 76; ++y) {
        for (int x = 86; x < 118; ++x) {
            ASSERT_EQ(getPixel(x, y), GROUND) << x << ", " << y;
        }
    }
}

TEST_F(CheckBoxTest, HiddenRestoresAndDisabledBlends) {
    GADGET* box = createCheckBox(&handle, 50, 60, 1, "Sound");
    // The snapshot is taken before the box is shown; a new box draws nothing, so hiding it later
    // must give back exactly this picture.
    const auto before = snapshot();
    showGadget(box);
    const Color squareTop = getPixel(52, 62);
    disableGadget(box);
    auto blend = [](Color under, Color over, int shift) {
        const int u = static_cast<int>((under >> shift) & 0xFF);
        const int o = static_cast<int>((over >> shift) & 0xFF);
        // Each channel is blended separately with the weights 168 and 87 and rounded by adding 127
        // before dividing by 255.
        return static_cast<Color>((u * 168 + o * 87 + 127) / 255) << shift;
    };
    const Color expected =
        blend(GROUND, squareTop, 16) | blend(GROUND, squareTop, 8) | blend(GROUND, squareTop, 0);
    EXPECT_EQ(getPixel(52, 62) & 0xFFFFFF, expected);
    hideGadget(box);
    EXPECT_EQ(snapshot(), before);
}

// Window pixels that happen to be TRANSPARENT's magenta are part of the window's picture: a
// check box puts them back like any others, when its caption changes and when it is hidden.
TEST_F(CheckBoxTest, MagentaUnderACheckBoxIsPutBack) {
    // The magenta area, 50 to 109 by 60 to 75, is exactly the 60 × 16 box that "Sound" gives.
    platform::fillBox(50, 60, 109, 75, TRANSPARENT);
    auto allMagenta = [](int left, int right) {
        for (int y = 60; y <= 75; ++y) {
            for (int x = left; x <= right; ++x) {
                if (getPixel(x, y) != TRANSPARENT) {
                    return false;
                }
            }
        }
        return true;
    };
    GADGET* box = createCheckBox(&handle, 50, 60, 1, "Sound");
    showGadget(box);
    ASSERT_FALSE(allMagenta(50, 109));
    setGadgetText(box, "");
    // An empty caption shrinks the box to 20 wide, so from column 70 onward the old caption's
    // pixels must again be magenta.
    EXPECT_TRUE(allMagenta(70, 109)) << "the old caption's pixels";
    hideGadget(box);
    EXPECT_TRUE(allMagenta(50, 109));
}

} // namespace
} // namespace VESKA
