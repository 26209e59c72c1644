// The engine through its export and its internals: call-text checking, exact values against
// an independent plain minimax, determinism, the book, and whole games.
#include "engine/engine.h"
#include "veleng/answer.h"
#include "veleng/book.h"
#include "veleng/harness.h"
#include "veleng/moves.h"
#include "veleng/solver.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace veleng;

namespace {

// The exported Answer@VELENG_1 of the library as the game binds it.
TextAnswer exportedAnswer() {
    static const TextAnswer answer = loadTextAnswer("./libveleng.so");
    return answer;
}

// Precondition of every caller: the game is open after `moves`.
Position replay(const std::string& moves) {
    Position p;
    EXPECT_TRUE(positionFromMoves(moves, p)) << moves << " is no open position";
    return p;
}

// An independent referee: plain minimax on a 7 x 6 array, no tables, no bitboards.
struct PlainBoard {
    int cells[WIDTH][HEIGHT] = {};
    int heights[WIDTH] = {};
    int played = 0;

    bool fourAt(int col, int r) const {
        int who = cells[col][r];
        const int dirs[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
        for (auto& d : dirs) {
            int n = 1;
            for (int s : {1, -1}) {
                for (int k = 1; k < 4; ++k) {
                    int x = col + s * k * d[0], y = r + s * k * d[1];
                    if (x < 0 || x >= WIDTH || y < 0 || y >= HEIGHT || cells[x][y] != who) {
                        break;
                    }
                    ++n;
                }
            }
            if (n >= 4) {
                return true;
            }
        }
        return false;
    }

    // Exact score for the side to move, in the engine's scale.
    int value(int alpha, int beta) {
        if (played == CELLS) {
            return 0;
        }
        int who = (played & 1) ? 2 : 1;
        for (int col = 0; col < WIDTH; ++col) {
            if (heights[col] < HEIGHT) {
                cells[col][heights[col]] = who;
                bool wins = fourAt(col, heights[col]);
                cells[col][heights[col]] = 0;
                if (wins) {
                    return (CELLS + 1 - played) / 2;
                }
            }
        }
        for (int col = 0; col < WIDTH; ++col) {
            if (heights[col] < HEIGHT) {
                int v = -childValue(col, -beta, -alpha);
                if (v >= beta) {
                    return v;
                }
                alpha = std::max(alpha, v);
            }
        }
        return alpha;
    }

    int childValue(int col, int alpha, int beta) {
        cells[col][heights[col]++] = (played & 1) ? 2 : 1;
        ++played;
        int v = value(alpha, beta);
        --played;
        cells[col][--heights[col]] = 0;
        return v;
    }
};

PlainBoard plainOf(const std::string& moves) {
    PlainBoard b;
    for (char ch : moves) {
        int col = ch - '1';
        b.cells[col][b.heights[col]++] = (b.played++ & 1) ? 2 : 1;
    }
    return b;
}

// Random-play positions with `left` empty cells that are still open.
std::vector<std::string> randomPositions(int count, int left, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<std::string> out;
    while (static_cast<int>(out.size()) < count) {
        Position p;
        std::string moves;
        bool over = false;
        while (p.moves() < CELLS - left && !over) {
            int col = std::uniform_int_distribution<int>(0, WIDTH - 1)(rng);
            if (p.canPlay(col)) {
                p.play(col);
                moves += static_cast<char>('1' + col);
                over = p.lastMoverHasFour();
            }
        }
        if (!over) {
            out.push_back(moves);
        }
    }
    return out;
}

// The columns answered for a position with these best columns and for its mirror image, in
// the position's orientation: what a book entry holds.
unsigned answerColumns(unsigned bestCols) {
    return (1u << answerIndex(bestCols)) | (1u << mirrorAnswerIndex(bestCols));
}

} // namespace

TEST(VelengExport, IsBoundByItsVersionedName) {
    ASSERT_NE(exportedAnswer(), nullptr) << "libveleng.so must export Answer@VELENG_1";
    EXPECT_EQ(exportedAnswer()("c1212120"), 1);
}

TEST(VelengText, RejectsEveryBadText) {
    const char* bad[] = {
        "",           // empty
        "c",          // no terminating digit 0
        "0",          // no leading c
        "40",         // no leading c
        "C40",        // capital letter
        "c4",         // moves without the final 0
        "c00",        // something after the final 0
        "c40 ",       // a space after the final 0
        "c4 40",      // a space among the moves
        "c480",       // 8 is no column
        "c4a0",       // a letter
        "c11111110",  // a seventh disc in column 1
        "c12121210",  // white has four in column 1: the game is over
        "c121212130", // a move after the game was won
        "c5471256622612712662157437715763153533344440",  // a full, drawn board
        "c54712566226127126621574377157631535333444440", // a 43rd move
    };
    for (const char* t : bad) {
        Position p;
        bool valid = parseCallText(t, p);
        EXPECT_FALSE(valid) << t;
        EXPECT_EQ(answerText(t), -1) << t;
    }
    EXPECT_EQ(answerText(nullptr), -1);
    if (TextAnswer a = exportedAnswer()) {
        EXPECT_EQ(a("c80"), -1);
        EXPECT_EQ(a(nullptr), -1);
    }
}

TEST(VelengText, AcceptsTheBoundaryCases) {
    Position p;
    EXPECT_TRUE(parseCallText("c0", p));
    EXPECT_EQ(p.moves(), 0);
    EXPECT_TRUE(parseCallText("c1111110", p)); // six discs fill column 1
    EXPECT_EQ(p.moves(), 6);
    EXPECT_FALSE(p.canPlay(0));
    // 41 moves without a four: one move is left
    const std::string full = "547125662261271266215743771576315353334444";
    Position q;
    for (char ch : full) {
        q.play(ch - '1');
    }
    ASSERT_FALSE(q.lastMoverHasFour()) << "the fixture must be a drawn full board";
    EXPECT_EQ(answerText(callText(full).c_str()), -1) << "a full board has no answer";
    EXPECT_EQ(answerText(callText(full.substr(0, 41)).c_str()), 4);
}

TEST(VelengMoves, OnlyOpenGamesGiveAPosition) {
    const std::string full = "547125662261271266215743771576315353334444";
    struct Case {
        std::string moves;
        int played; // -1: refused
    } cases[] = {
        {"", 0},
        {"1111110", -1},          // 0 is no column
        {"4a", -1},               // nor is a letter
        {"1111111", -1},          // a seventh disc in column 1
        {"1212121", -1},          // the move that makes four
        {"12121213", -1},         // a move after four
        {"121212", 6},            // three in a line is still open
        {full.substr(0, 41), 41}, // one move left
        {full, -1},               // the board is full
    };
    for (const Case& c : cases) {
        Position p = replay("4");
        bool made = positionFromMoves(c.moves, p);
        EXPECT_EQ(made, c.played >= 0) << c.moves;
        EXPECT_EQ(p.moves(), made ? c.played : 1) << c.moves << ": a refusal leaves the position";
    }
}

// A text placed so that its zero byte is the last readable byte: reading one byte further
// would fault.
TEST(VelengText, NeverReadsPastTheZeroByte) {
    long page = sysconf(_SC_PAGESIZE);
    auto* mem = static_cast<char*>(
        mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(mem, MAP_FAILED);
    ASSERT_EQ(mprotect(mem + page, page, PROT_NONE), 0);
    for (const char* t : {"c4455330", "c4", "c", "c123", "c171710", "c12121210", "c44x"}) {
        std::size_t n = std::strlen(t) + 1;
        char* at = mem + page - n;
        std::memcpy(at, t, n);
        int expected = answerText(std::string(t).c_str());
        EXPECT_EQ(answerText(at), expected) << t;
    }
    munmap(mem, 2 * page);
}

TEST(VelengPlay, TakesImmediateWinsAndBlocks) {
    struct Case {
        const char* text;
        int column;
    } cases[] = {
        {"c4455330", 2},  // white wins with 2 or 6 on the bottom row; 2 comes first
        {"c445530", 4},   // white threatens 2 and 6: every move loses at once, so the centre
        {"c171710", 1},   // black must block white's three in column 1
        {"c1212120", 1},  // white wins in column 1
        {"c12121230", 2}, // black wins in column 2 rather than block column 1
    };
    for (const Case& c : cases) {
        EXPECT_EQ(answerText(c.text), c.column) << c.text;
        if (TextAnswer a = exportedAnswer()) {
            EXPECT_EQ(a(c.text), c.column) << c.text;
        }
    }
}

namespace {

// Checks the exact scores of every column of `moves` against the plain referee, and that the
// answer is the first best column in the order 4, 3, 5, 2, 6, 1, 7; returns the score.
int refereeCheckedScore(const std::string& moves) {
    Position p = replay(moves);
    PlainBoard b = plainOf(moves);
    int best = -100;
    unsigned bestCols = 0;
    for (int col = 0; col < WIDTH; ++col) {
        if (b.heights[col] == HEIGHT) {
            continue;
        }
        int v;
        Position q = p;
        q.play(col);
        if (q.lastMoverHasFour()) {
            v = (CELLS + 1 - p.moves()) / 2;
        } else {
            v = -b.childValue(col, -100, 100);
        }
        if (v > best) {
            best = v;
            bestCols = 0;
        }
        if (v == best) {
            bestCols |= 1u << col;
        }
    }
    Solver& s = sharedSolver();
    int score = s.solve(p);
    EXPECT_EQ(score, b.value(-100, 100)) << moves;
    // what the root proved: the exact score, and a column that reaches it
    EXPECT_EQ(s.proven().lower, score) << moves;
    EXPECT_EQ(s.proven().upper, score) << moves;
    if (s.proven().colIndex >= 0) {
        EXPECT_TRUE(bestCols & (1u << s.proven().colIndex)) << moves;
    }
    // the same on one thread
    static Solver single;
    EXPECT_EQ(single.solve(p), score) << moves;
    Choice full = chooseMove(s, p, Scan::ALL);
    EXPECT_EQ(full.score, best) << moves;
    EXPECT_EQ(full.bestColumns, bestCols) << moves;
    Choice both = chooseMove(s, p, Scan::BOTH_ORIENTATIONS);
    EXPECT_EQ(both.score, best) << moves;
    EXPECT_EQ(both.bestColumns, answerColumns(bestCols)) << moves;
    EXPECT_EQ(answerText(callText(moves).c_str()), answerIndex(bestCols) + 1) << moves;
    return score;
}

} // namespace

// On positions with 9 to 11 empty cells.
TEST(VelengPlay, MatchesAnIndependentMinimax) {
    for (int left : {9, 10, 11}) {
        for (const std::string& moves :
             randomPositions(12, left, 7u + static_cast<unsigned>(left))) {
            refereeCheckedScore(moves);
        }
    }
}

// Every column has an even number of empty cells, the side to move cannot complete a line with
// its discs and the cells of the odd rows, and the opponent can with its own and those of the
// even rows: the side to move loses, sooner or later.
TEST(VelengPlay, MatchesTheRefereeWhereTheOpponentHoldsTheEvenRows) {
    for (const char* moves :
         {"34263443347412656353462125626527", "71622632224533633472476314761165",
          "73276454522676576625141237761241"}) {
        EXPECT_LT(refereeCheckedScore(moves), 0) << moves;
    }
}

// One column has an odd number of empty cells. Where the opponent cannot complete a line with
// its discs and the cells of the odd rows, the side to move, taking that column's next cell and
// then answering every move in its column, loses nothing, and wins where it can complete a line
// with its discs and the cells of the even rows: the first three score a draw, a draw and a win
// with the last disc, on those bounds. In the last the opponent can, and the side to move loses.
TEST(VelengPlay, MatchesTheRefereeWhereTheMoverCanHoldTheEvenRows) {
    for (const auto& [moves, score] : {std::pair{"3634234152127235262353544511445", 0},
                                       std::pair{"2644126146627522244663143715117", 0},
                                       std::pair{"4676377553763723626627512413344", 1},
                                       std::pair{"5374475141677125233723123653575", -1}}) {
        EXPECT_EQ(refereeCheckedScore(moves), score) << moves;
    }
}

// Two to four columns have an odd number of empty cells, so that the side that follows up must
// answer a move into one of them with a move into another, and who takes which of their next
// cells decides the game. The scores sit on the bounds that game gives: the opponent follows up
// where two or four columns are odd (a loss, a draw; a draw, a loss), the side to move where
// three are (a win with the last disc, a draw).
TEST(VelengPlay, MatchesTheRefereeWhereAFollowUpMustPickOddColumns) {
    for (const auto& [moves, score] : {std::pair{"77563275332133714254736517166644", -1},
                                       std::pair{"65311575277123623763555313217726", 0},
                                       std::pair{"14416325376564444375731666175735", 0},
                                       std::pair{"24631244735643332777512412611417", -1},
                                       std::pair{"5156425552157312712277136216667", 1},
                                       std::pair{"7333773653757661316444461175642", 0}}) {
        EXPECT_EQ(refereeCheckedScore(moves), score) << moves;
    }
}

// One or three columns have an odd number of empty cells. The opponent answers every move in
// the same column, but in the other odd columns a move into one's next cell with a move into
// another's: where it completes a line with its discs and the odd cells of one odd column, and
// the side to move cannot in what that leaves it, the side to move loses (the first two, with
// the opponent's last disc). In the others a part of that fails, and the side to move does
// not lose: the opponent's line needs a cell of an even row in another column; the side to move
// completes a line with the next cells of the two other odd columns; the odd cell lies in a
// column of an even number of empty cells.
TEST(VelengPlay, MatchesTheRefereeWhereTheOpponentHasAnOddThreat) {
    for (const auto& [moves, score] : {std::pair{"2353551666476725645264753444213", -1},
                                       std::pair{"7627325674313333221727741455414", -1},
                                       std::pair{"3321543662666155463533542112451", 0},
                                       std::pair{"1244624215241765564521533274573", 5},
                                       std::pair{"4577427651437551732133652712345", 0}}) {
        EXPECT_EQ(refereeCheckedScore(moves), score) << moves;
    }
}

// The opponent follows up, and its share holds a line, but so does that of the side to move.
// In the first three every line of the side to move has, in every column where one of the
// opponent's lines has empty cells, a cell above them all: the opponent's line is complete
// first, and the side to move loses. In the others each line of the side to move has a cell
// above an empty cell of one of the opponent's lines, but one of them not in every column of
// any, and the side to move does not lose.
TEST(VelengPlay, MatchesTheRefereeWhereTheOpponentsLineIsCompleteFirst) {
    for (const char* moves :
         {"14624677413174125136461273536726", "32267657117232265162161136735555",
          "16127452572115211354333332725576"}) {
        EXPECT_LT(refereeCheckedScore(moves), 0) << moves;
    }
    for (const char* moves :
         {"14167137151222542175326723533537", "62254356655372715277461637657223"}) {
        EXPECT_GE(refereeCheckedScore(moves), 0) << moves;
    }
}

// The opponent has an odd threat, and the share its answers leave the side to move holds a
// line, which has a cell above the threat in the threat's column: the opponent completes its
// line first, and the side to move loses with the opponent's last disc. In the next two the
// opponent's line that comes first also needs cells of the even rows of other columns (the
// side to move loses sooner). In the last two a line of the side to move needs no cell above
// any of the opponent's, and the side to move does not lose.
TEST(VelengPlay, MatchesTheRefereeWhereTheOddThreatIsCompleteFirst) {
    for (const auto& [moves, score] : {std::pair{"3154242452373612276245616473173", -1},
                                       std::pair{"641755115333161625516542446244226", -1},
                                       std::pair{"2125337465264274213347431251773", -4},
                                       std::pair{"3675676355513565222427761226714", -3},
                                       std::pair{"5514357151447211553162266632232", 0},
                                       std::pair{"124312562651714226326476516513374", 3}}) {
        EXPECT_EQ(refereeCheckedScore(moves), score) << moves;
    }
}

// Long games from the opening: their scores lie near zero, so the first far probe of each was
// given up when this test was written, and the sign probed next. The scores are those of the
// begin set of 28 or more moves left that the positions come from; each thread count must find
// them with fresh tables.
TEST(VelengPlay, FindsTheScoreWhereAFarProbeIsGivenUp) {
    for (const auto& [moves, score] : {std::pair{"541735354461", -1}, std::pair{"6271257315", -2},
                                       std::pair{"43273751521", 0}, std::pair{"71271322173", 2}}) {
        for (int threads : {1, 2}) {
            auto solver = std::make_unique<Solver>();
            solver->setThreads(threads);
            EXPECT_EQ(solver->solve(replay(moves)), score) << moves << " on " << threads;
        }
    }
}

// Roots with one move that does not lose at once (in the last two of the first four, the position
// after it has only one as well): exact against the referee; and cut short on one thread or two,
// every bound the root claims holds and is that move's.
TEST(VelengPlay, SolvesRootsWithOneSafeMove) {
    for (const char* moves :
         {"6142426622146327231746773137637", "2516744177467736126416574245615",
          "5177644565516431177741552666213", "4132641225617711175522734236644"}) {
        refereeCheckedScore(moves);
    }
    Solver& exact = sharedSolver();
    int cut = 0;
    for (const char* moves : {"213356312", "717713361261"}) {
        const Position p = replay(moves);
        const int value = exact.solve(p);
        const int safe = std::countr_zero(p.nonLosingMoves()) / GROUP;
        for (int budgetUs : {300, 1000 + 1, 3000, 10000 + 1}) {
            // the odd budgets on two threads
            auto s = std::make_unique<Solver>();
            s->setThreads(1 + budgetUs % 2);
            s->setDeadline(Clock::now() + std::chrono::microseconds(budgetUs));
            const int score = s->solve(p);
            const Solver::Proof& proof = s->proven();
            EXPECT_EQ(proof.colIndex, safe) << moves;
            EXPECT_EQ(s->rootMove(safe).lower, proof.lower) << moves;
            EXPECT_EQ(s->rootMove(safe).upper, proof.upper) << moves;
            if (s->aborted()) {
                ++cut;
                EXPECT_LE(proof.lower, value) << moves << " cut after " << budgetUs << " us";
                EXPECT_GE(proof.upper, value) << moves << " cut after " << budgetUs << " us";
            } else {
                EXPECT_EQ(score, value) << moves;
            }
        }
    }
    EXPECT_GT(cut, 0) << "no search was cut short: the bounds are too generous";
}

TEST(VelengPlay, SameTextSameAnswer) {
    for (const std::string& moves : randomPositions(10, 20, 99)) {
        std::string text = callText(moves);
        AnswerInfo first, second;
        int a = answerText(text.c_str(), &first);
        int b = answerText(text.c_str(), &second);
        ASSERT_FALSE(first.cutShort || second.cutShort) << moves;
        EXPECT_EQ(a, b) << moves;
    }
}

TEST(VelengPlay, SafetyNetAnswersALegalMoveInTime) {
    AnswerInfo info;
    auto t0 = Clock::now();
    int column = answerText("c0", &info, std::chrono::milliseconds(50), false);
    auto spent = Clock::now() - t0;
    EXPECT_TRUE(info.cutShort);
    EXPECT_GE(column, 1);
    EXPECT_LE(column, 7);
    EXPECT_LT(spent, std::chrono::milliseconds(500));
}

namespace {

int valueClass(int score) {
    return (score > 0) - (score < 0);
}

} // namespace

// Searches cut short at random points (fresh tables, tiny time bounds, one thread or two):
// every bound the root claims holds, its column reaches its lower bound, and once win, draw or loss
// is settled the answer is of that class.
TEST(VelengPlay, CutShortSearchesKeepWhatTheyProved) {
    Solver& exact = sharedSolver();
    int cut = 0;
    for (const std::string& moves : randomPositions(8, CELLS - 16, 31)) {
        Position p = replay(moves);
        if (p.canWinNext() || p.nonLosingMoves() == 0) {
            continue;
        }
        int value = exact.solve(p);
        for (int budgetUs : {0, 300, 1000, 3000, 1000 + 1, 3000 + 1}) {
            // the odd budgets on two threads
            auto s = std::make_unique<Solver>();
            s->setThreads(1 + budgetUs % 2);
            s->setDeadline(Clock::now() + std::chrono::microseconds(budgetUs));
            Choice choice = chooseMove(*s, p);
            Solver::Proof proof = s->proven();
            if (choice.exact) {
                EXPECT_EQ(moveValue(exact, p, choice.column - 1), value) << moves;
                continue;
            }
            ++cut;
            EXPECT_LE(proof.lower, value) << moves;
            EXPECT_GE(proof.upper, value) << moves;
            ASSERT_TRUE(choice.column >= 1 && choice.column <= WIDTH &&
                        p.canPlay(choice.column - 1))
                << moves;
            if (proof.colIndex >= 0) {
                EXPECT_GE(moveValue(exact, p, proof.colIndex), proof.lower) << moves;
                // the answer is of the best value proven, not a guess
                EXPECT_GE(moveValue(exact, p, choice.column - 1), proof.lower) << moves;
            }
            if (valueClass(proof.lower) == valueClass(proof.upper)) {
                EXPECT_EQ(valueClass(moveValue(exact, p, choice.column - 1)), valueClass(value))
                    << moves << " cut after " << budgetUs << " us";
            }
        }
    }
    EXPECT_GT(cut, 0) << "no search was cut short: the bounds are too generous";
}

// What a table is told of one position adds up; in a full bucket the entry of the most work
// stays and the newest takes the other slot. The same for the main table and the small deep one.
TEST(VelengTable, KeepsBothBoundsAndTheCostliestEntry) {
    struct Case {
        TranspositionTable::Kind kind;
        std::uint64_t buckets;
    };
    for (const Case& c : {Case{TranspositionTable::Kind::MAIN, TranspositionTable::BUCKETS},
                          Case{TranspositionTable::Kind::DEEP, TranspositionTable::DEEP_BUCKETS}}) {
        SCOPED_TRACE(c.buckets);
        TranspositionTable t(TranspositionTable::mapPages, c.kind);
        EXPECT_EQ(t.bytes(), c.buckets * sizeof(TranspositionTable::Bucket));
        const Bits key = replay("4435").symmetricKey();
        EXPECT_EQ(t.get(key).lower, LOWEST_BOUND);
        EXPECT_EQ(t.get(key).upper, HIGHEST_BOUND);
        EXPECT_EQ(t.get(key).col, -1);
        t.put(key, {3, HIGHEST_BOUND, 2}, 100);
        t.put(key, {LOWEST_BOUND, 7, -1}, 10);
        t.put(key, {1, HIGHEST_BOUND, 5}, 10); // weaker: changes nothing
        Bound b = t.get(key);
        EXPECT_EQ(b.lower, 3);
        EXPECT_EQ(b.upper, 7);
        EXPECT_EQ(b.col, 2);

        // keys of one bucket: they differ by a multiple of the bucket count
        const Bits k1 = key + c.buckets, k2 = k1 + c.buckets, k3 = k2 + c.buckets,
                   k4 = k3 + c.buckets;
        t.put(k1, {-2, -2, 0}, std::uint64_t{1} << 20);
        t.put(k2, {5, 5, 1}, 1);
        t.put(k3, {6, 6, 1}, 1);
        EXPECT_EQ(t.get(k1).lower, -2);
        EXPECT_EQ(t.get(k2).col, -1) << "the newer cheap entry replaced the older one";
        EXPECT_EQ(t.get(k3).lower, 6);
        t.put(k4, {4, 4, 3}, std::uint64_t{1} << 25);
        EXPECT_EQ(t.get(k4).upper, 4);
        EXPECT_EQ(t.get(k1).upper, -2) << "the displaced costly entry took the other slot";
        EXPECT_EQ(t.get(k3).col, -1);
    }
}

// The engine's second thread lives only inside a call.
TEST(VelengThreads, NoneIsLeftRunningBetweenCalls) {
    auto threads = [] {
        int n = 0;
        std::FILE* f = std::fopen("/proc/self/status", "r");
        char line[256];
        while (f && std::fgets(line, sizeof line, f)) {
            if (std::strncmp(line, "Threads:", 8) == 0) {
                n = std::atoi(line + 8);
            }
        }
        if (f) {
            std::fclose(f);
        }
        return n;
    };
    // A joined thread has returned, but the kernel may list it for a moment longer while it
    // takes the thread down: the count is given a little time to settle.
    auto settledThreads = [&](int expected) {
        int n = threads();
        for (int i = 0; i < 100 && n != expected; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            n = threads();
        }
        return n;
    };
    const int before = threads();
    for (const std::string& moves : randomPositions(3, 24, 5)) {
        AnswerInfo info;
        answerText(callText(moves).c_str(), &info);
        EXPECT_FALSE(info.fromBook);
        EXPECT_EQ(settledThreads(before), before) << moves;
    }
}

// Without its full table, or without any, the engine still answers every position exactly,
// and a search cut short still answers a legal column.
TEST(VelengMemory, AnswersWhenTheTableCannotBeHad) {
    struct Case {
        TranspositionTable::MapFunction map;
        std::uint64_t bytes;
    } cases[] = {
        {[](std::size_t) -> void* { return nullptr; }, 0},
        {[](std::size_t n) {
             return n > TranspositionTable::SMALL_BYTES + (std::size_t{4} << 20)
                        ? nullptr
                        : TranspositionTable::mapPages(n);
         },
         TranspositionTable::SMALL_BYTES},
    };
    std::vector<std::string> positions = randomPositions(6, 12, 41);
    positions.push_back(""); // from the book
    for (const Case& c : cases) {
        Solver s(c.map);
        EXPECT_EQ(s.table.bytes(), c.bytes);
        s.table.clear();
        for (const std::string& moves : positions) {
            std::string text = callText(moves);
            EXPECT_EQ(answerTextWith(s, text.c_str(), nullptr, std::chrono::seconds(30)),
                      answerText(text.c_str(), nullptr, std::chrono::seconds(30)))
                << moves << " with a table of " << c.bytes << " bytes";
        }
        AnswerInfo info;
        int column = answerTextWith(s, "c0", &info, std::chrono::milliseconds(20), false);
        EXPECT_TRUE(info.cutShort);
        EXPECT_TRUE(column >= 1 && column <= WIDTH);
        EXPECT_EQ(answerTextWith(s, "c80"), -1);
    }
}

TEST(VelengBook, KeysRoundTripAndDamageIsRejected) {
    for (const std::string& moves : randomPositions(20, 25, 3)) {
        Position p = replay(moves), q;
        ASSERT_TRUE(positionOfKey(p.key(), q)) << moves;
        EXPECT_EQ(q.key(), p.key());
        EXPECT_EQ(q.moves(), p.moves());
    }
    Position a = replay("4"), b = replay("43");
    std::vector<unsigned char> image =
        makeBookImage({{a.symmetricKey(), 1u << 3}, {b.symmetricKey(), 1u << 2}});
    Book book;
    ASSERT_TRUE(book.load(image));
    EXPECT_EQ(book.lookup(a), 1u << 3);
    EXPECT_EQ(book.lookup(replay("5")), 0u);
    // a flipped bit anywhere, a cut image and a wrong magic all leave the book empty
    for (std::size_t i = 0; i < image.size(); ++i) {
        std::vector<unsigned char> bad = image;
        bad[i] ^= 0x10;
        EXPECT_FALSE(book.load(bad)) << "byte " << i;
        EXPECT_EQ(book.size(), 0u);
        EXPECT_EQ(book.lookup(a), 0u);
    }
    image.pop_back();
    EXPECT_FALSE(book.load(image));
    EXPECT_FALSE(book.load({}));
}

TEST(VelengBook, MirrorImagesUseTheirOwnCentreOrder) {
    // Stored for one orientation, looked up in the other: the columns come back mirrored.
    Position p = replay("1"), m = replay("7");
    unsigned cols = (1u << 2) | (1u << 4); // columns 3 and 5
    Position stored = p.key() == p.symmetricKey() ? p : m;
    Book book;
    ASSERT_TRUE(book.load(makeBookImage({{stored.symmetricKey(), 1u << 1}})));
    EXPECT_EQ(book.lookup(stored), 1u << 1);
    Position other = stored.key() == p.key() ? m : p;
    EXPECT_EQ(book.lookup(other), 1u << 5);
    EXPECT_EQ(mirrorColumns(cols), cols);
    // a set that is its own mirror image is answered by the left column, and its mirror image
    // by the right one
    EXPECT_EQ(answerIndex(cols), 2);
    EXPECT_EQ(mirrorAnswerIndex(cols), 4);
    EXPECT_EQ(answerIndex(0), -1);
}

// Entries of the built-in book against live solving. Only the deepest entries solve within a
// test's time (also in a sanitizer build); the shallow ones are checked by regenerating the
// book.
TEST(VelengBook, SampleOfBuiltInEntriesMatchesLiveSolving) {
    constexpr int CHEAP_FROM_MOVES = 6;
    constexpr int ATTEMPTS = 10;
    const Book& book = builtInBook();
    const int from = std::max(CHEAP_FROM_MOVES, book.maxMoves());
    std::vector<std::uint64_t> cheap;
    for (std::uint64_t e : book.raw()) {
        Position p;
        ASSERT_TRUE(positionOfKey(e >> 8, p));
        if (p.moves() >= from) {
            cheap.push_back(e);
        }
    }
    if (cheap.empty()) {
        GTEST_SKIP() << "the built-in book (" << book.size() << " entries) has none with "
                     << CHEAP_FROM_MOVES << " or more moves";
    }
    std::mt19937 rng(5);
    std::shuffle(cheap.begin(), cheap.end(), rng);
    int checked = 0;
    for (int i = 0; i < ATTEMPTS && i < static_cast<int>(cheap.size()) && checked < 3; ++i) {
        Position p;
        positionOfKey(cheap[i] >> 8, p);
        Solver& s = sharedSolver();
        s.setDeadline(Clock::now() + std::chrono::seconds(10));
        Choice choice = chooseMove(s, p, Scan::BOTH_ORIENTATIONS);
        s.clearDeadline();
        if (choice.exact) {
            EXPECT_EQ(choice.bestColumns, cheap[i] & 0xFF) << "entry " << std::hex << cheap[i];
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

namespace {

// An opponent: the own engine (if built), or a random player.
struct Opponent {
    AnswerFunction engine = nullptr;
    std::mt19937* rng = nullptr;

    int answer(const std::string& moves, const Position& p) const {
        return engine ? answerRecord(engine, moves) : randomColumn(p, *rng);
    }
};

AnswerFunction ownEngine() {
    static const AnswerFunction answer = loadRecordAnswer("./libengine.so");
    return answer;
}

// Plays out a game from `opening` with veleng on side `velengSide` (0 white, 1 black).
// Returns the result from veleng's view: 1 win, 0 draw, -1 loss. Checks after every
// veleng move of 14 or more moves played that the value it keeps is the value it had.
// The time bound only matters for the early moves of games from the empty board.
// `known` receives the sign of the first value checked (from veleng's view), 2 if none was.
int playOut(std::string moves, int velengSide, const Opponent& opp,
            Clock::duration budget = std::chrono::seconds(30), int* known = nullptr) {
    if (known) {
        *known = 2;
    }
    Position p = replay(moves);
    while (p.moves() < CELLS) {
        bool ours = (p.moves() & 1) == velengSide;
        int column;
        if (ours) {
            AnswerInfo info;
            column = answerText(callText(moves).c_str(), &info, budget);
            if (p.moves() >= 14 && !p.canWinNext() && !info.cutShort) {
                int before = sharedSolver().solve(p);
                if (known && *known == 2) {
                    *known = before > 0 ? 1 : before < 0 ? -1 : 0;
                }
                Position q = p;
                q.play(column - 1);
                if (!q.lastMoverHasFour() && q.moves() < CELLS) {
                    EXPECT_EQ(-sharedSolver().solve(q), before) << moves << " + " << column;
                }
            }
        } else {
            column = opp.answer(moves, p);
        }
        EXPECT_TRUE(column >= 1 && column <= WIDTH && p.canPlay(column - 1))
            << moves << " -> " << column;
        if (!(column >= 1 && column <= WIDTH && p.canPlay(column - 1))) {
            return ours ? -1 : 1;
        }
        p.play(column - 1);
        moves.push_back(static_cast<char>('0' + column));
        if (p.lastMoverHasFour()) {
            return ours ? 1 : -1;
        }
    }
    return 0;
}

} // namespace

// From random openings of 14 moves: veleng never does worse than the position's value,
// whichever side it plays.
TEST(VelengGames, KeepsTheValueAgainstARandomPlayer) {
    std::mt19937 rng(11);
    Opponent random{nullptr, &rng};
    for (const std::string& opening : randomPositions(12, CELLS - 14, 21)) {
        Position p = replay(opening);
        int side = p.moves() & 1; // veleng is to move
        int value = p.canWinNext() ? 1 : sharedSolver().solve(p);
        int result = playOut(opening, side, random);
        EXPECT_GE(result, value > 0 ? 1 : value == 0 ? 0 : -1) << opening;
    }
}

// From the empty board veleng, as white, beats both opponents; as black it does no worse
// against the own engine than the first position it could check allowed. Early positions outside
// the book are answered within a short bound here to keep the suite fast; it is long enough
// for the positions after the book on a busy machine, where a search cut short before the
// sign of the score is proven may give the win away.
TEST(VelengGames, WinsAsWhiteFromTheEmptyBoard) {
    const auto bound = std::chrono::seconds(2);
    std::mt19937 rng(12);
    EXPECT_EQ(playOut("", 0, Opponent{nullptr, &rng}, bound), 1);
    AnswerFunction own = ownEngine();
    if (!own) {
        GTEST_SKIP() << "libengine.so is not built";
    }
    EXPECT_EQ(playOut("", 0, Opponent{own, nullptr}, bound), 1);
    int known = 2;
    int result = playOut("", 1, Opponent{own, nullptr}, bound, &known);
    if (known != 2) {
        EXPECT_GE(result, known);
    }
}
