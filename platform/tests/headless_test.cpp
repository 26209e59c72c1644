// The headless backend: scripted input, the virtual clock and its scheduled actions, and when
// frames are presented.
#include "platform/headless.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace hl = platform::headless;

// Fixture installing the headless backend afresh and opening an 8 by 6 window before each test;
// install also resets the clock and sleep count to zero.
class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override {
        hl::install();
        ASSERT_TRUE(platform::openWindow(8, 6));
    }
};

// The pointer starts outside, with negative x. Buttons are a bit mask, 1 | 4 = 5, and wheel turns
// add up, 2 + (-3) = -1. The values hold over both polls, so a poll does not consume them.
TEST_F(HeadlessTest, PointerButtonsAndWheelHoldUntilChanged) {
    EXPECT_LT(platform::queryMouse().x, 0);
    hl::movePointer(3, 4);
    hl::setButtons(1 | 4);
    hl::turnWheel(2);
    hl::turnWheel(-3);
    for (int poll = 0; poll < 2; ++poll) {
        const platform::MouseState mouse = platform::queryMouse();
        EXPECT_EQ(mouse.x, 3);
        EXPECT_EQ(mouse.y, 4);
        EXPECT_EQ(mouse.buttons, 5);
        EXPECT_EQ(mouse.wheel, -1);
    }
    hl::movePointerOutside();
    EXPECT_LT(platform::queryMouse().x, 0);
    EXPECT_LT(platform::queryMouse().y, 0);
}

// readKey hands out one key per call in push order: an extended key comes as 0xFF followed by its
// code byte, a close request as 0xFF followed by KEY_CLOSE, and an empty string means nothing is
// waiting.
TEST_F(HeadlessTest, KeysComeOneAtATimeAndCloseIsExtended107) {
    hl::pushKey("a");
    hl::pushExtendedKey(72);
    hl::requestClose();
    EXPECT_EQ(platform::readKey(), "a");
    EXPECT_EQ(platform::readKey(), std::string("\xFF") + char(72));
    EXPECT_EQ(platform::readKey(), std::string("\xFF") + char(platform::KEY_CLOSE));
    EXPECT_EQ(platform::readKey(), "");
}

// The clock starts at 0 and moves only with sleepMs. A negative sleep adds nothing but still
// counts as a sleep: 40 + 1 + 0 = 41 ms over 3 sleeps.
TEST_F(HeadlessTest, OnlySleepAdvancesTheClock) {
    EXPECT_EQ(platform::nowMs(), 0u);
    platform::sleepMs(40);
    platform::sleepMs(1);
    platform::sleepMs(-5);
    EXPECT_EQ(platform::nowMs(), 41u);
    EXPECT_EQ(hl::clockMs(), 41u);
    EXPECT_EQ(hl::sleepCount(), 3);
    hl::install();
    EXPECT_EQ(hl::clockMs(), 0u);
    EXPECT_EQ(hl::sleepCount(), 0);
}

// Actions run in time order and, at equal times, in scheduling order (b before c at 5). Inside an
// action clockMs reads its own time, not the sleep's end, and an action scheduled by another (d at
// 6) still runs in the same sleep if its time falls within it.
TEST_F(HeadlessTest, ScheduledActionsRunWhenTheClockPassesThem) {
    std::vector<std::string> log;
    hl::at(5, [&] { log.push_back("b@" + std::to_string(hl::clockMs())); });
    hl::at(3, [&] { log.push_back("a@" + std::to_string(hl::clockMs())); });
    hl::at(5, [&] {
        log.push_back("c@" + std::to_string(hl::clockMs()));
        hl::at(6, [&] { log.push_back("d@" + std::to_string(hl::clockMs())); });
    });
    platform::sleepMs(2);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(hl::pendingActions(), 3);
    platform::sleepMs(10);
    EXPECT_EQ(log, (std::vector<std::string>{"a@3", "b@5", "c@5", "d@6"}));
    // The clock ends at the full 2 + 10 = 12 ms, whatever the actions did.
    EXPECT_EQ(hl::clockMs(), 12u);
    EXPECT_EQ(hl::pendingActions(), 0);
}

TEST_F(HeadlessTest, ABlockingLoopSeesScriptedInput) {
    // A loop that only returns on a click, as the game's main loop does.
    hl::movePointer(2, 2);
    // The button is down from 100 to 150 ms. The loop breaks on the first poll that sees it up
    // after down, which follows the 1 ms sleep reaching 150, so the clock reads exactly 150.
    hl::at(100, [] { hl::setButtons(1); });
    hl::at(150, [] { hl::setButtons(0); });
    bool wasDown = false;
    for (;;) {
        platform::sleepMs(1);
        const bool down = (platform::queryMouse().buttons & 1) != 0;
        if (wasDown && !down) {
            break;
        }
        wasDown = down;
    }
    EXPECT_EQ(hl::clockMs(), 150u);
}

// waitForInput(500) from clock 1000 must end as 1 ms sleeps with a poll after each would: at the
// first millisecond where input changed or an action ran, else at 1500. The first queryMouse marks
// the current input as seen, so only later changes count.
TEST_F(HeadlessTest, WaitingForInputEndsWhereOneMillisecondSleepsWouldHaveFoundIt) {
    platform::queryMouse(); // the program has seen the input as it stands
    struct Case {
        const char* what;
        std::function<void()> script; // run at clock 1000 before the wait
        std::uint64_t end;            // clock after waitForInput(500) from 1000
        bool woke;
        int pending; // actions still scheduled after the wait
    };
    const std::vector<Case> cases = {
        {"nothing scheduled: the whole time-out", [] {}, 1500, false, 0},
        {"an action: wakes at its time", [] { hl::at(1234, [] { hl::setButtons(1); }); }, 1234,
         true, 0},
        {"an action that changes no input still wakes", [] { hl::at(1100, [] {}); }, 1100, true, 0},
        {"an action overdue: the next millisecond", [] { hl::at(7, [] {}); }, 1001, true, 0},
        {"an action after the time-out stays scheduled", [] { hl::at(1600, [] {}); }, 1500, false,
         1},
        {"pointer moved already: the next millisecond", [] { hl::movePointer(1, 1); }, 1001, true,
         0},
        {"wheel turned already", [] { hl::turnWheel(1); }, 1001, true, 0},
        {"a key waiting", [] { hl::pushKey("x"); }, 1001, true, 0},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh backend, so no action or input carries over; the
        // queryMouse after the 1000 ms sleep marks the state as seen before the script runs.
        hl::install();
        ASSERT_TRUE(platform::openWindow(8, 6));
        platform::sleepMs(1000);
        platform::queryMouse();
        c.script();
        const int sleeps = hl::sleepCount();
        EXPECT_EQ(platform::waitForInput(500), c.woke) << c.what;
        EXPECT_EQ(hl::clockMs(), c.end) << c.what;
        // The sleep count grows by the milliseconds passed, one per step: a wake at 1234 means 234
        // sleeps. waitCount counts waits since install, so one per case.
        EXPECT_EQ(hl::sleepCount() - sleeps, static_cast<int>(c.end - 1000)) << c.what;
        EXPECT_EQ(hl::waitCount(), 1) << c.what;
        EXPECT_EQ(hl::pendingActions(), c.pending) << c.what;
    }
}

// A frame drawn but not yet shown is presented before the wait, so the action at 50 ms already
// sees the fill; fillBox covers its far corner (1,1), which the action checks.
TEST_F(HeadlessTest, WaitingForInputPresentsADirtyFrameFirstButNotAHalfDrawnOne) {
    platform::queryMouse();
    platform::fillBox(0, 0, 1, 1, 0x123456);
    hl::at(50, [] { EXPECT_EQ(hl::presentedPixel(1, 1), 0x123456u); });
    platform::waitForInput(100);
    EXPECT_EQ(hl::pendingActions(), 0);
    const int shown = hl::presentCount();
    // With nothing drawn since, this wait presents nothing. Under the lock the next wait does not
    // present the half-drawn pixel either; only unlock shows it.
    platform::waitForInput(100);
    EXPECT_EQ(hl::presentCount(), shown) << "a clean frame is not presented again";
    platform::lock();
    platform::setPixel(0, 0, 0x111111);
    platform::waitForInput(100);
    EXPECT_EQ(hl::presentCount(), shown);
    platform::unlock();
    EXPECT_EQ(hl::presentedPixel(0, 0), 0x111111u);
}

// atPoll steps run one per poll in the order given, and closeAfterSteps adds a single close-button
// press after them. A step's effect shows in the poll that runs it: the second step's move is read
// as x 5 by that same queryMouse.
TEST_F(HeadlessTest, PollStepsRunOnePerPollThenTheCloseButtonOnce) {
    std::vector<int> ran;
    hl::atPoll([&ran] { ran.push_back(1); });
    hl::atPoll([&ran] {
        ran.push_back(2);
        hl::movePointer(5, 5);
    });
    hl::closeAfterSteps();
    bool dirty = false;
    // A waiting poller wakes at once, one millisecond on, for a step as for input.
    EXPECT_TRUE(platform::backend()->waitForInput(1000, dirty));
    EXPECT_EQ(hl::clockMs(), 1u);
    platform::queryMouse();
    EXPECT_EQ(ran, std::vector<int>{1});
    EXPECT_EQ(platform::queryMouse().x, 5);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    // No close yet: it takes a further poll after the last step before the close press appears.
    EXPECT_EQ(platform::readKey(), "");
    platform::queryMouse();
    EXPECT_EQ(platform::readKey(), std::string("\xFF") + static_cast<char>(platform::KEY_CLOSE));
    platform::queryMouse();
    EXPECT_EQ(platform::readKey(), "") << "the close button is pressed once";
    // With the script used up, a wait runs to its limit.
    EXPECT_FALSE(platform::backend()->waitForInput(1000, dirty));
    EXPECT_EQ(hl::clockMs(), 1001u);
}

// Each unlock presents a frame. Only frames presented while keepFrames is on are kept: the
// 0x222222 and 0x333333 ones, not the first nor the one after keepFrames(false). sleepLog records
// each sleep's argument in order.
TEST_F(HeadlessTest, KeptFramesAndTheSleepLogFollowPresentsAndSleeps) {
    platform::setPixel(1, 1, 0x111111);
    platform::unlock();
    hl::keepFrames(true);
    platform::setPixel(1, 1, 0x222222);
    platform::unlock();
    platform::sleepMs(40);
    platform::setPixel(1, 1, 0x333333);
    platform::unlock();
    hl::keepFrames(false);
    platform::unlock();
    platform::sleepMs(3);
    ASSERT_EQ(hl::keptFrameCount(), 2);
    EXPECT_EQ(hl::keptFramePixel(0, 1, 1), 0x222222u);
    EXPECT_EQ(hl::keptFramePixel(1, 1, 1), 0x333333u);
    // keptFramePixel gives 0 for a frame index past the kept ones and for x 8 outside the 8-wide
    // window.
    EXPECT_EQ(hl::keptFramePixel(2, 1, 1), 0u) << "no such frame";
    EXPECT_EQ(hl::keptFramePixel(0, 8, 1), 0u) << "outside the window";
    EXPECT_EQ(hl::sleepLog(), (std::vector<int>{40, 3}));
}

// Drawing under the lock is not shown; the unlock presents the whole frame exactly once.
TEST_F(HeadlessTest, UnlockPresentsTheWholeFrame) {
    const int before = hl::presentCount();
    platform::lock();
    platform::setPixel(1, 1, 0xABCDEF);
    EXPECT_EQ(hl::presentedPixel(1, 1), 0u);
    platform::unlock();
    EXPECT_EQ(hl::presentCount(), before + 1);
    EXPECT_EQ(hl::presentedPixel(1, 1), 0xABCDEFu);
}

// The first poll presents the cleared first frame; later polls present only when something was
// drawn since, and fillBox(0,0,2,2) reaches (2,2).
TEST_F(HeadlessTest, DirtyFrameIsPresentedByTheNextPollOnly) {
    platform::queryMouse(); // shows the cleared first frame
    const int shown = hl::presentCount();
    platform::queryMouse();
    EXPECT_EQ(hl::presentCount(), shown) << "a clean frame is not presented again";
    platform::fillBox(0, 0, 2, 2, 0x123456);
    platform::queryMouse();
    EXPECT_EQ(hl::presentCount(), shown + 1);
    EXPECT_EQ(hl::presentedPixel(2, 2), 0x123456u);
}

TEST_F(HeadlessTest, DrawingThroughThePointerNeedsInvalidateOrPixels) {
    platform::queryMouse();
    // The backend cannot see writes through this pointer: taking it marks the frame dirty once, so
    // the first write shows, but a later one stays unshown until invalidate marks the frame dirty
    // again.
    std::uint32_t* frame = platform::pixels(); // taking the pointer counts as drawing
    frame[0] = 0x00FF0000;
    platform::queryMouse();
    EXPECT_EQ(hl::presentedPixel(0, 0), 0x00FF0000u);
    frame[1] = 0x0000FF00;
    platform::queryMouse();
    EXPECT_EQ(hl::presentedPixel(1, 0), 0u);
    platform::invalidate();
    platform::queryMouse();
    EXPECT_EQ(hl::presentedPixel(1, 0), 0x0000FF00u);
}

// Locks nest: neither the poll under the lock nor the inner unlock presents; only the outer unlock
// does.
TEST_F(HeadlessTest, HalfDrawnFrameUnderTheLockIsNotPresentedByAPoll) {
    platform::queryMouse();
    const int shown = hl::presentCount();
    platform::lock();
    platform::setPixel(0, 0, 0x111111);
    platform::queryMouse();
    EXPECT_EQ(hl::presentCount(), shown);
    platform::lock(); // nested: only the outer unlock presents
    platform::unlock();
    EXPECT_EQ(hl::presentCount(), shown);
    platform::unlock();
    EXPECT_EQ(hl::presentCount(), shown + 1);
}

TEST_F(HeadlessTest, TitleAndWindowLifetime) {
    // The title is kept byte for byte, a byte above 0x7F included.
    platform::setTitle("Vier gewinnt \x81");
    EXPECT_EQ(hl::title(), "Vier gewinnt \x81");
    EXPECT_TRUE(hl::windowShown());
    platform::closeWindow();
    EXPECT_FALSE(hl::windowShown());
    EXPECT_FALSE(platform::windowOpen());
}

// Reads the whole file as raw bytes; a missing file gives an empty vector.
std::vector<unsigned char> readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The PPM is the 11-byte header "P6\n8 6\n255\n" followed by red, green and blue bytes per pixel,
// row by row: 11 + 8 * 6 * 3 = 155 bytes. The top byte is dropped, so 0x00112233 gives 0x11 0x22
// 0x33 at bytes 11 to 13, and 0xFFAABBCC at the last pixel (7,5) ends with 0xAA 0xBB 0xCC.
TEST_F(HeadlessTest, SaveFrameWritesABinaryPpm) {
    platform::setPixel(0, 0, 0x00112233);
    platform::setPixel(7, 5, 0xFFAABBCC);
    const auto path = std::filesystem::temp_directory_path() / "platform_headless_frame.ppm";
    ASSERT_TRUE(hl::saveFrame(path.string()));
    const auto bytes = readBytes(path);
    const std::string header = "P6\n8 6\n255\n";
    ASSERT_EQ(bytes.size(), header.size() + 8 * 6 * 3);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 11), header);
    EXPECT_EQ(bytes[11], 0x11);
    EXPECT_EQ(bytes[12], 0x22);
    EXPECT_EQ(bytes[13], 0x33);
    EXPECT_EQ(bytes[bytes.size() - 3], 0xAA);
    EXPECT_EQ(bytes.back(), 0xCC);
    std::filesystem::remove(path);
    // saveFrame reports false when the folder does not exist.
    EXPECT_FALSE(hl::saveFrame("/nonexistent-folder/frame.ppm"));
}

TEST(HeadlessFrames, SavedToTheFolderTheEnvironmentNames) {
    const auto folder = std::filesystem::temp_directory_path() / "platform_headless_frames";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // install reads DISC_SAVE_FRAMES when it runs, so the variable can be unset right after
    // without stopping the saving.
    setenv("DISC_SAVE_FRAMES", folder.c_str(), 1);
    hl::install();
    unsetenv("DISC_SAVE_FRAMES");
    ASSERT_TRUE(platform::openWindow(4, 3));
    platform::lock();
    // Each present writes the next numbered file from frame-00001.ppm, so two lock and unlock
    // pairs give exactly two files of 11 header bytes + 4 * 3 * 3 = 47 bytes; opening the window
    // writes none.
    platform::unlock();
    platform::lock();
    platform::unlock();
    EXPECT_TRUE(std::filesystem::exists(folder / "frame-00001.ppm"));
    EXPECT_EQ(readBytes(folder / "frame-00002.ppm").size(),
              std::string("P6\n4 3\n255\n").size() + 36);
    EXPECT_FALSE(std::filesystem::exists(folder / "frame-00003.ppm"));
    std::filesystem::remove_all(folder);
}

} // namespace
