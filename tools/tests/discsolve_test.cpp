// discsolve as its users run it: positions from the command line or the standard input, one
// printed line each, and the exit code. The positions are late or forcing ones, so that every
// column solves at once (in a sanitizer build too) and its value can be checked by hand.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

struct Output {
    std::string out;
    int exitCode = -1;
};

// discsolve with `args`, fed `input` (a printf format: digits and \r \n escapes only).
Output discsolve(const std::string& args, const std::string& input = "") {
    std::string command =
        "printf '" + input + "' | " + DISCSOLVE_PATH + " " + args + " 2>/dev/null";
    Output run;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return run;
    }
    char buf[256];
    while (std::fgets(buf, sizeof buf, pipe)) {
        run.out += buf;
    }
    int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// 41 moves without a four; column 4 has the last free cell.
const std::string ONE_LEFT = "54712566226127126621574377157631535333444";

} // namespace

TEST(Discsolve, PrintsTheValueOfEveryColumnAndTheBestOne) {
    struct Case {
        std::string moves;
        std::string values;
    } cases[] = {
        // white wins at once in 2 or 6; any other move leaves black two threats to block
        {"445533", "1:W5  2:W4  3:W5  4:W5  5:W5  6:W4  7:W5  best 2"},
        // one safe move: every other one lets black play its 19th disc into a four
        {"264636213412236511273451433472175575",
         "1:full  2:full  3:full  4:L19  5:L19  6:D  7:L19  best 6"},
        // the sooner win in 7 beats the later ones nearer the centre; the book holds the
        // position and answers alike
        {"44444432655553", "1:D  2:W21  3:W21  4:full  5:W21  6:L21  7:W20  best 7 (book)"},
        // the last move fills the board without a four
        {ONE_LEFT, "1:full  2:full  3:full  4:D  5:full  6:full  7:full  best 4"},
    };
    std::string args, expected;
    for (const Case& c : cases) {
        args += c.moves + " ";
        expected += c.moves + "  " + c.values + "\n";
    }
    Output run = discsolve(args);
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.exitCode, 0);
}

TEST(Discsolve, ReadsTheStandardInputWithoutArguments) {
    Output run = discsolve("", ONE_LEFT + "\\r\\n445533\\n");
    EXPECT_EQ(run.out, ONE_LEFT +
                           "  1:full  2:full  3:full  4:D  5:full  6:full  7:full  best 4\n" +
                           "445533  1:W5  2:W4  3:W5  4:W5  5:W5  6:W4  7:W5  best 2\n");
    EXPECT_EQ(run.exitCode, 0);
}

// Every bad move string is said to be invalid on its own line and fails the run; the good
// ones around it are still solved.
TEST(Discsolve, SaysWhichPositionsAreInvalidAndFails) {
    const char* bad[] = {
        "8",                                          // no column
        "4x",                                         // no digit
        "1111111",                                    // a seventh disc in column 1
        "1212121",                                    // white has four: the game is over
        "12121213",                                   // a move after the four
        "547125662261271266215743771576315353334444", // the board is full
    };
    for (const char* moves : bad) {
        Output run = discsolve(std::string(moves) + " " + ONE_LEFT);
        EXPECT_EQ(run.out, std::string(moves) + "  invalid\n" + ONE_LEFT +
                               "  1:full  2:full  3:full  4:D  5:full  6:full  7:full  best 4\n");
        EXPECT_EQ(run.exitCode, 1) << moves;
    }
}
