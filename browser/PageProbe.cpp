// What the page's tests read of the running game, through calls the page makes: the screen as a
// player sees it (the screen, its dialogs, the buttons a finger could press and, on a board, the
// piece of every cell), each point in the canvas's drawing-buffer pixels from its top-left corner
// and in design units;
// and the scenario runner's dump of the game; and one change of the save record a test can make
// at a moment of its choosing (a reload in the middle of the save it starts).
#include <emscripten/emscripten.h>

#include <cstdio>
#include <string>

#include "board/GlimPlayingScene2.h"
#include "board/GlimSprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "hosts/headless/HeadlessGame.h"
#include "hosts/headless/ScenarioDump.h"
#include "hosts/headless/ScreenReader.h"
#include "progress/GameDataSaver.h"

namespace {

GlimPlayingScene2* findBoard(gx::Node* node) {
    if (!node) return nullptr;
    if (auto* b = dynamic_cast<GlimPlayingScene2*>(node)) return b;
    for (gx::Node* child : node->getChildren())
        if (auto* b = findBoard(child)) return b;
    return nullptr;
}

// A point as the canvas's pixels from its top-left corner (x, y) and in design units (dx, dy).
std::string point(const gx::Vec2& design) {
    const gx::Vec2 ui = gx::Director::getInstance().convertToUI(design);
    char text[96];
    std::snprintf(text, sizeof text, "{\"x\":%.1f,\"y\":%.1f,\"dx\":%.1f,\"dy\":%.1f}", ui.x, ui.y, design.x,
                  design.y);
    return text;
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* glim_screen() {
    static std::string text;
    const scenario::ScreenView view = scenario::readScreen();
    text = "{\"screen\":" + quoted(view.screen) + ",\"dialogs\":[";
    for (size_t i = 0; i < view.dialogs.size(); ++i) text += (i ? "," : "") + quoted(view.dialogs[i].type);
    text += "],\"buttons\":{";
    for (size_t i = 0; i < view.buttons.size(); ++i)
        text += (i ? "," : "") + quoted(view.buttons[i].id) + ":" + point(view.buttons[i].point);
    text += "},\"open\":[";
    for (size_t i = 0; i < view.map.open.size(); ++i)
        text += (i ? "," : "") + std::to_string(view.map.open[i]);
    text += "],\"cells\":[";
    if (GlimPlayingScene2* board = findBoard(gx::Director::getInstance().getRunningScene())) {
        for (int r = 0; r < board->rows; ++r) {
            text += r ? ",[" : "[";
            for (int c = 0; c < board->columns; ++c) {
                GlimSprite* piece = board->dotAt(r, c);
                text += c ? "," : "";
                text += piece ? point(board->convertToWorldSpace(piece->getPosition())) : "null";
            }
            text += "]";
        }
    }
    const gx::Size frame = gx::Director::getInstance().getFrameSize();
    char size[96];
    std::snprintf(size, sizeof size, "],\"frame\":{\"width\":%.0f,\"height\":%.0f}}", frame.width,
                  frame.height);
    text += size;
    return text.c_str();
}

// Sets the leaves, saves the record and uploads it (for a logged-in player), as a purchase of
// leaves does.
EMSCRIPTEN_KEEPALIVE void glim_set_leaves(int leaves) {
    GameDataSaver* saver = GameDataSaver::getInstance();
    saver->setCurYezi(leaves);
    saver->saveData();
    saver->uploadData();
}

EMSCRIPTEN_KEEPALIVE const char* glim_dump() {
    static std::string text;
    static int lastLevel = 0;
    text = scenario::writeDump(scenario::dumpRunningGame(lastLevel));
    return text.c_str();
}
}
