/*
 * Exercises the toolkit's input and dispatch layer on the headless platform. The tests set its
 * pointer, buttons, wheel, keys and close button by hand and schedule changes on its virtual clock
 * with headless::at. addGadget builds gadgets into the fixture's EVENTHANDLE list with three
 * plain-function callbacks. These log into the global records map, keyed by gadget address, and
 * return per-code answers the test chooses. SetUp clears records and inputState and installs a
 * fresh headless platform before opening the window, so each test starts at clock zero. Tests then
 * step pollInput, pollEvents, hitTest and the gadget invokers and compare logged codes, draws and
 * handle fields.
 */
#include "toolkit/events.h"

#include "platform/headless.h"
#include "toolkit/theme.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace VESKA {
namespace {

namespace headless = platform::headless;

// A test gadget kind: records every event code and every draw, and answers each code with
// what the test set (a click on code 4 by default, like a push button).
struct Record {
    // Every code passed to handleEvent, in order; pass() clears it so a test sees only one pass's
    // codes.
    std::vector<std::int32_t> codes;
    // Return value per code; a code with no entry is answered 0, and -1 to a press takes the
    // focus, as the focus tests show.
    std::map<std::int32_t, std::int32_t> answers{{EVENT_CLICK, 1}};
    // Count of draw calls, used to check which operations redraw a gadget.
    int draws = 0;
    // Count of update calls, raised by setGadgetText and updateGadget.
    int updates = 0;
};

// The callbacks receive only the gadget, so their state lives here, keyed by address. SetUp clears
// the map, so a gadget at an address reused from an earlier test starts empty.
std::map<const GADGET*, Record> records;

void recordDraw(GADGET* gadget) {
    // operator[] creates the record on first use.
    ++records[gadget].draws;
}

void recordUpdate(GADGET* gadget) {
    ++records[gadget].updates;
}

std::int32_t recordEvent(GADGET* gadget, std::int32_t code) {
    Record& record = records[gadget];
    record.codes.push_back(code);
    auto answer = record.answers.find(code);
    // A code with no answer set is answered 0.
    return answer == record.answers.end() ? 0 : answer->second;
}

class EventsTest : public ::testing::Test {
protected:
    // Top-level handle, new for each test because gtest builds a fresh fixture object per test.
    EVENTHANDLE handle;

    void SetUp() override {
        records.clear();
        // Reset before the headless install so the last test's pointer, buttons and wheel do not
        // show up as changes.
        inputState = INPUTSTATE{};
        headless::install();
        ASSERT_TRUE(platform::openWindow(384, 480));
    }
    void TearDown() override { platform::closeWindow(); }

    GADGET* addGadget(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                      EVENTHANDLE* owner = nullptr) {
        // Gadgets go to the fixture's handle unless a child handle is passed.
        owner = owner == nullptr ? &handle : owner;
        // Appended at the end of the owner's list; list order decides which of two overlapping
        // gadgets takes a press (the later one).
        auto* gadget = static_cast<GADGET*>(listAppendNew(owner->gadgets, TAG_GADGET));
        gadget->owner = owner;
        gadget->x = x;
        gadget->y = y;
        gadget->w = w;
        gadget->h = h;
        gadget->draw = recordDraw;
        gadget->handleEvent = recordEvent;
        gadget->update = recordUpdate;
        // Creates the record with its default click answer, so a test can read counts for a gadget
        // that never got an event.
        records[gadget];
        // Made active only after all fields and callbacks are set.
        gadget->status = GADGET_ACTIVE;
        return gadget;
    }

    // One pass of pollEvents without sleeping, with close handling on; returns the codes the
    // gadget received in it.
    std::vector<std::int32_t> pass(const GADGET* gadget) {
        // Wait -1 is one pass with no sleep; the last argument 1 turns close handling on.
        records[gadget].codes.clear();
        pollEvents(&handle, -1, 1);
        return records[gadget].codes;
    }

    static void press(int x, int y) {
        // Bit 1 is the left button; the button table below also uses 2 for the right and 4 for the
        // middle.
        headless::movePointer(x, y);
        headless::setButtons(1);
    }

    // A 50 × 20 gadget at the top left that took the focus from a click: it answers -1 to
    // the press.
    GADGET* addFocusedField() {
        // The first pass gets the press, whose -1 answer takes the focus; the second lets the
        // release through. The pointer stays at (5, 5).
        GADGET* field = addGadget(0, 0, 50, 20);
        records[field].answers = {{EVENT_PRESS, -1}};
        press(5, 5);
        pass(field);
        headless::setButtons(0);
        pass(field);
        return field;
    }
};

using Codes = std::vector<std::int32_t>;

// ---------------------------------------------------------------------------------------------
// pollInput.

TEST_F(EventsTest, ButtonStatesFollowTheBitsOfEachButton) {
    // Inside the window, so held buttons count; outside, they are released (see the next-but-one
    // test).
    headless::movePointer(10, 10);
    // Buttons held per poll, and the left, middle and right states that result.
    struct Step {
        int buttons;
        std::int32_t left, middle, right;
    };
    // States are 0 idle, 2 just pressed, 3 held, 1 just released. Buttons 5 keep left held and
    // press middle. Then 2 drops both, so middle goes straight from pressed to released while
    // right is pressed.
    const Step steps[] = {
        {0, 0, 0, 0}, {1, 2, 0, 0}, {1, 3, 0, 0}, {5, 3, 2, 0}, {2, 1, 1, 2},
        {2, 0, 0, 3}, {0, 0, 0, 1}, {7, 2, 2, 2}, {0, 1, 1, 1}, {0, 0, 0, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.buttons);
        headless::setButtons(step.buttons);
        pollInput(1);
        EXPECT_EQ(inputState.leftState, step.left);
        EXPECT_EQ(inputState.middleState, step.middle);
        EXPECT_EQ(inputState.rightState, step.right);
    }
}

TEST_F(EventsTest, PollReportsChangesOfPointerAndButtonsOnly) {
    headless::movePointer(10, 10);
    // The first poll takes the pointer's first position as a change.
    EXPECT_EQ(pollInput(1), 1);
    EXPECT_EQ(pollInput(1), 0);
    headless::movePointer(11, 10);
    EXPECT_EQ(pollInput(1), 1);
    EXPECT_EQ(inputState.prevX, 10);
    EXPECT_EQ(inputState.mouseX, 11);
    headless::setButtons(2);
    EXPECT_EQ(pollInput(1), 1); // just pressed
    EXPECT_EQ(pollInput(1), 1); // pressed → held is a change of state too
    // Held and still: nothing changed.
    EXPECT_EQ(pollInput(1), 0);
}

TEST_F(EventsTest, PointerOutsideReleasesHeldButtonsAndIgnoresTheWheel) {
    headless::movePointer(10, 10);
    headless::setButtons(1 | 2);
    pollInput(1);
    pollInput(1);
    // Leaving the window with both bits still set releases the held buttons at once, and the wheel
    // turn is dropped rather than kept for later.
    headless::movePointerOutside();
    headless::turnWheel(3);
    pollInput(1);
    EXPECT_EQ(inputState.leftState, BUTTON_RELEASED);
    EXPECT_EQ(inputState.rightState, BUTTON_RELEASED);
    EXPECT_EQ(inputState.wheelDir, 0);
    pollInput(1);
    EXPECT_EQ(inputState.leftState, BUTTON_IDLE);
    EXPECT_EQ(inputState.wheelCount, 0);
    // Back inside, buttons still down press anew.
    headless::movePointer(10, 10);
    pollInput(1);
    EXPECT_EQ(inputState.leftState, BUTTON_PRESSED);
}

TEST_F(EventsTest, WheelTurningTheSameWayIsAChangeOnlyTheFirstTime) {
    headless::movePointer(10, 10);
    pollInput(1);
    headless::turnWheel(1);
    EXPECT_EQ(pollInput(1), 1);
    EXPECT_EQ(inputState.wheelDir, -1); // counter went up
    headless::turnWheel(1);
    // A second turn the same way leaves wheelDir at -1 and reports no change.
    EXPECT_EQ(pollInput(1), 0);
    EXPECT_EQ(inputState.wheelDir, -1);
    headless::turnWheel(-2);
    EXPECT_EQ(pollInput(1), 1);
    EXPECT_EQ(inputState.wheelDir, 1);
    // With no turn, wheelDir falls back to 0, yet pollInput does not report that as a change.
    EXPECT_EQ(pollInput(1), 0);
    EXPECT_EQ(inputState.wheelDir, 0);
}

TEST_F(EventsTest, KeysOrdinaryAndExtended) {
    headless::pushKey("a");
    EXPECT_EQ(pollInput(1), 1);
    EXPECT_EQ(inputState.keyText, "a");
    EXPECT_EQ(inputState.keyCode, 97);
    EXPECT_EQ(inputState.keyExtended, 0);

    // Extended key 72 keeps its code, sets keyExtended to 255 and gives keyText the character with
    // that code.
    headless::pushExtendedKey(72);
    EXPECT_EQ(pollInput(1), 1);
    EXPECT_EQ(inputState.keyText, "H");
    EXPECT_EQ(inputState.keyCode, 72);
    EXPECT_EQ(inputState.keyExtended, 255);

    headless::pushKey("\xE9"); // a code page 437 byte above 127 is a code, not a sign
    pollInput(1);
    EXPECT_EQ(inputState.keyCode, 0xE9);

    // With no key left, the fields reset to empty text, code -1 and not extended, and that reset
    // is not a change.
    EXPECT_EQ(pollInput(1), 0);
    EXPECT_EQ(inputState.keyText, "");
    EXPECT_EQ(inputState.keyCode, -1);
    EXPECT_EQ(inputState.keyExtended, 0);
}

TEST_F(EventsTest, CloseButtonWithCloseHandlingSetsCloseRequestAndQuit) {
    headless::requestClose();
    pollEvents(&handle, 1, 1);
    EXPECT_EQ(inputState.closeRequest, 1);
    EXPECT_EQ(handle.quit, 1);
    // Seen once, it ends every later waiting poll after one pass.
    const int sleeps = headless::sleepCount();
    // quit is cleared by hand while closeRequest stays 1, so the next waiting poll sets quit again
    // after one pass and one sleep instead of waiting for input.
    handle.quit = 0;
    pollEvents(&handle, 1, 1);
    EXPECT_EQ(handle.quit, 1);
    EXPECT_EQ(headless::sleepCount(), sleeps + 1);
}

TEST_F(EventsTest, CloseButtonWithoutCloseHandlingIsAnOrdinaryKey) {
    headless::requestClose();
    // With close handling off, the close button arrives as extended key code 107 and sets neither
    // closeRequest nor quit.
    pollEvents(&handle, -1, 0);
    EXPECT_EQ(inputState.keyText, "k");
    EXPECT_EQ(inputState.keyCode, 107);
    EXPECT_EQ(inputState.keyExtended, 255);
    EXPECT_EQ(inputState.closeRequest, 0);
    EXPECT_EQ(handle.quit, 0);
}

// ---------------------------------------------------------------------------------------------
// pollEvents wait modes.

TEST_F(EventsTest, WaitMinusOneMakesOnePassWithoutSleeping) {
    GADGET* gadget = addGadget(0, 0, 10, 10);
    // Marking the gadget pressed makes the pass send it EVENT_IDLE, which shows that exactly one
    // dispatch happened.
    handle.pressed = gadget;
    // With the input settled nothing changes, so only the wait mode can end the call: one
    // dispatch, no sleep.
    pollInput(0);
    pollEvents(&handle, -1, 0);
    EXPECT_EQ(records[gadget].codes, Codes{EVENT_IDLE});
    EXPECT_EQ(headless::sleepCount(), 0);
    EXPECT_EQ(headless::clockMs(), 0u);
}

TEST_F(EventsTest, WaitZeroMakesOnePassWithOneSleep) {
    // Wait 0 makes one pass, then one 1 ms sleep.
    pollEvents(&handle, 0, 1);
    EXPECT_EQ(headless::sleepCount(), 1);
    EXPECT_EQ(headless::clockMs(), 1u);
}

TEST_F(EventsTest, WaitOneSleepsOneMillisecondPerPassUntilTheInputChanges) {
    headless::movePointer(5, 5);
    // The pointer's position is settled first, so only the move scheduled at 40 can end the wait.
    pollInput(1);
    headless::at(40, [] { headless::movePointer(6, 5); });
    pollEvents(&handle, 1, 1);
    EXPECT_EQ(headless::clockMs(), 40u);
    EXPECT_EQ(headless::sleepCount(), 40);
    EXPECT_EQ(inputState.mouseX, 6);
}

// The state after each waiting poll of a loop like the game's: virtual time, passes so far.
struct PollEnd {
    std::uint64_t clock;
    int passes;
    // Defaulted so EXPECT_EQ can compare vectors of PollEnd.
    bool operator==(const PollEnd&) const = default;
};

PollEnd pollEnd() {
    return {headless::clockMs(), headless::pollCount()};
}

TEST_F(EventsTest, AWaitingPollSleepsThroughRestAndPassesEveryMillisecondWhileTheButtonIsHeld) {
    GADGET* button = addGadget(172, 444, 40, 24);
    headless::movePointer(190, 455);
    headless::at(100, [] { headless::setButtons(1); });
    headless::at(130, [] { headless::setButtons(0); });
    headless::at(500, [] { headless::movePointer(191, 455); });
    std::vector<PollEnd> ends;
    // Six waiting polls with close handling; each one's end is recorded.
    for (int poll = 0; poll < 6; ++poll) {
        pollEvents(&handle, 1, 1);
        ends.push_back(pollEnd());
    }
    // The same passes a 1 ms poller makes once input comes, at the same times; none between 2
    // and 100, 132 and 500.
    EXPECT_EQ(ends, (std::vector<PollEnd>{{1, 1},       // the pointer's first position
                                          {100, 3},     // at rest at 2, pressed at 100
                                          {101, 4},     // pressed to held
                                          {130, 33},    // held 102 to 129, released at 130
                                          {131, 34},    // released to idle
                                          {500, 36}})); // at rest at 132, moved at 500
    // The press at 100, 29 holds for the passes at 101 to 129, the click at 130, then idle at 131,
    // 132 and 500.
    Codes expected{EVENT_PRESS};
    expected.insert(expected.end(), 29, EVENT_HOLD_INSIDE);
    expected.insert(expected.end(), {EVENT_CLICK, EVENT_IDLE, EVENT_IDLE, EVENT_IDLE});
    EXPECT_EQ(records[button].codes, expected);
    // clicked is set only for the pass of the release, so it is clear again at the end.
    EXPECT_EQ(handle.clicked, nullptr);
}

TEST_F(EventsTest, AWaitingPollKeepsItsMillisecondPassesUntilTheInputHasSettled) {
    // Each case: input at 50 that ends the first waiting poll, then when the second one starts
    // waiting (its last 1 ms pass) and where it ends (input at 500).
    struct Case {
        const char* what;
        std::function<void()> input;
        std::uint64_t lastMillisecondPass;
    };
    const std::vector<Case> cases = {
        {"pointer moved", [] { headless::movePointer(21, 20); }, 51},
        {"right button held", [] { headless::setButtons(2); }, 0},
        {"middle button held", [] { headless::setButtons(4); }, 0},
        {"wheel turned", [] { headless::turnWheel(1); }, 52},
        {"key typed", [] { headless::pushKey("a"); }, 51},
        {"close seen without close handling", [] { headless::requestClose(); }, 51},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reinstalled per case so the clock and the pass count restart; handle is not reset
        // between cases.
        headless::install();
        ASSERT_TRUE(platform::openWindow(384, 480));
        inputState = INPUTSTATE{};
        headless::movePointer(20, 20);
        // The first poll takes the pointer's new position as a change, and the second settles it.
        pollInput(0);
        pollInput(0);
        const int before = headless::pollCount();
        // Counts passes from the settled start, unlike the free pollEnd.
        const auto pollEnd = [before] {
            return PollEnd{headless::clockMs(), headless::pollCount() - before};
        };
        headless::at(50, c.input);
        headless::at(500, [] { headless::movePointer(30, 20); });
        pollEvents(&handle, 1, 0);
        // In every case the first waiting poll ends when it sees the input at 50, after two
        // passes.
        EXPECT_EQ(pollEnd(), (PollEnd{50, 2}));
        pollEvents(&handle, 1, 0);
        if (c.lastMillisecondPass == 0) {
            // A held button: a pass every millisecond up to the next change.
            EXPECT_EQ(pollEnd(), (PollEnd{51, 3}));
            pollEvents(&handle, 1, 0);
            // The 1 ms passes from 52 to 500 add 449, for 452.
            EXPECT_EQ(pollEnd(), (PollEnd{500, 452}));
        } else {
            // Pointer moved: 51 - 50 = 1 extra pass, so 2 + 1 + 1 = 4 with the final pass at 500.
            // The wheel needs one pass more, because its direction drops to 0 a pass later.
            const int passes = static_cast<int>(c.lastMillisecondPass - 50);
            EXPECT_EQ(pollEnd(), (PollEnd{500, 2 + passes + 1}));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Dispatch.

TEST_F(EventsTest, TheRoadOfOneClick) {
    GADGET* button = addGadget(172, 444, 40, 24);
    press(190, 455);
    // The press goes to the gadget under the pointer and makes it handle.pressed.
    EXPECT_EQ(pass(button), Codes{EVENT_PRESS});
    EXPECT_EQ(handle.pressed, button);
    EXPECT_EQ(pass(button), Codes{EVENT_HOLD_INSIDE});
    EXPECT_EQ(pass(button), Codes{EVENT_HOLD_INSIDE});
    EXPECT_EQ(handle.clicked, nullptr);
    headless::setButtons(0);
    EXPECT_EQ(pass(button), Codes{EVENT_CLICK});
    // clicked is set on the pass of the release.
    EXPECT_EQ(handle.clicked, button);
    EXPECT_EQ(pass(button), Codes{EVENT_IDLE});
    // It is cleared again on the very next pass.
    EXPECT_EQ(handle.clicked, nullptr);
    EXPECT_EQ(pass(button), Codes{EVENT_IDLE});
}

TEST_F(EventsTest, AWaitingPollReturnsAtTheClick) {
    GADGET* button = addGadget(172, 444, 40, 24);
    headless::movePointer(190, 455);
    headless::at(10, [] { headless::setButtons(1); });
    headless::at(30, [] { headless::setButtons(0); });
    pollEvents(&handle, 1, 1); // the pointer's first position is a change
    pollEvents(&handle, 1, 1);
    EXPECT_EQ(records[button].codes, Codes{EVENT_PRESS});
    EXPECT_EQ(headless::clockMs(), 10u);
    // The first held pass is a change (pressed to held), the later ones are not: the next
    // poll runs on to the release and the click.
    pollEvents(&handle, 1, 1);
    EXPECT_EQ(headless::clockMs(), 11u);
    pollEvents(&handle, 1, 1);
    EXPECT_EQ(handle.clicked, button);
    EXPECT_EQ(headless::clockMs(), 30u);
    EXPECT_EQ(records[button].codes.back(), EVENT_CLICK);
}

TEST_F(EventsTest, DragOffAndReleaseIsNoClick) {
    GADGET* button = addGadget(100, 100, 40, 24);
    press(110, 110);
    EXPECT_EQ(pass(button), Codes{EVENT_PRESS});
    EXPECT_EQ(pass(button), Codes{EVENT_HOLD_INSIDE});
    headless::movePointer(200, 110);
    // The pressed gadget keeps receiving codes while the pointer is off it, now as HOLD_OUTSIDE.
    EXPECT_EQ(pass(button), Codes{EVENT_HOLD_OUTSIDE});
    headless::setButtons(0);
    // Releasing away from it gives RELEASE_OUTSIDE and no click.
    EXPECT_EQ(pass(button), Codes{EVENT_RELEASE_OUTSIDE});
    EXPECT_EQ(handle.clicked, nullptr);
}

TEST_F(EventsTest, DragBackOntoThePressedGadgetClicksAtTheRelease) {
    GADGET* button = addGadget(100, 100, 40, 24);
    press(110, 110);
    pass(button);
    headless::movePointer(200, 110);
    EXPECT_EQ(pass(button), Codes{EVENT_HOLD_OUTSIDE});
    // (139, 123) is the last pixel inside a 40 × 24 gadget at (100, 100), so the pointer is back
    // on it.
    headless::movePointer(139, 123);
    EXPECT_EQ(pass(button), Codes{EVENT_HOLD_INSIDE});
    headless::setButtons(0);
    EXPECT_EQ(pass(button), Codes{EVENT_CLICK});
    EXPECT_EQ(handle.clicked, button);
}

TEST_F(EventsTest, PointerLeavingTheWindowWhileHeldReleasesOutside) {
    GADGET* button = addGadget(100, 100, 40, 24);
    press(110, 110);
    pass(button);
    headless::movePointerOutside();
    // Leaving the window ends the press at once, although the button bit never changed.
    EXPECT_EQ(pass(button), Codes{EVENT_RELEASE_OUTSIDE});
    EXPECT_EQ(pass(button), Codes{EVENT_IDLE});
    EXPECT_EQ(handle.clicked, nullptr);
}

// A press beside every gadget or on the left of two buttons, moved onto the right one and
// released there: no gadget is clicked and the right one hears nothing.
struct DragCase {
    const char* name;
    int pressX, pressY;
    bool pressesLeft;
    // What the left button hears at the press, after the move, at the release and after it.
    std::array<Codes, 4> leftHears;
};

class DragOntoAnotherButtonTest : public EventsTest,
                                  public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragOntoAnotherButtonTest, ReleaseThereClicksNeither) {
    const DragCase& c = GetParam();
    // Left covers x 28 to 67 and right covers 76 to 115, both over y 444 to 467; (90, 450) lies on
    // the right one.
    GADGET* left = addGadget(28, 444, 40, 24);
    GADGET* right = addGadget(76, 444, 40, 24);
    press(c.pressX, c.pressY);
    EXPECT_EQ(pass(left), c.leftHears[0]) << "at the press";
    EXPECT_EQ(handle.pressed, c.pressesLeft ? left : nullptr);
    headless::movePointer(90, 450);
    EXPECT_EQ(pass(left), c.leftHears[1]) << "after the move";
    headless::setButtons(0);
    EXPECT_EQ(pass(left), c.leftHears[2]) << "at the release";
    EXPECT_EQ(handle.clicked, nullptr);
    EXPECT_EQ(pass(left), c.leftHears[3]) << "after the release";
    // The right gadget hears nothing, even while the pointer rests on it during the release.
    EXPECT_TRUE(records[right].codes.empty());
    EXPECT_EQ(handle.clicked, nullptr);
}

// The name function makes each instance's test name its DragCase name.
INSTANTIATE_TEST_SUITE_P(
    Presses, DragOntoAnotherButtonTest,
    ::testing::Values(
        DragCase{"BesideEveryGadget", 10, 10, false, {Codes{}, Codes{}, Codes{}, Codes{}}},
        DragCase{"OnTheLeftButton",
                 30,
                 450,
                 true,
                 {Codes{EVENT_PRESS}, Codes{EVENT_HOLD_OUTSIDE}, Codes{EVENT_RELEASE_OUTSIDE},
                  Codes{EVENT_IDLE}}}),
    [](const ::testing::TestParamInfo<DragCase>& p) { return std::string(p.param.name); });

TEST_F(EventsTest, OverlappingGadgetsTheLaterInTheListTakesThePress) {
    GADGET* under = addGadget(100, 100, 50, 50);
    GADGET* over = addGadget(120, 120, 50, 50);
    press(130, 130);
    pollEvents(&handle, -1, 1);
    EXPECT_EQ(handle.pressed, over);
    EXPECT_TRUE(records[under].codes.empty());
    // Both lie under the pointer, so both count as hovered.
    EXPECT_EQ(under->hover, 1);
    EXPECT_EQ(over->hover, 1);
    // Where only the first lies, it is hit.
    headless::setButtons(0);
    // Release and let one pass settle before the second press.
    pollEvents(&handle, -1, 1);
    press(110, 110);
    pollEvents(&handle, -1, 1);
    EXPECT_EQ(handle.pressed, under);
}

TEST_F(EventsTest, EdgesLeftAndTopInsideRightAndBottomOutside) {
    GADGET* gadget = addGadget(100, 200, 40, 24);
    struct Point {
        int x, y;
        bool inside;
    };
    const Point points[] = {
        {100, 200, true}, {139, 223, true},  {140, 200, false}, {100, 224, false},
        {99, 210, false}, {120, 199, false}, {139, 200, true},  {100, 223, true},
    };
    for (const Point& point : points) {
        SCOPED_TRACE(testing::Message() << point.x << ", " << point.y);
        headless::movePointer(point.x, point.y);
        pollInput(1);
        EXPECT_EQ(hitTest(&handle), point.inside ? gadget : nullptr);
    }
}

TEST_F(EventsTest, HiddenAndDisabledGadgetsAreNeverHit) {
    GADGET* gadget = addGadget(0, 0, 20, 20);
    headless::movePointer(5, 5);
    pollInput(1);
    // Checked with hitTest alone, without another poll.
    for (std::int32_t status : {GADGET_HIDDEN, GADGET_DISABLED}) {
        gadget->status = status;
        EXPECT_EQ(hitTest(&handle), nullptr);
    }
}

TEST_F(EventsTest, MaskPixelsOfTransparentColourAreNotPartOfTheGadget) {
    GADGET* under = addGadget(0, 0, 10, 10);
    GADGET* shaped = addGadget(0, 0, 10, 10);
    shaped->mask = platform::createImage(10, 10);
    ASSERT_NE(shaped->mask, nullptr);
    platform::setImagePixel(*shaped->mask, 3, 4, TRANSPARENT);
    platform::setImagePixel(*shaped->mask, 4, 4, 0xFFFF00FE); // close is not transparent

    struct Point {
        int x, y;
        GADGET* hit;
    };
    // At (3, 4) the mask pixel is exactly TRANSPARENT, so the hit falls through to the gadget
    // below; the other tested pixels belong to the shaped gadget.
    const Point points[] = {{3, 4, under}, {4, 4, shaped}, {0, 0, shaped}, {4, 3, shaped}};
    for (const Point& point : points) {
        SCOPED_TRACE(testing::Message() << point.x << ", " << point.y);
        headless::movePointer(point.x, point.y);
        pollInput(1);
        EXPECT_EQ(hitTest(&handle), point.hit);
    }
    under->status = GADGET_HIDDEN;
    headless::movePointer(3, 4);
    pollInput(1);
    // With the gadget below hidden, the transparent pixel hits nothing; it does not fall back to
    // the shaped gadget.
    EXPECT_EQ(hitTest(&handle), nullptr);
}

TEST_F(EventsTest, WheelTwiceTheSameWayReachesTheGadgetUnderThePointerBothTimes) {
    GADGET* gadget = addGadget(0, 0, 50, 50);
    GADGET* other = addGadget(100, 0, 50, 50);
    headless::movePointer(10, 10);
    // A first pass takes in the pointer's position before any wheel turn.
    pass(gadget);
    for (int turn = 0; turn < 2; ++turn) {
        headless::turnWheel(-1);
        // The second turn the same way is no change to pollInput, yet it still reaches the gadget
        // as EVENT_WHEEL.
        EXPECT_EQ(pass(gadget), Codes{EVENT_WHEEL});
        EXPECT_EQ(inputState.wheelDir, 1);
        EXPECT_EQ(handle.wheelTarget, gadget);
    }
    EXPECT_TRUE(records[other].codes.empty());
    // Without a turn the gadget receives no code at all.
    EXPECT_EQ(pass(gadget), Codes{});
}

TEST_F(EventsTest, ExitedAndEnteredAreRedrawnByUpdateHover) {
    GADGET* a = addGadget(0, 0, 10, 10);
    GADGET* b = addGadget(20, 0, 10, 10);
    headless::movePointer(5, 5);
    pollInput(1);
    // On the first call only the entered gadget is drawn.
    updateHover(&handle);
    EXPECT_EQ(handle.entered, a);
    EXPECT_EQ(handle.exited, nullptr);
    EXPECT_EQ(records[a].draws, 1);
    headless::movePointer(25, 5);
    pollInput(1);
    updateHover(&handle);
    EXPECT_EQ(handle.entered, b);
    EXPECT_EQ(handle.exited, a);
    EXPECT_EQ(records[a].draws, 2);
    EXPECT_EQ(records[b].draws, 1);
    // No move since the last call: nothing is entered and nothing is redrawn.
    updateHover(&handle);
    EXPECT_EQ(handle.entered, nullptr);
    EXPECT_EQ(records[b].draws, 1);
}

TEST_F(EventsTest, NoGadgetsTheClickedGadgetKeepsItsValue) {
    // With an empty gadget list the pass has nothing to dispatch to and leaves clicked as it was.
    EVENTHANDLE empty;
    GADGET stray;
    empty.clicked = &stray;
    pollEvents(&empty, -1, 1);
    EXPECT_EQ(empty.clicked, &stray);
    empty.clicked = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Focus and keys.

TEST_F(EventsTest, FocusIsGainedByAnsweringMinusOneAndLostToAnotherPress) {
    GADGET* field = addGadget(0, 0, 50, 20);
    GADGET* button = addGadget(0, 100, 50, 20);
    records[field].answers = {{EVENT_PRESS, -1}};
    press(5, 5);
    pass(field);
    EXPECT_EQ(handle.focus, field);
    headless::setButtons(0);
    pass(field);

    headless::pushKey("x");
    // The focused gadget gets its idle code and the key in the same pass; answering the key with 0
    // does not click it.
    EXPECT_EQ(pass(field), (Codes{EVENT_IDLE, EVENT_KEY}));
    EXPECT_EQ(handle.clicked, nullptr);

    // A press beside every gadget keeps the focus.
    press(300, 300);
    pass(field);
    headless::setButtons(0);
    pass(field);
    EXPECT_EQ(handle.focus, field);

    // A press on another gadget sends the focused one EVENT_FOCUS_LOST and clears the focus in the
    // same pass.
    press(5, 105);
    EXPECT_EQ(pass(field), Codes{EVENT_FOCUS_LOST});
    EXPECT_EQ(records[button].codes, Codes{EVENT_PRESS});
    EXPECT_EQ(handle.focus, nullptr);
}

TEST_F(EventsTest, KeyAnswersClickAndGiveUpTheFocus) {
    GADGET* field = addFocusedField();
    // Answering a key with 2 clicks the gadget and keeps the focus; -1 below clicks it and gives
    // up the focus.
    records[field].answers[EVENT_KEY] = 2;

    headless::pushKey("a");
    pass(field);
    EXPECT_EQ(handle.clicked, field);
    EXPECT_EQ(handle.focus, field);

    records[field].answers[EVENT_KEY] = -1;
    headless::pushKey("\r");
    // FOCUS_LOST follows the key within the same pass.
    EXPECT_EQ(pass(field), (Codes{EVENT_IDLE, EVENT_KEY, EVENT_FOCUS_LOST}));
    EXPECT_EQ(handle.clicked, field);
    EXPECT_EQ(handle.focus, nullptr);

    headless::pushKey("b");
    EXPECT_EQ(pass(field), Codes{EVENT_IDLE}); // no focus: the key is dropped
}

TEST_F(EventsTest, InactiveFocusGadgetKeepsTheFocusAndGetsNoKey) {
    GADGET* field = addFocusedField();
    // Disabled after taking the focus: the key is not delivered, nothing is clicked and the focus
    // stays.
    field->status = GADGET_DISABLED;
    headless::pushKey("a");
    EXPECT_EQ(pass(field), Codes{EVENT_IDLE});
    EXPECT_EQ(handle.focus, field);
    EXPECT_EQ(handle.clicked, nullptr);
}

TEST_F(EventsTest, PressedGadgetsAnswerDoesNotDecideForAnInactiveFocusGadget) {
    // The gadget holding the focus was pressed last and answers -1 to idle passes; it is
    // disabled when a key arrives. It gets no key, so no answer to a key may make it clicked
    // or take the focus away: the -1 is its answer to code 0, which only keeps the focus.
    GADGET* field = addFocusedField();
    ASSERT_EQ(handle.focus, field);
    field->status = GADGET_DISABLED;
    records[field].answers = {{EVENT_IDLE, -1}};
    headless::pushKey("b");
    EXPECT_EQ(pass(field), Codes{EVENT_IDLE});
    EXPECT_EQ(handle.clicked, nullptr);
    EXPECT_EQ(handle.focus, field);
}

// ---------------------------------------------------------------------------------------------
// Showing, hiding and the invokers.

TEST_F(EventsTest, RestoreAfterHideMakesAnActiveGadgetActiveAgain) {
    GADGET* gadget = addGadget(0, 0, 10, 10);
    // Hidden by hand so showGadget has a status to change. Show, hide and restore each store the
    // status they replace in savedStatus, which makes two restores in a row a swap.
    gadget->status = GADGET_HIDDEN;
    showGadget(gadget);
    EXPECT_EQ(gadget->status, GADGET_ACTIVE);
    hideGadget(gadget);
    EXPECT_EQ(gadget->status, GADGET_HIDDEN);
    EXPECT_EQ(gadget->savedStatus, GADGET_ACTIVE);
    restoreGadget(gadget);
    EXPECT_EQ(gadget->status, GADGET_ACTIVE);
    // The restore saved the hidden status again: a second restore goes back there.
    restoreGadget(gadget);
    EXPECT_EQ(gadget->status, GADGET_HIDDEN);
    // Show, hide and both restores each drew once.
    EXPECT_EQ(records[gadget].draws, 4);

    disableGadget(gadget);
    showGadget(gadget);
    restoreGadget(gadget);
    EXPECT_EQ(gadget->status, GADGET_DISABLED);
    // 5 is none of the statuses seen here (0 hidden, 1 active, 2 disabled). Restore then keeps the
    // status and draws nothing, so draws stay at 7.
    gadget->savedStatus = 5;
    restoreGadget(gadget);
    EXPECT_EQ(gadget->status, GADGET_DISABLED);
    EXPECT_EQ(records[gadget].draws, 7);
}

TEST_F(EventsTest, ShowClearsHoverAndDraws) {
    GADGET* gadget = addGadget(0, 0, 10, 10);
    gadget->hover = 1;
    showGadget(gadget);
    EXPECT_EQ(gadget->hover, 0);
    EXPECT_EQ(records[gadget].draws, 1);
}

TEST_F(EventsTest, RunsStopAfterTheLastGadgetOrAtTheEndOfTheList) {
    std::vector<GADGET*> gadgets;
    for (int i = 0; i < 5; ++i) {
        gadgets.push_back(addGadget(10 * i, 0, 10, 10));
        gadgets.back()->status = GADGET_HIDDEN;
    }
    // Runs include both end gadgets, so gadgets 1 to 3 are shown; a null last gadget runs to the
    // end of the list.
    showGadgets(gadgets[1], gadgets[3]);
    const std::int32_t shown[] = {0, 1, 1, 1, 0};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(gadgets[static_cast<std::size_t>(i)]->status, shown[i]) << i;
    }
    disableGadgets(gadgets[2], nullptr);
    EXPECT_EQ(gadgets[4]->status, GADGET_DISABLED);
    hideGadgets(gadgets[0], gadgets[4]);
    restoreGadgets(gadgets[0], gadgets[4]);
    // Hide saved 0, 1, 2, 2, 2, and restore puts each back.
    const std::int32_t restored[] = {0, 1, 2, 2, 2};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(gadgets[static_cast<std::size_t>(i)]->status, restored[i]) << i;
    }
}

TEST_F(EventsTest, ChildrenFollowOnlyAGadgetWithAChildHandle) {
    GADGET* parent = addGadget(0, 0, 100, 100);
    GADGET* loose = addGadget(0, 0, 10, 10);
    // Without a child handle, hiding the parent leaves the gadget in its children array alone.
    parent->children[0] = loose;
    hideGadget(parent);
    EXPECT_EQ(loose->status, GADGET_ACTIVE);

    parent->childHandle = new EVENTHANDLE();
    GADGET* first = addGadget(10, 10, 10, 10, parent->childHandle);
    GADGET* last = addGadget(30, 10, 10, 10, parent->childHandle);
    parent->children[0] = first;
    // Only slots 0 and 7 are set; both follow the parent's disable, which draws last once.
    parent->children[7] = last;
    disableGadget(parent);
    EXPECT_EQ(first->status, GADGET_DISABLED);
    EXPECT_EQ(last->status, GADGET_DISABLED);
    EXPECT_EQ(records[last].draws, 1);
    restoreGadget(parent);
    // Restore brings back the parent's saved hidden status and first follows it; loose is no
    // longer a child.
    EXPECT_EQ(parent->status, GADGET_HIDDEN);
    EXPECT_EQ(first->status, GADGET_HIDDEN);
    EXPECT_EQ(loose->status, GADGET_ACTIVE);
}

TEST_F(EventsTest, Invokers) {
    GADGET* gadget = addGadget(0, 0, 10, 10);
    // Setting the value redraws the gadget once.
    setGadgetValue(gadget, 3);
    EXPECT_EQ(getGadgetValue(gadget), 3);
    EXPECT_EQ(records[gadget].draws, 1);
    redrawGadget(gadget);
    EXPECT_EQ(records[gadget].draws, 2);
    // sendEvent returns the gadget's own answer, which is 1 for a click by default.
    EXPECT_EQ(sendEvent(gadget, EVENT_CLICK), 1);
    EXPECT_EQ(records[gadget].codes, Codes{EVENT_CLICK});
    setGadgetText(gadget, "caption");
    // setGadgetText calls update, not draw.
    EXPECT_EQ(gadget->text, "caption");
    EXPECT_EQ(records[gadget].updates, 1);
    updateGadget(gadget);
    EXPECT_EQ(records[gadget].updates, 2);
}

} // namespace
} // namespace VESKA
