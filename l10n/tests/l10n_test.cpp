// Language files written by each test, their table and the lookup of texts.
#include "testsupport/tempfolder.h"
#include "l10n/l10n.h"

#include <filesystem>
#include <sys/stat.h>

namespace l10n {
namespace {

using Parts = std::vector<std::string>;

// Builds the string from every byte of the literal but the closing NUL, so bytesOf("k\0") holds
// two bytes where std::string("k\0") would stop at the first NUL and hold one.
template <std::size_t N> std::string bytesOf(const char (&literal)[N]) {
    return std::string(literal, N - 1);
}

// Each test writes its files through the base's write into the base's folder, so tests see no
// files of one another.
class LanguageFile : public testsupport::TempFolderTest {
protected:
    // Loads the bytes as the English file of the fixture folder.
    TextTable load(std::string_view bytes) {
        write("Language_en.properties", bytes);
        TextTable table;
        // EXPECT rather than ASSERT: a failed load still returns the untouched empty table, and
        // the test goes on to report its own checks.
        EXPECT_EQ(loadLanguageFile(table, "en", folder.string(), "Language_", ".properties"), 0);
        return table;
    }
};

TEST_F(LanguageFile, LinesBecomePairsUntrimmed) {
    // Traced: "s1=Title = text" splits at the first "=", "s1 = Title" keeps both spaces, "s4=" has
    // nothing after "=" and is dropped, "s4", "# remark" and "" hold no "=", and "=text" stores
    // the empty key.
    const TextTable table = load("s1=Title = text\ns1 = Title\ns4=\ns4\n# remark\n\n=text\n");
    // 7 lines, 3 stored, then one empty pair.
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(table[0].key, "s1");
    EXPECT_EQ(table[0].value, "Title = text");
    EXPECT_EQ(table[1].key, "s1 ");
    EXPECT_EQ(table[1].value, " Title");
    EXPECT_EQ(table[2].key, "");
    EXPECT_EQ(table[2].value, "text");
    // Only index 3, the closing empty pair, is visited.
    for (std::size_t i = 3; i < table.size(); ++i) {
        EXPECT_EQ(table[i].key, "") << i;
        EXPECT_EQ(table[i].value, "") << i;
    }
    EXPECT_EQ(lookupText(table, "s1"), "Title = text");
    EXPECT_EQ(lookupText(table, "s1 "), " Title");
    // The only "s4" line had an empty value, so no entry exists and the key comes back in
    // brackets.
    EXPECT_EQ(lookupText(table, "s4"), "<s4>");
}

// Lines without a value cost no entry, however many there are.
TEST_F(LanguageFile, TableHoldsTheStoredPairsAndOneEmptyPair) {
    // Sizes count the stored pairs plus one: "a=1" without a line end still counts, and the
    // trailing 100000 CRs form one last line without "=", so they add nothing.
    const struct {
        std::string bytes;
        std::size_t size;
    } cases[] = {
        {"", 1},
        {"a=1", 2},
        {"a=1\n", 2},
        {"a=1\nb=2\nc=3\nx\ny\n", 4},
        {"\n\n", 1},
        {"a=1\r\nb=2\r\n", 3},
        {std::string(100000, '\n') + "a=1\n" + std::string(100000, '\r'), 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(load(c.bytes).size(), c.size) << testing::PrintToString(c.bytes);
    }
}

TEST_F(LanguageFile, LineEnds) {
    const TextTable table = load("a=1\r\nb=2\rc=3\nd=4\r\r\ne=5");
    EXPECT_EQ(lookupText(table, "a"), "1");
    // Only LF ends a line; a CR elsewhere is a byte of the text.
    EXPECT_EQ(lookupText(table, "b"), "2\rc=3");
    // Only the single CR right before the LF is removed: "d=4\r\r" becomes "d=4\r".
    EXPECT_EQ(lookupText(table, "d"), "4\r");
    EXPECT_EQ(lookupText(table, "e"), "5");
    EXPECT_EQ(lookupText(table, "c"), "<c>");
}

TEST_F(LanguageFile, LastOccurrenceWinsAndKeysAreExact) {
    const TextTable table = load("s8=A\ns1=x\ns8=B\n");
    // lookupText scans the whole table, so the later "s8=B" overrides "s8=A".
    EXPECT_EQ(lookupText(table, "s8"), "B");
    EXPECT_EQ(lookupText(table, "S1"), "<S1>");
    // The only entry with the empty key is the closing empty pair, whose empty value yields "<>".
    EXPECT_EQ(lookupText(table, ""), "<>");
}

TEST_F(LanguageFile, ALaterLoadReplacesTheTableAndAFailedOneKeepsIt) {
    TextTable table = load("s1=first\ns4=draw\n");
    write("Language_de.properties", "s1=zweite\n");
    ASSERT_EQ(loadLanguageFile(table, "de", folder.string(), "Language_", ".properties"), 0);
    // The German table replaces the English one instead of merging with it: one pair plus the
    // empty pair, and "s4" is gone.
    EXPECT_EQ(table.size(), 2u);
    EXPECT_EQ(lookupText(table, "s4"), "<s4>");
    // No French file exists, so the load fails and the German table stays as it was.
    EXPECT_EQ(loadLanguageFile(table, "fr", folder.string(), "Language_", ".properties"), 1);
    EXPECT_EQ(lookupText(table, "s1"), "zweite");
}

// Only the first 32 MiB of a language file are read, the line that crosses the bound cut there,
// and only its first 65536 pairs are kept. A file without end loads like any other.
TEST_F(LanguageFile, LongFilesAreReadInPart) {
    const std::size_t bound = 32u << 20;
    // "s4=draw\n" and "s1=" take 11 bytes, so this value ends exactly at the bound; "vvv" and the
    // "s8" line lie beyond it and are never read.
    const std::string value(bound - 11, 'v');
    TextTable table = load("s4=draw\ns1=" + value + "vvv\ns8=after\n");
    EXPECT_EQ(lookupText(table, "s4"), "draw");
    EXPECT_EQ(lookupText(table, "s1"), value);
    EXPECT_EQ(lookupText(table, "s8"), "<s8>");

    std::string pairs;
    // Each round adds one pair and one empty line; of 65540 pairs only k0 to k65535 are kept, plus
    // the empty pair, which makes 65537.
    for (int i = 0; i < 65540; ++i) {
        pairs += 'k';
        pairs += std::to_string(i);
        pairs += "=v\n\n";
    }
    table = load(pairs);
    EXPECT_EQ(table.size(), 65537u);
    EXPECT_EQ(lookupText(table, "k65535"), "v");
    EXPECT_EQ(lookupText(table, "k65536"), "<k65536>");

    // The pagemap file is far longer than the bound, so reading stops there and the cut read
    // counts as a successful load.
    std::filesystem::create_symlink("/proc/self/pagemap", folder / "Language_pm.properties");
    TextTable endless;
    EXPECT_EQ(loadLanguageFile(endless, "pm", folder.string(), "Language_", ".properties"), 0);
    EXPECT_EQ(lookupText(endless, "s1"), "<s1>");
}

TEST_F(LanguageFile, FolderSeparators) {
    // Backslashes become "/" before opening, so each spelling below reaches the same subfolder.
    std::filesystem::create_directory(folder / "texts");
    write("texts/Language_en.properties", "s1=in folder\n");
    write("Language_en.properties", "s1=alone\n");
    const std::string base = folder.string();
    const struct {
        std::string folder;
        const char* expected;
    } cases[] = {
        {base + "/texts", "in folder"},
        {base + "/texts/", "in folder"},
        {base + "/texts\\", "in folder"},
        {base + "\\texts", "in folder"},
        {base, "alone"},
    };
    for (const auto& c : cases) {
        TextTable table;
        ASSERT_EQ(loadLanguageFile(table, "en", c.folder, "Language_", ".properties"), 0)
            << c.folder;
        EXPECT_EQ(lookupText(table, "s1"), c.expected) << c.folder;
    }
    // An empty folder leaves the name alone: relative to the working directory.
    TextTable table;
    // With an empty folder no "/" is added, so the whole path can be passed as the code.
    EXPECT_EQ(loadLanguageFile(table, base + "/Language_en", "", "", ".properties"), 0);
    EXPECT_EQ(lookupText(table, "s1"), "alone");
}

TEST_F(LanguageFile, MissingOrUnreadableFiles) {
    // A folder carrying the file's name opens, but it is no plain file and so counts as absent.
    std::filesystem::create_directory(folder / "Language_xx.properties");
    TextTable table;
    EXPECT_EQ(loadLanguageFile(table, "it", folder.string(), "Language_", ".properties"), 1);
    EXPECT_EQ(loadLanguageFile(table, "xx", folder.string(), "Language_", ".properties"), 1);
    EXPECT_EQ(loadLanguageFile(table, "mem", "/proc/self", "", ""), 1);
    // A pipe without a writer would block the reader for ever.
    ASSERT_EQ(::mkfifo((folder / "Language_pipe.properties").c_str(), 0600), 0);
    // The non-blocking open lets the pipe be rejected as no plain file without waiting for a
    // writer.
    EXPECT_EQ(loadLanguageFile(table, "pipe", folder.string(), "Language_", ".properties"), 1);
    // Four failed loads leave the table empty, as it was before them.
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(lookupText(table, "s1"), "<s1>");
    // Arguments are only filled into a text that was found, so a missing key ignores them.
    EXPECT_EQ(lookupText(table, "s1", {"x"}), "<s1>");
}

TEST_F(LanguageFile, OddFiles) {
    // A 1 MiB line is longer than one 64 KiB read, so it must be gathered across pieces.
    const std::string longValue(1 << 20, 'v');
    const struct {
        const char* what;
        std::string bytes;
        const char* key;
        std::string expected;
    } cases[] = {
        {"binary bytes", bytesOf("\xff\xfe=\x80\n\x01k=\x7f\xff"), "\x01k", "\x7f\xff"},
        {"NUL bytes", bytesOf("k\0=a\0b\n\0\0"), "k", "<k>"},
        {"NUL in key", bytesOf("k\0=a\0b\n\0\0"), "", "<>"},
        {"only =", "====\n=\n==", "", "<>"},
        {"only = ahead", "====\n=\n==", "s1", "<s1>"},
        {"no line end", "s1=end", "s1", "end"},
        {"1 MiB line", "s1=" + longValue, "s1", longValue},
        {"only line ends", "\n\r\n\r\r\n\n", "s1", "<s1>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lookupText(load(c.bytes), c.key), c.expected) << c.what;
    }
    // The key must keep its NUL to match the stored "k\0"; a plain const char* key as in the cases
    // above ends at the NUL.
    EXPECT_EQ(lookupText(load(bytesOf("k\0=a\0b\n")), bytesOf("k\0")), bytesOf("a\0b"));
}

TEST(LookupText, PlaceholdersAreFilledInArgumentOrder) {
    const struct {
        const char* value;
        std::vector<std::string> arguments;
        const char* expected;
    } cases[] = {
        {"Move {0} of {1}", {"3", "7"}, "Move 3 of 7"},
        {"Done", {"x"}, "Donex"},
        {"{0}{0}", {"ab"}, "abab"},
        {"{1}", {"z"}, "{1}z"},
        {"{1} {0}", {"a", "b"}, "b a"},
        {"{0}", {"{1}"}, "{1}"},
        {"{0}", {"{1}", "x"}, "x"},
        {"a{0}", {""}, "a"},
        {"{00}{01}", {"x"}, "{00}{01}x"},
        // Arguments 0 to 9 find no placeholder of their own and are added at the end first.
        {"{10}", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "X"}, "X0123456789"},
        {"{0", {"x"}, "{0x"},
        {"White to move", {}, "White to move"},
    };
    for (const auto& c : cases) {
        const TextTable table = {{"k", c.value}, {"", ""}};
        EXPECT_EQ(lookupText(table, "k", c.arguments), c.expected) << c.value;
    }
}

TEST(LookupText, AnEmptyResultShowsTheKey) {
    const TextTable table = {{"k", "{0}"}, {"", ""}};
    // A text that is empty after filling counts as missing.
    EXPECT_EQ(lookupText(table, "k", {""}), "<k>");
    EXPECT_EQ(lookupText(TextTable{}, "s9"), "<s9>");
}

TEST(Split, IntoAnEmptyArrayTheArrayGrows) {
    const struct {
        const char* text;
        const char* separator;
        Parts expected;
    } cases[] = {
        {"", "=", {"", ""}},       {"abc", "=", {"abc", ""}},
        {"a=b", "=", {"a", "b"}},  {"a=b=c", "=", {"a", "b", "c"}},
        {"==", "=", {"", "", ""}}, {"a=b", "=x", {"a", "b"}},
        {"a=b", "", {"a=b", ""}},
    };
    for (const auto& c : cases) {
        Parts parts;
        splitAtChar(c.text, c.separator, parts);
        EXPECT_EQ(parts, c.expected) << c.text << " at " << c.separator;
    }
}

TEST(Split, IntoAFixedArrayTheLastElementTakesTheRest) {
    Parts two = {"x", "y"};
    // A fixed array keeps its two elements and its old contents: the second one takes "b=c" whole.
    splitAtChar("a=b=c", "=", two);
    EXPECT_EQ(two, (Parts{"xa", "yb=c"}));
    Parts one = {"p"};
    // With one element there is no piece to move on to, so every separator stays text.
    splitAtChar("a=b", "=", one);
    EXPECT_EQ(one, (Parts{"pa=b"}));
    Parts three = {"", "", ""};
    splitAtText("1{0}2{0}3{0}4", "{0}", three);
    EXPECT_EQ(three, (Parts{"1", "2", "3{0}4"}));
}

TEST(Split, AtText) {
    const struct {
        const char* text;
        const char* separator;
        Parts expected;
    } cases[] = {
        {"a{0}b{0}", "{0}", {"a", "b", ""}}, {"{0}", "{0}", {"", ""}},
        {"a{0", "{0}", {"a{0", ""}},         {"a--b", "-", {"a", "", "b"}},
        {"a---b", "--", {"a", "-b"}},
    };
    for (const auto& c : cases) {
        Parts parts;
        splitAtText(c.text, c.separator, parts);
        EXPECT_EQ(parts, c.expected) << c.text << " at " << c.separator;
    }
}

} // namespace

namespace {

// The shipped files hold every text the game shows, as code page 437 bytes that fit the
// 42-character status line.
TEST(ShippedLanguageFiles, HoldEveryTextOfTheGame) {
    // Three parents up from this file is the source root, where data/properties holds the shipped
    // files.
    const std::string folder =
        (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "data" /
         "properties")
            .string();
    for (const char* code : {"de", "en", "fr"}) {
        TextTable table;
        ASSERT_EQ(loadLanguageFile(table, code, folder, "Language_", ".properties"), 0) << code;
        for (const char* key : {"s1", "s4", "s5", "s6", "s8", "s9"}) {
            const std::string text = lookupText(table, key);
            // lookupText never returns an empty text, so front() is safe here; a leading '<' marks
            // a missing key.
            EXPECT_NE(text.front(), '<') << code << " " << key;
            EXPECT_LE(text.size(), 42u) << code << " " << key;
        }
    }
    TextTable german;
    // The return value goes unchecked here since the loop above already asserted this load.
    loadLanguageFile(german, "de", folder, "Language_", ".properties");
    EXPECT_EQ(lookupText(german, "s6"), "Wei\xE1 gewinnt");
    EXPECT_EQ(lookupText(german, "s8"), "Wei\xE1 am Zug");
    TextTable french;
    loadLanguageFile(french, "fr", folder, "Language_", ".properties");
    EXPECT_EQ(lookupText(french, "s4"), "\x90galit\x82");
    TextTable english;
    loadLanguageFile(english, "en", folder, "Language_", ".properties");
    EXPECT_EQ(lookupText(english, "s1"), "Four in a Row");
}

} // namespace
} // namespace l10n
