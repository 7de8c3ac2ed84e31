// The page's events to engine input: the first finger on the canvas is the one touch (a second
// finger is ignored until the first lifts), the left mouse button is a finger too, Escape,
// Backspace and the browser's back gesture are the Back key, and the page hidden and shown is the
// game going to the background and back. Positions arrive in CSS pixels and are scaled to the
// canvas's drawing buffer (the device pixel ratio) before the design mapping and its bars.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Types.h"
#include "engine/event/Event.h"

namespace gx {
class Application;
}

namespace gx::web {

class PageInput {
public:
    explicit PageInput(std::string canvas) : m_canvas(std::move(canvas)) {}
    ~PageInput();
    PageInput(const PageInput&) = delete;
    PageInput& operator=(const PageInput&) = delete;

    // Registers the page's event callbacks (once), handing them to `app`.
    void listen(Application& app);
    // Runs just before the game comes back to the foreground (the host brings its clock up to date).
    void setBeforeForeground(std::function<void()> hook) { m_beforeForeground = std::move(hook); }
    // Runs when the page is about to be hidden or left (the host persists the player's files).
    void setOnHide(std::function<void()> hook) { m_onHide = std::move(hook); }

    // Sizes the canvas's drawing buffer to its CSS size times the device pixel ratio and tells the
    // Director when that changed; true when it did.
    bool fitCanvas();
    // The Back key, pressed and released (the browser's back gesture).
    void back();

    bool isInBackground() const { return m_background; }
    // The canvas was resized since the last call: the next frame must be drawn.
    bool takeResized();

    // Canvas CSS pixels to design units (origin bottom-left).
    Vec2 toDesign(double x, double y) const;
    bool isOnCanvas(double x, double y) const;

    // Entry points of the page's callbacks (public for them alone).
    void fingerDown(long id, double x, double y);
    void fingerMoved(long id, double x, double y);
    void fingerUp(long id, double x, double y, bool cancelled);
    void key(bool pressed);
    void visibility(bool hidden);

private:
    void touch(TouchPhase phase, double x, double y);
    void cancelTouch();

    std::string m_canvas;
    Application* m_app = nullptr;
    std::function<void()> m_beforeForeground, m_onHide;
    bool m_listening = false;
    bool m_fingerDown = false;
    long m_finger = 0;  // the finger that is the touch (-1: the mouse)
    double m_fingerX = 0, m_fingerY = 0;
    double m_cssWidth = 0, m_cssHeight = 0;
    int m_bufferWidth = 0, m_bufferHeight = 0;
    bool m_background = false;
    bool m_resized = false;
};

}  // namespace gx::web
