/*
 * Builds engine call texts, loads engine libraries with dlopen and binds their Answer export in a
 * chosen symbol version, and gives tools an exact move value through a Solver, a random legal
 * column and progress text. No library is closed again, so a returned function pointer stays
 * valid.
 */
#include "veleng/harness.h"

#include <dlfcn.h>

#include <cstdio>
#include <vector>

namespace veleng {

// For example "34" becomes "c340".
std::string callText(std::string_view moves) {
    std::string text(1, 'c');
    text.append(moves);
    text.push_back('0');
    return text;
}

void* loadLibrary(const std::string& path, std::string& error) {
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        error = dlerror();
    }
    return library;
}

void* answerSymbol(void* library, const char* version) {
    // With no version, dlsym binds the default version of Answer.
    return version ? dlvsym(library, "Answer", version) : dlsym(library, "Answer");
}

TextAnswer loadTextAnswer(const std::string& path) {
    std::string error;
    void* library = loadLibrary(path, error);
    // The loader's reason is dropped: callers only see nullptr.
    return library ? reinterpret_cast<TextAnswer>(answerSymbol(library, "VELENG_1")) : nullptr;
}

AnswerFunction loadRecordAnswer(const std::string& path) {
    std::string error;
    void* library = loadLibrary(path, error);
    return library ? reinterpret_cast<AnswerFunction>(answerSymbol(library, "ENGINE_1")) : nullptr;
}

int answerRecord(AnswerFunction answer, std::string_view moves) {
    StringRecord record{moves.data(), static_cast<std::uint32_t>(moves.size()),
                        static_cast<std::int32_t>(moves.size())};
    return answer(&record);
}

int moveValue(Solver& solver, const Position& p, int col) {
    if (p.isWinningMove(col)) {
        // The mover wins with this disc, so the score is 22 minus its disc count; after 6 moves,
        // (42 + 1 - 6) / 2 = 18.
        return (CELLS + 1 - p.moves()) / 2;
    }
    Position q = p;
    q.play(col);
    // Filling the last cell without winning draws; otherwise the opponent's exact score, negated,
    // is the mover's.
    return q.moves() == CELLS ? 0 : -solver.solve(q);
}

int randomColumn(const Position& p, std::mt19937& rng) {
    std::vector<int> columns;
    for (int col = 0; col < WIDTH; ++col) {
        if (p.canPlay(col)) {
            columns.push_back(col + 1);
        }
    }
    // Picks uniformly among the 1-based columns gathered; an empty list has no valid index.
    return columns[std::uniform_int_distribution<std::size_t>(0, columns.size() - 1)(rng)];
}

std::string progressBar(std::size_t done, std::size_t total) {
    constexpr std::size_t BAR = 30;
    // Multiplying first keeps integer precision: 5 of 20 gives 30 * 5 / 20 = 7 '#' and 23 '.'.
    std::size_t filled = BAR * done / total;
    std::string bar(1, '[');
    bar.append(filled, '#').append(BAR - filled, '.').push_back(']');
    return bar;
}

std::string clockText(double seconds) {
    char text[32];
    long s = static_cast<long>(seconds);
    // Seconds are truncated, so 3723.9 prints "1:02:03".
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    return text;
}

} // namespace veleng
