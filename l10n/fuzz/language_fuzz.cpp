// Feeds arbitrary bytes to the language-file reader and checks the table it builds.
#include "l10n/l10n.h"
#include "testsupport/fuzzing.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string folder = "/tmp";
    static const std::string code = "fuzz" + std::to_string(::getpid());
    static const bool removedAtExit =
        std::atexit([] { std::remove((folder + "/" + code + ".properties").c_str()); }) == 0;
    (void)removedAtExit;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (std::FILE* file = std::fopen((folder + "/" + code + ".properties").c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    l10n::TextTable table;
    testsupport::check(l10n::loadLanguageFile(table, code, folder, "", ".properties") == 0);

    // Lines end at LF (a CR right before it is no part of the line); a line is a pair when it
    // has a '=' that is not its last byte. The table is the pairs and one empty pair.
    std::size_t pairs = 0;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        const std::size_t next = end == std::string::npos ? bytes.size() : end + 1;
        if (end == std::string::npos) {
            end = bytes.size();
        } else if (end > start && bytes[end - 1] == '\r') {
            --end;
        }
        const std::size_t equals = bytes.find('=', start);
        pairs += equals < end && equals + 1 < end;
        start = next;
    }
    testsupport::check(table.size() == pairs + 1);

    // The stored pairs come first and have values; a key finds its last value.
    bool trailing = false;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const l10n::TextEntry& entry = table[i];
        if (entry.value.empty()) {
            testsupport::check(entry.key.empty());
            trailing = true;
            continue;
        }
        testsupport::check(!trailing);
        testsupport::check(entry.key.find('=') == std::string::npos);
        if (entry.key.empty()) {
            continue;
        }
        std::string last;
        for (const l10n::TextEntry& other : table) {
            last = other.key == entry.key ? other.value : last;
        }
        testsupport::check(l10n::lookupText(table, entry.key) == last);
    }
    return 0;
}
