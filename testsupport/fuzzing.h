// Helpers of the fuzz targets: a check that stops the run where a property fails, and a scratch
// file of the process's own, removed at exit.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace testsupport {

// Stops the run, so that the fuzzer keeps the input that broke the property.
inline void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// "/tmp/<stem>.<pid>": one file per fuzzing process, removed when it ends. The first call
// fixes the name; later calls return it whatever their stem.
inline const std::string& scratchFile(std::string_view stem) {
    static const std::string name = "/tmp/" + std::string(stem) + "." + std::to_string(::getpid());
    static const bool removedAtExit = std::atexit([] { std::remove(name.c_str()); }) == 0;
    (void)removedAtExit;
    return name;
}

} // namespace testsupport
