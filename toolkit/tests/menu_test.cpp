/*
 * Exercises the menu bar of an EVENTHANDLE: headers and items chained by addMenu and addMenuItem,
 * hit testing with findMenuAt and findItemAt, and the press, hold and release handling that
 * pollEvents runs on each pass under the headless platform. The fixture builds a fixed bar and
 * gives every header and item logging procedures that append to the global calls log, so a test
 * can compare the exact calls, in order, made by one pass. step clears that log, sets the pointer
 * and left button, runs one pass and returns what was logged. The handle's state fields such as
 * openMenu, highlightedMenu and chosenItem are then read directly.
 */
#include "toolkit/menu.h"

#include "platform/headless.h"
#include "toolkit/events.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace VESKA {
namespace {

namespace headless = platform::headless;

using Log = std::vector<std::string>;

// Every call of a menu procedure, in order: "open File", "close File", "hl File 1",
// "item Open 0".
Log calls;

// Open and close procedures record only the header title, so an expected log also shows which
// header each call was for.
void logOpen(EVENTHANDLE*, MENUHEADER* header) {
    calls.push_back("open " + header->title);
}

void logClose(EVENTHANDLE*, MENUHEADER* header) {
    calls.push_back("close " + header->title);
}

// Highlight procedures append the flag as a number; the tests expect 1 when a highlight is set and
// 0 when it is removed.
void logHeaderHighlight(MENUHEADER* header, std::int32_t on) {
    calls.push_back("hl " + header->title + " " + std::to_string(on));
}

void logItemHighlight(MENUITEM* item, std::int32_t on) {
    calls.push_back("item " + item->text + " " + std::to_string(on));
}

// A bar of three 40-pixel headers 16 pixels high: File (items Open, enabled, and Quit,
// disabled), Edit (item Copy) and Help (a disabled menu with one enabled item, About). Items
// are 80 × 16 and hang below their header.
class MenuTest : public ::testing::Test {
protected:
    // Every header is added to this handle, and pollEvents updates its menu state fields, which
    // the tests read directly.
    EVENTHANDLE handle;
    // Kept only for comparing against the handle's state; none of these is deleted here.
    MENUHEADER* file = nullptr;
    MENUHEADER* edit = nullptr;
    MENUHEADER* help = nullptr;
    MENUITEM* open = nullptr;
    MENUITEM* quit = nullptr;
    MENUITEM* about = nullptr;

    // Y 8 is the middle of the 16-pixel title row (0 to 15), and each X lies inside one header:
    // File spans 0 to 39, Edit 40 to 79, Help 80 to 119.
    static constexpr int BAR_Y = 8;
    static constexpr int FILE_X = 10;
    static constexpr int EDIT_X = 50;
    static constexpr int HELP_X = 90;

    void SetUp() override {
        // calls is global and collects calls across tests, so it has to start empty.
        calls.clear();
        // inputState is global too; resetting it keeps pointer and button state from an earlier
        // test out of the first pass.
        inputState = INPUTSTATE{};
        headless::install();
        ASSERT_TRUE(platform::openWindow(384, 480));
        file = addHeader("File", 0, 1);
        edit = addHeader("Edit", 40, 1);
        help = addHeader("Help", 80, 0);
        // Items are added after all headers, so an item's y depends only on earlier items of the
        // same header.
        open = addItem(file, "Open", 1, 11, 21);
        quit = addItem(file, "Quit", 0, 12, 22);
        addItem(edit, "Copy", 1, 13, 23);
        about = addItem(help, "About", 1, 14, 24);
        // Menus are enabled only once every header and item exists; with menus disabled no
        // procedure is called, as the last tests show.
        setMenuEnabled(&handle, 1);
    }
    void TearDown() override { platform::closeWindow(); }

    MENUHEADER* addHeader(const char* title, std::int32_t x, std::int32_t enabled) {
        auto* header = new MENUHEADER();
        header->title = title;
        header->x = x;
        // Headers are 40 wide at x 0, 40 and 80, so they touch without overlap: pixel 39 belongs
        // to File, pixel 40 to Edit.
        header->w = 40;
        header->h = 16;
        header->enabled = enabled;
        header->onOpen = logOpen;
        header->onClose = logClose;
        header->onHighlight = logHeaderHighlight;
        addMenu(&handle, header);
        return header;
    }

    // Stacks each new item under the previous one: y starts at 16, the first row below the title,
    // and grows by 16 per item already there. On File, Open gets y 16 (rows 16 to 31) and Quit,
    // added second, gets y 32 (rows 32 to 47).
    static MENUITEM* addItem(MENUHEADER* header, const char* text, std::int32_t enabled,
                             std::int32_t id, std::int32_t data) {
        std::int32_t y = 16;
        for (MENUITEM* item = header->firstItem; item != nullptr; item = item->nextItem) {
            y += 16;
        }
        auto* item = new MENUITEM();
        item->text = text;
        // Items line up with their header's left edge but are 80 wide, so File's items cover x 0
        // to 79.
        item->x = header->x;
        item->y = y;
        item->w = 80;
        item->h = 16;
        item->enabled = enabled;
        item->id = id;
        item->data = data;
        item->onHighlight = logItemHighlight;
        addMenuItem(header, item);
        return item;
    }

    // Middle row of an item: 24 for Open and About, 40 for Quit.
    static int itemY(const MENUITEM* item) { return item->y + 8; }

    // One pass of pollEvents with the pointer at (x, y) and the left button down or up; returns
    // the procedure calls made in it.
    Log step(int x, int y, bool down) {
        // Clearing first means the returned log holds only the calls of this pass.
        calls.clear();
        headless::movePointer(x, y);
        headless::setButtons(down ? 1 : 0);
        pollEvents(&handle, -1, 1);
        return calls;
    }

    // Press on a header and hold: the way a menu opens.
    void openByHolding(int x) {
        // The first pass only records the press and makes no call; the second, still down at the
        // same place, sees the hold and opens the menu.
        step(x, BAR_Y, true);
        step(x, BAR_Y, true);
    }

    // For tests that care how often a call occurs, not only about the whole sequence.
    static int count(const Log& log, const std::string& call) {
        return static_cast<int>(std::count(log.begin(), log.end(), call));
    }
};

// Headers link in the order addMenu was called and items in the order addMenuItem was called, each
// chain ending in a null next pointer.
TEST_F(MenuTest, AddMenuChainsHeadersAndAddMenuItemChainsItems) {
    EXPECT_EQ(getFirstMenu(&handle), file);
    EXPECT_EQ(getLastMenu(&handle), help);
    EXPECT_EQ(file->nextMenu, edit);
    EXPECT_EQ(edit->nextMenu, help);
    EXPECT_EQ(help->nextMenu, nullptr);
    EXPECT_EQ(file->firstItem, open);
    EXPECT_EQ(open->nextItem, quit);
    EXPECT_EQ(quit->nextItem, nullptr);
    EXPECT_EQ(getMenuEnabled(&handle), 1);
    // The image set on the handle comes back from getMenuImage; the FreeMenus test shows it
    // cleared again with the menus.
    setMenuImage(&handle, platform::createImage(4, 4));
    EXPECT_NE(getMenuImage(&handle), nullptr);
}

TEST_F(MenuTest, TitleAreaStartsAtTheTopAndEndsBeforeItsHeight) {
    struct Point {
        int x, y;
        MENUHEADER* header;
    };
    // Points just inside and one past the edges: (39,15) is File's last pixel and (119,15) Help's,
    // while y 16 is the first row below the title, x 120 lies right of Help and y -1 above the
    // bar.
    const Point points[] = {{0, 0, file},     {39, 15, file},    {40, 0, edit},   {119, 15, help},
                            {5, 16, nullptr}, {120, 5, nullptr}, {5, -1, nullptr}};
    for (const Point& point : points) {
        SCOPED_TRACE(testing::Message() << point.x << ", " << point.y);
        headless::movePointer(point.x, point.y);
        // pollInput refreshes the pointer position that findMenuAt reads.
        pollInput(1);
        EXPECT_EQ(findMenuAt(&handle), point.header);
    }
    // Quit covers x 0 to 79 and y 32 to 47, so (79,47) is its last pixel and (80,47) is one past
    // its right edge.
    headless::movePointer(79, 47);
    pollInput(1);
    EXPECT_EQ(findItemAt(&handle, file), quit);
    headless::movePointer(80, 47);
    pollInput(1);
    EXPECT_EQ(findItemAt(&handle, file), nullptr);
    EXPECT_EQ(findItemAt(&handle, nullptr), nullptr);
}

// With the button up, hovering only moves the highlight; no menu opens.
TEST_F(MenuTest, HoverHighlightsTheHeaderUnderThePointer) {
    EXPECT_EQ(step(FILE_X, BAR_Y, false), (Log{"hl File 1"}));
    // Moving within the header already highlighted makes no call.
    EXPECT_EQ(step(FILE_X + 1, BAR_Y, false), Log{});
    // Switching headers removes the old highlight before setting the new one.
    EXPECT_EQ(step(EDIT_X, BAR_Y, false), (Log{"hl File 0", "hl Edit 1"}));
    // Leaving the bar removes the highlight and clears highlightedMenu.
    EXPECT_EQ(step(EDIT_X, 200, false), (Log{"hl Edit 0"}));
    EXPECT_EQ(handle.highlightedMenu, nullptr);
    EXPECT_EQ(handle.openMenu, nullptr);
}

// A menu opens only on a later pass that still finds the button down; a press released at once
// never reaches that pass.
TEST_F(MenuTest, PressAndReleaseAtOnceOpensNothing) {
    step(FILE_X, BAR_Y, false);
    EXPECT_EQ(step(FILE_X, BAR_Y, true), Log{});
    // The press is marked fresh even though nothing has opened yet.
    EXPECT_EQ(handle.menuFreshOpen, 1);
    EXPECT_EQ(step(FILE_X, BAR_Y, false), Log{});
    EXPECT_EQ(handle.openMenu, nullptr);
    // The highlight from the hover pass stays, since the pointer never left File.
    EXPECT_EQ(handle.highlightedMenu, file);
}

// Once open, further held passes and releases over the same header make no calls, and passes with
// the button up keep it open.
TEST_F(MenuTest, HoldingOnAHeaderOpensItAndReleasingThereKeepsItOpen) {
    EXPECT_EQ(step(FILE_X, BAR_Y, true), Log{});
    // The open call comes before the highlight call within the same pass.
    EXPECT_EQ(step(FILE_X, BAR_Y, true), (Log{"open File", "hl File 1"}));
    EXPECT_EQ(handle.openMenu, file);
    EXPECT_EQ(step(FILE_X, BAR_Y, true), Log{});
    EXPECT_EQ(step(FILE_X, BAR_Y, false), Log{});
    EXPECT_EQ(handle.openMenu, file);
    EXPECT_EQ(step(FILE_X, BAR_Y, false), Log{});
    EXPECT_EQ(handle.openMenu, file);
}

// With a menu already open, a press is not fresh (menuFreshOpen stays 0), so holding on another
// header does not switch menus, and the release there only closes the menu that was open.
TEST_F(MenuTest, AClickOnAnyHeaderClosesAMenuOpenedBefore) {
    openByHolding(FILE_X);
    step(FILE_X, BAR_Y, false);
    // Press and release on the next header, holding in between: no menu opens while held.
    EXPECT_EQ(step(EDIT_X, BAR_Y, true), Log{});
    EXPECT_EQ(handle.menuFreshOpen, 0);
    EXPECT_EQ(step(EDIT_X, BAR_Y, true), Log{});
    EXPECT_EQ(handle.openMenu, file);
    // No open call for Edit follows: the click closes File, removes its highlight and does nothing
    // else.
    EXPECT_EQ(step(EDIT_X, BAR_Y, false), (Log{"close File", "hl File 0"}));
    EXPECT_EQ(handle.openMenu, nullptr);
}

// Steps: open, release on the header, one idle pass, then a full click on the same header.
TEST_F(MenuTest, AClickOnTheOpenHeaderClosesIt) {
    openByHolding(FILE_X);
    step(FILE_X, BAR_Y, false);
    step(FILE_X, BAR_Y, false);
    step(FILE_X, BAR_Y, true);
    // Only the close call is made, with no highlight removal, unlike closes caused elsewhere.
    EXPECT_EQ(step(FILE_X, BAR_Y, false), (Log{"close File"}));
    EXPECT_EQ(handle.openMenu, nullptr);
    EXPECT_EQ(handle.highlightedMenu, file); // the pointer still rests on it
}

// With the button up and a menu open, reaching another header switches menus in one pass: close,
// open, then the old highlight off and the new one on.
TEST_F(MenuTest, MovingAlongTheBarSwitchesTheOpenMenu) {
    openByHolding(FILE_X);
    step(FILE_X, BAR_Y, false);
    EXPECT_EQ(step(FILE_X, BAR_Y, false), Log{});
    EXPECT_EQ(step(EDIT_X, BAR_Y, false),
              (Log{"close File", "open Edit", "hl File 0", "hl Edit 1"}));
    EXPECT_EQ(handle.openMenu, edit);
    // Off the bar the menu stays open and highlighted.
    EXPECT_EQ(step(EDIT_X, 300, false), Log{});
    EXPECT_EQ(handle.openMenu, edit);
}

// Right after the opening hold, moving along the bar while still held switches menus in the same
// call order as the button-up case.
TEST_F(MenuTest, HoldingAfterAFreshPressFollowsThePointerAlongTheBar) {
    openByHolding(FILE_X);
    EXPECT_EQ(step(EDIT_X, BAR_Y, true),
              (Log{"close File", "open Edit", "hl File 0", "hl Edit 1"}));
    EXPECT_EQ(handle.openMenu, edit);
}

// The item highlighted at release is chosen: its id 11 and data 21 are copied into chosenItemId
// and chosenItemData, and the menu closes with a single close call.
TEST_F(MenuTest, ReleaseOnAnEnabledItemChoosesItClosesOnceAndEndsThePoll) {
    openByHolding(FILE_X);
    // While held over an enabled item, only the item highlight is called.
    EXPECT_EQ(step(FILE_X, itemY(open), true), (Log{"item Open 1"}));
    const Log release = step(FILE_X, itemY(open), false);
    EXPECT_EQ(count(release, "close File"), 1);
    // No item Open 0 call is made, yet highlightedItem ends up null.
    EXPECT_EQ(release, (Log{"close File", "hl File 0"}));
    EXPECT_EQ(handle.chosenItem, open);
    EXPECT_EQ(handle.chosenItemId, 11);
    EXPECT_EQ(handle.chosenItemData, 21);
    EXPECT_EQ(handle.openMenu, nullptr);
    EXPECT_EQ(handle.highlightedItem, nullptr);

    // The next idle pass clears the choice.
    step(FILE_X, itemY(open), false);
    EXPECT_EQ(handle.chosenItem, nullptr);
    EXPECT_EQ(handle.chosenItemId, 0);
    EXPECT_EQ(handle.chosenItemData, 0);
}

TEST_F(MenuTest, AWaitingPollEndsAtTheChoiceAndTheNextOneClearsItAndWaits) {
    openByHolding(FILE_X);
    step(FILE_X, itemY(open), true);
    // The button is released without a step, so the release is seen inside the waiting poll below.
    headless::setButtons(0);
    // Unlike the -1 polls in step, this poll returns with the choice still set.
    pollEvents(&handle, 1, 1);
    EXPECT_EQ(handle.chosenItem, open);
    // Released to idle is a change: the next poll ends after its first pass, which clears the
    // choice; the one after it waits for input.
    pollEvents(&handle, 1, 1);
    EXPECT_EQ(handle.chosenItem, nullptr);
    const int sleeps = headless::sleepCount();
    // The pointer move is scheduled 50 ms ahead on the headless clock; the expected sleep count
    // grows by the same 50, so the poll waited for it.
    headless::at(headless::clockMs() + 50, [] { headless::movePointer(300, 300); });
    pollEvents(&handle, 1, 1);
    EXPECT_EQ(headless::sleepCount(), sleeps + 50);
}

// With a menu open and the button up, the poll rests until the move scheduled 300 ms later,
// highlights Open on the next pass and returns there, with the menu still open.
TEST_F(MenuTest, AMenuLeftOpenWaitsForInputAndHighlightsTheItemThePointerMovesOnto) {
    openByHolding(FILE_X);
    step(FILE_X, BAR_Y, false);
    ASSERT_EQ(handle.openMenu, file);
    pollEvents(&handle, 1, 1); // released to idle
    calls.clear();
    const std::uint64_t start = headless::clockMs();
    const int passes = headless::pollCount();
    headless::at(start + 300, [this] { headless::movePointer(FILE_X, itemY(open)); });
    pollEvents(&handle, 1, 1);
    EXPECT_EQ(calls, Log{"item Open 1"});
    EXPECT_EQ(headless::clockMs(), start + 300);
    EXPECT_EQ(headless::pollCount(), passes + 2) << "one pass at rest, one after the move";
    EXPECT_EQ(handle.openMenu, file);
}

// A press on an item of an open menu records it in itemAtPress and keeps the menu open; the
// release on the same item chooses it.
TEST_F(MenuTest, ClickingAnItemOfAMenuLeftOpenChoosesIt) {
    openByHolding(FILE_X);
    step(FILE_X, BAR_Y, false);
    step(FILE_X, itemY(open), false);
    EXPECT_EQ(step(FILE_X, itemY(open), true), Log{});
    EXPECT_EQ(handle.itemAtPress, open);
    EXPECT_EQ(handle.openMenu, file);
    step(FILE_X, itemY(open), false);
    EXPECT_EQ(handle.chosenItem, open);
}

// Quit is disabled: neither a held release nor a click on it chooses it, makes a close call or
// closes the menu.
TEST_F(MenuTest, DisabledItemIsNeverChosenAndTheMenuStaysOpen) {
    openByHolding(FILE_X);
    step(FILE_X, itemY(quit), true);
    step(FILE_X, itemY(quit), false);
    EXPECT_EQ(handle.chosenItem, nullptr);
    EXPECT_EQ(handle.openMenu, file);
    step(FILE_X, itemY(quit), true);
    EXPECT_EQ(count(step(FILE_X, itemY(quit), false), "close File"), 0);
    EXPECT_EQ(handle.chosenItem, nullptr);
    EXPECT_EQ(handle.openMenu, file);
}

// Help is disabled yet still opens by holding; its enabled item About gets no highlight call, no
// highlight and no choice.
TEST_F(MenuTest, ItemsOfADisabledMenuAreNeverHighlightedNorChosen) {
    openByHolding(HELP_X);
    EXPECT_EQ(handle.openMenu, help);
    EXPECT_EQ(step(HELP_X, itemY(about), true), Log{});
    EXPECT_EQ(step(HELP_X, itemY(about), false), Log{});
    EXPECT_EQ(step(HELP_X, itemY(about), false), Log{});
    EXPECT_EQ(handle.highlightedItem, nullptr);
    EXPECT_EQ(handle.chosenItem, nullptr);
    EXPECT_EQ(handle.openMenu, help);
}

// A menu left open closes on the press outside, not the release, and that pass also removes the
// header highlight; hovering outside before and releasing after make no calls.
TEST_F(MenuTest, PressOutsideTheBarAndTheItemsCloses) {
    openByHolding(FILE_X);
    step(FILE_X, BAR_Y, false);
    EXPECT_EQ(step(300, 300, false), Log{});
    EXPECT_EQ(step(300, 300, true), (Log{"close File", "hl File 0"}));
    EXPECT_EQ(handle.openMenu, nullptr);
    EXPECT_EQ(step(300, 300, false), Log{});
}

// When the button has stayed down since the opening hold, the release outside is what closes the
// menu.
TEST_F(MenuTest, ReleaseOutsideTheBarAndTheItemsCloses) {
    openByHolding(EDIT_X);
    EXPECT_EQ(step(300, 300, true), Log{});
    EXPECT_EQ(step(300, 300, false), (Log{"close Edit", "hl Edit 0"}));
    EXPECT_EQ(handle.openMenu, nullptr);
}

// Moving between items turns the old highlight off before the new one on; x 110 is past the
// 80-pixel width of File's items, so Quit loses its highlight.
TEST_F(MenuTest, ItemHighlightFollowsThePointerWhileHeld) {
    openByHolding(FILE_X);
    EXPECT_EQ(step(FILE_X, itemY(open), true), (Log{"item Open 1"}));
    EXPECT_EQ(step(FILE_X, itemY(quit), true), (Log{"item Open 0", "item Quit 1"}));
    EXPECT_EQ(step(FILE_X + 100, itemY(quit), true), (Log{"item Quit 0"}));
    EXPECT_EQ(handle.highlightedItem, nullptr);
}

// The gadget's value serves as a counter that shows whether pollEvents handed it an event.
TEST_F(MenuTest, GadgetDispatchPausesWhileAMenuIsOpen) {
    struct Counter {
        // Counts each event handed to the gadget in its value field.
        static std::int32_t event(GADGET* gadget, std::int32_t) {
            ++gadget->value;
            return 1;
        }
        static void draw(GADGET*) {}
    };
    // The gadget covers 200 to 249 on both axes, away from the bar and File's items.
    auto* gadget = static_cast<GADGET*>(listAppendNew(handle.gadgets, TAG_GADGET));
    gadget->x = 200;
    gadget->y = 200;
    gadget->w = 50;
    gadget->h = 50;
    gadget->handleEvent = Counter::event;
    gadget->draw = Counter::draw;
    showGadget(gadget);
    // A click on the gadget before any menu opens makes it the handle's clicked gadget; its value
    // then is the baseline.
    step(210, 210, true);
    step(210, 210, false);
    ASSERT_EQ(handle.clicked, gadget);
    const std::int32_t events = gadget->value;

    openByHolding(FILE_X);
    step(FILE_X, BAR_Y, false);
    // A dispatch would send the wheel to the gadget and clear `clicked`.
    handle.clicked = gadget;
    headless::turnWheel(1);
    step(210, 210, false);
    EXPECT_EQ(handle.openMenu, file);
    // Unchanged count and clicked pointer show no dispatch while File was open.
    EXPECT_EQ(gadget->value, events);
    EXPECT_EQ(handle.clicked, gadget);
    // The press that closes the menu is dispatched in the same pass.
    step(210, 210, true);
    EXPECT_EQ(handle.openMenu, nullptr);
    // The pass that closes File also hands the press to the gadget: the count rises by exactly
    // one.
    EXPECT_EQ(gadget->value, events + 1);
}

// With menus disabled, hovering and holding on File make no call and open nothing.
TEST_F(MenuTest, MenusDisabledOrMissingMakeNoCalls) {
    setMenuEnabled(&handle, 0);
    EXPECT_EQ(step(FILE_X, BAR_Y, false), Log{});
    EXPECT_EQ(step(FILE_X, BAR_Y, true), Log{});
    EXPECT_EQ(step(FILE_X, BAR_Y, true), Log{});
    EXPECT_EQ(handle.openMenu, nullptr);

    // Menus enabled but no header added: a held press over two passes opens nothing.
    EVENTHANDLE bare;
    setMenuEnabled(&bare, 1);
    headless::setButtons(1);
    pollEvents(&bare, -1, 1);
    pollEvents(&bare, -1, 1);
    EXPECT_EQ(bare.openMenu, nullptr);
}

// Called while an item is highlighted, closeMenus makes the close and header calls but no item
// call and resets every menu state field; a second call makes no call.
TEST_F(MenuTest, CloseMenusClosesUnhighlightsAndResets) {
    openByHolding(FILE_X);
    step(FILE_X, itemY(open), true);
    calls.clear();
    closeMenus(&handle);
    EXPECT_EQ(calls, (Log{"close File", "hl File 0"}));
    EXPECT_EQ(handle.openMenu, nullptr);
    EXPECT_EQ(handle.highlightedMenu, nullptr);
    EXPECT_EQ(handle.highlightedItem, nullptr);
    EXPECT_EQ(handle.menuFreshOpen, 0);
    EXPECT_EQ(handle.menuAtPress, nullptr);
    EXPECT_EQ(handle.menuAtHold, nullptr);
    calls.clear();
    closeMenus(&handle);
    EXPECT_EQ(calls, Log{});
}

// The destructor frees the menus too, so freeing them before must leave nothing behind that it
// could free twice (the sanitizer build catches a double free or a leak here).
TEST_F(MenuTest, FreeMenusLeavesTheHandleWithoutMenus) {
    // freeMenus empties the chain, the open and highlight state and the image; afterwards a held
    // press at File's place makes no call.
    openByHolding(FILE_X);
    setMenuImage(&handle, platform::createImage(4, 4));
    freeMenus(&handle);
    EXPECT_EQ(getFirstMenu(&handle), nullptr);
    EXPECT_EQ(getLastMenu(&handle), nullptr);
    EXPECT_EQ(handle.openMenu, nullptr);
    EXPECT_EQ(handle.highlightedMenu, nullptr);
    EXPECT_EQ(getMenuImage(&handle), nullptr);
    EXPECT_EQ(step(FILE_X, BAR_Y, true), Log{});
    EXPECT_EQ(step(FILE_X, BAR_Y, true), Log{});
}

} // namespace
} // namespace VESKA
