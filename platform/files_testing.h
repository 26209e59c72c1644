// Test hooks of platform/files.cpp, in the platform's test build (platform_faults) only: they
// make writeFileReplacing fail at a chosen step, the way a full disk or a dying device would.
#pragma once

#include <cstddef>

namespace platform::testing {

enum class WriteFault {
    NONE,
    // The write of the temporary file fails once this many bytes of it have been written.
    WRITE,
    // Flushing the temporary file to disk fails after every byte was written.
    SYNC,
    // Renaming the temporary file over the target fails.
    RENAME,
};

// Arms one fault for every following writeFileReplacing call until cleared.
void setWriteFault(WriteFault fault, std::size_t afterBytes = 0);
inline void clearWriteFault() {
    setWriteFault(WriteFault::NONE);
}

} // namespace platform::testing
