// Opening settings files and looking values up, on small fixture files.
#include "ini/ini.h"
#include "testsupport/tempfolder.h"

#include <filesystem>
#include <sys/stat.h>

namespace ini {
namespace {

// A literal with its NUL bytes kept.
template <std::size_t N> std::string bytesOf(const char (&literal)[N]) {
    // N counts the terminating NUL, so N - 1 keeps every byte of the literal, embedded NULs
    // included, which a const char* constructor would cut at the first NUL.
    return std::string(literal, N - 1);
}

class IniLookup : public testsupport::TempFolderTest {
protected:
    // Every call writes the same file name, overwriting the bytes of the previous call.
    INIFILE openText(std::string_view bytes) { return INIFILE(write("options.ini", bytes)); }
};

// isValid is 0 when the document could not be read, here because the name is empty. A missing file
// gives a valid document with no lines and fileExisted 0, and getFileName returns the name as
// given.
TEST_F(IniLookup, OpeningSetsValidAndExisted) {
    const INIFILE empty("");
    EXPECT_EQ(empty.isValid(), 0);
    EXPECT_EQ(empty.fileExisted(), 0);
    EXPECT_EQ(empty.count(), 0);

    const INIFILE missing(path("missing.ini"));
    EXPECT_EQ(missing.isValid(), -1);
    EXPECT_EQ(missing.fileExisted(), 0);
    EXPECT_EQ(missing.count(), 0);
    EXPECT_EQ(missing.getFileName(), path("missing.ini"));

    const INIFILE present = openText("[a]\nk=v\n");
    EXPECT_EQ(present.isValid(), -1);
    EXPECT_EQ(present.fileExisted(), -1);
    EXPECT_EQ(present.count(), 2);
    // A freshly opened document is unsorted, ignores case and is flagged ascending.
    EXPECT_EQ(present.version(), "0.1");
    EXPECT_EQ(present.isSorted(), 0);
    EXPECT_EQ(present.isCaseSensitive(), 0);
    EXPECT_EQ(present.isAscending(), -1);

    for (const INIFILE* doc : {&empty, &missing}) {
        EXPECT_EQ(doc->getValue("a", "k", "dflt"), "dflt");
    }
}

TEST_F(IniLookup, AFolderIsNoFile) {
    // A folder of that name counts as a missing file: valid, not existing, no lines.
    std::filesystem::create_directory(folder / "options.ini");
    const INIFILE doc(path("options.ini"));
    EXPECT_EQ(doc.isValid(), -1);
    EXPECT_EQ(doc.fileExisted(), 0);
    EXPECT_EQ(doc.count(), 0);
}

TEST_F(IniLookup, AnUnreadableFileGivesAnInvalidEmptyDocument) {
    // A plain file whose content cannot be read, even by root.
    const INIFILE doc("/proc/self/mem");
    EXPECT_EQ(doc.isValid(), 0);
    EXPECT_EQ(doc.fileExisted(), -1);
    EXPECT_EQ(doc.count(), 0);
    EXPECT_EQ(doc.getValue("a", "b", "d"), "d");
}

TEST_F(IniLookup, LinesAreStoredUnchangedAndEmptyOnesDropped) {
    const INIFILE doc = openText("  [a]  \n\n\r\nk = v ;c\t\r\n   \rlast");
    ASSERT_EQ(doc.count(), 4);
    EXPECT_EQ(doc.lineAt(0), "  [a]  ");
    EXPECT_EQ(doc.lineAt(1), "k = v ;c\t");
    EXPECT_EQ(doc.lineAt(2), "   ");
    EXPECT_EQ(doc.lineAt(3), "last");
    // lineAt gives "" for an index outside the lines.
    EXPECT_EQ(doc.lineAt(4), "");
    EXPECT_EQ(doc.lineAt(-1), "");
}

TEST_F(IniLookup, LineEndsDoNotChangeAnswers) {
    const std::string lines[] = {"[players]", "white=engine", "black=velena", "[interface]",
                                 "language=fr"};
    // Each ending gives five lines and the same values.
    for (const char* end : {"\n", "\r\n", "\r"}) {
        std::string bytes;
        for (const std::string& line : lines) {
            bytes += line + end;
        }
        const INIFILE doc = openText(bytes);
        EXPECT_EQ(doc.count(), 5) << testing::PrintToString(end);
        EXPECT_EQ(doc.getValue("players", "white", ""), "engine");
        EXPECT_EQ(doc.getValue("players", "black", ""), "velena");
        EXPECT_EQ(doc.getValue("interface", "language", ""), "fr");
    }
}

// Each file is asked for the key "key" in the section "sec".
TEST_F(IniLookup, LookupRules) {
    // A header matches only as "[" name "]" filling the whole line, compared without case against
    // the trimmed section argument. An entry's key is the text before its first '=' with leading
    // spaces, not tabs, removed, compared without case against the key argument as given. The
    // value is the rest of the line unchanged, and an empty value gives the default. A body ends
    // at the next line beginning with '[' after spaces, and only the first section of a name is
    // searched.
    const struct {
        const char* what;
        const char* file;
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"plain entry", "[sec]\nkey=v", "sec", "key", "v"},
        {"header case ignored", "[SeC]\nkey=v", "sec", "key", "v"},
        {"section argument trimmed", "[sec]\nkey=v", "  sec ", "key", "v"},
        {"space before [ hides header", " [sec]\nkey=v", "sec", "key", "-"},
        {"space after ] hides header", "[sec] \nkey=v", "sec", "key", "-"},
        {"comment after header hides it", "[sec] ;x\nkey=v", "sec", "key", "-"},
        {"space before = belongs to key", "[sec]\nkey = v", "sec", "key", "-"},
        {"key with its space", "[sec]\nkey = v", "sec", "key ", " v"},
        {"space after = belongs to value", "[sec]\nkey= v ", "sec", "key", " v "},
        {"leading spaces before key", "[sec]\n   key=v", "sec", "key", "v"},
        {"key argument not trimmed", "[sec]\nkey=v", "sec", " key", "-"},
        {"key case ignored", "[sec]\nKEY=v", "sec", "kEy", "v"},
        {"comment kept in value", "[sec]\nkey=v ; note", "sec", "key", "v ; note"},
        {"further = in value", "[sec]\nkey=a=b", "sec", "key", "a=b"},
        {"empty value gives default", "[sec]\nkey=", "sec", "key", "-"},
        {"first duplicate key wins", "[sec]\nkey=1\nkey=2", "sec", "key", "1"},
        {"first duplicate section wins", "[sec]\nx=1\n[sec]\nkey=2", "sec", "key", "-"},
        {"entry before first header", "key=v\n[sec]\nx=1", "sec", "key", "-"},
        {"indented [ ends body", "[sec]\n  [other\nkey=v", "sec", "key", "-"},
        {"[ in key part ends body", "[sec]\n[k=1\nkey=v", "sec", "key", "-"},
        {"indented comment skipped", "[sec]\n  ;key=c\nkey=v", "sec", "key", "v"},
        {"comment with = is no entry", "[sec]\n;key=c", "sec", "key", "-"},
        {"space lines change nothing", "[sec]\n   \n\nkey=v", "sec", "key", "v"},
        {"= first is ignored", "[sec]\n=key\n = x\nkey=v", "sec", "key", "v"},
        {"tab is no space", "[sec]\n\tkey=v", "sec", "key", "-"},
        {"tab key found with tab", "[sec]\n\tkey=v", "sec", "\tkey", "v"},
        {"next section not searched", "[sec]\n[next]\nkey=v", "sec", "key", "-"},
        {"key in later section", "[a]\nkey=1\n[sec]\nkey=2", "sec", "key", "2"},
        {"empty section name", "[]\nkey=v", "", "key", "v"},
        {"missing section", "[a]\nkey=v", "sec", "key", "-"},
    };
    // Each case writes its own file before opening it.
    for (const auto& c : cases) {
        const INIFILE doc = openText(c.file);
        EXPECT_EQ(doc.getValue(c.section, c.key, "-"), c.expected) << c.what;
    }
}

TEST_F(IniLookup, IndicesOfHeadersAndKeys) {
    // findSection gives the header's line index and findKey the entry's, both counted over the
    // whole document, with the key sought only inside that section.
    const INIFILE doc = openText("x=0\n[a]\n;c\nk=1\n[b]\nk=2\n");
    EXPECT_EQ(doc.findSection("a"), 1);
    EXPECT_EQ(doc.findSection("B"), 4);
    EXPECT_EQ(doc.findSection("c"), NOT_FOUND);
    EXPECT_EQ(doc.findKey("a", "k"), 3);
    EXPECT_EQ(doc.findKey("b", "K"), 5);
    EXPECT_EQ(doc.findKey("a", "x"), NOT_FOUND);
}

TEST(IniLines, ValueOfLine) {
    // valueOfLine returns everything after the first '=', trailing spaces included, and "" when
    // the line has no '='; a line starting with '=' still has a value.
    EXPECT_EQ(INIFILE::valueOfLine("  k=v "), "v ");
    EXPECT_EQ(INIFILE::valueOfLine("k="), "");
    EXPECT_EQ(INIFILE::valueOfLine("k"), "");
    EXPECT_EQ(INIFILE::valueOfLine("=v"), "v");
}

TEST(IniList, ItemFindAndClear) {
    STRINGLIST list;
    // append returns -1 for each entry, the empty string included.
    EXPECT_EQ(list.append("Alpha"), -1);
    EXPECT_EQ(list.append(""), -1);
    EXPECT_EQ(list.append("beta"), -1);
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list.item(0), "Alpha");
    EXPECT_EQ(list.item(1), "");
    EXPECT_EQ(list.item(3), "");
    EXPECT_EQ(list.item(-1), "");
    // find compares without case by default, and an empty entry can be found; once case
    // sensitivity is set, only the exact spelling matches.
    EXPECT_EQ(list.find("ALPHA"), 0);
    EXPECT_EQ(list.find("BETA"), 2);
    EXPECT_EQ(list.find(""), 1);
    EXPECT_EQ(list.find("gamma"), NOT_FOUND);
    list.setCaseSensitive(-1);
    EXPECT_EQ(list.find("ALPHA"), NOT_FOUND);
    EXPECT_EQ(list.find("Alpha"), 0);
    // clear removes the entries but keeps the case flag.
    list.clear();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.isCaseSensitive(), -1);
}

TEST_F(IniLookup, LoadFromFileReplacesEntriesAndClearsOnFailure) {
    STRINGLIST list;
    list.append("old");
    // Loading replaces the old entry and drops the empty line, leaving "a" and "b".
    EXPECT_EQ(list.loadFromFile(write("f", "a\n\nb")), -1);
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.item(1), "b");
    // A failed load returns 0 and empties the list, whether the file is missing or the name is
    // empty.
    EXPECT_EQ(list.loadFromFile(path("missing")), 0);
    EXPECT_EQ(list.count(), 0);
    list.append("old");
    EXPECT_EQ(list.loadFromFile(""), 0);
    EXPECT_EQ(list.count(), 0);
    // A pipe without a writer would block the reader for ever.
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    list.append("old");
    // The pipe is refused without waiting for a writer, and INIFILE treats it as no existing file.
    EXPECT_EQ(list.loadFromFile(path("pipe")), 0);
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(INIFILE(path("pipe")).fileExisted(), 0);
}

// A settings file is read whole up to 2 MiB. Anything longer, or a file without end, is an
// unreadable document that never saves over the file.
TEST_F(IniLookup, FilesBeyondTwoMebibytesAreUnreadable) {
    const std::string head = "[sec]\nkey=v\n";
    // 2u << 20 is 2097152 bytes; padding with line ends makes the file exactly that long, and
    // since empty lines are dropped only the two real lines count.
    const std::string atBound = head + std::string((2u << 20) - head.size(), '\n');
    EXPECT_EQ(openText(atBound).getValue("sec", "key", "-"), "v");
    std::filesystem::create_symlink("/proc/self/pagemap", folder / "endless.ini");
    // One byte past the bound, or a source that never ends, gives an invalid document that still
    // reports the file as existing.
    for (const std::string& name : {write("long.ini", atBound + "x"), path("endless.ini")}) {
        INIFILE doc(name);
        EXPECT_EQ(doc.isValid(), 0) << name;
        EXPECT_EQ(doc.fileExisted(), -1) << name;
        EXPECT_EQ(doc.count(), 0) << name;
        // setValue still adds lines to the invalid document, but save refuses, and the last check
        // shows the file keeps its bytes.
        doc.setValue("sec", "key", "w");
        EXPECT_EQ(doc.save(), 0) << name;
    }
    EXPECT_EQ(read("long.ini"), atBound + "x");
}

// Files that no person would write: each must open without harm and answer sensibly.
TEST_F(IniLookup, OddFiles) {
    // A value of 1 << 20 bytes, half the file bound, checks that a long line is read whole.
    const std::string longLine = "[sec]\nkey=" + std::string(1 << 20, 'v');
    const struct {
        const char* what;
        std::string bytes;
        std::string expected;
    } cases[] = {
        {"binary bytes", bytesOf("\xff\xfe[sec]\x80\n\x01key=\x7f"), "-"},
        {"NUL bytes", bytesOf("[sec]\nkey=a\0b\n\0\0"), bytesOf("a\0b")},
        {"NUL in header", bytesOf("[s\0c]\nkey=v"), "-"},
        {"only =", "====\n=\n==", "-"},
        {"only = in section", "[sec]\n====\n=", "-"},
        {"no line end", "[sec]\nkey=v", "v"},
        {"only line ends", "\n\r\n\r\r\n\n", "-"},
        {"only brackets", "[\n]\n[]\n[[]]", "-"},
        {"empty file", "", "-"},
    };
    for (const auto& c : cases) {
        // Every case opens as a valid document: bytes before '[' hide the header, a NUL inside the
        // header stops it matching "sec", and NULs inside a value are kept.
        const INIFILE doc = openText(c.bytes);
        EXPECT_EQ(doc.isValid(), -1) << c.what;
        EXPECT_EQ(doc.getValue("sec", "key", "-"), c.expected) << c.what;
    }
    const INIFILE big = openText(longLine);
    // The value comes back at its full 1 << 20 bytes, so no line limit cuts it.
    EXPECT_EQ(big.getValue("sec", "key", "-").size(), std::size_t{1} << 20);
}

} // namespace
} // namespace ini
