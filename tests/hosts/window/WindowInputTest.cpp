// Window events reach the game as the phone's would: the left mouse button as one finger in design
// units (none from the bars beside a letterboxed canvas), Escape and Backspace as the Back key
// (code 6), minimise and restore as background and foreground (a finger held down is cancelled).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/nodes/Application.h"
#include "engine/render/gl/GLWindow.h"
#include "engine/scene/Director.h"
#include "hosts/window/WindowInput.h"

namespace gx::desktop {
namespace {

struct CountingApp : Application {
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { ++background; }
    void applicationWillEnterForeground() override { ++foreground; }
    int background = 0, foreground = 0;
};

struct Seen {
    TouchPhase phase;
    Vec2 at;
};

class WindowInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_window.create("input test", 225, 400, true, false));
        int w = 0, h = 0;
        m_window.drawableSize(w, h);
        Director& d = Director::getInstance();
        d.reset();
        d.setFrameSize(static_cast<float>(w), static_cast<float>(h));
        d.setDesignResolutionSize(450, 800, ResolutionPolicy::ExactFit);
        auto* touches = EventListenerTouchOneByOne::create();
        touches->onTouchBegan = [this](Touch* t, Event*) {
            m_touches.push_back({TouchPhase::Began, t->getLocation()});
            return true;
        };
        touches->onTouchMoved = [this](Touch* t, Event*) {
            m_touches.push_back({TouchPhase::Moved, t->getLocation()});
        };
        touches->onTouchEnded = [this](Touch* t, Event*) {
            m_touches.push_back({TouchPhase::Ended, t->getLocation()});
        };
        touches->onTouchCancelled = [this](Touch* t, Event*) {
            m_touches.push_back({TouchPhase::Cancelled, t->getLocation()});
        };
        d.getEventDispatcher()->addEventListenerWithFixedPriority(touches, -1);
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyPressed = [this](KeyCode k, Event*) { m_keys.push_back(static_cast<int>(k)); };
        keys->onKeyReleased = [this](KeyCode k, Event*) { m_keys.push_back(-static_cast<int>(k)); };
        d.getEventDispatcher()->addEventListenerWithFixedPriority(keys, -1);
        m_input = std::make_unique<WindowInput>(m_window, m_app);
    }
    void TearDown() override { Director::getInstance().reset(); }

    void mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = button;
            e.button.x = x;
            e.button.y = y;
        }
        m_input->handle(e);
    }
    void key(Uint32 type, SDL_Keycode code, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = code;
        e.key.repeat = repeat;
        m_input->handle(e);
    }
    void window(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = id;
        m_input->handle(e);
    }

    gl::GLWindow m_window;
    CountingApp m_app;
    std::unique_ptr<WindowInput> m_input;
    std::vector<Seen> m_touches;
    std::vector<int> m_keys;
};

TEST_F(WindowInputTest, LeftButtonIsOneFingerInDesignUnits) {
    mouse(SDL_MOUSEMOTION, 10, 10);                        // hovering is no touch
    mouse(SDL_MOUSEBUTTONDOWN, 20, 20, SDL_BUTTON_RIGHT);  // nor another button
    mouse(SDL_MOUSEBUTTONDOWN, 100, 100);
    mouse(SDL_MOUSEBUTTONDOWN, 100, 100);  // a second press while down is not a second finger
    mouse(SDL_MOUSEMOTION, 150, 300);
    mouse(SDL_MOUSEBUTTONUP, 225, 400);
    mouse(SDL_MOUSEMOTION, 50, 50);
    ASSERT_EQ(m_touches.size(), 3u);
    EXPECT_EQ(m_touches[0].phase, TouchPhase::Began);
    EXPECT_TRUE(m_touches[0].at.equals(Vec2(200, 600), 0.01f));  // 2 design units per point, y up
    EXPECT_EQ(m_touches[1].phase, TouchPhase::Moved);
    EXPECT_TRUE(m_touches[1].at.equals(Vec2(300, 200), 0.01f));
    EXPECT_EQ(m_touches[2].phase, TouchPhase::Ended);
    EXPECT_TRUE(m_touches[2].at.equals(Vec2(450, 0), 0.01f));
}

TEST_F(WindowInputTest, BarsBesideALetterboxedCanvasTakeNoPressAndHoldADragOnTheEdge) {
    // A 450 x 600 canvas in the 225 x 400 window: half a point per unit, bars 50 points high
    // above and below it.
    Director::getInstance().setDesignResolutionSize(450, 600, ResolutionPolicy::ShowAll);
    mouse(SDL_MOUSEBUTTONDOWN, 112, 20);  // in the top bar: no finger
    mouse(SDL_MOUSEMOTION, 112, 200);
    mouse(SDL_MOUSEBUTTONUP, 112, 200);
    EXPECT_TRUE(m_touches.empty());
    mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
    mouse(SDL_MOUSEMOTION, 150, 390);  // dragged into the bottom bar
    mouse(SDL_MOUSEBUTTONUP, 150, 5);  // released in the top one
    ASSERT_EQ(m_touches.size(), 3u);
    EXPECT_TRUE(m_touches[0].at.equals(Vec2(200, 300), 0.01f));
    EXPECT_TRUE(m_touches[1].at.equals(Vec2(300, 0), 0.01f));
    EXPECT_EQ(m_touches[2].phase, TouchPhase::Ended);
    EXPECT_TRUE(m_touches[2].at.equals(Vec2(300, 600), 0.01f));
}

TEST_F(WindowInputTest, EscapeAndBackspaceAreTheBackKey) {
    key(SDL_KEYDOWN, SDLK_ESCAPE);
    key(SDL_KEYDOWN, SDLK_ESCAPE, true);  // auto-repeat is not a new press
    key(SDL_KEYUP, SDLK_ESCAPE);
    key(SDL_KEYDOWN, SDLK_BACKSPACE);
    key(SDL_KEYUP, SDLK_BACKSPACE);
    key(SDL_KEYDOWN, SDLK_a);
    key(SDL_KEYUP, SDLK_a);
    EXPECT_EQ(m_keys, (std::vector<int>{6, -6, 6, -6}));
}

TEST_F(WindowInputTest, MinimiseAndRestoreAreBackgroundAndForeground) {
    mouse(SDL_MOUSEBUTTONDOWN, 100, 100);
    window(SDL_WINDOWEVENT_MINIMIZED);
    window(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_EQ(m_app.background, 1);
    EXPECT_TRUE(m_input->isInBackground());
    ASSERT_EQ(m_touches.size(), 2u);
    EXPECT_EQ(m_touches[1].phase, TouchPhase::Cancelled);
    mouse(SDL_MOUSEBUTTONUP, 100, 100);    // the finger was already given up
    mouse(SDL_MOUSEBUTTONDOWN, 100, 100);  // no touches reach a hidden app
    EXPECT_EQ(m_touches.size(), 2u);
    window(SDL_WINDOWEVENT_RESTORED);
    window(SDL_WINDOWEVENT_RESTORED);
    EXPECT_EQ(m_app.foreground, 1);
    EXPECT_FALSE(m_input->isInBackground());
}

}  // namespace
}  // namespace gx::desktop
