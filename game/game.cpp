// The program's run. Sections: start-up · the main loop · the end.
#include "game/game.h"

#include "game/boardview.h"
#include "game/engines.h"
#include "game/gamestate.h"
#include "game/look.h"
#include "game/settings.h"
#include "game/statusline.h"
#include "l10n/l10n.h"
#include "platform/platform.h"
#include "toolkit/button.h"
#include "toolkit/events.h"
#include "toolkit/object.h"
#include "toolkit/theme.h"

#include <array>
#include <new>
#include <string>

namespace game {
namespace {

// Code page 437: 0xE1 is the sharp s.
constexpr std::string_view GERMAN_WHITE_WINS = "Wei\xE1 gewinnt";
constexpr std::string_view GERMAN_WHITE_TO_MOVE = "Wei\xE1 am Zug";

constexpr std::string_view LANGUAGE_ERROR = "Error: Can't load language file for default";

struct Program {
    GameState game;
    BoardView view;
    PlayerKind white = PLAYER_HUMAN;
    PlayerKind black = PLAYER_HUMAN;
    std::string language;
    std::string title;
    l10n::TextTable table;
    StatusTexts texts;
    VESKA::EVENTHANDLE* handle = nullptr;
    // In column order, so that a clicked gadget names its column.
    std::array<VESKA::GADGET*, 7> buttons{};
};

void setToolkitStartValues() {
    VESKA::theme.customTheme = false;
    VESKA::theme.shadeDepth = 128;
    VESKA::theme.disabledOpacity = 168;
    VESKA::inputState.closeRequest = 0;
}

void loadTexts(Program& program) {
    if (l10n::loadLanguageFile(program.table, program.language, "properties\\", "Language_",
                               ".properties") == 1) {
        platform::writeConsoleLine(LANGUAGE_ERROR);
    }
    program.title = l10n::lookupText(program.table, "s1");
    program.texts.draw = l10n::lookupText(program.table, "s4");
    program.texts.blackWins = l10n::lookupText(program.table, "s5");
    program.texts.whiteWins = l10n::lookupText(program.table, "s6");
    program.texts.whiteToMove = l10n::lookupText(program.table, "s8");
    program.texts.blackToMove = l10n::lookupText(program.table, "s9");
    if (program.language == "de") {
        program.texts.whiteWins = GERMAN_WHITE_WINS;
        program.texts.whiteToMove = GERMAN_WHITE_TO_MOVE;
    }
}

void createButtons(Program& program) {
    // Plain storage and constructor: the handle is not made by createObject, so its tag is 0.
    program.handle = new (std::nothrow) VESKA::EVENTHANDLE();
    if (program.handle == nullptr) {
        return;
    }
    for (int column = 1; column <= 7; ++column) {
        program.buttons[static_cast<std::size_t>(column - 1)] =
            VESKA::createButton(program.handle, BUTTON_LEFT + BUTTON_SPACING * (column - 1),
                                BUTTON_TOP, BUTTON_WIDTH, BUTTON_HEIGHT, "");
    }
    if (program.buttons.front() != nullptr && program.buttons.back() != nullptr) {
        VESKA::showGadgets(program.buttons.front(), program.buttons.back());
    }
}

// The column of a column button; 0 for any other gadget.
int columnOf(const Program& program, const VESKA::GADGET* gadget) {
    for (std::size_t i = 0; i < program.buttons.size(); ++i) {
        if (program.buttons[i] == gadget) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

void handleClick(Program& program) {
    GameState& game = program.game;
    const int column = columnOf(program, program.handle->clicked);
    if (column != 0) {
        game.column = column;
    }
    if (game.gameOver != 0) {
        newGame(game, program.view, program.texts);
        return;
    }
    game.landingRow = board::landingRow(game.board, game.column);
    if (game.column >= 1 && game.landingRow >= 1) {
        playMove(game, program.view, program.texts);
    }
}

void engineTurn(Program& program) {
    GameState& game = program.game;
    const PlayerKind kind = game.sideToMove == board::SIDE_WHITE ? program.white : program.black;
    if (game.gameOver != 0 || kind == PLAYER_HUMAN) {
        return;
    }
    const std::int32_t answer =
        kind == PLAYER_ENGINE ? askOwnEngine(game.moveString) : askOutsideEngine(game.moveString);
    // An engine's answer is outside input: one that names no column with room would corrupt
    // the move string and the picture, so it is ignored and the same side stays to move.
    if (answer < 1 || answer > 7) {
        return;
    }
    const std::int32_t row = board::landingRow(game.board, answer);
    if (row < 1) {
        return;
    }
    game.column = answer;
    game.landingRow = row;
    playMove(game, program.view, program.texts);
}

} // namespace

int runGame() {
    Program program;

    // ---- Start-up ----
    setToolkitStartValues();
    setGameTheme();
    // LINE_TABLE is a constant table of the board module, complete before the first call.
    readSettings(program.white, program.black, program.language);
    loadTexts(program);

    if (!platform::openWindow(WINDOW_WIDTH, WINDOW_HEIGHT)) {
        return 1;
    }
    platform::setTextGrid(TEXT_COLUMNS, TEXT_ROWS);
    platform::setTitle(program.title);
    VESKA::initTheme(true);
    initGameBoardView(program.view);
    paintBoard(program.view);
    createButtons(program);
    resetGame(program.game);
    showStatus(program.texts.whiteToMove);

    // ---- Main loop: the person's move and the engine's reply in the same turn; the end test
    // last, so that a pending engine move is still made in the turn the close request comes.
    if (program.handle != nullptr) {
        for (;;) {
            VESKA::pollEvents(program.handle, 1, 1);
            if (program.handle->clicked != nullptr) {
                handleClick(program);
            }
            engineTurn(program);
            if (program.handle->quit != 0) {
                break;
            }
        }
    }

    // ---- End ----
    VESKA::deleteEventHandle(program.handle);
    destroyBoardView(program.view);
    platform::closeWindow();
    return 0;
}

} // namespace game
