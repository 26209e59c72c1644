// The text buffer: editing steps, cursor moves, whole-text conversion, files and the gadget
// forwarding.
#include "toolkit/textbuffer.h"

#include "platform/headless.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using namespace VESKA;
using Lines = std::vector<std::string>;

// Returns the line texts in order and checks the chain on the way: numbers run 1, 2, 3 along
// nextLine, only the last line lacks a successor and it is lastLine, and each prevLine points
// back. The checks are EXPECTs, so a broken chain fails the test but still yields the texts.
Lines linesOf(const TEXTOBJECT& tb) {
    Lines lines;
    std::int32_t expected = 1;
    for (const TEXTLINE* line = tb.firstLine; line != nullptr; line = line->nextLine) {
        EXPECT_EQ(line->number, expected++) << "numbers follow the chain";
        EXPECT_EQ(line->nextLine == nullptr, line == tb.lastLine);
        if (line->nextLine != nullptr) {
            EXPECT_EQ(line->nextLine->prevLine, line) << "links agree";
        }
        lines.push_back(line->text);
    }
    return lines;
}

// Cursor as line number and column.
std::pair<int, int> cursor(const TEXTOBJECT& tb) {
    return {textCurrentLineNumber(&tb), textCursorColumn(&tb)};
}

// An empty buffer has no lines yet keeps column 1; line number 0 means there is no current line.
TEST(TextBuffer, ANewBufferIsEmpty) {
    TEXTOBJECT tb;
    EXPECT_EQ(tb.firstLine, nullptr);
    EXPECT_EQ(tb.column, 1);
    EXPECT_EQ(textLineCount(&tb), 0);
    EXPECT_EQ(textCurrentLineNumber(&tb), 0);
    EXPECT_EQ(textGetAll(&tb, "\n"), "");
    // Nothing to work on: these change nothing.
    textBackspace(&tb);
    textDelete(&tb);
    textCursorLeft(&tb);
    textCursorRight(&tb);
    textCursorUp(&tb);
    textCursorEnd(&tb);
    // Setting a cursor needs an existing line, so on an empty buffer it too changes nothing.
    textSetCursor(&tb, 1, 1);
    EXPECT_EQ(tb.firstLine, nullptr);
    EXPECT_EQ(tb.column, 1);
}

TEST(TextBuffer, TypingAndNewLines) {
    TEXTOBJECT tb;
    textInsert(&tb, "a");
    textInsert(&tb, "b");
    textNewLine(&tb);
    textInsert(&tb, "c");
    EXPECT_EQ(linesOf(tb), (Lines{"ab", "c"}));
    EXPECT_EQ(cursor(tb), std::make_pair(2, 2));
    // A longer text still moves the cursor one column only.
    textCursorHome(&tb);
    // From column 1, xyz goes before c and the cursor lands at column 2, between x and y.
    textInsert(&tb, "xyz");
    EXPECT_EQ(textGetLine(&tb, 2), "xyzc");
    EXPECT_EQ(cursor(tb), std::make_pair(2, 2));
}

// An empty text still moves the cursor one column, past the end of the line; the next steps
// take that column as the end.
TEST(TextBuffer, AnEmptyInsertMovesTheCursorPastTheEnd) {
    TEXTOBJECT tb;
    textInsert(&tb, "");
    EXPECT_EQ(cursor(tb), std::make_pair(1, 2));
    // x lands at the end of the line; the cursor stays at 2, just after it, not 3.
    textInsert(&tb, "x");
    EXPECT_EQ(textGetLine(&tb, 1), "x");
    EXPECT_EQ(cursor(tb), std::make_pair(1, 2));
    // Column 3 is past the end of x; backspace from there removes x as from column 2, leaving an
    // empty line and column 1.
    textInsert(&tb, "");
    textBackspace(&tb);
    EXPECT_EQ(textGetLine(&tb, 1), "");
    EXPECT_EQ(cursor(tb), std::make_pair(1, 1));
}

TEST(TextBuffer, NewLineSplitsAtTheCursor) {
    const struct {
        int column;
        Lines lines;
    } cases[] = {
        {1, {"", "abc", "next"}},
        {2, {"a", "bc", "next"}},
        {3, {"ab", "c", "next"}},
        {4, {"abc", "", "next"}},
    };
    for (const auto& c : cases) {
        TEXTOBJECT tb;
        textSetAll(&tb, "abc|next", "|");
        textSetCursor(&tb, 1, c.column);
        textNewLine(&tb);
        EXPECT_EQ(linesOf(tb), c.lines) << c.column;
        EXPECT_EQ(cursor(tb), std::make_pair(2, 1)) << c.column;
    }
    TEXTOBJECT empty;
    // On an empty buffer one new line yields two empty lines.
    textNewLine(&empty);
    EXPECT_EQ(linesOf(empty), (Lines{"", ""}));
}

// On ab, cd, ef: backspace removes the character before the cursor and delete the one at it.
// Backspace at column 1 appends the line to the one above and puts the cursor at the join, so
// (2,1) gives abcd with column 3, one past ab; delete at the end pulls the next line up and keeps
// the column. At (1,1) or the end of the last line they change nothing.
TEST(TextBuffer, BackspaceAndDeleteJoinLines) {
    const struct {
        const char* what;
        int line;
        int column;
        void (*step)(TEXTOBJECT*);
        Lines lines;
        std::pair<int, int> cursor;
    } cases[] = {
        {"backspace in a line", 2, 3, textBackspace, {"ab", "c", "ef"}, {2, 2}},
        {"backspace at column 1 joins", 2, 1, textBackspace, {"abcd", "ef"}, {1, 3}},
        {"backspace joins the last line", 3, 1, textBackspace, {"ab", "cdef"}, {2, 3}},
        {"backspace at the very start", 1, 1, textBackspace, {"ab", "cd", "ef"}, {1, 1}},
        {"delete in a line", 2, 1, textDelete, {"ab", "d", "ef"}, {2, 1}},
        {"delete at the end joins", 1, 3, textDelete, {"abcd", "ef"}, {1, 3}},
        {"delete joins the last line", 2, 3, textDelete, {"ab", "cdef"}, {2, 3}},
        {"delete at the very end", 3, 3, textDelete, {"ab", "cd", "ef"}, {3, 3}},
    };
    for (const auto& c : cases) {
        TEXTOBJECT tb;
        textSetAll(&tb, "ab\ncd\nef", "\n");
        textSetCursor(&tb, c.line, c.column);
        c.step(&tb);
        EXPECT_EQ(linesOf(tb), c.lines) << c.what;
        EXPECT_EQ(cursor(tb), c.cursor) << c.what;
        // The count must agree with the chain after every join.
        EXPECT_EQ(textLineCount(&tb), static_cast<int>(c.lines.size())) << c.what;
    }
}

// A line's end is its length plus one: 4 for abc, 2 for d, 5 for efgh. Right from the end wraps to
// column 1 of the next line, left from column 1 goes to the end of the line above, and up or down
// clamp the column to the end of the line reached. On the first or last line, or at the very start
// or end, the move changes nothing.
TEST(TextBuffer, CursorMovesWrapAndClamp) {
    // Lines "abc", "d", "efgh".
    const struct {
        const char* what;
        std::pair<int, int> from;
        void (*step)(TEXTOBJECT*);
        std::pair<int, int> to;
    } cases[] = {
        {"right at the end of a middle line", {2, 2}, textCursorRight, {3, 1}},
        {"left at column 1 of a middle line", {2, 1}, textCursorLeft, {1, 4}},
        {"right at the end of the last line", {3, 5}, textCursorRight, {3, 5}},
        {"left at the very start", {1, 1}, textCursorLeft, {1, 1}},
        {"right within a line", {1, 2}, textCursorRight, {1, 3}},
        {"up clamps to the shorter line", {3, 5}, textCursorUp, {2, 2}},
        {"down clamps to the shorter line", {1, 4}, textCursorDown, {2, 2}},
        {"down keeps a column that fits", {2, 2}, textCursorDown, {3, 2}},
        {"up on the first line", {1, 3}, textCursorUp, {1, 3}},
        {"down on the last line", {3, 2}, textCursorDown, {3, 2}},
        {"home", {3, 4}, textCursorHome, {3, 1}},
        {"end", {1, 1}, textCursorEnd, {1, 4}},
    };
    for (const auto& c : cases) {
        TEXTOBJECT tb;
        textSetAll(&tb, "abc\nd\nefgh", "\n");
        textSetCursor(&tb, c.from.first, c.from.second);
        c.step(&tb);
        EXPECT_EQ(cursor(tb), c.to) << c.what;
    }
}

// Columns are clamped to 1 through length plus one (0 becomes 1, 99 becomes 4 on abc); a line
// number with no line, 3 or 0, leaves the cursor where it was. textSetCursorAt clamps -5 to 1 and
// ignores a null line.
TEST(TextBuffer, SetCursorClampsTheColumnAndIgnoresMissingLines) {
    TEXTOBJECT tb;
    textSetAll(&tb, "abc\nd", "\n");
    textSetCursor(&tb, 1, 0);
    EXPECT_EQ(cursor(tb), std::make_pair(1, 1));
    textSetCursor(&tb, 1, 99);
    EXPECT_EQ(cursor(tb), std::make_pair(1, 4));
    textSetCursor(&tb, 3, 1);
    EXPECT_EQ(cursor(tb), std::make_pair(1, 4));
    textSetCursor(&tb, 0, 1);
    EXPECT_EQ(cursor(tb), std::make_pair(1, 4));
    textSetCursorAt(&tb, tb.lastLine, -5);
    EXPECT_EQ(cursor(tb), std::make_pair(2, 1));
    textSetCursorAt(&tb, nullptr, 1);
    EXPECT_EQ(cursor(tb), std::make_pair(2, 1));
}

TEST(TextBuffer, SetAllSplitsAtTheSeparator) {
    const struct {
        std::string text;
        std::string sep;
        Lines lines;
    } cases[] = {
        {"a|b|", "|", {"a", "b", ""}},
        {"", "|", {""}},
        {"|", "|", {"", ""}},
        {"abc", "|", {"abc"}},
        {"a\r\nb", "\r\n", {"a", "b"}},
        {"a\r\nb", "\n", {"a\r", "b"}},
        {"a--b---c", "--", {"a", "b", "-c"}},
        {"aXYXYb", "XY", {"a", "", "b"}},
        {"no separator here", "", {"no separator here"}},
    };
    for (const auto& c : cases) {
        TEXTOBJECT tb;
        textAppendLine(&tb, "old");
        textSetAll(&tb, c.text, c.sep);
        EXPECT_EQ(linesOf(tb), c.lines) << testing::PrintToString(c.text);
        EXPECT_EQ(cursor(tb), std::make_pair(1, 1));
        if (!c.sep.empty()) {
            EXPECT_EQ(textGetAll(&tb, c.sep), c.text);
        }
    }
}

// textSetAll rewrites the caller's string in place with tabs expanded, then splits it. Each tab
// adds at least one space and more until the expanded text has an even length, counting every
// earlier character: a\tb pads from 1 to 2 with one space, while ab\tc, already even, takes two.
TEST(TextBuffer, TabsExpandToStopsEveryTwoColumnsOfTheWholeText) {
    const struct {
        std::string text;
        std::string expanded;
    } cases[] = {
        {"\tx", "  x"},
        {"a\tb", "a b"},
        {"\t\t", "    "},
        {"ab\tc", "ab  c"},
        {"abc\t", "abc "},
        // Positions count through the separator: the tab stands at position 3.
        {"a\n\tb", "a\n  b"},
        {"a\n\t\tb", "a\n    b"},
        {"ab\n\tc", "ab\n c"},
    };
    for (const auto& c : cases) {
        TEXTOBJECT tb;
        std::string text = c.text;
        textSetAll(&tb, text, "\n");
        EXPECT_EQ(text, c.expanded) << testing::PrintToString(c.text);
        EXPECT_EQ(textGetAll(&tb, "\n"), c.expanded);
    }
}

// Tab expansion against a model that counts columns one by one: long runs of tabs and text
// between them, in every phase of the stop.
TEST(TextBuffer, TabExpansionMatchesAColumnByColumnModel) {
    // The pieces put 0 to 4 x's before each run, a newline every seventh piece and 1 to 3 tabs per
    // run, so tabs fall at both odd and even positions.
    std::string text;
    for (int i = 0; i < 3000; ++i) {
        text += std::string(static_cast<std::size_t>(i % 5), 'x');
        text += (i % 7 == 0) ? "\n" : "";
        text.append(static_cast<std::size_t>(1 + i % 3), '\t');
    }
    std::string model;
    // Each tab writes one space, then more until the output length is even; newlines count like
    // any other character.
    for (const char c : text) {
        if (c != '\t') {
            model += c;
            continue;
        }
        do {
            model += ' ';
        } while (model.size() % 2 != 0);
    }
    TEXTOBJECT tb;
    std::string expanded = text;
    textSetAll(&tb, expanded, "\n");
    EXPECT_EQ(expanded, model);
    EXPECT_EQ(textGetAll(&tb, "\n"), model);
}

// The text (or the separator) handed over may be a line of the very buffer being replaced.
TEST(TextBuffer, SetAllTakesALineOfItsOwnBuffer) {
    {
        // Here the line other is dropped, and the tab after a| (position 2) becomes two spaces.
        TEXTOBJECT tb;
        textAppendLine(&tb, "a|\tb|c");
        textAppendLine(&tb, "other");
        textSetAll(&tb, tb.firstLine->text, "|");
        EXPECT_EQ(linesOf(tb), (Lines{"a", "  b", "c"}));
    }
    {
        TEXTOBJECT tb;
        textAppendLine(&tb, "x, y, z");
        textAppendLine(&tb, ", ");
        textSetAll(&tb, std::string_view(tb.firstLine->text), tb.lastLine->text);
        EXPECT_EQ(linesOf(tb), (Lines{"x", "y", "z"}));
    }
    {
        TEXTOBJECT tb;
        textAppendLine(&tb, "\t--\t");
        // The separator -- is cut from the line itself; expansion makes two spaces, --, two
        // spaces, so two lines of two spaces result.
        textSetAll(&tb, tb.firstLine->text, std::string_view(tb.firstLine->text).substr(1, 2));
        EXPECT_EQ(linesOf(tb), (Lines{"  ", "  "}));
    }
    {
        GADGET gadget;
        TEXTOBJECT tb;
        gadget.textBuffer = &tb;
        textAppendLine(&tb, "p;q");
        // gadgetTextSetAll returns 1 when the gadget has its buffer and gives the same result as
        // textSetAll.
        EXPECT_EQ(gadgetTextSetAll(&gadget, tb.firstLine->text, ";"), 1);
        EXPECT_EQ(linesOf(tb), (Lines{"p", "q"}));
        EXPECT_EQ(gadgetTextSetAll(&gadget, std::string_view(tb.lastLine->text), ";"), 1);
        EXPECT_EQ(linesOf(tb), (Lines{"q"}));
    }
}

// maxLength grows with insertions and stays where it was after deletions: after typing abcd and
// two backspaces the line is ab but the value is 4.
TEST(TextBuffer, MaxLengthOnlyGrowsUntilCleared) {
    TEXTOBJECT tb;
    for (const char* c : {"a", "b", "c", "d"}) {
        textInsert(&tb, c);
    }
    textBackspace(&tb);
    textBackspace(&tb);
    EXPECT_EQ(textGetLine(&tb, 1), "ab");
    EXPECT_EQ(textMaxLength(&tb), 4);

    // Joining two lines makes a line longer than maxLength.
    textSetAll(&tb, "abc\ndef", "\n");
    EXPECT_EQ(textMaxLength(&tb), 3);
    textSetCursor(&tb, 2, 1);
    textBackspace(&tb);
    EXPECT_EQ(textGetLine(&tb, 1), "abcdef");
    EXPECT_EQ(textMaxLength(&tb), 3);

    // Setting or appending a longer line, by number or by pointer, raises the value to that line's
    // length.
    textSetLine(&tb, 1, "1234567");
    EXPECT_EQ(textMaxLength(&tb), 7);
    textAppendLine(&tb, "12345678");
    EXPECT_EQ(textMaxLength(&tb), 8);
    textSetLineAt(&tb, tb.firstLine, "123456789");
    EXPECT_EQ(textMaxLength(&tb), 9);
    // textClear resets it to 0.
    textClear(&tb);
    EXPECT_EQ(textMaxLength(&tb), 0);
    // Setting all text starts afresh.
    textAppendLine(&tb, "123456789");
    textSetAll(&tb, "ab", "\n");
    EXPECT_EQ(textMaxLength(&tb), 2);
}

// textAppendLine moves the cursor to column 1 of the new line; textSetLine by number leaves the
// cursor and ignores a missing line, while textSetLineAt moves the cursor to the line it sets.
// Reads out of range give an empty string or null.
TEST(TextBuffer, LineOperations) {
    TEXTOBJECT tb;
    textAppendLine(&tb, "one");
    EXPECT_EQ(cursor(tb), std::make_pair(1, 1));
    textAppendLine(&tb, "two");
    EXPECT_EQ(cursor(tb), std::make_pair(2, 1));
    textSetLine(&tb, 1, "uno");
    textSetLine(&tb, 5, "ignored");
    EXPECT_EQ(linesOf(tb), (Lines{"uno", "two"}));
    EXPECT_EQ(cursor(tb), std::make_pair(2, 1));
    textSetLineAt(&tb, tb.firstLine, "eins");
    EXPECT_EQ(cursor(tb), std::make_pair(1, 1));
    EXPECT_EQ(textGetLine(&tb, 0), "");
    EXPECT_EQ(textGetLine(&tb, 3), "");
    EXPECT_EQ(textLineText(&tb, textLineAt(&tb, 2)), "two");
    EXPECT_EQ(textLineAt(&tb, 3), nullptr);
    EXPECT_EQ(textLineNumberOf(&tb, tb.lastLine), 2);
    // The cursor never stays beyond the end of a line made shorter.
    textSetCursor(&tb, 2, 4);
    // Column 4 on two is past the end of x, so it is pulled back to 2.
    textSetLine(&tb, 2, "x");
    EXPECT_EQ(cursor(tb), std::make_pair(2, 2));
    // textClear leaves no current line and puts the column back to 1, as in a new buffer.
    textClear(&tb);
    EXPECT_EQ(textLineCount(&tb), 0);
    EXPECT_EQ(tb.currentLine, nullptr);
    EXPECT_EQ(tb.column, 1);
}

// Each test gets its own temporary folder, which mkdtemp creates from the XXXXXX pattern,
// rewriting pattern in place with the name it chose; TearDown removes it with its contents.
class TextBufferFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "textbuffer.XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    // Reads in binary so \r\n line ends come back unchanged.
    std::string read(const std::string& name) const {
        std::ifstream in(folder / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::filesystem::path folder;
};

TEST_F(TextBufferFiles, SaveAndLoad) {
    const std::string file = (folder / "notes.txt").string();
    TEXTOBJECT tb;
    textSave(&tb, file, "\r\n");
    EXPECT_FALSE(std::filesystem::exists(file)) << "an empty buffer creates no file";

    // The trailing separator gives a third, empty line.
    textSetAll(&tb, "a\r\n\tb\r\n", "\r\n");
    textSave(&tb, file, "\r\n");
    // The tab stood at position 4, counted through the separator: one space.
    EXPECT_EQ(read("notes.txt"), "a\r\n b\r\n");

    TEXTOBJECT loaded;
    // Loading splits at the same separator, so the trailing \r\n again gives an empty last line.
    textLoad(&loaded, file, "\r\n");
    EXPECT_EQ(linesOf(loaded), (Lines{"a", " b", ""}));

    // A missing file and a folder name both fail to load and leave the buffer with what it held.
    textLoad(&loaded, (folder / "missing.txt").string(), "\r\n");
    textLoad(&loaded, folder.string(), "\r\n");
    EXPECT_EQ(linesOf(loaded), (Lines{"a", " b", ""}));
}

TEST(TextBuffer, DebugDrawShowsLinesAndCursor) {
    platform::headless::install();
    ASSERT_TRUE(platform::openWindow(64, 48));
    platform::setTextGrid(8, 3);
    // White on black lets single pixels show which cells were drawn.
    platform::setDefaultColors(0xFFFFFFFF, 0xFF000000);
    TEXTOBJECT tb;
    textSetAll(&tb, "\xDB\n\xDB\xDB", "\n"); // full blocks
    textSetCursor(&tb, 2, 3);
    const int presented = platform::headless::presentCount();
    // textDebugDraw presents the frame, so the present count rises.
    textDebugDraw(&tb);
    EXPECT_GT(platform::headless::presentCount(), presented);
    EXPECT_EQ(platform::getPixel(3, 8), 0xFFFFFFFFu) << "line 1 at the top";
    EXPECT_EQ(platform::getPixel(12, 8), 0xFF000000u);
    EXPECT_EQ(platform::getPixel(12, 24), 0xFFFFFFFFu) << "line 2, 16 pixels lower";
    // "_" at (8 * 3 - 8, 16 * 2 - 15): its underline row lies inside the glyph cell.
    bool underscore = false;
    for (int y = 17; y < 33; ++y) {
        underscore = underscore || platform::getPixel(20, y) == 0xFFFFFFFFu;
    }
    EXPECT_TRUE(underscore);
    platform::closeWindow();
}

// Each gadgetText call acts on the buffer chosen by useAltText: textBuffer when it is 0,
// altTextBuffer when it is 1. Calls that change text return 1 when that buffer exists.
TEST(GadgetText, ForwardsToTheActiveBuffer) {
    GADGET gadget;
    TEXTOBJECT first;
    TEXTOBJECT second;
    gadget.textBuffer = &first;
    gadget.altTextBuffer = &second;
    EXPECT_EQ(textActiveBuffer(&gadget), &first);
    EXPECT_EQ(gadgetTextInsert(&gadget, "a"), 1);
    gadget.useAltText = 1;
    EXPECT_EQ(textActiveBuffer(&gadget), &second);
    EXPECT_EQ(gadgetTextSetAll(&gadget, "x|yz", "|"), 1);
    EXPECT_EQ(gadgetTextCursorDown(&gadget), 1);
    EXPECT_EQ(gadgetTextCursorEnd(&gadget), 1);
    EXPECT_EQ(gadgetTextCurrentLineNumber(&gadget), 2);
    EXPECT_EQ(gadgetTextCursorColumn(&gadget), 3);
    EXPECT_EQ(gadgetTextLineCount(&gadget), 2);
    EXPECT_EQ(gadgetTextGetAll(&gadget, "+"), "x+yz");
    EXPECT_EQ(gadgetTextLineAt(&gadget, 1), second.firstLine);
    // The first buffer kept only its own a.
    EXPECT_EQ(textGetAll(&first, "|"), "a");
    gadget.useAltText = 0;
    EXPECT_EQ(gadgetTextGetLine(&gadget, 1), "a");
}

// With no active buffer, changing calls return 0 and queries give 0, an empty string or null.
TEST(GadgetText, WithoutABufferNothingHappens) {
    GADGET gadget;
    EXPECT_EQ(textActiveBuffer(&gadget), nullptr);
    EXPECT_EQ(gadgetTextInsert(&gadget, "a"), 0);
    EXPECT_EQ(gadgetTextNewLine(&gadget), 0);
    EXPECT_EQ(gadgetTextAppendLine(&gadget, "a"), 0);
    EXPECT_EQ(gadgetTextSetAll(&gadget, "a", "|"), 0);
    EXPECT_EQ(gadgetTextClear(&gadget), 0);
    EXPECT_EQ(gadgetTextLineCount(&gadget), 0);
    EXPECT_EQ(gadgetTextCursorColumn(&gadget), 0);
    EXPECT_EQ(gadgetTextGetAll(&gadget, "|"), "");
    EXPECT_EQ(gadgetTextLineAt(&gadget, 1), nullptr);
    // The other buffer does not stand in for a missing active one.
    TEXTOBJECT tb;
    gadget.textBuffer = &tb;
    gadget.useAltText = 1;
    // textBuffer exists but useAltText selects the missing alternate, so the insert returns 0 and
    // tb stays empty.
    EXPECT_EQ(gadgetTextInsert(&gadget, "a"), 0);
    EXPECT_EQ(tb.firstLine, nullptr);
}

} // namespace
