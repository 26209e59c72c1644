// Feeds arbitrary bytes to the settings-file reader as a file and asks for everything in it.
#include "ini/ini.h"
#include "testsupport/fuzzing.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (std::FILE* file = std::fopen(testsupport::scratchFile("ini_reader_fuzz").c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    const ini::INIFILE doc(testsupport::scratchFile("ini_reader_fuzz"));
    // Any input, however odd, must open as a valid document of a file that exists.
    testsupport::check(doc.isValid() == -1 && doc.fileExisted() == -1);

    // The stored lines are the input cut at LF, CR LF and CR, without empty ones.
    std::int32_t expectedLines = 0;
    std::size_t length = 0;
    // The loop runs to i == size so that a last line without a break is counted. For example,
    // "a\r\nb" counts a and b, and the empty piece between CR and LF is not counted.
    for (std::size_t i = 0; i <= bytes.size(); ++i) {
        const bool end = i == bytes.size() || bytes[i] == '\n' || bytes[i] == '\r';
        if (!end) {
            ++length;
            continue;
        }
        expectedLines += length > 0;
        length = 0;
    }
    testsupport::check(doc.count() == expectedLines);

    ini::STRINGLIST names;
    doc.sectionNames(names);
    for (std::int32_t s = 0; s < names.count(); ++s) {
        std::string name = names.item(s);
        // This strips the brackets, so "[x]" gives "x". A name without a closing "]" gives the
        // empty name.
        name = name.substr(1, name.size() >= 2 && name.back() == ']' ? name.size() - 2 : 0);
        ini::STRINGLIST keys;
        doc.keysOfSection(name, keys);
        ini::STRINGLIST lines;
        doc.linesOfSection(name, lines);
        testsupport::check(keys.count() == lines.count());
        for (std::int32_t k = 0; k < keys.count(); ++k) {
            const std::string key = keys.item(k);
            // The default is not empty, so an empty result would mean a key was found with an
            // empty value that was still returned.
            const std::string value = doc.getValue(name, key, "\x01");
            testsupport::check(!value.empty());
            const std::int32_t at = doc.findKey(name, key);
            // A key that is found must lie after its header and inside the document.
            testsupport::check(at == ini::NOT_FOUND ||
                               (at > doc.findSection(name) && at < doc.count()));
        }
    }
    // The whole input is used as section and key names; the result is ignored, and only the lookup
    // itself is run.
    doc.getValue(bytes, bytes, "");
    return 0;
}
