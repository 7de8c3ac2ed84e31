// The page's touch, mouse, key and visibility callbacks (emscripten's HTML5 events) handed to the
// Director's dispatcher and the application. Each callback that handles its event returns true, so
// the browser neither scrolls, zooms nor makes mouse events of its own out of a touch.
#include "hosts/web/PageInput.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/event/EventDispatcher.h"
#include "engine/nodes/Application.h"
#include "engine/scene/Director.h"

namespace gx::web {

namespace {

// Turns browser events into one engine touch, the Back key and background changes. The free
// functions recover the PageInput from the user pointer and call its entry points, which keep at
// most one active finger in m_fingerDown and m_finger and drop the others. Positions pass through
// toDesign(), which relies on the sizes last stored by fitCanvas(), so that has to run before
// input arrives. fitCanvas() and visibility() also raise m_resized, which the frame loop collects
// with takeResized() to force a redraw.
constexpr long kMouse = -1;

EventDispatcher& dispatcher() { return *Director::getInstance().getEventDispatcher(); }

Rect visibleCanvas() {
    const Director& d = Director::getInstance();
    const Vec2 origin = d.getVisibleOrigin();
    const Size size = d.getVisibleSize();
    return {origin.x, origin.y, size.width, size.height};
}

PageInput* self(void* user) { return static_cast<PageInput*>(user); }

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // A touch event also lists fingers that did nothing; without this test a second finger
        // lifting would end the first one's touch.
        if (!t.isChanged) continue;
        const double x = static_cast<double>(t.targetX), y = static_cast<double>(t.targetY);
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) self(user)->fingerDown(t.identifier, x, y);
        else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) self(user)->fingerMoved(t.identifier, x, y);
        else self(user)->fingerUp(t.identifier, x, y, type == EMSCRIPTEN_EVENT_TOUCHCANCEL);
    }
    return EM_TRUE;
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    const double x = static_cast<double>(e->targetX), y = static_cast<double>(e->targetY);
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        self(user)->fingerMoved(kMouse, x, y);
        // Moves without a pressed button come here as well; fingerMoved() ignores them, as the
        // mouse is not the active finger then.
        return EM_FALSE;
    }
    if (e->button != 0) return EM_FALSE;
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) self(user)->fingerDown(kMouse, x, y);
    else self(user)->fingerUp(kMouse, x, y, false);
    return EM_TRUE;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
    const bool back = std::strcmp(e->key, "Escape") == 0 || std::strcmp(e->key, "Backspace") == 0;
    if (!back) return EM_FALSE;
    // Auto-repeat of a held key is not passed on, so one hold is one press, but it is still
    // consumed below to keep the browser from acting on it.
    if (type == EMSCRIPTEN_EVENT_KEYDOWN && !e->repeat) self(user)->key(true);
    if (type == EMSCRIPTEN_EVENT_KEYUP) self(user)->key(false);
    return EM_TRUE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    self(user)->visibility(e->hidden != 0);
    return EM_FALSE;
}

EM_BOOL onResize(int, const EmscriptenUiEvent*, void* user) {
    self(user)->fitCanvas();
    return EM_FALSE;
}

}  // namespace

PageInput::~PageInput() {
    if (!m_listening) return;
    // The callbacks hold `this` as their user pointer, so they must go before the object does. The
    // call removes every HTML5 listener registered through emscripten, not just those set in
    // listen().
    emscripten_html5_remove_all_event_listeners();
}

void PageInput::listen(Application& app) {
    m_app = &app;
    if (m_listening) return;
    m_listening = true;
    const char* canvas = m_canvas.c_str();
    emscripten_set_touchstart_callback(canvas, this, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback(canvas, this, EM_TRUE, onTouch);
    emscripten_set_touchend_callback(canvas, this, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback(canvas, this, EM_TRUE, onTouch);
    emscripten_set_mousedown_callback(canvas, this, EM_TRUE, onMouse);
    emscripten_set_mousemove_callback(canvas, this, EM_TRUE, onMouse);
    emscripten_set_mouseup_callback(canvas, this, EM_TRUE, onMouse);
    // Keys are taken from the window because a canvas gets key events only while it has the focus.
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, onVisibility);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onResize);
}

bool PageInput::fitCanvas() {
    double w = 0, h = 0;
    emscripten_get_element_css_size(m_canvas.c_str(), &w, &h);
    // A ratio below 1, as from a zoomed-out page, counts as 1. At 2.5 a canvas of 400 x 700 CSS
    // pixels gets a buffer of 1000 x 1750.
    const double ratio = std::max(1.0, emscripten_get_device_pixel_ratio());
    const int bw = std::max(1, static_cast<int>(std::lround(w * ratio)));
    const int bh = std::max(1, static_cast<int>(std::lround(h * ratio)));
    // Stored before the early return: 800 CSS pixels at ratio 1 and 400 at ratio 2 need the same
    // buffer, yet toDesign() must divide by the new width.
    m_cssWidth = w;
    m_cssHeight = h;
    if (bw == m_bufferWidth && bh == m_bufferHeight) return false;
    m_bufferWidth = bw;
    m_bufferHeight = bh;
    emscripten_set_canvas_element_size(m_canvas.c_str(), bw, bh);
    Director::getInstance().setFrameSize(static_cast<float>(bw), static_cast<float>(bh));
    // Setting a canvas's size clears it, so the next frame has to be drawn even if the scene is
    // unchanged.
    m_resized = true;
    return true;
}

bool PageInput::takeResized() {
    const bool resized = m_resized;
    m_resized = false;
    return resized;
}

Vec2 PageInput::toDesign(double x, double y) const {
    // With a 400 wide canvas and a 1000 wide buffer, x = 100 becomes 250. Before a size is known
    // the position passes unscaled, which avoids a division by zero.
    const double px = m_cssWidth > 0 ? x * m_bufferWidth / m_cssWidth : x;
    const double py = m_cssHeight > 0 ? y * m_bufferHeight / m_cssHeight : y;
    return Director::getInstance().convertToGL(Vec2(static_cast<float>(px), static_cast<float>(py)));
}

bool PageInput::isOnCanvas(double x, double y) const { return visibleCanvas().containsPoint(toDesign(x, y)); }

void PageInput::touch(TouchPhase phase, double x, double y) {
    m_fingerX = x;
    m_fingerY = y;
    const Rect canvas = visibleCanvas();
    const Vec2 p = toDesign(x, y);
    // A touch cannot begin in the bars, but it can be dragged there; it then stays at the edge, so
    // with a visible width of 0 to 640 a p.x of 700 is sent as 640.
    dispatcher().dispatchTouch(phase, {std::clamp(p.x, canvas.getMinX(), canvas.getMaxX()),
                                       std::clamp(p.y, canvas.getMinY(), canvas.getMaxY())});
}

void PageInput::fingerDown(long id, double x, double y) {
    if (m_fingerDown || m_background || !isOnCanvas(x, y)) return;
    m_fingerDown = true;
    m_finger = id;
    touch(TouchPhase::Began, x, y);
}

void PageInput::fingerMoved(long id, double x, double y) {
    if (m_fingerDown && id == m_finger) touch(TouchPhase::Moved, x, y);
}

void PageInput::fingerUp(long id, double x, double y, bool cancelled) {
    if (!m_fingerDown || id != m_finger) return;
    m_fingerDown = false;
    touch(cancelled ? TouchPhase::Cancelled : TouchPhase::Ended, x, y);
}

void PageInput::cancelTouch() {
    if (!m_fingerDown) return;
    m_fingerDown = false;
    // No event brings a position here, so the last one that touch() stored is used.
    touch(TouchPhase::Cancelled, m_fingerX, m_fingerY);
}

void PageInput::key(bool pressed) {
    if (m_background) return;
    dispatcher().dispatchKey(KeyCode::Back, pressed);
}

void PageInput::back() {
    // Both halves are needed, since a listener may act on the release alone, as the store sheet
    // does.
    key(true);
    key(false);
}

void PageInput::visibility(bool hidden) {
    // Comparing with m_background drops repeated reports, so the application's background and
    // foreground calls stay paired.
    if (hidden && !m_background) {
        cancelTouch();  // a finger cannot stay down on a hidden page
        m_background = true;
        m_app->applicationDidEnterBackground();
        // Runs after the application's own handler, so that files it writes there are persisted
        // too.
        if (m_onHide) m_onHide();
    } else if (!hidden && m_background) {
        m_background = false;
        // The clock must be caught up before the application wakes and reads the time.
        if (m_beforeForeground) m_beforeForeground();
        m_app->applicationWillEnterForeground();
        m_resized = true;
    }
}

}  // namespace gx::web
