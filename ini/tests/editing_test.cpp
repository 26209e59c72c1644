// Editing, sorting, joining and saving lists and documents.
#include "ini/ini.h"
#include "testsupport/tempfolder.h"
#include "platform/files_testing.h"

#include <filesystem>
#include <unistd.h>

namespace ini {
namespace {

using Lines = std::vector<std::string>;

// Builds a list by appending each entry in order, so tests can start from literal contents without
// the insert rules; on an empty list only append can add the first entry.
STRINGLIST listOf(const Lines& entries) {
    STRINGLIST list;
    for (const std::string& entry : entries) {
        list.append(entry);
    }
    return list;
}

// Copies the entries out through count and item, so whole lists compare as vectors and a failing
// check prints both sides; INIFILE documents are passed here too, so their lines are compared the
// same way.
Lines entriesOf(const STRINGLIST& list) {
    Lines entries;
    for (std::int32_t i = 0; i < list.count(); ++i) {
        entries.push_back(list.item(i));
    }
    return entries;
}

// Flags are -1 for true and 0 for false; the version string "0.1" is the same one INIFILE reports.
TEST(ListEditing, VersionAndFlags) {
    STRINGLIST list;
    EXPECT_EQ(list.version(), "0.1");
    list.setCaseSensitive(-1);
    EXPECT_EQ(list.isCaseSensitive(), -1);
    list.setCaseSensitive(1); // only -1 means true
    EXPECT_EQ(list.isCaseSensitive(), 0);
    list.setAscending(0);
    EXPECT_EQ(list.isAscending(), 0);
    list.setAscending(-1);
    EXPECT_EQ(list.isAscending(), -1);
}

// insertAt puts the entry before the given index and accepts 0 up to count, but only on a list
// that already has entries: with two entries, 2 adds at the end while -1 and 3 return 0 and leave
// the list alone.
TEST(ListEditing, InsertReplaceRemoveRefuseBadIndices) {
    STRINGLIST list;
    EXPECT_EQ(list.insertAt(0, "x"), 0) << "the first entry needs append";
    EXPECT_EQ(list.removeAt(0), 0);
    // replaceAt returns nothing; an index outside the entries is dropped without effect, so the
    // count stays 0.
    list.replaceAt(0, "x");
    EXPECT_EQ(list.count(), 0);

    list = listOf({"a", "b"});
    EXPECT_EQ(list.insertAt(-1, "x"), 0);
    EXPECT_EQ(list.insertAt(3, "x"), 0);
    EXPECT_EQ(list.insertAt(2, "end"), -1);
    EXPECT_EQ(list.insertAt(0, "front"), -1);
    EXPECT_EQ(entriesOf(list), (Lines{"front", "a", "b", "end"}));
    list.replaceAt(1, "A");
    list.replaceAt(4, "ignored");
    // An empty string replaces the entry rather than removing it, so the list keeps four entries.
    list.replaceAt(2, "");
    EXPECT_EQ(entriesOf(list), (Lines{"front", "A", "", "end"}));
    // removeAt returns -1 only for the index of an existing entry; 4 and -1 leave "front", "A",
    // "", "end" as they were.
    EXPECT_EQ(list.removeAt(4), 0);
    EXPECT_EQ(list.removeAt(-1), 0);
    EXPECT_EQ(list.removeAt(0), -1);
    EXPECT_EQ(entriesOf(list), (Lines{"A", "", "end"}));
    // swapEntries exchanges two existing entries; index 3 lies past the three entries and swapping
    // 1 with itself changes nothing, so only the first swap shows.
    list.swapEntries(0, 2);
    list.swapEntries(0, 3);
    list.swapEntries(1, 1);
    EXPECT_EQ(entriesOf(list), (Lines{"end", "", "A"}));
}

// The target names the entry the moved one ends up before, counted in the list before the move,
// and 4 (the count) means the end. Trace 0 to 2: "one" goes before "three", giving two, one,
// three, four. Moving 1 to 2 leaves "two" where it was, yet returns -1; 0 comes only when from
// equals to, from lies outside 0..3 or to lies outside 0..4.
TEST(ListEditing, MoveEntry) {
    const struct {
        int from;
        int to;
        std::int32_t result;
        Lines entries;
    } cases[] = {
        {2, 0, -1, {"three", "one", "two", "four"}}, {0, 2, -1, {"two", "one", "three", "four"}},
        {0, 4, -1, {"two", "three", "four", "one"}}, {3, 0, -1, {"four", "one", "two", "three"}},
        {1, 3, -1, {"one", "three", "two", "four"}}, {1, 2, -1, {"one", "two", "three", "four"}},
        {1, 1, 0, {"one", "two", "three", "four"}},  {4, 0, 0, {"one", "two", "three", "four"}},
        {-1, 0, 0, {"one", "two", "three", "four"}}, {0, 5, 0, {"one", "two", "three", "four"}},
        {0, -1, 0, {"one", "two", "three", "four"}},
    };
    // Each case starts from a fresh four-entry list, so a move in one case cannot shift the next.
    for (const auto& c : cases) {
        STRINGLIST list = listOf({"one", "two", "three", "four"});
        EXPECT_EQ(list.moveEntry(c.from, c.to), c.result) << c.from << " to " << c.to;
        EXPECT_EQ(entriesOf(list), c.entries) << c.from << " to " << c.to;
    }
}

// sort sets the sorted flag that find relies on; removing an entry from the middle keeps it, since
// the rest stay in order.
TEST(ListEditing, SortedFlag) {
    STRINGLIST list = listOf({"b", "a", "c"});
    list.sort();
    EXPECT_EQ(list.isSorted(), -1);
    list.removeAt(1);
    EXPECT_EQ(list.isSorted(), -1) << "removing keeps the order";
    // Every change below clears the flag, even a replaceAt at index 9, which changes no entry.
    const struct {
        const char* what;
        void (*change)(STRINGLIST&);
    } changes[] = {
        {"append", [](STRINGLIST& l) { l.append("x"); }},
        {"insertAt", [](STRINGLIST& l) { l.insertAt(0, "x"); }},
        {"replaceAt", [](STRINGLIST& l) { l.replaceAt(0, "x"); }},
        {"replaceAt out of range", [](STRINGLIST& l) { l.replaceAt(9, "x"); }},
        {"swapEntries", [](STRINGLIST& l) { l.swapEntries(0, 1); }},
        {"moveEntry", [](STRINGLIST& l) { l.moveEntry(0, 2); }},
        {"removing the last entry",
         [](STRINGLIST& l) {
             // Emptying the list by removal clears the flag, unlike removing one entry from a
             // longer list.
             l.removeAt(0);
             l.removeAt(0);
         }},
        {"clear", [](STRINGLIST& l) { l.clear(); }},
    };
    // Each change gets a freshly sorted two-entry list, so one change's effect on the flag cannot
    // carry over.
    for (const auto& c : changes) {
        STRINGLIST sorted = listOf({"a", "c"});
        sorted.sort();
        c.change(sorted);
        EXPECT_EQ(sorted.isSorted(), 0) << c.what;
    }
}

// Ignoring case puts "B" between "ab" and the high byte, since it compares as "b"; with case, "B"
// comes before every lower-case entry. The byte above the ASCII range sorts last either way, so
// bytes compare as unsigned. Descending is exactly the reverse of ascending.
TEST(ListEditing, SortOrders) {
    const struct {
        std::int32_t caseSensitive;
        std::int32_t ascending;
        Lines expected;
    } cases[] = {
        {0, -1, {"", "a", "ab", "B", "\xe9"}},
        {0, 0, {"\xe9", "B", "ab", "a", ""}},
        {-1, -1, {"", "B", "a", "ab", "\xe9"}},
        {-1, 0, {"\xe9", "ab", "a", "B", ""}},
    };
    for (const auto& c : cases) {
        STRINGLIST list = listOf({"ab", "\xe9", "B", "", "a"});
        list.setCaseSensitive(c.caseSensitive);
        list.setAscending(c.ascending);
        list.sort();
        EXPECT_EQ(entriesOf(list), c.expected) << c.caseSensitive << " " << c.ascending;
    }
    // Sorting an empty list does not set the flag, so isSorted stays 0.
    STRINGLIST empty;
    empty.sort();
    EXPECT_EQ(empty.isSorted(), 0);
}

// After the sort the seven letters sit at indices 0 to 6, so each is found at its alphabet
// position, and upper case finds the same index because the list ignores case.
TEST(ListEditing, SortedSearch) {
    STRINGLIST list = listOf({"g", "c", "e", "a", "f", "b", "d"});
    list.sort();
    for (int i = 0; i < 7; ++i) {
        const std::string letter(1, static_cast<char>('a' + i));
        EXPECT_EQ(list.find(letter), i) << letter;
        EXPECT_EQ(list.find(std::string(1, static_cast<char>('A' + i))), i) << "case ignored";
    }
    // Values that would fall before the first entry, between two entries or after the last all
    // give NOT_FOUND, the empty string included.
    for (const char* absent : {"", "0", "bb", "h", "\xff"}) {
        EXPECT_EQ(list.find(absent), NOT_FOUND) << absent;
    }
    // A descending list is searched from the top.
    list.setAscending(0);
    // Sorted descending, "a" moves to the last index, 6, and find still reaches it once the list
    // is flagged descending.
    list.sort();
    EXPECT_EQ(list.find("a"), 6);
}

// Sorted without regard to case and then searched with it, a list is out of order for the
// search, which shows where it probes.
TEST(ListEditing, TheMiddleIndexIsRoundedToEven) {
    // 0 and 1 give 0: "a" is probed first and "B" is missed.
    STRINGLIST two = listOf({"B", "a"});
    two.sort();
    // Changing the case flag after sorting leaves the sorted flag set, as the ASSERT confirms, so
    // find searches by halving with case-sensitive comparison over a list ordered without it.
    two.setCaseSensitive(-1);
    ASSERT_EQ(two.isSorted(), -1);
    EXPECT_EQ(two.find("B"), NOT_FOUND);
    EXPECT_EQ(two.find("a"), 0);
    // 0 and 3 give 2: "B" is met at once; a first probe at 1 would have turned away at "b".
    STRINGLIST four = listOf({"a", "b", "B", "c"});
    // The sort leaves "b" at 1 and "B" at 2, the order they were given in.
    four.sort();
    four.setCaseSensitive(-1);
    EXPECT_EQ(four.find("B"), 2);
}

// equals compares entry by entry with the calling list's case flag, and lists of different length
// compare unequal.
TEST(ListEditing, EqualsAndAppendAllTo) {
    STRINGLIST a = listOf({"One", "two"});
    const STRINGLIST b = listOf({"ONE", "TWO"});
    EXPECT_EQ(a.equals(b), -1);
    a.setCaseSensitive(-1);
    EXPECT_EQ(a.equals(b), 0);
    EXPECT_EQ(a.equals(listOf({"One", "two"})), -1);
    EXPECT_EQ(a.equals(listOf({"One"})), 0);

    STRINGLIST destination = listOf({"first"});
    destination.setAscending(0);
    // appendAllTo adds the source entries after the destination's own and also copies the source's
    // flags: the destination's ascending 0 becomes -1 and its case flag becomes -1.
    a.appendAllTo(destination);
    EXPECT_EQ(entriesOf(destination), (Lines{"first", "One", "two"}));
    EXPECT_EQ(destination.isCaseSensitive(), -1);
    EXPECT_EQ(destination.isAscending(), -1);
    // Appending a list to itself copies only the entries it held before the call, so two entries
    // become four.
    a.appendAllTo(a);
    EXPECT_EQ(entriesOf(a), (Lines{"One", "two", "One", "two"}));
}

// join writes the separator after every entry, the last included, and split undoes it: the
// trailing separator adds no empty entry, so {"", ""} joined with "\r\n" gives "\r\n\r\n" and
// splits back to two empty entries.
TEST(ListEditing, JoinAndSplit) {
    const struct {
        Lines entries;
        const char* separator;
        const char* joined;
    } cases[] = {
        {{"a", "b", "c"}, ",", "a,b,c,"}, {{"a", "", "c"}, ",", "a,,c,"},   {{""}, ",", ","},
        {{"", ""}, "\r\n", "\r\n\r\n"},   {{"x y", "z"}, "--", "x y--z--"},
    };
    for (const auto& c : cases) {
        const STRINGLIST list = listOf(c.entries);
        EXPECT_EQ(list.join(c.separator), c.joined);
        // The list starts with "old" so the check also shows that split replaces the contents
        // instead of adding to them.
        STRINGLIST back = listOf({"old"});
        back.split(c.separator, c.joined);
        EXPECT_EQ(entriesOf(back), c.entries) << c.joined;
    }
    STRINGLIST list = listOf({"keep"});
    // An empty separator gives an empty string whatever the entries, as does a list with no
    // entries.
    EXPECT_EQ(list.join(""), "");
    EXPECT_EQ(STRINGLIST().join(","), "");
    // Splitting empty text, or splitting on an empty separator, leaves the list as it was.
    list.split(",", "");
    list.split("", "a,b");
    EXPECT_EQ(entriesOf(list), (Lines{"keep"}));
    // Text without the separator becomes a single entry holding all of it.
    list.split(",", "no separator");
    EXPECT_EQ(entriesOf(list), (Lines{"no separator"}));
    // A leading separator gives an empty first entry, and the text after the last separator is
    // kept although no separator follows it.
    list.split(",", ",a");
    EXPECT_EQ(entriesOf(list), (Lines{"", "a"}));
}

// The fixture's path, write, read and folder all work inside a temporary folder.
class IniEditing : public testsupport::TempFolderTest {};

// A new header and key are written trimmed and upper-cased; a new section goes after the last
// line, and a new key goes directly after the header, before older keys. An existing key keeps its
// line position but is rewritten as upper-cased key, "=", value; "key " matches "key = 1" because
// the space before '=' is part of the key, and only the first match changes. A header is found
// only unindented, and only its first occurrence is used.
TEST_F(IniEditing, SetValueOnNewAndExistingSections) {
    const struct {
        const char* what;
        std::string file;
        const char* section;
        const char* key;
        Lines lines;
    } cases[] = {
        {"new document", "", " My Section ", " my key ", {"[MY SECTION]", "MY KEY=v"}},
        {"new section goes last", "[a]\nx=1\n", "b", "k", {"[a]", "x=1", "[B]", "K=v"}},
        {"new key goes first", "[a]\nx=1\n[b]\n", "A", "k", {"[a]", "K=v", "x=1", "[b]"}},
        {"header is the last line", "[a]\n", "a", "k", {"[a]", "K=v"}},
        {"existing key replaced upper-cased",
         "[a]\n;c\nkey = 1\nkey=2\n",
         "a",
         "key ",
         {"[a]", ";c", "KEY=v", "key=2"}},
        {"key in a later section of that name",
         "[a]\n[a]\nk=1\n",
         "a",
         "k",
         {"[a]", "K=v", "[a]", "k=1"}},
        {"indented header not found", " [a]\n", "a", "k", {" [a]", "[A]", "K=v"}},
    };
    for (const auto& c : cases) {
        // With no file text the document opens a path that has no file yet and starts with no
        // lines.
        INIFILE doc(c.file.empty() ? path("new.ini") : write("options.ini", c.file));
        doc.setValue(c.section, c.key, "v");
        EXPECT_EQ(entriesOf(doc), c.lines) << c.what;
    }
}

// A document opened with an empty name is invalid, so lookups never find the section: each
// setValue appends a new section with its key, getValue gives the default, and deleteSection and
// save return 0.
TEST_F(IniEditing, SetValueOnAnInvalidDocumentAddsASectionEveryTime) {
    INIFILE doc("");
    doc.setValue("a", "k", "1");
    doc.setValue("a", "k", "2");
    EXPECT_EQ(entriesOf(doc), (Lines{"[A]", "K=1", "[A]", "K=2"}));
    EXPECT_EQ(doc.getValue("a", "k", "-"), "-");
    EXPECT_EQ(doc.deleteSection("a"), 0);
    EXPECT_EQ(doc.save(), 0);
}

TEST_F(IniEditing, DeleteKeyAndSection) {
    INIFILE doc(write("options.ini", "top\n[a]\n;note\nk=1\nk=2\nloose\n  [b]\nk=3\n[c]\nj=4\n"));
    // deleteKey removes only the first matching line, so the second "k=2" becomes the answer.
    EXPECT_EQ(doc.deleteKey("a", "k"), -1);
    EXPECT_EQ(doc.getValue("a", "k", "-"), "2");
    EXPECT_EQ(doc.deleteKey("a", "missing"), 0);
    EXPECT_EQ(doc.deleteKey("missing", "k"), 0);
    // The indented header cannot be found, but it ends the body of [a].
    EXPECT_EQ(doc.deleteSection("b"), 0);
    // deleteSection removes the header and every line up to the next line starting with '[' after
    // spaces, so ";note", "k=2" and "loose" go with [a].
    EXPECT_EQ(doc.deleteSection("A"), -1);
    EXPECT_EQ(entriesOf(doc), (Lines{"top", "  [b]", "k=3", "[c]", "j=4"}));
    // The last section's body runs to the end of the document, so both of its lines go.
    EXPECT_EQ(doc.deleteSection("c"), -1);
    EXPECT_EQ(entriesOf(doc), (Lines{"top", "  [b]", "k=3"}));
}

TEST_F(IniEditing, ListsOfSectionsKeysAndLines) {
    // Lines before the first header, such as "x=0", belong to no section.
    const INIFILE doc(write("options.ini", "x=0\n[a]\n k = 1 \n;c\nplain\n=v\n  [b]  \n[c]\n"));
    STRINGLIST names = listOf({"old"});
    // sectionNames replaces the list's contents with every header, trimmed, including "  [b]  ",
    // which lookups do not accept as a header.
    doc.sectionNames(names);
    EXPECT_EQ(entriesOf(names), (Lines{"[a]", "[b]", "[c]"}));

    STRINGLIST keys = listOf({"old"});
    // keysOfSection gives one entry per body line, so lines that are no entry still appear, as
    // empty keys.
    doc.keysOfSection("a", keys);
    EXPECT_EQ(entriesOf(keys), (Lines{"k ", "", "", ""}));
    STRINGLIST lines;
    // linesOfSection gives the body lines with surrounding spaces removed.
    doc.linesOfSection("a", lines);
    EXPECT_EQ(entriesOf(lines), (Lines{"k = 1", ";c", "plain", "=v"}));

    // A section that cannot be found leaves the list untouched, while a found section with an
    // empty body empties it.
    doc.keysOfSection("b", keys);
    EXPECT_EQ(entriesOf(keys), (Lines{"k ", "", "", ""})) << "missing section: unchanged";
    doc.keysOfSection("c", keys);
    EXPECT_EQ(keys.count(), 0);

    // keyOfLine drops leading spaces and keeps the ones before '='; a comment, a line without '='
    // or a line starting with '=' gives "".
    EXPECT_EQ(INIFILE::keyOfLine("  key =v"), "key ");
    EXPECT_EQ(INIFILE::keyOfLine(" ;k=v"), "");
    EXPECT_EQ(INIFILE::keyOfLine("=v"), "");
    EXPECT_EQ(INIFILE::keyOfLine("plain"), "");
}

TEST_F(IniEditing, KeysOfSectionListsAReplacedKeyUpperCased) {
    INIFILE doc(write("options.ini", "[players]\nwhite=human\n; who plays black\n"));
    // The replaced line is written as "WHITE=engine", so the key comes back upper-cased; the
    // comment line gives "".
    doc.setValue("players", "white", "engine");
    STRINGLIST keys;
    doc.keysOfSection("players", keys);
    EXPECT_EQ(entriesOf(keys), (Lines{"WHITE", ""}));
}

// Open, change, save, reopen: every value is found, and comments and untouched lines keep
// every byte.
TEST_F(IniEditing, RoundTripKeepsUntouchedLinesByteForByte) {
    // Lines end with CRLF, and the tab before "colour" and the bytes after it must come back
    // unchanged.
    const std::string original = "; settings\r\n"
                                 "[players]\r\n"
                                 "  ; who plays white  \r\n"
                                 "white=human\r\n"
                                 "black = velena ;x\r\n"
                                 "\r\n"
                                 "[interface]\r\n"
                                 "language=de\r\n"
                                 "\tcolour=\xE1\x80\r\n"
                                 "[extra]\r\n"
                                 "old=1\r\n";
    INIFILE doc(write("options.ini", original));
    // Only changed lines are rewritten as "KEY=value"; the indented comment, "black = velena ;x"
    // and the tab line are written back exactly, and save ends each line with CRLF.
    doc.setValue("players", "white", "engine");
    doc.setValue("interface", "language", "fr");
    doc.setValue("new", "key", " spaced value ");
    // Removing the only key leaves the [extra] header, and the new [NEW] section follows it at the
    // end.
    EXPECT_EQ(doc.deleteKey("extra", "old"), -1);
    ASSERT_EQ(doc.save(), -1);

    // The empty line is gone: reading drops it.
    EXPECT_EQ(read("options.ini"), "; settings\r\n"
                                   "[players]\r\n"
                                   "  ; who plays white  \r\n"
                                   "WHITE=engine\r\n"
                                   "black = velena ;x\r\n"
                                   "[interface]\r\n"
                                   "LANGUAGE=fr\r\n"
                                   "\tcolour=\xE1\x80\r\n"
                                   "[extra]\r\n"
                                   "[NEW]\r\n"
                                   "KEY= spaced value \r\n");
    const INIFILE reopened(path("options.ini"));
    EXPECT_EQ(reopened.getValue("players", "white", "-"), "engine");
    // The key must include its trailing space, and the value keeps its leading space and its ';'
    // part, as the lookup rules give.
    EXPECT_EQ(reopened.getValue("players", "black ", "-"), " velena ;x");
    EXPECT_EQ(reopened.getValue("interface", "language", "-"), "fr");
    EXPECT_EQ(reopened.getValue("interface", "\tcolour", "-"), "\xE1\x80");
    EXPECT_EQ(reopened.getValue("new", "key", "-"), " spaced value ");
    EXPECT_EQ(reopened.getValue("extra", "old", "-"), "-");
    // The reopened document holds the same lines as the edited one, so equals reports them equal.
    EXPECT_EQ(reopened.equals(doc), -1);
}

TEST_F(IniEditing, SaveCreatesAMissingFile) {
    // A document opened on a missing file has no lines; saving it returns 0 and creates nothing.
    INIFILE doc(path("new.ini"));
    EXPECT_EQ(doc.save(), 0) << "nothing to write";
    EXPECT_FALSE(std::filesystem::exists(folder / "new.ini"));
    doc.setValue("players", "white", "engine");
    // Once a value is set the save creates the file, with upper-cased header and key and CRLF
    // endings.
    EXPECT_EQ(doc.save(), -1);
    EXPECT_EQ(read("new.ini"), "[PLAYERS]\r\nWHITE=engine\r\n");
}

TEST_F(IniEditing, AFailedSaveLeavesTheOldFile) {
    const std::string old = "[players]\nwhite=human\n";
    write("options.ini", old);
    STRINGLIST empty;
    // An empty list returns 0 from saveToFile and leaves the existing file as it was.
    EXPECT_EQ(empty.saveToFile(path("options.ini")), 0);
    EXPECT_EQ(read("options.ini"), old);

    const STRINGLIST list = listOf({"[players]", "white=engine"});
    // An empty name, a missing folder and a name that is a folder all return 0.
    EXPECT_EQ(list.saveToFile(""), 0);
    EXPECT_EQ(list.saveToFile(path("no folder/options.ini")), 0);
    std::filesystem::create_directory(folder / "dir.ini");
    EXPECT_EQ(list.saveToFile(path("dir.ini")), 0);

    using platform::testing::WriteFault;
    for (const WriteFault fault : {WriteFault::WRITE, WriteFault::SYNC, WriteFault::RENAME}) {
        // Each injected fault, in writing, syncing or renaming, makes the save return 0, and the
        // old content is still there after the fault is cleared.
        platform::testing::setWriteFault(fault, 5);
        EXPECT_EQ(list.saveToFile(path("options.ini")), 0);
        platform::testing::clearWriteFault();
        EXPECT_EQ(read("options.ini"), old);
    }
    // Counting the folder's entries shows only options.ini and dir.ini remain, so a failed save
    // leaves no temporary file behind.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) {
        ++files;
    }
    EXPECT_EQ(files, 2u) << "no temporary file is left";
    // With faults cleared the same save succeeds and writes the entries with CRLF endings.
    EXPECT_EQ(list.saveToFile(path("options.ini")), -1);
    EXPECT_EQ(read("options.ini"), "[players]\r\nwhite=engine\r\n");
}

// Whether this process may write there: root may write into any folder and over any file.
bool writable(const std::filesystem::path& path) {
    // access checks the process's real user against the path and gives 0 when writing is
    // permitted.
    return ::access(path.c_str(), W_OK) == 0;
}

// A save fails exactly where the file could not be written directly, and then changes nothing.
TEST_F(IniEditing, ASaveWhereWritingIsRefusedFails) {
    const std::string old = "[players]\nwhite=human\n";
    const STRINGLIST list = listOf({"[players]", "white=engine"});

    // A read-only file in a writable folder: the temporary file and the rename would both
    // succeed, but the file's protection must hold.
    write("options.ini", old);
    std::filesystem::permissions(folder / "options.ini", std::filesystem::perms::owner_read);
    const bool fileWritable = writable(folder / "options.ini");
    // Where the process may still write, as root may, the save succeeds; otherwise it returns 0
    // and the old content stays.
    EXPECT_EQ(list.saveToFile(path("options.ini")), fileWritable ? -1 : 0);
    if (!fileWritable) {
        EXPECT_EQ(read("options.ini"), old);
    }
    std::filesystem::permissions(folder / "options.ini", std::filesystem::perms::owner_all);

    // A folder that may not be written: no temporary file can be made beside the target.
    std::filesystem::create_directory(folder / "locked");
    write("locked/options.ini", old);
    // Read and search rights without write let the existing file be read but allow no new file in
    // the folder.
    std::filesystem::permissions(folder / "locked", std::filesystem::perms::owner_read |
                                                        std::filesystem::perms::owner_exec);
    const bool folderWritable = writable(folder / "locked");
    // The save fails unless the process may write into the folder anyway.
    EXPECT_EQ(list.saveToFile(path("locked/options.ini")), folderWritable ? -1 : 0);
    if (!folderWritable) {
        EXPECT_EQ(read("locked/options.ini"), old);
    }
    std::filesystem::permissions(folder / "locked", std::filesystem::perms::owner_all);

    // A folder that refuses new files even to root.
    EXPECT_EQ(list.saveToFile("/proc/options.ini"), 0);
}

TEST_F(IniEditing, SaveWritesAbsentEntriesAsEmptyLines) {
    const STRINGLIST list = listOf({"a", "", "b"});
    EXPECT_EQ(list.item(1), "");
    // The empty middle entry is written as an empty line, even though reading a file drops such
    // lines.
    ASSERT_EQ(list.saveToFile(path("list.txt")), -1);
    EXPECT_EQ(read("list.txt"), "a\r\n\r\nb\r\n");
}

} // namespace
} // namespace ini
