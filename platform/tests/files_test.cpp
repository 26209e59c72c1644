// Reading and replacing files through the platform layer, on fixture files in a fresh folder.
#include "platform/files_testing.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using platform::testing::WriteFault;

// Fixture giving each test its own fresh folder under the system temporary directory. TearDown
// clears any injected write fault before removing the folder, so a fault set by one test never
// reaches the next.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "files_test.XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX in place, which is why the pattern is a mutable
        // std::string passed through data(). A null result means no folder was made, and ASSERT
        // stops the test before any helper uses an empty folder path.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        platform::testing::clearWriteFault();
        // remove_all also takes away any FIFO, symbolic link or left-over temporary file a test
        // made.
        fs::remove_all(folder);
    }
    std::string path(const std::string& name) const { return (folder / name).string(); }
    void write(const std::string& name, std::string_view bytes) const {
        // The temporary ofstream is flushed and closed at the end of this statement, so the bytes
        // are on disk before the code under test opens the file. Binary mode keeps CR LF and NUL
        // bytes untouched.
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(folder / name, std::ios::binary);
        // Reads to the end of the stream. A missing file gives an empty string rather than an
        // error, so tests that care about existence check others or fileExists instead.
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Everything in the folder but the given names: left-over temporary files show here.
    std::vector<std::string> others(std::initializer_list<std::string> expected) const {
        std::vector<std::string> found;
        // Only direct entries are listed, in the directory iterator's unspecified order, so
        // callers compare the result only against an empty vector.
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (std::find(expected.begin(), expected.end(), name) == expected.end()) {
                found.push_back(name);
            }
        }
        return found;
    }
    fs::path folder;
};

TEST(NativePath, BackslashesBecomeFolderSeparators) {
    EXPECT_EQ(platform::nativePath("properties\\Language_en.properties"),
              "properties/Language_en.properties");
    // The C++ literal "a/b\\\\c" holds two backslashes, which become two slashes: each backslash
    // maps to one separator, doubled separators are not collapsed, and an empty name stays empty.
    EXPECT_EQ(platform::nativePath("a/b\\\\c"), "a/b//c");
    EXPECT_EQ(platform::nativePath(""), "");
}

// fileExists follows a symbolic link to the plain file it names, and is false for a folder, a
// missing name and the empty name.
TEST_F(FilesTest, OnlyPlainFilesExist) {
    write("options.ini", "x");
    fs::create_directory(folder / "folder.ini");
    fs::create_symlink(folder / "options.ini", folder / "link.ini");
    EXPECT_TRUE(platform::fileExists(path("options.ini")));
    EXPECT_TRUE(platform::fileExists(path("link.ini")));
    EXPECT_FALSE(platform::fileExists(path("folder.ini")));
    EXPECT_FALSE(platform::fileExists(path("missing.ini")));
    EXPECT_FALSE(platform::fileExists(""));
}

TEST_F(FilesTest, BackslashNamesReachTheFileInTheFolder) {
    fs::create_directory(folder / "properties");
    write("properties/x.txt", "abc");
    // The folder part uses slashes and the rest backslashes, so both fileExists and readFile must
    // turn backslashes into native separators before opening.
    const std::string name = folder.string() + "\\properties\\x.txt";
    EXPECT_TRUE(platform::fileExists(name));
    EXPECT_EQ(platform::readFile(name), "abc");
}

TEST_F(FilesTest, ReadFileKeepsEveryByte) {
    // The length 7 is passed explicitly so the embedded NUL does not end the string. The content
    // mixes NUL, CR LF and bytes above 0x7F, so any text-mode translation or early stop would
    // show.
    const std::string bytes("a\0b\r\n\xff\x80", 7);
    write("bin", bytes);
    EXPECT_EQ(platform::readFile(path("bin")), bytes);
    write("empty", "");
    // An empty file reads as an empty string, not as nullopt, which marks only files that cannot
    // be read.
    EXPECT_EQ(platform::readFile(path("empty")), "");
}

TEST_F(FilesTest, UnreadableFilesGiveNothing) {
    fs::create_directory(folder / "dir");
    // readFile and readLines give nullopt alike for a folder, a missing name and the empty name.
    EXPECT_EQ(platform::readFile(path("dir")), std::nullopt);
    EXPECT_EQ(platform::readFile(path("missing")), std::nullopt);
    EXPECT_EQ(platform::readFile(""), std::nullopt);
    EXPECT_EQ(platform::readLines(path("dir")), std::nullopt);
    // A plain file whose first bytes cannot be read, even by root.
    EXPECT_EQ(platform::readFile("/proc/self/mem"), std::nullopt);
}

// Opening a FIFO that has no writer waits for one unless the open itself does not wait: every
// reader must open without waiting and refuse what the descriptor shows to be no plain file.
TEST_F(FilesTest, AFifoIsRefusedWithoutWaitingForAWriter) {
    // Nothing opens this FIFO for writing unless the wait below times out, so any reader that
    // blocks in open stays blocked.
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    // The readers run on their own thread, so a blocking open holds only that thread and the main
    // thread can still time out instead of hanging the whole run.
    auto reading = std::async(std::launch::async, [this] {
        const auto ignore = [](std::string_view) {};
        // readFile and the one-argument readLines must give no value, and the streaming readLines
        // must report ABSENT, so the expected vector is false, false, true.
        return std::vector<bool>{
            platform::readFile(path("pipe")).has_value(),
            platform::readLines(path("pipe")).has_value(),
            platform::readLines(path("pipe"), 100, platform::AtBound::CUT,
                                platform::LineEnds::ANY_BREAK,
                                ignore) == platform::ReadResult::ABSENT,
        };
    });
    // Ten seconds is only a ceiling: readers that open without waiting return at once.
    if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Lets the blocked reader go, so that the test fails rather than hangs.
        const int writer = ::open(path("pipe").c_str(), O_WRONLY | O_NONBLOCK);
        FAIL() << "a reader waited for the FIFO's writer";
        ::close(writer);
    }
    // get() also waits for the reading thread to finish, and its vector shows which reader, if
    // any, took the FIFO for a file.
    EXPECT_EQ(reading.get(), (std::vector<bool>{false, false, true}));
}

TEST_F(FilesTest, StreamedLinesAndTheBound) {
    using Lines = std::vector<std::string>;
    // 70000 a's, a lone CR at byte 70000, 70000 b's, CR LF at bytes 140001 and 140002, then c:
    // 140004 bytes, each run longer than one 65536-byte piece and far under the 1 MiB bound of its
    // two cases.
    const std::string big = std::string(70000, 'a') + "\r" + std::string(70000, 'b') + "\r\nc";
    // In the third case 65535 x's put the CR at byte 65535, the last of the first 64 KiB piece,
    // and the LF at byte 65536, the first of the next; the reader must carry the CR across pieces
    // to count CR LF as one break, not two.
    const struct {
        std::string bytes;
        // "ab\ncd\n" is exactly 6 bytes, so bound 6 reads it whole. With "ab\ncd\ne" the 7th byte
        // passes the bound, giving CUT with the whole lines only. With bound 5, "ab\ncd" is what
        // fits, so the cut line "cd" is still delivered.
        std::size_t maxBytes;
        // With REFUSE a file past the bound reports UNREADABLE and the callback sees no line at
        // all, not even the ones that fit.
        platform::AtBound atBound;
        // Under LINE_FEED only LF ends a line: of "a\r\r\n" only the CR just before the LF is
        // dropped, giving "a\r", and a final "b\r" with no LF keeps its CR.
        platform::LineEnds ends;
        platform::ReadResult result;
        Lines lines;
    } cases[] = {
        // Lines that span the 64 KiB pieces of the reading, and a CR LF split between pieces.
        {big,
         1 << 20,
         platform::AtBound::CUT,
         platform::LineEnds::ANY_BREAK,
         platform::ReadResult::READ,
         {std::string(70000, 'a'), std::string(70000, 'b'), "c"}},
        {big,
         1 << 20,
         platform::AtBound::CUT,
         platform::LineEnds::LINE_FEED,
         platform::ReadResult::READ,
         {std::string(70000, 'a') + "\r" + std::string(70000, 'b'), "c"}},
        {std::string(65535, 'x') + "\r\ny",
         1 << 20,
         platform::AtBound::CUT,
         platform::LineEnds::ANY_BREAK,
         platform::ReadResult::READ,
         {std::string(65535, 'x'), "y"}},
        {"a\r\r\nb\r",
         100,
         platform::AtBound::CUT,
         platform::LineEnds::LINE_FEED,
         platform::ReadResult::READ,
         {"a\r", "b\r"}},
        {"ab\ncd\n",
         6,
         platform::AtBound::CUT,
         platform::LineEnds::ANY_BREAK,
         platform::ReadResult::READ,
         {"ab", "cd"}},
        {"ab\ncd\ne",
         6,
         platform::AtBound::CUT,
         platform::LineEnds::ANY_BREAK,
         platform::ReadResult::CUT,
         {"ab", "cd"}},
        {"ab\ncdef\n",
         5,
         platform::AtBound::CUT,
         platform::LineEnds::ANY_BREAK,
         platform::ReadResult::CUT,
         {"ab", "cd"}},
        {"ab\ncdef\n",
         5,
         platform::AtBound::REFUSE,
         platform::LineEnds::ANY_BREAK,
         platform::ReadResult::UNREADABLE,
         {}},
    };
    for (const auto& c : cases) {
        // ofstream truncates, so each case's bytes fully replace the last case's.
        write("lines", c.bytes);
        Lines lines;
        const platform::ReadResult result =
            platform::readLines(path("lines"), c.maxBytes, c.atBound, c.ends,
                                [&lines](std::string_view line) { lines.emplace_back(line); });
        EXPECT_EQ(result, c.result) << c.bytes.size() << " bytes, bound " << c.maxBytes;
        EXPECT_EQ(lines, c.lines) << c.bytes.size() << " bytes, bound " << c.maxBytes;
    }
    // A file without end reads as far as the bound.
    std::size_t bytes = 0;
    // The process's own pagemap yields far more than 3 MiB (3145728 bytes), so the read must stop
    // at the bound and report CUT.
    EXPECT_EQ(platform::readLines("/proc/self/pagemap", 3 << 20, platform::AtBound::CUT,
                                  platform::LineEnds::ANY_BREAK,
                                  [&bytes](std::string_view line) { bytes += line.size() + 1; }),
              platform::ReadResult::CUT);
    // Each line is counted with one byte for its break, so a final line cut at the bound without a
    // break can bring the sum to at most 3145729.
    EXPECT_LE(bytes, (3u << 20) + 1);
    // With REFUSE the same endless file gives UNREADABLE instead of a cut read.
    EXPECT_EQ(platform::readLines("/proc/self/pagemap", 3 << 20, platform::AtBound::REFUSE,
                                  platform::LineEnds::ANY_BREAK, [](std::string_view) {}),
              platform::ReadResult::UNREADABLE);
}

// Each of LF, CR LF and a lone CR ends a line; a final break adds no empty line; "\n\r" is two
// breaks (LF then CR is no pair), giving two empty lines. Trailing spaces and tabs stay, and an
// empty file gives an empty vector, not nullopt.
TEST_F(FilesTest, ReadLinesSplitsAtEveryLineEnd) {
    using Lines = std::vector<std::string>;
    const struct {
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\nb", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"\n\n", {"", ""}},
        {"\n\r", {"", ""}},
        {"a\n\rb", {"a", "", "b"}},
        {"x \t\r\n", {"x \t"}},
    };
    for (const auto& c : cases) {
        write("lines", c.bytes);
        // PrintToString escapes the bytes, so a failing case shows its CRs and LFs visibly.
        EXPECT_EQ(platform::readLines(path("lines")), c.lines) << testing::PrintToString(c.bytes);
    }
}

// Replacing writes the whole new content, the empty one included, which leaves a zero-length file;
// others shows that no temporary file stays behind after success.
TEST_F(FilesTest, ReplacingCreatesAndOverwrites) {
    EXPECT_TRUE(platform::writeFileReplacing(path("new.ini"), "one\r\n"));
    EXPECT_EQ(read("new.ini"), "one\r\n");
    EXPECT_TRUE(platform::writeFileReplacing(path("new.ini"), "two"));
    EXPECT_EQ(read("new.ini"), "two");
    EXPECT_TRUE(platform::writeFileReplacing(path("new.ini"), ""));
    EXPECT_EQ(read("new.ini"), "");
    EXPECT_EQ(others({"new.ini"}), std::vector<std::string>{});
}

// Replacing through a symbolic link writes the file the link names and leaves the link a link; the
// target's owner read-write and group read mode survives, compared through perms::all so that type
// bits do not count.
TEST_F(FilesTest, ReplacingKeepsPermissionsAndLinks) {
    write("target.ini", "old");
    fs::permissions(folder / "target.ini",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(folder / "target.ini", folder / "link.ini");
    ASSERT_TRUE(platform::writeFileReplacing(path("link.ini"), "new"));
    EXPECT_TRUE(fs::is_symlink(folder / "link.ini"));
    EXPECT_EQ(read("target.ini"), "new");
    EXPECT_EQ(fs::status(folder / "target.ini").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Root saving another user's file leaves it that user's; the test needs root to give files
// away.
TEST_F(FilesTest, ReplacingKeepsOwnerAndGroup) {
    // Only root can give a file away with chown, so other users skip; GTEST_SKIP returns from the
    // test body.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a file to another user";
    }
    write("theirs.ini", "old");
    // The file belongs to ids other than root's, so a replacement that made a new file as root
    // would come back owned by root and fail the checks below.
    ASSERT_EQ(::chown(path("theirs.ini").c_str(), 4321, 8765), 0);
    ASSERT_EQ(::chmod(path("theirs.ini").c_str(), 0604), 0);
    ASSERT_TRUE(platform::writeFileReplacing(path("theirs.ini"), "new"));
    struct stat info {};
    ASSERT_EQ(::stat(path("theirs.ini").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(info.st_gid, 8765u);
    // Masking with 07777 keeps the setuid, setgid and sticky bits too, so the mode must come back
    // exactly 0604.
    EXPECT_EQ(info.st_mode & 07777, 0604u);
    EXPECT_EQ(read("theirs.ini"), "new");
}

TEST_F(FilesTest, ReplacingFailsWhereNoFileCanBeWritten) {
    fs::create_directory(folder / "dir.ini");
    EXPECT_FALSE(platform::writeFileReplacing(path("missing/x.ini"), "x"));
    EXPECT_FALSE(platform::writeFileReplacing(path("dir.ini"), "x"));
    EXPECT_FALSE(platform::writeFileReplacing(path("dir.ini") + "/", "x"));
    EXPECT_FALSE(platform::writeFileReplacing("", "x"));
    // None of the failing calls may create anything in or beside the folder: it stays an empty
    // folder, and no temporary file is left.
    EXPECT_TRUE(fs::is_directory(folder / "dir.ini"));
    EXPECT_TRUE(fs::is_empty(folder / "dir.ini"));
    EXPECT_EQ(others({"dir.ini"}), std::vector<std::string>{});
}

TEST_F(FilesTest, AFailureAtAnyStepLeavesTheOldFile) {
    // 200000 bytes puts the 65536 case well inside the content and the size minus one case at its
    // very last byte.
    const std::string content(200000, 'n');
    const struct {
        WriteFault fault;
        std::size_t afterBytes;
    } cases[] = {
        {WriteFault::WRITE, 0},     {WriteFault::WRITE, 1},
        {WriteFault::WRITE, 65536}, {WriteFault::WRITE, content.size() - 1},
        {WriteFault::SYNC, 0},      {WriteFault::RENAME, 0},
    };
    // WRITE faults fire after afterBytes bytes: before the first byte, after one, after exactly
    // 65536 and one byte short of the end. SYNC and RENAME cases pass 0.
    for (const auto& c : cases) {
        // The old file is rewritten before each case, so every case starts from the same content.
        write("options.ini", "[players]\r\nwhite=engine\r\n");
        platform::testing::setWriteFault(c.fault, c.afterBytes);
        EXPECT_FALSE(platform::writeFileReplacing(path("options.ini"), content))
            << static_cast<int>(c.fault) << " after " << c.afterBytes;
        // Whatever step failed, the old content is intact, and others shows no temporary file left
        // beside it.
        EXPECT_EQ(read("options.ini"), "[players]\r\nwhite=engine\r\n");
        EXPECT_EQ(others({"options.ini"}), std::vector<std::string>{});
        // Cleared per case, so the next case runs with exactly the one fault it sets.
        platform::testing::clearWriteFault();
    }
    // A fault past the last byte never fires.
    platform::testing::setWriteFault(WriteFault::WRITE, content.size());
    // With the fault at exactly content.size(), all 200000 bytes go out before it could fire, so
    // the replacement succeeds.
    EXPECT_TRUE(platform::writeFileReplacing(path("options.ini"), content));
    EXPECT_EQ(read("options.ini"), content);
}

// With no old file, a failed write must also remove its own partial file: the folder stays empty,
// without even fresh.ini.
TEST_F(FilesTest, AFailedFirstWriteLeavesNoFile) {
    platform::testing::setWriteFault(WriteFault::WRITE, 3);
    EXPECT_FALSE(platform::writeFileReplacing(path("fresh.ini"), "abcdef"));
    EXPECT_EQ(others({}), std::vector<std::string>{});
}

} // namespace
