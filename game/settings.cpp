/*
 * Reads the settings file into a Settings value, and both readSettings forms go through
 * readSettingsFrom. Each player value is lowercased and mapped to a player kind. The language is
 * lowercased and kept only if it is de, en or fr, otherwise en.
 */
#include "game/settings.h"

#include "ini/ini.h"

namespace game {
namespace {

// Only the bytes A to Z change, and all other bytes stay as they are, so "ENGINE" becomes
// "engine".
std::string lowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// The value must be the word alone: the document returns it untrimmed, so "engine " or
// "engine2" is a person.
PlayerKind playerKindOf(const std::string& value) {
    const std::string word = lowerAscii(value);
    if (word == "engine") {
        return PLAYER_ENGINE;
    }
    if (word == "velena") {
        return PLAYER_VELENA;
    }
    return PLAYER_HUMAN;
}

} // namespace

Settings readSettingsFrom(std::string_view fileName) {
    const ini::INIFILE document(fileName);
    Settings settings;
    settings.white = playerKindOf(document.getValue("players", "white", ""));
    settings.black = playerKindOf(document.getValue("players", "black", ""));
    settings.language = lowerAscii(document.getValue("interface", "language", ""));
    // An empty value, which is the default passed to getValue, fails all three tests and becomes
    // "en"; "DE" has already become "de" above.
    if (settings.language != "de" && settings.language != "en" && settings.language != "fr") {
        settings.language = "en";
    }
    return settings;
}

Settings readSettings() {
    return readSettingsFrom(SETTINGS_FILE);
}

void readSettings(PlayerKind& white, PlayerKind& black, std::string& language) {
    Settings settings = readSettings();
    white = settings.white;
    black = settings.black;
    language = std::move(settings.language);
}

} // namespace game
