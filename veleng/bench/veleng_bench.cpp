// Figures of the perfect-play engine:
//   AnswerRealGames   every answer of whole games from the empty board (against a random
//                     player, itself, and the own engine, also with two random first moves of
//                     its own): median and maximum time, answers over 1 s, safety-net cuts
//   SolveNoBook/<p>   the empty position, and three slow positions of 2 and 3 moves, solved
//                     exactly from scratch, without the book
//   SolveSet/<name>   the position sets of bench/sets: time and nodes per position, nodes
//                     per second, and that every exact score matches the set file; the begin
//                     sets also on two threads, as the engine searches
//   Sweep/<group>     answers to every position of 0 to 4 moves, to 1,000 random positions
//                     each of 5-8, 9-12 and 13-16 moves, and to the positions of the sets:
//                     safety-net cuts, median, 99th percentile and maximum answer time. Long
//                     (up to an hour): VELENG_SWEEP_LOG=<file> keeps every answer there (group,
//                     moves, wall and CPU ms, cut short, column), and a run with the same file
//                     answers only the positions it lacks.
// The process's peak memory and the size of the engine's tables are reported as counters.
#include "engine/engine.h"
#include "veleng/answer.h"
#include "veleng/book.h"
#include "veleng/harness.h"
#include "veleng/moves.h"
#include "veleng/solver.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace veleng;

namespace {

std::string exeDir() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string p(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
    return p.substr(0, p.rfind('/'));
}

AnswerFunction ownEngine() {
    static const AnswerFunction answer = loadRecordAnswer(exeDir() + "/../libengine.so");
    return answer;
}

// CPU time of the whole process (on a shared machine the wall clock also counts other people's
// work); the engine searches on a second thread inside a call.
double cpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

void reportMemory(benchmark::State& state) {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    state.counters["peak_rss_MiB"] = static_cast<double>(u.ru_maxrss) / 1024.0;
    state.counters["tables_MiB"] =
        static_cast<double>(sharedSolver().tableBytes() + 8 * builtInBook().size()) / 1048576.0;
}

// One answer of the engine: its time on the wall clock and on this thread's, and whether the
// safety net cut it short.
struct TimedAnswer {
    int column = 0;
    double ms = 0;
    double cpuMs = 0;
    bool cut = false;
};

TimedAnswer timedAnswer(const std::string& moves) {
    TimedAnswer a;
    AnswerInfo info;
    auto t0 = Clock::now();
    double c0 = cpuMicros();
    a.column = answerText(callText(moves).c_str(), &info);
    a.cpuMs = (cpuMicros() - c0) / 1e3;
    a.ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    a.cut = info.cutShort;
    return a;
}

// Games played so far against each opponent.
int gamesAgainst[3] = {};

// opponent: 0 random, 1 veleng itself, 2 the own engine, whose first `randomMoves` moves are
// random so that its games differ
void playGame(int opponent, int velengSide, std::mt19937& rng, std::vector<double>& ms,
              std::vector<double>& cpuMs, int& cut, int randomMoves = 0) {
    ++gamesAgainst[opponent];
    Position p;
    std::string moves;
    int opponentMoves = 0;
    while (p.moves() < CELLS) {
        bool ours = (p.moves() & 1) == velengSide || opponent == 1;
        bool randomNow = !ours && opponentMoves++ < randomMoves;
        int column;
        if (ours) {
            TimedAnswer a = timedAnswer(moves);
            column = a.column;
            cpuMs.push_back(a.cpuMs);
            ms.push_back(a.ms);
            cut += a.cut ? 1 : 0;
        } else if (opponent == 2 && !randomNow) {
            column = answerRecord(ownEngine(), moves);
        } else {
            do {
                column = std::uniform_int_distribution<int>(1, WIDTH)(rng);
            } while (!p.canPlay(column - 1));
        }
        if (column < 1 || column > WIDTH || !p.canPlay(column - 1)) {
            return;
        }
        p.play(column - 1);
        moves.push_back(static_cast<char>('0' + column));
        if (p.lastMoverHasFour()) {
            return;
        }
    }
}

void answerRealGames(benchmark::State& state) {
    std::vector<double> ms, cpuMs;
    int cut = 0;
    for (auto _ : state) {
        std::mt19937 rng(2024);
        for (int g = 0; g < 40; ++g) {
            playGame(0, g & 1, rng, ms, cpuMs, cut);
        }
        playGame(1, 0, rng, ms, cpuMs, cut);
        if (ownEngine()) {
            playGame(2, 0, rng, ms, cpuMs, cut);
            playGame(2, 1, rng, ms, cpuMs, cut);
            for (int g = 0; g < 40; ++g) {
                playGame(2, g & 1, rng, ms, cpuMs, cut, 2);
            }
        }
    }
    std::sort(ms.begin(), ms.end());
    std::sort(cpuMs.begin(), cpuMs.end());
    state.counters["cpu_median_ms"] = cpuMs.empty() ? 0 : cpuMs[cpuMs.size() / 2];
    state.counters["answers"] = static_cast<double>(ms.size());
    state.counters["median_ms"] = ms.empty() ? 0 : ms[ms.size() / 2];
    state.counters["max_ms"] = ms.empty() ? 0 : ms.back();
    state.counters["over_1s"] =
        static_cast<double>(std::count_if(ms.begin(), ms.end(), [](double t) { return t > 1000; }));
    state.counters["cut_short"] = cut;
    state.counters["own_engine_games"] = gamesAgainst[2];
    reportMemory(state);
}

void solveNoBook(benchmark::State& state, const std::string& moves, int threads) {
    const char* limit = std::getenv("VELENG_EMPTY_LIMIT_S");
    int seconds = limit ? std::atoi(limit) : 600;
    Position p;
    if (!positionFromMoves(moves, p)) {
        state.SkipWithError(("no open position: " + moves).c_str());
        return;
    }
    for (auto _ : state) {
        auto solver = std::make_unique<Solver>();
        solver->setThreads(threads);
        solver->table.clear(); // the pages are faulted in before the clock starts
        auto t0 = Clock::now();
        double c0 = cpuMicros();
        solver->setDeadline(t0 + std::chrono::seconds(seconds));
        int score = solver->solve(p);
        double s = std::chrono::duration<double>(Clock::now() - t0).count();
        state.counters["finished"] = solver->aborted() ? 0 : 1;
        state.counters["score"] = score;
        state.counters["seconds"] = s;
        state.counters["nodes"] = static_cast<double>(solver->nodes);
        double cpu = (cpuMicros() - c0) / 1e6;
        state.counters["cpu_seconds"] = cpu;
        state.counters["Mnodes_per_cpu_s"] = static_cast<double>(solver->nodes) / cpu / 1e6;
    }
    reportMemory(state);
}

// The position sets of bench/sets, in the order they are measured and swept.
constexpr const char* SET_NAMES[] = {"end_R1",   "middle_R1", "middle_R2",
                                     "begin_R1", "begin_R2",  "begin_R3"};

// The move strings and exact scores of a set file ("end_R1": sets/end_r1.txt).
std::vector<std::pair<std::string, int>> readSet(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    std::ifstream in(std::string(VELENG_SET_DIR) + "/" + name + ".txt");
    std::vector<std::pair<std::string, int>> set;
    std::string moves;
    int score;
    while (in >> moves >> score) {
        set.emplace_back(moves, score);
    }
    return set;
}

void solveSet(benchmark::State& state, const std::string& name, int threads) {
    std::vector<std::pair<Position, int>> set;
    for (const auto& [moves, score] : readSet(name)) {
        Position p;
        if (!positionFromMoves(moves, p)) {
            std::string error = name;
            error.append(" holds no open position ").append(moves);
            state.SkipWithError(error.c_str());
            return;
        }
        set.emplace_back(p, score);
    }
    if (set.empty()) {
        state.SkipWithError(("no set file for " + name).c_str());
        return;
    }
    auto solver = std::make_unique<Solver>();
    solver->setThreads(threads);
    solver->table.clear(); // fault the pages in before timing
    double maxUs = 0, totalUs = 0, cpuUs = 0;
    int wrong = 0;
    for (auto _ : state) {
        solver->nodes = 0;
        for (const auto& [p, expected] : set) {
            auto t0 = Clock::now();
            double c0 = cpuMicros();
            int got = solver->solve(p);
            cpuUs += cpuMicros() - c0;
            double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
            maxUs = std::max(maxUs, us);
            totalUs += us;
            wrong += got != expected ? 1 : 0;
        }
    }
    double n = static_cast<double>(set.size() * state.iterations());
    state.counters["positions"] = static_cast<double>(set.size());
    state.counters["mean_us"] = totalUs / n;
    state.counters["max_us"] = maxUs;
    state.counters["nodes_per_position"] =
        static_cast<double>(solver->nodes) / static_cast<double>(set.size());
    state.counters["cpu_mean_us"] = cpuUs / n;
    state.counters["Mnodes_per_cpu_s"] =
        static_cast<double>(solver->nodes) / (cpuUs / static_cast<double>(state.iterations()));
    state.counters["wrong_scores"] = wrong;
}

// Every move string of exactly `moves` moves without a four.
void allLines(Position p, std::string& moves, int depth, std::vector<std::string>& out) {
    if (static_cast<int>(moves.size()) == depth) {
        out.push_back(moves);
        return;
    }
    for (int col = 0; col < WIDTH; ++col) {
        if (p.canPlay(col)) {
            Position q = p;
            q.play(col);
            if (!q.lastMoverHasFour()) {
                moves.push_back(static_cast<char>('1' + col));
                allLines(q, moves, depth, out);
                moves.pop_back();
            }
        }
    }
}

// `count` random positions of `minMoves` to `maxMoves` moves, not over, by random play.
std::vector<std::string> randomLines(int count, int minMoves, int maxMoves, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<std::string> out;
    while (static_cast<int>(out.size()) < count) {
        int target = std::uniform_int_distribution<int>(minMoves, maxMoves)(rng);
        Position p;
        std::string moves;
        bool over = false;
        while (static_cast<int>(moves.size()) < target && !over) {
            int col = std::uniform_int_distribution<int>(0, WIDTH - 1)(rng);
            if (p.canPlay(col)) {
                p.play(col);
                moves.push_back(static_cast<char>('1' + col));
                over = p.lastMoverHasFour();
            }
        }
        if (!over) {
            out.push_back(moves);
        }
    }
    return out;
}

std::vector<std::string> sweepGroup(const std::string& group) {
    std::vector<std::string> out;
    if (group == "0-4") {
        for (int d = 0; d <= 4; ++d) {
            std::string m;
            allLines(Position{}, m, d, out);
        }
    } else if (group == "5-8") {
        out = randomLines(1000, 5, 8, 58);
    } else if (group == "9-12") {
        out = randomLines(1000, 9, 12, 912);
    } else if (group == "13-16") {
        out = randomLines(1000, 13, 16, 1316);
    } else {
        for (const char* name : SET_NAMES) {
            for (const auto& [moves, score] : readSet(name)) {
                out.push_back(moves);
            }
        }
    }
    return out;
}

// Answers kept by earlier runs, by group and move string.
std::map<std::string, TimedAnswer> readSweepLog(const char* path) {
    std::map<std::string, TimedAnswer> kept;
    std::ifstream in(path ? path : "");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string group, moves;
        TimedAnswer r;
        if (fields >> group >> moves >> r.ms >> r.cpuMs >> r.cut) {
            // the answer's column, in logs that have it
            fields >> r.column;
            kept[group + " " + (moves == "-" ? "" : moves)] = r;
        }
    }
    return kept;
}

double percentile(std::vector<double> v, double q) {
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    auto i = static_cast<std::size_t>(std::lround(q * static_cast<double>(v.size() - 1)));
    return v[std::min(i, v.size() - 1)];
}

// The answers of a sweep that earlier runs kept in the log, and the log that keeps the new ones.
class SweepLog {
public:
    SweepLog() : path(std::getenv("VELENG_SWEEP_LOG")), kept(readSweepLog(path)) {
        if (path) {
            log.open(path, std::ios::app);
        }
    }

    // The answer to `moves` in `group`: as kept, else answered now and kept.
    TimedAnswer answer(const std::string& group, const std::string& moves) {
        if (auto it = kept.find(group + " " + moves); it != kept.end()) {
            return it->second;
        }
        TimedAnswer r = timedAnswer(moves);
        if (log) {
            log << group << ' ' << (moves.empty() ? "-" : moves) << ' ' << r.ms << ' ' << r.cpuMs
                << ' ' << r.cut << ' ' << r.column << '\n'
                << std::flush;
        }
        return r;
    }

private:
    const char* path;
    std::map<std::string, TimedAnswer> kept;
    std::ofstream log;
};

void sweep(benchmark::State& state, const std::string& group) {
    SweepLog log;
    std::vector<std::string> lines = sweepGroup(group);
    std::vector<double> ms, cpuMs;
    int cut = 0;
    for (auto _ : state) {
        std::size_t done = 0;
        for (const std::string& moves : lines) {
            TimedAnswer r = log.answer(group, moves);
            ms.push_back(r.ms);
            cpuMs.push_back(r.cpuMs);
            cut += r.cut ? 1 : 0;
            if (++done % 50 == 0) {
                std::fprintf(stderr, "\r%s: %zu/%zu answers, %d cut short ", group.c_str(), done,
                             lines.size(), cut);
            }
        }
        std::fprintf(stderr, "\n");
    }
    state.counters["answers"] = static_cast<double>(ms.size());
    state.counters["cut_short"] = cut;
    state.counters["median_ms"] = percentile(ms, 0.5);
    state.counters["p99_ms"] = percentile(ms, 0.99);
    state.counters["max_ms"] = percentile(ms, 1.0);
    state.counters["cpu_median_ms"] = percentile(cpuMs, 0.5);
    state.counters["cpu_p99_ms"] = percentile(cpuMs, 0.99);
    state.counters["cpu_max_ms"] = percentile(cpuMs, 1.0);
    state.counters["over_1s"] =
        static_cast<double>(std::count_if(ms.begin(), ms.end(), [](double t) { return t > 1000; }));
}

// Every benchmark runs once: each is a whole measurement of its own.
void registerBenchmarks() {
    auto once = [](benchmark::internal::Benchmark* b, benchmark::TimeUnit unit) {
        b->Iterations(1)->Unit(unit);
    };
    once(benchmark::RegisterBenchmark("AnswerRealGames", answerRealGames), benchmark::kMillisecond);
    for (const char* name : SET_NAMES) {
        once(benchmark::RegisterBenchmark(("SolveSet/" + std::string(name)).c_str(), solveSet,
                                          std::string(name), 1),
             benchmark::kMillisecond);
    }
    // the begin sets as the engine searches, on two threads (wall time; CPU time of both)
    for (const char* name : SET_NAMES) {
        if (std::string(name).starts_with("begin")) {
            once(benchmark::RegisterBenchmark(
                     ("SolveSet/" + std::string(name) + "/2_threads").c_str(), solveSet,
                     std::string(name), 2),
                 benchmark::kMillisecond);
        }
    }
    // the empty position, and the positions of 2 and 3 moves that took the longest to solve
    // on one thread and on two, as the engine searches
    for (std::string moves : {"", "21", "226", "374"}) {
        for (int threads : {1, 2}) {
            std::string name = "SolveNoBook/" + (moves.empty() ? "empty" : moves) + "/" +
                               std::to_string(threads) + (threads == 1 ? "_thread" : "_threads");
            once(benchmark::RegisterBenchmark(name.c_str(), solveNoBook, moves, threads),
                 benchmark::kMillisecond);
        }
    }
    for (const char* group : {"0-4", "5-8", "9-12", "13-16", "sets"}) {
        std::string name = "Sweep/" + std::string(group);
        if (auto dash = name.find('-'); dash != std::string::npos) {
            name.replace(dash, 1, "_to_");
        }
        once(benchmark::RegisterBenchmark(name.c_str(), sweep, std::string(group)),
             benchmark::kSecond);
    }
}

} // namespace

int main(int argc, char** argv) {
    registerBenchmarks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
