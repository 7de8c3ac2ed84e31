// Mouse, keys and window changes handed to the Director's dispatcher and the application; the
// mouse position is scaled from window points to drawable pixels before the design mapping.
// A press in the bars beside the canvas is no touch; a finger dragged into them stays on its edge.
#include "hosts/window/WindowInput.h"

#include <algorithm>

#include "engine/event/EventDispatcher.h"
#include "engine/nodes/Application.h"
#include "engine/render/gl/GLWindow.h"
#include "engine/scene/Director.h"
#include "hosts/window/HostObserver.h"

namespace gx::desktop {

namespace {

bool isBackKey(SDL_Keycode key) { return key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK; }

EventDispatcher& dispatcher() { return *Director::getInstance().getEventDispatcher(); }

// The part of the canvas the window shows, in design units.
Rect visibleCanvas() {
    const Director& d = Director::getInstance();
    const Vec2 origin = d.getVisibleOrigin();
    const Size size = d.getVisibleSize();
    return {origin.x, origin.y, size.width, size.height};
}

}  // namespace

// A quit event returns at once and leaves later events in the queue unhandled; runWindowed() then
// leaves its loop.
bool WindowInput::pumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) return false;
        handle(e);
    }
    return true;
}

bool WindowInput::waitEvents(int timeoutMs) {
    SDL_Event e;
    // SDL_WaitEventTimeout takes the event out of the queue, so it must be handled here or it
    // would be lost. After a timeout there is usually nothing left for pumpEvents(), which then
    // returns true.
    if (SDL_WaitEventTimeout(&e, timeoutMs)) {
        if (e.type == SDL_QUIT) return false;
        handle(e);
    }
    return pumpEvents();
}

Vec2 WindowInput::toDesign(int x, int y) const {
    // Mouse positions are in window points; the frame size is in drawable pixels.
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(m_window.window(), &ww, &wh);
    m_window.drawableSize(dw, dh);
    // Converting x to float first keeps the fraction. In a window 450 points wide with 900
    // drawable pixels, x = 101 becomes 202. A window side of 0 leaves the position unscaled and
    // avoids a division by zero.
    float px = ww > 0 ? static_cast<float>(x) * dw / ww : static_cast<float>(x);
    float py = wh > 0 ? static_cast<float>(y) * dh / wh : static_cast<float>(y);
    return Director::getInstance().convertToGL(Vec2(px, py));
}

bool WindowInput::isOnCanvas(int x, int y) const { return visibleCanvas().containsPoint(toDesign(x, y)); }

void WindowInput::touch(TouchPhase phase, int x, int y) {
    // The raw window point is kept, not the clamped design position, so that cancelTouch() can
    // pass it through this method again and have it mapped at the window's current size.
    m_fingerX = x;
    m_fingerY = y;
    const Rect canvas = visibleCanvas();
    const Vec2 p = toDesign(x, y);
    // With a canvas from 0 to 320, a finger dragged to -12 is reported at 0. The observer and the
    // game get the same clamped point.
    const Vec2 at{std::clamp(p.x, canvas.getMinX(), canvas.getMaxX()),
                  std::clamp(p.y, canvas.getMinY(), canvas.getMaxY())};
    if (m_observer) m_observer->touch(phase, at);
    dispatcher().dispatchTouch(phase, at);
}

void WindowInput::key(bool pressed) {
    if (m_observer) m_observer->key(KeyCode::Back, pressed);
    dispatcher().dispatchKey(KeyCode::Back, pressed);
}

bool WindowInput::takeRestartRequest() {
    // Reading clears the flag, so several F5 presses between two calls make one restart.
    const bool asked = m_restartAsked;
    m_restartAsked = false;
    return asked;
}

bool WindowInput::takeExposed() {
    const bool exposed = m_exposed;
    m_exposed = false;
    return exposed;
}

void WindowInput::cancelTouch() {
    // Safe to call with no finger down, when nothing is sent. Clearing the flag also makes the
    // later button release pass unheard, so a cancelled touch gets no second ending.
    if (!m_fingerDown) return;
    m_fingerDown = false;
    touch(TouchPhase::Cancelled, m_fingerX, m_fingerY);
}

void WindowInput::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // Only one finger exists, so a press while it is down is ignored. A press outside the
            // canvas leaves m_fingerDown false, and the moves and release that follow it are
            // dropped too.
            if (e.button.button == SDL_BUTTON_LEFT && !m_fingerDown && !m_background &&
                isOnCanvas(e.button.x, e.button.y)) {
                m_fingerDown = true;
                touch(TouchPhase::Began, e.button.x, e.button.y);
            }
            break;
        case SDL_MOUSEMOTION:
            if (m_fingerDown) touch(TouchPhase::Moved, e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONUP:
            // The release is not tested against the canvas: a touch that began on it must end
            // wherever the button comes up, with touch() clamping the position.
            if (e.button.button == SDL_BUTTON_LEFT && m_fingerDown) {
                m_fingerDown = false;
                touch(TouchPhase::Ended, e.button.x, e.button.y);
            }
            break;
        case SDL_KEYDOWN:
            // Key repeats are dropped, so a key held down counts as one press and one release for
            // the game.
            if (!e.key.repeat && isBackKey(e.key.keysym.sym)) key(true);
            if (!e.key.repeat && e.key.keysym.sym == SDLK_F5 && !m_background) m_restartAsked = true;
            break;
        case SDL_KEYUP:
            if (isBackKey(e.key.keysym.sym)) key(false);
            break;
        case SDL_WINDOWEVENT:
            handleWindow(e.window);
            break;
        default:
            break;
    }
}

void WindowInput::handleWindow(const SDL_WindowEvent& w) {
    // This test stands apart from the chain below because a SHOWN event can do both: ask for a
    // redraw and bring the game back from the background.
    if (w.event == SDL_WINDOWEVENT_EXPOSED || w.event == SDL_WINDOWEVENT_SHOWN) m_exposed = true;
    // The m_background tests here and below keep the calls in pairs: a second MINIMIZED, or a
    // RESTORED without a minimise before it, does not reach the application.
    if (w.event == SDL_WINDOWEVENT_MINIMIZED && !m_background) {
        cancelTouch();  // a finger cannot stay down on a hidden app
        m_background = true;
        if (m_observer) m_observer->background();
        m_app->applicationDidEnterBackground();
    } else if ((w.event == SDL_WINDOWEVENT_RESTORED || w.event == SDL_WINDOWEVENT_SHOWN) && m_background) {
        m_background = false;
        // The clock is caught up before anyone hears of the return, so a recording has the clock
        // move ahead of the foreground entry and the application already sees the current time.
        if (m_beforeForeground) m_beforeForeground();
        if (m_observer) m_observer->foreground();
        m_app->applicationWillEnterForeground();
    } else if (w.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        int dw = 0, dh = 0;
        m_window.drawableSize(dw, dh);
        const Size now = Director::getInstance().getFrameSize();
        // An empty drawable or an unchanged size is passed over, so the Director is not given a
        // zero frame size and the observer hears only real changes.
        if (dw > 0 && dh > 0 &&
            (now.width != static_cast<float>(dw) || now.height != static_cast<float>(dh))) {
            if (m_observer) m_observer->resized(dw, dh);
            Director::getInstance().setFrameSize(static_cast<float>(dw), static_cast<float>(dh));
        }
    }
}

}  // namespace gx::desktop
