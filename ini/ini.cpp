// Sections: text helpers · list basics · list editing · sorting and searching · joining and
// splitting · reading and saving · document lookup · document editing.
#include "ini/ini.h"

#include "platform/platform.h"

#include <algorithm>
#include <cassert>
#include <new>

namespace ini {
namespace {

constexpr char SPACE = ' ';

// Only the 26 ASCII lower-case letters change. Every other byte, including those above 127, passes
// unchanged, so the result does not depend on the locale.
char upperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string upperCase(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), upperAscii);
    return result;
}

// An empty or all-space text gives an empty view. Otherwise leading spaces are cut, so "  a "
// becomes "a ".
std::string_view trimLeft(std::string_view text) {
    const std::size_t first = text.find_first_not_of(SPACE);
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

// Both ends are cut, so "  a b  " becomes "a b"; spaces inside the text stay.
std::string_view trim(std::string_view text) {
    text = trimLeft(text);
    const std::size_t last = text.find_last_not_of(SPACE);
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

bool beginsWith(std::string_view text, char c) {
    return !text.empty() && text.front() == c;
}

// Texts of different lengths are unequal before any byte is compared, which also keeps std::equal
// within b.
bool equalIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return upperAscii(x) == upperAscii(y);
           });
}

// The entries come from a separate vector, so clearing the target first cannot lose them even when
// the target is the document they were collected from.
void fill(STRINGLIST& list, const std::vector<std::string>& entries) {
    list.clear();
    for (const std::string& entry : entries) {
        list.append(entry);
    }
}

// (low + high) / 2 with a half rounded to the even neighbour; low and high are not negative.
std::int32_t middleOf(std::int32_t low, std::int32_t high) {
    // The sum is taken in 64 bits, so two large indices cannot overflow. For example, low 0 and
    // high 3 give sum 3 and middle 1; both are odd, so the result is 2. Low 0 and high 1 give 0,
    // which stays.
    const std::int64_t sum = std::int64_t{low} + high;
    std::int64_t middle = sum / 2;
    if (sum % 2 != 0 && middle % 2 != 0) {
        ++middle;
    }
    return static_cast<std::int32_t>(middle);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// List basics.

void STRINGLIST::clear() {
    // Swapping with an empty vector also releases the storage.
    std::vector<std::string>().swap(items);
    sorted = 0;
}

// The result is INI_FALSE only when copying or growing the vector throws bad_alloc, and then the
// entries are left as they were.
std::int32_t STRINGLIST::append(std::string_view text) {
    try {
        // Copied before the list grows: the text may lie in one of its own entries.
        std::string copy(text);
        items.push_back(std::move(copy));
    } catch (const std::bad_alloc&) {
        return INI_FALSE;
    }
    // Any append may break the order, so the sorted mark is dropped and find falls back to its
    // linear scan.
    markChanged();
    return INI_TRUE;
}

std::string STRINGLIST::item(std::int32_t index) const {
    if (index < 0 || index >= count()) {
        return {};
    }
    return items[index];
}

// ---------------------------------------------------------------------------------------------
// List editing.

void STRINGLIST::replaceAt(std::int32_t index, std::string_view text) {
    // On an empty list nothing happens, not even clearing the sorted mark. On a non-empty list an
    // out-of-range index changes no entry but still clears the mark.
    if (items.empty()) {
        return;
    }
    if (index >= 0 && index < count()) {
        items[index] = text;
    }
    markChanged();
}

std::int32_t STRINGLIST::insertAt(std::int32_t index, std::string_view text) {
    if (items.empty() || index < 0 || index > count()) {
        return INI_FALSE;
    }
    std::string copy(text);
    items.insert(items.begin() + index, std::move(copy));
    markChanged();
    return INI_TRUE;
}

std::int32_t STRINGLIST::removeAt(std::int32_t index) {
    if (index < 0 || index >= count()) {
        return INI_FALSE;
    }
    // Removing an entry keeps the order of the others, so a sorted list stays sorted and the mark
    // is only dropped when the list becomes empty.
    items.erase(items.begin() + index);
    // An empty list cannot stay marked as sorted: the next append would inherit the mark.
    if (items.empty()) {
        sorted = 0;
    }
    return INI_TRUE;
}

// With entries A B C, moveEntry(0, 2) inserts A at 2 to give A B A C, then removes index 0 to
// leave B A C. moveEntry(2, 0) inserts C at 0 to give C A B C, then removes index 3, because the
// insertion shifted the original up by one, to leave C A B.
std::int32_t STRINGLIST::moveEntry(std::int32_t from, std::int32_t to) {
    if (from == to || from < 0 || from >= count() || to < 0 || to > count()) {
        return INI_FALSE;
    }
    const std::string moving = items[from];
    if (insertAt(to, moving) != INI_TRUE) {
        return INI_FALSE;
    }
    return removeAt(to < from ? from + 1 : from);
}

void STRINGLIST::swapEntries(std::int32_t i, std::int32_t j) {
    if (items.empty()) {
        return;
    }
    // Equal or out-of-range indices swap nothing, but on a non-empty list they still clear the
    // sorted mark.
    if (i != j && i >= 0 && i < count() && j >= 0 && j < count()) {
        std::swap(items[i], items[j]);
    }
    markChanged();
}

// Only this list's caseSensitive is used, so a.equals(b) and b.equals(a) can differ when the two
// lists' rules differ.
std::int32_t STRINGLIST::equals(const STRINGLIST& other) const {
    if (count() != other.count()) {
        return INI_FALSE;
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        const bool same = caseSensitive != 0 ? items[i] == other.items[i]
                                             : equalIgnoringCase(items[i], other.items[i]);
        if (!same) {
            return INI_FALSE;
        }
    }
    return INI_TRUE;
}

void STRINGLIST::appendAllTo(STRINGLIST& destination) const {
    destination.caseSensitive = caseSensitive;
    destination.ascending = ascending;
    // Counted first: the destination may be this very list.
    const std::size_t n = items.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::string copy = items[i];
        destination.append(copy);
    }
}

// ---------------------------------------------------------------------------------------------
// Sorting and searching.

int STRINGLIST::compareEntries(std::string_view a, std::string_view b) const {
    // Bytes are compared as unsigned, so bytes above 127 order after ASCII. In case-blind mode
    // letters are upper-cased first, so "_" (95) orders after "b", which is compared as "B" (66).
    const auto byte = [this](char c) {
        return static_cast<unsigned char>(caseSensitive != 0 ? c : upperAscii(c));
    };
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (byte(a[i]) != byte(b[i])) {
            return byte(a[i]) < byte(b[i]) ? -1 : 1;
        }
    }
    // A proper prefix orders first, so "AB" comes before "ABC".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

void STRINGLIST::sort() {
    if (items.empty()) {
        return;
    }
    const bool up = ascending == INI_TRUE;
    // stable_sort keeps entries that compare equal, such as "a" and "A" in case-blind mode, in
    // their earlier order. Descending order only flips the test.
    std::stable_sort(items.begin(), items.end(),
                     [this, up](const std::string& a, const std::string& b) {
                         const int order = compareEntries(a, b);
                         return up ? order < 0 : order > 0;
                     });
    // The mark is set for a descending sort as well, but find uses the binary search only when the
    // list is also ascending.
    sorted = INI_TRUE;
}

std::int32_t STRINGLIST::find(std::string_view text) const {
    // With duplicate entries the binary search returns one of the equal entries, which need not be
    // the first; the linear scan below returns the first.
    if (sorted == INI_TRUE && ascending == INI_TRUE) {
        std::int32_t low = 0;
        std::int32_t high = count() - 1;
        while (low <= high) {
            const std::int32_t middle = middleOf(low, high);
            const int order = compareEntries(items[middle], text);
            if (order == 0) {
                return middle;
            }
            if (order > 0) {
                high = middle - 1;
            } else {
                low = middle + 1;
            }
        }
        return NOT_FOUND;
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (compareEntries(items[i], text) == 0) {
            return static_cast<std::int32_t>(i);
        }
    }
    return NOT_FOUND;
}

// ---------------------------------------------------------------------------------------------
// Joining and splitting.

std::string STRINGLIST::join(std::string_view separator) const {
    std::string result;
    // Each entry gets a separator after it, the last included, so ["a","b"] with "," gives "a,b,".
    if (items.empty() || separator.empty()) {
        return result;
    }
    for (const std::string& entry : items) {
        result += entry;
        result += separator;
    }
    return result;
}

void STRINGLIST::split(std::string_view separator, std::string_view text) {
    // The check runs before clear, so empty input keeps the old entries.
    if (separator.empty() || text.empty()) {
        return;
    }
    clear();
    std::size_t start = 0;
    // The text is cut at each separator, so "a,,b," gives a, the empty text and b: the empty piece
    // in the middle is kept. A trailing separator leaves start at the end of the text, so no empty
    // entry is added after b.
    while (start < text.size()) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            append(text.substr(start));
            break;
        }
        append(text.substr(start, at - start));
        start = at + separator.size();
    }
}

// ---------------------------------------------------------------------------------------------
// Reading and saving.

namespace {

// A settings file is read whole or not at all, and never beyond MAX_FILE_BYTES: no settings
// file comes near that size, and a document holding only the first part of a longer file would
// drop the rest when saved. Anything longer (or without end, like a link into /proc) is an
// unreadable file, which a document never saves over. At the bound a file of 2-byte lines
// costs some 32 MiB of entries.
constexpr std::size_t MAX_FILE_BYTES = std::size_t{2} << 20;

// Fills the empty `entries` with the non-empty lines of the file, or leaves it empty.
platform::ReadResult readEntries(std::string_view fileName, std::vector<std::string>& entries) {
    platform::ReadResult result = platform::ReadResult::UNREADABLE;
    try {
        // Empty lines are dropped as they are found, before they cost any memory.
        result =
            platform::readLines(fileName, MAX_FILE_BYTES, platform::AtBound::REFUSE,
                                platform::LineEnds::ANY_BREAK, [&entries](std::string_view line) {
                                    // Empty lines are skipped, so "a\n\nb" gives two entries.
                                    if (!line.empty()) {
                                        entries.emplace_back(line);
                                    }
                                });
    } catch (const std::bad_alloc&) {
        // Running out of memory partway through counts the file as unreadable.
        result = platform::ReadResult::UNREADABLE;
    }
    // For any result other than READ, the entries gathered so far are dropped and their storage
    // freed, so a caller never keeps part of a file.
    if (result != platform::ReadResult::READ) {
        std::vector<std::string>().swap(entries);
    }
    return result;
}

} // namespace

std::int32_t STRINGLIST::loadFromFile(std::string_view fileName) {
    // Clearing first means a failed load leaves the list empty, with the sorted mark reset.
    clear();
    if (readEntries(fileName, items) != platform::ReadResult::READ) {
        return INI_FALSE;
    }
    markChanged();
    return INI_TRUE;
}

std::int32_t STRINGLIST::saveToFile(std::string_view fileName) const {
    // An empty list or an empty name writes nothing and gives INI_FALSE, so this method never
    // writes a file of zero bytes.
    if (items.empty() || fileName.empty()) {
        return INI_FALSE;
    }
    std::string content;
    try {
        for (const std::string& entry : items) {
            content += entry;
            content += "\r\n";
        }
    } catch (const std::bad_alloc&) {
        return INI_FALSE;
    }
    // The boolean from writeFileReplacing becomes the module's -1 or 0.
    return platform::writeFileReplacing(fileName, content) ? INI_TRUE : INI_FALSE;
}

// ---------------------------------------------------------------------------------------------
// Document lookup.

void INIFILE::open(std::string_view name) {
    // Every field is reset before the file is read, so reopening drops earlier lines and
    // comparison rules. With caseSensitive at 0, headers are found whatever their case.
    items.clear();
    sorted = 0;
    caseSensitive = 0;
    ascending = INI_TRUE;
    valid = INI_TRUE;
    fileName = name;
    existed = INI_TRUE;
    if (name.empty()) {
        valid = INI_FALSE;
        existed = INI_FALSE;
        return;
    }
    // READ leaves the document valid and existing. ABSENT gives a valid document with no lines
    // whose file did not exist. CUT and UNREADABLE make it invalid while existed stays -1.
    switch (readEntries(name, items)) {
    case platform::ReadResult::READ:
        break;
    case platform::ReadResult::ABSENT:
        existed = INI_FALSE;
        break;
    case platform::ReadResult::CUT:
    case platform::ReadResult::UNREADABLE:
        valid = INI_FALSE;
        break;
    }
}

std::int32_t INIFILE::findSection(std::string_view section) const {
    // Nothing in a document that is not valid can be found, not even headers that edits
    // added to it, so each edit of such a document adds a section of its own.
    if (valid != INI_TRUE) {
        return NOT_FOUND;
    }
    // The whole stored line is compared, case-blind, with "[" + trimmed name + "]". So section "
    // main " finds "[MAIN]", but not a line " [main]" with a leading space.
    std::string header = "[";
    header += trim(section);
    header += "]";
    return find(header);
}

std::int32_t INIFILE::findKey(std::string_view section, std::string_view key) const {
    if (valid != INI_TRUE || items.empty()) {
        return NOT_FOUND;
    }
    const std::int32_t header = findSection(section);
    if (header == NOT_FOUND) {
        return NOT_FOUND;
    }
    // The scan starts after the first matching header, so a key under a later header of the same
    // name is not seen.
    for (std::int32_t i = header + 1; i < count(); ++i) {
        // The whole line is trimmed but the key part keeps spaces before "=". So "  key = v" is
        // examined as "key ", which the key "key " matches but "key" does not. Lines that start
        // with "=" are passed over.
        const std::string_view line = trim(items[i]);
        std::string_view examined = line;
        if (!beginsWith(line, ';')) {
            const std::size_t equalsAt = line.find('=');
            if (equalsAt != std::string_view::npos && equalsAt >= 1) {
                examined = line.substr(0, equalsAt);
                if (equalIgnoringCase(examined, key)) {
                    return i;
                }
            }
        }
        // Comment lines and lines without "=" are examined whole, so any of them starting with "["
        // ends the body. An entry whose key starts with "[" also ends it.
        if (beginsWith(examined, '[')) {
            return NOT_FOUND;
        }
    }
    return NOT_FOUND;
}

std::string INIFILE::lineAt(std::int32_t index) const {
    if (valid != INI_TRUE) {
        return {};
    }
    return item(index);
}

// The value is everything after the first "=", trailing spaces included, so "a = b " gives " b ".
// Comment lines are not excluded here: ";x=1" gives "1".
std::string INIFILE::valueOfLine(std::string_view line) {
    const std::string_view rest = trimLeft(line);
    const std::size_t equalsAt = rest.find('=');
    if (equalsAt == std::string_view::npos) {
        return {};
    }
    return std::string(rest.substr(equalsAt + 1));
}

// "=v" gives the empty key, and " k =v" gives "k " after the leading spaces are cut.
std::string INIFILE::keyOfLine(std::string_view line) {
    const std::string_view rest = trimLeft(line);
    if (beginsWith(rest, ';')) {
        return {};
    }
    const std::size_t equalsAt = rest.find('=');
    if (equalsAt == std::string_view::npos || equalsAt == 0) {
        return {};
    }
    return std::string(rest.substr(0, equalsAt));
}

// A line "k=" gives the default, so an empty value cannot be told apart from a missing key.
std::string INIFILE::getValue(std::string_view section, std::string_view key,
                              std::string_view defaultValue) const {
    const std::int32_t index = findKey(section, key);
    if (index != NOT_FOUND) {
        std::string value = valueOfLine(lineAt(index));
        if (!value.empty()) {
            return value;
        }
    }
    return std::string(defaultValue);
}

// ---------------------------------------------------------------------------------------------
// Document editing.

void INIFILE::setValue(std::string_view section, std::string_view key, std::string_view value) {
    // A missing section gets an upper-cased header at the end. For example, setValue("main", "k",
    // "1") on an empty document gives "[MAIN]" then "K=1".
    std::int32_t header = findSection(section);
    if (header == NOT_FOUND) {
        std::string headerLine = "[";
        headerLine += upperCase(trim(section));
        headerLine += ']';
        if (append(headerLine) != INI_TRUE) {
            // append fails only when storage runs out, and then the document is left unchanged.
            return;
        }
        header = count() - 1;
    }
    std::string entry = upperCase(trim(key));
    entry += '=';
    entry += value;
    // The key is looked up after any new header is added, so a new section always gets a new
    // entry.
    const std::int32_t found = findKey(section, key);
    if (found != NOT_FOUND) {
        replaceAt(found, entry);
    } else if (header == count() - 1) {
        append(entry);
    } else {
        insertAt(header + 1, entry);
    }
}

std::int32_t INIFILE::deleteKey(std::string_view section, std::string_view key) {
    if (findSection(section) == NOT_FOUND) {
        return INI_FALSE;
    }
    const std::int32_t found = findKey(section, key);
    // On success this is removeAt's INI_TRUE.
    return found == NOT_FOUND ? INI_FALSE : removeAt(found);
}

std::int32_t INIFILE::deleteSection(std::string_view section) {
    const std::int32_t header = findSection(section);
    if (header == NOT_FOUND) {
        return INI_FALSE;
    }
    // Lines are removed at the header's index until one starts with "[" after spaces, or the end
    // is reached. For example, "[a]", "x=1", ";c", "[b]" with deleteSection("a") leaves "[b]".
    std::int32_t result = removeAt(header);
    while (header < count() && !beginsWith(trimLeft(items[header]), '[')) {
        result = removeAt(header);
    }
    return result;
}

// The result lists are filled from a copy: a caller may pass the document itself.
void INIFILE::sectionNames(STRINGLIST& result) const {
    // Headers are found here by a leading "[" after spaces, not by findSection's exact form, so "
    // [x] " is listed as "[x]".
    std::vector<std::string> names;
    for (const std::string& line : items) {
        if (beginsWith(trimLeft(line), '[')) {
            names.emplace_back(trim(line));
        }
    }
    fill(result, names);
}

void INIFILE::keysOfSection(std::string_view section, STRINGLIST& result) const {
    const std::int32_t header = findSection(section);
    if (header == NOT_FOUND) {
        return;
    }
    std::vector<std::string> keys;
    // Each body line gives one entry, and a comment or a line without "=" gives the empty text. So
    // the index of each key matches the index of its line from linesOfSection.
    for (std::int32_t i = header + 1; i < count(); ++i) {
        const std::string_view line = trim(items[i]);
        if (beginsWith(line, '[')) {
            break;
        }
        keys.push_back(keyOfLine(line));
    }
    fill(result, keys);
}

void INIFILE::linesOfSection(std::string_view section, STRINGLIST& result) const {
    const std::int32_t header = findSection(section);
    if (header == NOT_FOUND) {
        return;
    }
    std::vector<std::string> lines;
    // The body ends by the same test as in keysOfSection, so both results hold the same count for
    // a section.
    for (std::int32_t i = header + 1; i < count(); ++i) {
        const std::string_view line = trim(items[i]);
        if (beginsWith(line, '[')) {
            break;
        }
        lines.emplace_back(line);
    }
    fill(result, lines);
}

std::int32_t INIFILE::save() const {
    // A document that is not valid never writes over its file; otherwise saveToFile also refuses
    // an empty document.
    if (valid != INI_TRUE) {
        return INI_FALSE;
    }
    return saveToFile(fileName);
}

} // namespace ini
