// Whole-text replacement of the text buffer with a tab in every fourth byte, from 64 KiB to
// 4 MiB of text: the time grows with the length of the text, not with its square (the fit to
// N reports its RMS; bytes_per_second stays of the same order).
#include "toolkit/textbuffer.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void setAllWithTabs(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    std::string text;
    text.reserve(size);
    while (text.size() < size) {
        text += text.size() % 64 == 60 ? "ab\t\n" : "ab\tc";
    }
    VESKA::TEXTOBJECT tb;
    for (auto _ : state) {
        VESKA::textSetAll(&tb, std::string_view(text), "\n");
        benchmark::DoNotOptimize(tb.firstLine);
    }
    state.SetComplexityN(static_cast<benchmark::IterationCount>(size));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(setAllWithTabs)->RangeMultiplier(4)->Range(1 << 16, 1 << 22)->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
