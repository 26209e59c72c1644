// Sections: line chain · editing · cursor · queries · whole text and files · lines · debug
// view · gadget forwarding.
#include "toolkit/textbuffer.h"

#include "platform/platform.h"

#include <algorithm>
#include <cassert>

namespace VESKA {

namespace {

// ---------------------------------------------------------------------------------------------
// Line chain.

std::int32_t lengthOf(const TEXTLINE* line) {
    // Returns the line's byte count, cast to the 32-bit type that columns and maxLength use.
    return static_cast<std::int32_t>(line->text.size());
}

// maxLength only grows here, and edits that shorten a line leave it as it was. Only textClear,
// setAllExpanded and lineToEdit on an empty buffer set it back.
void raiseMaxLength(TEXTOBJECT* tb, const TEXTLINE* line) {
    tb->maxLength = std::max(tb->maxLength, lengthOf(line));
}

// The new line becomes number 1 in an empty chain, or one past the old last line's number. Its
// fields are given in the order text, number, previous, next. It neither moves the cursor nor
// raises maxLength; callers do both.
TEXTLINE* appendLine(TEXTOBJECT* tb, std::string_view text) {
    auto* line = new TEXTLINE{std::string(text), 1, tb->lastLine, nullptr};
    if (tb->lastLine == nullptr) {
        tb->firstLine = line;
    } else {
        line->number = tb->lastLine->number + 1;
        tb->lastLine->nextLine = line;
    }
    tb->lastLine = line;
    return line;
}

void renumber(TEXTOBJECT* tb) {
    std::int32_t number = 0;
    for (TEXTLINE* line = tb->firstLine; line != nullptr; line = line->nextLine) {
        line->number = ++number;
    }
}

// Takes a line that is not the first out of the chain and frees it.
void removeLine(TEXTOBJECT* tb, TEXTLINE* line) {
    assert(line->prevLine != nullptr && "removeLine: the first line is never removed alone");
    line->prevLine->nextLine = line->nextLine;
    if (line->nextLine != nullptr) {
        line->nextLine->prevLine = line->prevLine;
    } else {
        // Removing the last line moves lastLine back one. currentLine is not touched, so a caller
        // must move the cursor off the line first, as textBackspace does.
        tb->lastLine = line->prevLine;
    }
    delete line;
}

// The line an edit at the cursor works on; an empty buffer first gets its first line, with the
// cursor on it. Null when there is no buffer or no line can be had.
TEXTLINE* lineToEdit(TEXTOBJECT* tb) {
    if (tb == nullptr) {
        return nullptr;
    }
    // This is the only place an edit creates a line. Operations guarded by hasCursor do nothing on
    // an empty buffer instead.
    if (tb->firstLine == nullptr) {
        tb->currentLine = appendLine(tb, "");
        tb->maxLength = 0;
        tb->column = 1;
    }
    return tb->currentLine;
}

// False for a buffer that has no line to work on.
bool hasCursor(const TEXTOBJECT* tb) {
    return tb != nullptr && tb->firstLine != nullptr && tb->currentLine != nullptr;
}

// The cursor column within the current line; a column set from outside out of range is
// treated as the nearest end.
std::size_t cursorIndex(const TEXTOBJECT* tb) {
    // For example, on "abc" a column of 9 is taken as 4 (index 3, after the c), and a column of 0
    // as 1 (index 0).
    const std::int32_t column = std::clamp(tb->column, 1, lengthOf(tb->currentLine) + 1);
    return static_cast<std::size_t>(column - 1);
}

// One pass: each tab becomes the spaces up to the next tab stop, counted in the expanded text
// from its start. Replacing tabs in place would move the rest of the text once per tab.
void expandTabs(std::string& text) {
    if (text.find('\t') == std::string::npos) {
        return;
    }
    std::string expanded;
    expanded.reserve(text.size());
    for (const char c : text) {
        if (c != '\t') {
            expanded += c;
            continue;
        }
        // 1-based position p: the next tab stop is the odd column after it, 2 columns apart.
        const std::size_t p = expanded.size() + 1;
        // For example, in "ab\tc" the tab has p = 3, so target = 4 / 2 * 2 + 1 = 5. It becomes two
        // spaces and c lands in column 5. In "a\tc", p = 2 and target = 3, so the tab becomes one
        // space.
        const std::size_t target = (p + 1) / 2 * 2 + 1;
        expanded.append(target - p, ' ');
    }
    text.swap(expanded);
}

// The new lines are chained before the old ones are freed: the text or the separator may lie
// in a line of this very buffer.
void setAllExpanded(TEXTOBJECT* tb, std::string_view text, std::string_view sep) {
    TEXTOBJECT fresh;
    if (sep.empty()) {
        raiseMaxLength(&fresh, appendLine(&fresh, text));
    } else {
        std::size_t start = 0;
        // Each separator ends one line. "a\nb\n" split on "\n" gives "a", "b" and an empty last
        // line, and empty text gives one empty line.
        for (;;) {
            const std::size_t at = text.find(sep, start);
            const std::size_t end = at == std::string_view::npos ? text.size() : at;
            raiseMaxLength(&fresh, appendLine(&fresh, text.substr(start, end - start)));
            if (at == std::string_view::npos) {
                break;
            }
            start = at + sep.size();
        }
    }
    textClear(tb);
    // textClear has left tb's pointers null, so after the swaps fresh holds none and its
    // destructor frees nothing.
    std::swap(tb->firstLine, fresh.firstLine);
    std::swap(tb->lastLine, fresh.lastLine);
    tb->maxLength = fresh.maxLength;
    tb->currentLine = tb->firstLine;
    tb->column = 1;
    renumber(tb);
}

} // namespace

TEXTOBJECT::~TEXTOBJECT() {
    // Frees every line of the chain when the buffer itself goes away.
    textClear(this);
}

// ---------------------------------------------------------------------------------------------
// Editing.

void textInsert(TEXTOBJECT* tb, std::string_view s) {
    TEXTLINE* line = lineToEdit(tb);
    if (line == nullptr) {
        return;
    }
    const std::size_t at = cursorIndex(tb);
    line->text.insert(at, s);
    // The column becomes the old index + 2, one past the old cursor. Inserting "x" into "abc" at
    // column 3 (index 2) gives "abxc" with the column at 4, just after the x.
    tb->column = static_cast<std::int32_t>(at) + 2;
    raiseMaxLength(tb, line);
}

void textBackspace(TEXTOBJECT* tb) {
    if (!hasCursor(tb)) {
        return;
    }
    TEXTLINE* line = tb->currentLine;
    const std::size_t at = cursorIndex(tb);
    if (at > 0) {
        // Removes the character before the cursor: "abc" at column 3 becomes "ac" with the column
        // at 2.
        line->text.erase(at - 1, 1);
        tb->column = static_cast<std::int32_t>(at);
        return;
    }
    TEXTLINE* previous = line->prevLine;
    if (previous == nullptr) {
        return;
    }
    // At a line's start the line is joined onto the previous one. The column is read before the
    // append, so "ab" then "cd" becomes "abcd" at column 3, the join. The cursor moves before
    // removeLine frees the line. At the start of the first line nothing happens.
    tb->column = lengthOf(previous) + 1;
    previous->text += line->text;
    tb->currentLine = previous;
    removeLine(tb, line);
    renumber(tb);
}

void textDelete(TEXTOBJECT* tb) {
    if (!hasCursor(tb)) {
        return;
    }
    TEXTLINE* line = tb->currentLine;
    const std::size_t at = cursorIndex(tb);
    // Removes the character at the cursor. At the line's end the next line's text is pulled in and
    // the column stays; on the last line nothing happens.
    if (at < line->text.size()) {
        line->text.erase(at, 1);
        return;
    }
    TEXTLINE* next = line->nextLine;
    if (next == nullptr) {
        return;
    }
    line->text += next->text;
    removeLine(tb, next);
    renumber(tb);
}

void textNewLine(TEXTOBJECT* tb) {
    TEXTLINE* line = lineToEdit(tb);
    if (line == nullptr) {
        return;
    }
    const std::size_t at = cursorIndex(tb);
    // Splits at the cursor: "abcd" at column 3 keeps "ab", and "cd" moves into a new line after
    // it, with the cursor at its column 1.
    std::string moved = line->text.substr(at);
    line->text.erase(at);
    TEXTLINE* created = nullptr;
    // Appending at the end numbers the new line by itself. Inserting mid-chain needs renumber, and
    // there line is not the last, so its nextLine is not null.
    if (line == tb->lastLine) {
        created = appendLine(tb, moved);
    } else {
        created = new TEXTLINE{std::move(moved), 0, line, line->nextLine};
        line->nextLine->prevLine = created;
        line->nextLine = created;
        renumber(tb);
    }
    tb->currentLine = created;
    tb->column = 1;
}

// ---------------------------------------------------------------------------------------------
// Cursor.

void textSetCursorAt(TEXTOBJECT* tb, TEXTLINE* line, std::int32_t column) {
    // The line is taken to be one of this buffer's; nothing here checks it. The column is clamped
    // to 1..length + 1.
    if (tb == nullptr || tb->firstLine == nullptr || line == nullptr) {
        return;
    }
    tb->currentLine = line;
    tb->column = std::clamp(column, 1, lengthOf(line) + 1);
}

void textSetCursor(TEXTOBJECT* tb, std::int32_t lineNumber, std::int32_t column) {
    // An unknown line number gives a null line, so nothing changes.
    textSetCursorAt(tb, textLineAt(tb, lineNumber), column);
}

void textCursorUp(TEXTOBJECT* tb) {
    if (!hasCursor(tb) || tb->currentLine->prevLine == nullptr) {
        return;
    }
    tb->currentLine = tb->currentLine->prevLine;
    // The column is kept if it fits and otherwise goes to the new line's end. It is not
    // remembered, so passing over a short line loses it.
    tb->column = std::min(tb->column, lengthOf(tb->currentLine) + 1);
}

void textCursorDown(TEXTOBJECT* tb) {
    if (!hasCursor(tb) || tb->currentLine->nextLine == nullptr) {
        return;
    }
    tb->currentLine = tb->currentLine->nextLine;
    tb->column = std::min(tb->column, lengthOf(tb->currentLine) + 1);
}

void textCursorLeft(TEXTOBJECT* tb) {
    if (!hasCursor(tb)) {
        return;
    }
    // Sets the clamped column minus one. A result of 0 means the cursor was at the line's start,
    // so it moves to the end of the previous line.
    tb->column = static_cast<std::int32_t>(cursorIndex(tb));
    if (tb->column >= 1) {
        return;
    }
    if (tb->currentLine->prevLine == nullptr) {
        tb->column = 1;
        return;
    }
    tb->currentLine = tb->currentLine->prevLine;
    tb->column = lengthOf(tb->currentLine) + 1;
}

void textCursorRight(TEXTOBJECT* tb) {
    if (!hasCursor(tb)) {
        return;
    }
    const std::int32_t end = lengthOf(tb->currentLine) + 1;
    // Sets the clamped column plus one. Past end + 1 the cursor wraps to column 1 of the next
    // line, or stays at the end on the last line.
    tb->column = static_cast<std::int32_t>(cursorIndex(tb)) + 2;
    if (tb->column <= end) {
        return;
    }
    if (tb->currentLine->nextLine == nullptr) {
        tb->column = end;
        return;
    }
    tb->currentLine = tb->currentLine->nextLine;
    tb->column = 1;
}

void textCursorHome(TEXTOBJECT* tb) {
    if (hasCursor(tb)) {
        tb->column = 1;
    }
}

void textCursorEnd(TEXTOBJECT* tb) {
    if (hasCursor(tb)) {
        tb->column = lengthOf(tb->currentLine) + 1;
    }
}

// ---------------------------------------------------------------------------------------------
// Queries.

std::int32_t textCurrentLineNumber(const TEXTOBJECT* tb) {
    return hasCursor(tb) ? tb->currentLine->number : 0;
}

std::int32_t textCursorColumn(const TEXTOBJECT* tb) {
    return tb == nullptr ? 0 : tb->column;
}

std::int32_t textLineCount(const TEXTOBJECT* tb) {
    // Relies on renumber keeping the numbers contiguous from 1, so the last line's number is the
    // count.
    return tb == nullptr || tb->lastLine == nullptr ? 0 : tb->lastLine->number;
}

// Scans the chain by stored number, so the cost grows with the line count. It returns null for any
// n outside 1..count.
TEXTLINE* textLineAt(const TEXTOBJECT* tb, std::int32_t n) {
    if (tb == nullptr) {
        return nullptr;
    }
    for (TEXTLINE* line = tb->firstLine; line != nullptr; line = line->nextLine) {
        if (line->number == n) {
            return line;
        }
    }
    return nullptr;
}

std::int32_t textLineNumberOf(const TEXTOBJECT* tb, const TEXTLINE* line) {
    // Returns the line's stored number without checking that the line belongs to tb.
    if (tb == nullptr || tb->firstLine == nullptr || line == nullptr) {
        return 0;
    }
    return line->number;
}

std::int32_t textMaxLength(const TEXTOBJECT* tb) {
    return tb == nullptr ? 0 : tb->maxLength;
}

// ---------------------------------------------------------------------------------------------
// Whole text and files.

void textSetAll(TEXTOBJECT* tb, std::string& text, std::string_view sep) {
    // Tabs are expanded in the caller's string itself, so the text passed in comes back changed.
    if (tb == nullptr) {
        return;
    }
    // The separator may be a view into the text, which the expansion reallocates.
    const std::string separator(sep);
    expandTabs(text);
    setAllExpanded(tb, text, separator);
}

void textSetAll(TEXTOBJECT* tb, std::string_view text, std::string_view sep) {
    // Works on a copy so the caller's text is left alone.
    std::string copy(text);
    textSetAll(tb, copy, sep);
}

void textLoad(TEXTOBJECT* tb, std::string_view fileName, std::string_view sep) {
    if (tb == nullptr) {
        return;
    }
    // A failed read leaves the buffer as it was.
    std::optional<std::string> content = platform::readFile(fileName);
    if (content) {
        textSetAll(tb, *content, sep);
    }
}

void textSave(const TEXTOBJECT* tb, std::string_view fileName, std::string_view sep) {
    // An empty buffer writes nothing, so no file is made or replaced.
    if (tb == nullptr || tb->firstLine == nullptr) {
        return;
    }
    platform::writeFileReplacing(fileName, textGetAll(tb, sep));
}

std::string textGetAll(const TEXTOBJECT* tb, std::string_view sep) {
    std::string all;
    if (tb == nullptr) {
        return all;
    }
    // The separator goes between lines only, with none trailing. Text split by textSetAll with the
    // same separator comes back the same, apart from expanded tabs.
    for (const TEXTLINE* line = tb->firstLine; line != nullptr; line = line->nextLine) {
        if (line != tb->firstLine) {
            all += sep;
        }
        all += line->text;
    }
    return all;
}

// ---------------------------------------------------------------------------------------------
// Lines.

std::string textGetLine(const TEXTOBJECT* tb, std::int32_t n) {
    const TEXTLINE* line = textLineAt(tb, n);
    return line == nullptr ? std::string() : line->text;
}

std::string textLineText(const TEXTOBJECT* /*tb*/, const TEXTLINE* line) {
    return line == nullptr ? std::string() : line->text;
}

void textSetLine(TEXTOBJECT* tb, std::int32_t n, std::string_view text) {
    TEXTLINE* line = textLineAt(tb, n);
    if (line == nullptr) {
        return;
    }
    // The cursor stays where it was; only its column is pulled in below.
    line->text = text;
    raiseMaxLength(tb, line);
    // The cursor may have stood beyond the new end.
    if (line == tb->currentLine) {
        tb->column = std::min(tb->column, lengthOf(line) + 1);
    }
}

void textSetLineAt(TEXTOBJECT* tb, TEXTLINE* line, std::string_view text) {
    if (tb == nullptr || tb->firstLine == nullptr || line == nullptr) {
        return;
    }
    // Unlike textSetLine, this moves the cursor to the start of the line it changed.
    line->text = text;
    raiseMaxLength(tb, line);
    tb->currentLine = line;
    tb->column = 1;
}

void textAppendLine(TEXTOBJECT* tb, std::string_view text) {
    if (tb == nullptr) {
        return;
    }
    // On an empty buffer this becomes the first line. Either way the cursor moves to its start.
    TEXTLINE* line = appendLine(tb, text);
    raiseMaxLength(tb, line);
    tb->currentLine = line;
    tb->column = 1;
}

void textClear(TEXTOBJECT* tb) {
    if (tb == nullptr) {
        return;
    }
    TEXTLINE* line = tb->firstLine;
    while (line != nullptr) {
        TEXTLINE* next = line->nextLine;
        delete line;
        line = next;
    }
    tb->firstLine = nullptr;
    tb->lastLine = nullptr;
    tb->currentLine = nullptr;
    tb->maxLength = 0;
    // The column goes back to 1, the same state lineToEdit sets for a new first line.
    tb->column = 1;
}

// ---------------------------------------------------------------------------------------------
// Debug view.

void textDebugDraw(const TEXTOBJECT* tb) {
    if (!hasCursor(tb)) {
        return;
    }
    constexpr int LINE_HEIGHT = 16;
    platform::lock();
    platform::clearWindow();
    const platform::Color color = platform::defaultForeground();
    int y = 0;
    for (const TEXTLINE* line = tb->firstLine; line != nullptr; line = line->nextLine) {
        platform::drawText(0, y, line->text, color);
        y += LINE_HEIGHT;
    }
    platform::drawText(platform::GLYPH_WIDTH * (tb->column - 1),
                       LINE_HEIGHT * tb->currentLine->number - 15, "_", color);
    platform::unlock();
}

// ---------------------------------------------------------------------------------------------
// Gadget forwarding.

TEXTOBJECT* textActiveBuffer(const GADGET* gadget) {
    if (gadget == nullptr) {
        return nullptr;
    }
    // Any nonzero useAltText selects the alternate buffer.
    return gadget->useAltText != 0 ? gadget->altTextBuffer : gadget->textBuffer;
}

namespace {

// Runs a buffer operation without a result on the gadget's active buffer: 1, or 0 without one.
template <typename Operation> std::int32_t forward(const GADGET* gadget, Operation operation) {
    TEXTOBJECT* tb = textActiveBuffer(gadget);
    if (tb == nullptr) {
        return 0;
    }
    operation(tb);
    // Returns 1 whenever there is a buffer, even if the operation changed nothing, such as a
    // backspace at the start of the first line.
    return 1;
}

// Runs a query on the active buffer; the empty value of its type without one.
template <typename Query> auto ask(const GADGET* gadget, Query query) {
    const TEXTOBJECT* tb = textActiveBuffer(gadget);
    using Result = decltype(query(tb));
    // Result{} gives 0 for counts, null for line pointers and an empty string for text.
    return tb == nullptr ? Result{} : query(tb);
}

} // namespace

std::int32_t gadgetTextInsert(GADGET* gadget, std::string_view s) {
    return forward(gadget, [&](TEXTOBJECT* tb) { textInsert(tb, s); });
}
std::int32_t gadgetTextBackspace(GADGET* gadget) {
    return forward(gadget, textBackspace);
}
std::int32_t gadgetTextDelete(GADGET* gadget) {
    return forward(gadget, textDelete);
}
std::int32_t gadgetTextNewLine(GADGET* gadget) {
    return forward(gadget, textNewLine);
}
std::int32_t gadgetTextSetCursor(GADGET* gadget, std::int32_t lineNumber, std::int32_t column) {
    return forward(gadget, [&](TEXTOBJECT* tb) { textSetCursor(tb, lineNumber, column); });
}
std::int32_t gadgetTextSetCursorAt(GADGET* gadget, TEXTLINE* line, std::int32_t column) {
    return forward(gadget, [&](TEXTOBJECT* tb) { textSetCursorAt(tb, line, column); });
}
std::int32_t gadgetTextCursorUp(GADGET* gadget) {
    return forward(gadget, textCursorUp);
}
std::int32_t gadgetTextCursorDown(GADGET* gadget) {
    return forward(gadget, textCursorDown);
}
std::int32_t gadgetTextCursorLeft(GADGET* gadget) {
    return forward(gadget, textCursorLeft);
}
std::int32_t gadgetTextCursorRight(GADGET* gadget) {
    return forward(gadget, textCursorRight);
}
std::int32_t gadgetTextCursorHome(GADGET* gadget) {
    return forward(gadget, textCursorHome);
}
std::int32_t gadgetTextCursorEnd(GADGET* gadget) {
    return forward(gadget, textCursorEnd);
}

std::int32_t gadgetTextCurrentLineNumber(const GADGET* gadget) {
    return ask(gadget, textCurrentLineNumber);
}
std::int32_t gadgetTextCursorColumn(const GADGET* gadget) {
    return ask(gadget, textCursorColumn);
}
std::int32_t gadgetTextLineCount(const GADGET* gadget) {
    return ask(gadget, textLineCount);
}
TEXTLINE* gadgetTextLineAt(const GADGET* gadget, std::int32_t n) {
    return ask(gadget, [&](const TEXTOBJECT* tb) { return textLineAt(tb, n); });
}
std::int32_t gadgetTextLineNumberOf(const GADGET* gadget, const TEXTLINE* line) {
    return ask(gadget, [&](const TEXTOBJECT* tb) { return textLineNumberOf(tb, line); });
}
std::int32_t gadgetTextMaxLength(const GADGET* gadget) {
    return ask(gadget, textMaxLength);
}

std::int32_t gadgetTextLoad(GADGET* gadget, std::string_view fileName, std::string_view sep) {
    return forward(gadget, [&](TEXTOBJECT* tb) { textLoad(tb, fileName, sep); });
}
std::int32_t gadgetTextSetAll(GADGET* gadget, std::string& text, std::string_view sep) {
    // Tab expansion reaches the caller's string here too, as in textSetAll.
    return forward(gadget, [&](TEXTOBJECT* tb) { textSetAll(tb, text, sep); });
}
std::int32_t gadgetTextSetAll(GADGET* gadget, std::string_view text, std::string_view sep) {
    return forward(gadget, [&](TEXTOBJECT* tb) { textSetAll(tb, text, sep); });
}
std::int32_t gadgetTextSave(const GADGET* gadget, std::string_view fileName, std::string_view sep) {
    return forward(gadget, [&](TEXTOBJECT* tb) { textSave(tb, fileName, sep); });
}
std::string gadgetTextGetAll(const GADGET* gadget, std::string_view sep) {
    return ask(gadget, [&](const TEXTOBJECT* tb) { return textGetAll(tb, sep); });
}
std::string gadgetTextGetLine(const GADGET* gadget, std::int32_t n) {
    return ask(gadget, [&](const TEXTOBJECT* tb) { return textGetLine(tb, n); });
}
std::string gadgetTextLineText(const GADGET* gadget, const TEXTLINE* line) {
    return ask(gadget, [&](const TEXTOBJECT* tb) { return textLineText(tb, line); });
}
std::int32_t gadgetTextSetLine(GADGET* gadget, std::int32_t n, std::string_view text) {
    return forward(gadget, [&](TEXTOBJECT* tb) { textSetLine(tb, n, text); });
}
std::int32_t gadgetTextSetLineAt(GADGET* gadget, TEXTLINE* line, std::string_view text) {
    return forward(gadget, [&](TEXTOBJECT* tb) { textSetLineAt(tb, line, text); });
}
std::int32_t gadgetTextAppendLine(GADGET* gadget, std::string_view text) {
    return forward(gadget, [&](TEXTOBJECT* tb) { textAppendLine(tb, text); });
}
std::int32_t gadgetTextClear(GADGET* gadget) {
    return forward(gadget, textClear);
}

} // namespace VESKA
