// Synthetic input for the game in a real window: mouse presses, drags and window events pushed
// into SDL's queue, on the pieces of the board as it stands, the way a player's hand would.
#pragma once

#include <SDL.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "board/BoardSnapshot.h"
#include "board/GlimPlayingScene2.h"
#include "engine/event/EventListener.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace windowdriver {

using Cell = std::pair<int, int>;

inline GlimPlayingScene2* findBoard(gx::Node* node) {
    if (!node) return nullptr;
    if (auto* b = dynamic_cast<GlimPlayingScene2*>(node)) return b;
    for (gx::Node* child : node->getChildren())
        if (auto* b = findBoard(child)) return b;
    return nullptr;
}

inline GlimPlayingScene2* board() { return findBoard(gx::Director::getInstance().getRunningScene()); }

// The board takes a player's link now: dropped, nothing moving, its touches on, still playing.
inline bool boardReady() {
    GlimPlayingScene2* b = board();
    if (!b || !b->openingDropDone || b->levelPassed || b->outcome != GlimPlayingScene2::MoveOutcome::Playing)
        return false;
    if (!b->touchListener || b->touchListener->isPaused()) return false;
    return snapshotBoard(*b).moving == 0;
}

// The board is on screen and takes a tap (no screen change is fading it in).
inline bool boardShown() {
    GlimPlayingScene2* b = board();
    return b && !gx::Director::getInstance().isInTransition() && b->touchListener &&
           !b->touchListener->isPaused();
}

inline SDL_Point toWindow(const gx::Vec2& design) {
    const gx::Vec2 pixel = gx::Director::getInstance().convertToUI(design);
    return {static_cast<int>(pixel.x + 0.5f), static_cast<int>(pixel.y + 0.5f)};
}

// The window point (pixels from the top-left) of a cell's piece.
inline SDL_Point windowPoint(const Cell& cell) {
    GlimPlayingScene2* b = board();
    return toWindow(b->convertToWorldSpace(b->dotAt(cell.first, cell.second)->getPosition()));
}

// Where a cell's piece rests: on the board before the opening drop has brought the pieces down.
inline SDL_Point restingPoint(const Cell& cell) {
    GlimPlayingScene2* b = board();
    return toWindow(b->convertToWorldSpace(b->cellPosition(cell.first, cell.second)));
}

inline void pushMouse(Uint32 type, SDL_Point at) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = at.x;
        e.motion.y = at.y;
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = at.x;
        e.button.y = at.y;
    }
    SDL_PushEvent(&e);
}

inline void pushWindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    SDL_PushEvent(&e);
}

inline void pushKey(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.state = SDL_PRESSED;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
}

inline void pushQuit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

// A tap on the board (the first one starts the level).
inline std::vector<std::function<bool()>> tapBoard() {
    return {boardShown,
            [] {
                pushMouse(SDL_MOUSEBUTTONDOWN, restingPoint({0, 0}));
                return true;
            },
            [] {
                pushMouse(SDL_MOUSEBUTTONUP, restingPoint({0, 0}));
                return true;
            }};
}

// Two neighbouring pieces that link, or nothing.
inline std::optional<std::vector<Cell>> findPair() {
    const BoardSnapshot s = snapshotBoard(*board());
    for (int r = 0; r < s.rows; ++r)
        for (int c = 0; c < s.cols; ++c) {
            const auto& a = s.at(r, c);
            if (!a.linkable) continue;
            if (c + 1 < s.cols && s.at(r, c + 1).linkable && s.at(r, c + 1).tint == a.tint)
                return std::vector<Cell>{{r, c}, {r, c + 1}};
            if (r + 1 < s.rows && s.at(r + 1, c).linkable && s.at(r + 1, c).tint == a.tint)
                return std::vector<Cell>{{r, c}, {r + 1, c}};
        }
    return std::nullopt;
}

// Four pieces of a square that link: the path round it, back to where it began (a closed loop).
inline std::optional<std::vector<Cell>> findLoop() {
    const BoardSnapshot s = snapshotBoard(*board());
    for (int r = 0; r + 1 < s.rows; ++r)
        for (int c = 0; c + 1 < s.cols; ++c) {
            const Cell square[] = {{r, c}, {r, c + 1}, {r + 1, c + 1}, {r + 1, c}};
            bool all = true;
            for (const Cell& k : square)
                all = all && s.at(k.first, k.second).linkable &&
                      s.at(k.first, k.second).tint == s.at(r, c).tint;
            if (all) return std::vector<Cell>{square[0], square[1], square[2], square[3], square[0]};
        }
    return std::nullopt;
}

using Step = std::function<bool()>;  // true when done; false: run again next frame

// A drag through the pieces of the cells `choose` gives when it starts (nothing: no drag), one
// mouse event a frame.
inline Step drag(std::function<std::optional<std::vector<Cell>>()> choose) {
    auto points = std::make_shared<std::vector<SDL_Point>>();
    auto next = std::make_shared<size_t>(0);
    return [choose, points, next] {
        if (*next == 0) {
            const auto cells = choose();
            if (!cells || cells->empty()) return true;
            for (const Cell& c : *cells) points->push_back(windowPoint(c));
        }
        const size_t i = (*next)++;
        if (i == 0) pushMouse(SDL_MOUSEBUTTONDOWN, (*points)[0]);
        else if (i < points->size()) pushMouse(SDL_MOUSEMOTION, (*points)[i]);
        else pushMouse(SDL_MOUSEBUTTONUP, points->back());
        return i >= points->size();
    };
}

inline Step waitFrames(int n) {
    auto left = std::make_shared<int>(n);
    return [left] { return --*left <= 0; };
}

// One step a frame, in order; a step may put steps in front of what follows it (and in front of
// itself when it is not done yet).
class Steps {
public:
    void add(Step step) { m_steps.push_back(std::move(step)); }
    void add(std::vector<Step> steps) {
        for (Step& s : steps) m_steps.push_back(std::move(s));
    }
    // From inside a step: these run next.
    void insert(std::vector<Step> steps) {
        for (Step& s : steps) m_inserted.push_back(std::move(s));
    }
    void runOne() {
        if (m_steps.empty()) return;
        Step current = std::move(m_steps.front());
        m_steps.pop_front();
        m_inserted.clear();
        const bool done = current();
        if (!done) m_steps.push_front(std::move(current));
        for (auto it = m_inserted.rbegin(); it != m_inserted.rend(); ++it) m_steps.push_front(std::move(*it));
        m_inserted.clear();
        if (done) ++m_done;
    }
    bool finished() const { return m_steps.empty(); }
    int done() const { return m_done; }

private:
    std::deque<Step> m_steps;
    std::vector<Step> m_inserted;
    int m_done = 0;
};

}  // namespace windowdriver
