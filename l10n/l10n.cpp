#include "l10n/l10n.h"

#include "platform/platform.h"

#include <new>

namespace l10n {
namespace {

// Real language files hold a few KiB. A longer one is read up to MAX_FILE_BYTES (enough for a
// text of 16 MiB and the lines after it) and its first MAX_PAIRS pairs are kept: the file is
// never written back, so using its first part loses nothing, and a file without end (a link
// into /proc, say) still lets the game start. The table then costs at most some 4 MiB beside
// the texts it holds.
constexpr std::size_t MAX_FILE_BYTES = std::size_t{32} << 20;
constexpr std::size_t MAX_PAIRS = 65536;

void split(std::string_view text, std::string_view separator, std::vector<std::string>& parts) {
    const bool growing = parts.empty();
    if (growing) {
        parts.resize(2);
    }
    const std::size_t last = parts.size() - 1;
    std::size_t j = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const bool atSeparator =
            !separator.empty() && text.compare(i, separator.size(), separator) == 0;
        if (atSeparator && (growing || j < last)) {
            ++j;
            if (growing && j >= parts.size()) {
                parts.resize(j + 1);
            }
            i += separator.size();
            continue;
        }
        // Once the last fixed element is reached a separator is text like any other.
        parts[j] += text[i];
        ++i;
    }
}

} // namespace

void splitAtChar(std::string_view text, std::string_view separator,
                 std::vector<std::string>& parts) {
    split(text, separator.substr(0, 1), parts);
}

void splitAtText(std::string_view text, std::string_view separator,
                 std::vector<std::string>& parts) {
    split(text, separator, parts);
}

std::int32_t loadLanguageFile(TextTable& table, std::string_view code, std::string_view folder,
                              std::string_view prefix, std::string_view extension) {
    std::string path(folder);
    if (!path.empty() && path.back() != '/' && path.back() != '\\') {
        path += '/';
    }
    path += prefix;
    path += code;
    path += extension;

    // Built aside and swapped in, so that a file too large for memory leaves the table as it
    // was. Only the pairs are kept: lines without a value are dropped as they are read.
    TextTable rebuilt;
    try {
        const platform::ReadResult result =
            platform::readLines(path, MAX_FILE_BYTES, platform::AtBound::CUT,
                                platform::LineEnds::LINE_FEED, [&rebuilt](std::string_view line) {
                                    const std::size_t equals = line.find('=');
                                    if (equals == std::string_view::npos ||
                                        equals + 1 == line.size() || rebuilt.size() == MAX_PAIRS) {
                                        return;
                                    }
                                    rebuilt.push_back({std::string(line.substr(0, equals)),
                                                       std::string(line.substr(equals + 1))});
                                });
        if (result != platform::ReadResult::READ && result != platform::ReadResult::CUT) {
            return 1;
        }
        // The table ends on an empty pair, so that a lookup of the empty key ends on an empty
        // text whatever pairs with an empty key the file holds.
        rebuilt.emplace_back();
        rebuilt.shrink_to_fit();
    } catch (const std::bad_alloc&) {
        return 1;
    }
    table.swap(rebuilt);
    return 0;
}

std::string lookupText(const TextTable& table, std::string_view key,
                       const std::vector<std::string>& arguments) {
    std::string result;
    // Every entry is visited: the last one with the key decides.
    for (const TextEntry& entry : table) {
        if (entry.key != key) {
            continue;
        }
        result = entry.value;
        for (std::size_t j = 0; j < arguments.size(); ++j) {
            std::vector<std::string> pieces;
            std::string placeholder = "{";
            placeholder += std::to_string(j);
            placeholder += '}';
            splitAtText(result, placeholder, pieces);
            std::string filled;
            for (std::size_t p = 0; p + 1 < pieces.size(); ++p) {
                filled += pieces[p];
                filled += arguments[j];
            }
            filled += pieces.back();
            result = std::move(filled);
        }
    }
    if (!result.empty()) {
        return result;
    }
    std::string missing;
    missing.reserve(key.size() + 2);
    missing.push_back('<');
    missing.append(key);
    missing.push_back('>');
    return missing;
}

} // namespace l10n
