// discmatch: plays four-in-a-row games between two engines and reports how they fared.
//
//   discmatch [--depth N | --openings FILE] [--one-way] [--seed S] ENGINE-A ENGINE-B
//
// An engine is "random" (a uniformly random legal column, seeded by --seed and the game
// number) or a shared library exporting `Answer` in one of the two forms:
//   text    int Answer(const char* text), the call text "c" + moves + "0"
//   record  int Answer(const StringRecord*), the own engine's three-field record
// Write "text:PATH" or "record:PATH" to choose the form; a bare PATH is told by the symbol
// version of its export (ENGINE_1 means record, anything else text).
//
// Every opening (all move sequences of --depth moves, default 2, or the lines of --openings)
// is played twice, once with A as white and once with B as white (--one-way: A white only).
// An answer that names no column with room loses the game for the engine that gave it.
// Progress goes to stderr; the summary to stdout.
#include "engine/engine.h"
#include "veleng/harness.h"
#include "veleng/moves.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

using namespace veleng;

namespace {

struct Engine {
    std::string name;
    bool random = false;
    TextAnswer text = nullptr;
    AnswerFunction record = nullptr;
    std::vector<double> millis;
    int illegal = 0;

    int answer(const std::string& moves, std::mt19937& rng, const Position& p) {
        if (random) {
            return randomColumn(p, rng);
        }
        auto t0 = std::chrono::steady_clock::now();
        int column = text ? text(callText(moves).c_str()) : answerRecord(record, moves);
        millis.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count());
        return column;
    }
};

// How an engine library is called: as it says by the symbol version of its export, or as the
// command line says.
enum class Form { BY_VERSION, TEXT, RECORD };

// The form an engine argument names, and its library's path.
Form formOf(const std::string& what, std::string& path) {
    Form form = Form::BY_VERSION;
    path = what;
    if (what.rfind("text:", 0) == 0) {
        form = Form::TEXT;
        path = what.substr(5);
    } else if (what.rfind("record:", 0) == 0) {
        form = Form::RECORD;
        path = what.substr(7);
    }
    // A path without a slash would be searched for by the loader; a file name given here
    // means the file in the working directory.
    if (path.find('/') == std::string::npos) {
        path = "./" + path;
    }
    return form;
}

bool openEngine(const std::string& what, Engine& e) {
    e.name = what;
    if (what == "random") {
        e.random = true;
        return true;
    }
    std::string path;
    Form form = formOf(what, path);
    std::string error;
    void* library = loadLibrary(path, error);
    if (!library) {
        std::fprintf(stderr, "discmatch: %s\n", error.c_str());
        return false;
    }
    void* sym = nullptr;
    if (form == Form::BY_VERSION) {
        sym = answerSymbol(library, "ENGINE_1");
        form = sym ? Form::RECORD : Form::TEXT;
    }
    if (!sym) {
        sym = answerSymbol(library);
    }
    if (!sym) {
        std::fprintf(stderr, "discmatch: %s exports no Answer\n", path.c_str());
        return false;
    }
    if (form == Form::TEXT) {
        e.text = reinterpret_cast<TextAnswer>(sym);
    } else {
        e.record = reinterpret_cast<AnswerFunction>(sym);
    }
    e.name = path + (form == Form::TEXT ? " (text form)" : " (record form)");
    return true;
}

void allOpenings(const std::string& prefix, int depth, std::vector<std::string>& out) {
    Position p;
    if (!positionFromMoves(prefix, p)) {
        return;
    }
    if (static_cast<int>(prefix.size()) == depth) {
        out.push_back(prefix);
        return;
    }
    for (int column = 1; column <= WIDTH; ++column) {
        allOpenings(prefix + static_cast<char>('0' + column), depth, out);
    }
}

// Result from white's view: 1 white won, 0 draw, -1 black won.
int playGame(const std::string& opening, Engine& white, Engine& black, std::mt19937& rng) {
    Position p;
    positionFromMoves(opening, p);
    std::string moves = opening;
    while (p.moves() < CELLS) {
        bool whiteToMove = (p.moves() & 1) == 0;
        Engine& e = whiteToMove ? white : black;
        int column = e.answer(moves, rng, p);
        if (column < 1 || column > WIDTH || !p.canPlay(column - 1)) {
            ++e.illegal;
            return whiteToMove ? -1 : 1;
        }
        p.play(column - 1);
        moves += static_cast<char>('0' + column);
        if (p.lastMoverHasFour()) {
            return whiteToMove ? 1 : -1;
        }
    }
    return 0;
}

void progress(std::size_t done, std::size_t total) {
    const int width = 40;
    int filled = total ? static_cast<int>(width * done / total) : width;
    std::fprintf(stderr, "\r[%.*s%*s] %zu/%zu games", filled,
                 "========================================", width - filled, "", done, total);
    if (done == total) {
        std::fprintf(stderr, "\n");
    }
}

double median(std::vector<double> v) {
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int usage() {
    std::fprintf(stderr, "usage: discmatch [--depth N | --openings FILE] [--one-way] [--seed S] "
                         "ENGINE-A ENGINE-B\n"
                         "  ENGINE: random | text:PATH | record:PATH | PATH\n");
    return 2;
}

struct Options {
    int depth = 2;
    std::string openingsFile;
    bool bothWays = true;
    unsigned seed = 1;
    std::vector<std::string> engines;
};

// The command line; false when it is not of the usage's form.
bool readOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--depth" && i + 1 < argc) {
            o.depth = std::atoi(argv[++i]);
        } else if (a == "--openings" && i + 1 < argc) {
            o.openingsFile = argv[++i];
        } else if (a == "--one-way") {
            o.bothWays = false;
        } else if (a == "--seed" && i + 1 < argc) {
            o.seed = static_cast<unsigned>(std::atoi(argv[++i]));
        } else if (a.rfind("--", 0) == 0) {
            return false;
        } else {
            o.engines.push_back(a);
        }
    }
    return o.engines.size() == 2 && o.depth >= 0 && o.depth <= 8;
}

// The openings of the file, one move string a line; those that are no open position are
// skipped, and said so. False when the file cannot be read.
bool readOpenings(const std::string& file, std::vector<std::string>& openings) {
    std::ifstream in(file);
    if (!in) {
        std::fprintf(stderr, "discmatch: cannot read %s\n", file.c_str());
        return false;
    }
    std::string line;
    Position p;
    while (std::getline(in, line)) {
        line.erase(line.find_last_not_of(" \r\t") + 1);
        if (positionFromMoves(line, p)) {
            openings.push_back(line);
        } else if (!line.empty()) {
            std::fprintf(stderr, "discmatch: skipping opening \"%s\"\n", line.c_str());
        }
    }
    return true;
}

// Games by A's side and outcome: side 0 A as white, 1 A as black; outcome 0 A won, 1 draw,
// 2 lost.
using Results = std::array<std::array<int, 3>, 2>;

Results playAll(const std::vector<std::string>& openings, const Options& o, Engine& a, Engine& b) {
    Results results{};
    const int sides = o.bothWays ? 2 : 1;
    std::size_t total = openings.size() * static_cast<std::size_t>(sides);
    std::size_t done = 0;
    progress(done, total);
    for (const std::string& opening : openings) {
        for (int side = 0; side < sides; ++side) {
            std::mt19937 rng(o.seed * 1000003u + static_cast<unsigned>(done));
            int r = side == 0 ? playGame(opening, a, b, rng) : -playGame(opening, b, a, rng);
            ++results[side][r > 0 ? 0 : r == 0 ? 1 : 2];
            progress(++done, total);
        }
    }
    return results;
}

void printSummary(const Engine& a, const Engine& b, std::size_t openings, bool bothWays,
                  const Results& results) {
    std::printf("A: %s\nB: %s\n", a.name.c_str(), b.name.c_str());
    std::printf("openings: %zu, games: %zu\n", openings, openings * (bothWays ? 2 : 1));
    std::printf("A as white: %d wins, %d draws, %d losses\n", results[0][0], results[0][1],
                results[0][2]);
    if (bothWays) {
        std::printf("A as black: %d wins, %d draws, %d losses\n", results[1][0], results[1][1],
                    results[1][2]);
    }
    std::printf("B as black: %d wins, %d draws, %d losses\n", results[0][2], results[0][1],
                results[0][0]);
    if (bothWays) {
        std::printf("B as white: %d wins, %d draws, %d losses\n", results[1][2], results[1][1],
                    results[1][0]);
    }
    for (const Engine* e : {&a, &b}) {
        const char* tag = e == &a ? "A" : "B";
        if (e->random) {
            std::printf("%s: random player, no timing\n", tag);
            continue;
        }
        double mx = e->millis.empty() ? 0 : *std::max_element(e->millis.begin(), e->millis.end());
        std::printf(
            "%s: %zu moves, time per move median %.3f ms, max %.3f ms, illegal answers %d\n", tag,
            e->millis.size(), median(e->millis), mx, e->illegal);
    }
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!readOptions(argc, argv, o)) {
        return usage();
    }
    Engine a, b;
    if (!openEngine(o.engines[0], a) || !openEngine(o.engines[1], b)) {
        return 1;
    }
    std::vector<std::string> openings;
    if (o.openingsFile.empty()) {
        allOpenings("", o.depth, openings);
    } else if (!readOpenings(o.openingsFile, openings)) {
        return 1;
    }
    Results results = playAll(openings, o, a, b);
    printSummary(a, b, openings.size(), o.bothWays, results);
    return 0;
}
