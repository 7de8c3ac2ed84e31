// The scroll view under a finger and on its own: dragging, clamping or bouncing at the ends,
// inertia, set offsets, touch on and off, and the clip rectangle it draws with.
#include "engine/ui/ScrollView.h"

#include "UiFixture.h"

namespace gx::test {
namespace {

class ScrollViewTest : public UiTest {
protected:
    // A 100 x 200 view at (50, 40) on a 100 x 1000 container: offsets run from -800 to 0.
    ScrollView* makeView() {
        ScrollView* v = ScrollView::create({100, 200});
        v->setContentSize({100, 1000});
        v->setPosition(50, 40);
        scene->addChild(v);
        return v;
    }
};

struct Recorder : ScrollViewDelegate {
    void scrollViewDidScroll(ScrollView* v) override { offsets.push_back(v->getContentOffset().y); }
    std::vector<float> offsets;
};

TEST_F(ScrollViewTest, StartsAtTheBottomAndFollowsTheFinger) {
    ScrollView* v = makeView();
    Recorder rec;
    v->setDelegate(&rec);
    EXPECT_EQ(v->getContentOffset(), Vec2(0, 0));
    EXPECT_EQ(v->getViewSize(), Size(100, 200));
    EXPECT_EQ(v->getContentSize(), Size(100, 1000));
    // Layout sees the node by what shows.
    EXPECT_EQ(static_cast<Node*>(v)->getContentSize(), Size(100, 200));
    EXPECT_EQ(v->getBoundingBox(), Rect(50, 40, 100, 200));
    EXPECT_EQ(v->minContainerOffset(), Vec2(0, -800));

    // Dragging down shows what lies further up the container.
    drag({100, 200}, {3, -10}, 10, false);
    EXPECT_FLOAT_EQ(v->getContentOffset().y, -100);
    EXPECT_FLOAT_EQ(v->getContentOffset().x, 0);  // vertical only
    EXPECT_TRUE(v->isDragging());
    EXPECT_TRUE(v->isTouchMoved());
    EXPECT_FLOAT_EQ(v->getContainer()->getPositionY(), -100);
    EXPECT_FALSE(rec.offsets.empty());
    EXPECT_FLOAT_EQ(rec.offsets.back(), -100);
    touch(TouchPhase::Ended, {130, 100});
    EXPECT_FALSE(v->isDragging());
}

TEST_F(ScrollViewTest, FlicksCarryOnAndComeToRestInRange) {
    ScrollView* v = makeView();
    drag({100, 220}, {0, -20}, 5);  // a fast flick: 1200 points per second
    float atRelease = v->getContentOffset().y;
    clock.advance(0.1);
    EXPECT_LT(v->getContentOffset().y, atRelease - 20);  // inertia
    clock.advance(5);
    EXPECT_FALSE(v->isScrolling());
    float rest = v->getContentOffset().y;
    EXPECT_GE(rest, -800);
    EXPECT_LE(rest, 0);

    // A finger that rests before lifting flicks nothing.
    float before = v->getContentOffset().y;
    drag({100, 220}, {0, -20}, 3, false);
    clock.runFrames(20);
    touch(TouchPhase::Ended, {100, 160});
    clock.advance(1);
    EXPECT_NEAR(v->getContentOffset().y, before - 60, 1e-3);
}

TEST_F(ScrollViewTest, BouncesBackOrClampsAtTheEnds) {
    ScrollView* v = makeView();
    // Pulling past the bottom: the content follows at half speed, then springs back.
    drag({100, 100}, {0, 10}, 10, false);
    EXPECT_FLOAT_EQ(v->getContentOffset().y, 50);
    touch(TouchPhase::Ended, {100, 200});
    clock.advance(2);
    EXPECT_FLOAT_EQ(v->getContentOffset().y, 0);

    v->setBounceable(false);
    drag({100, 100}, {0, 10}, 10);
    EXPECT_FLOAT_EQ(v->getContentOffset().y, 0);
    drag({100, 230}, {0, -100}, 10);  // far past the top
    EXPECT_FLOAT_EQ(v->getContentOffset().y, -800);
    clock.advance(1);
    EXPECT_FLOAT_EQ(v->getContentOffset().y, -800);
}

TEST_F(ScrollViewTest, OffsetsSetByCodeStayUntilTouchedOrAreClamped) {
    ScrollView* v = makeView();
    // Bouncing: the offset stays as given, even past the end, until a finger moves the content.
    v->setContentOffset({0, -5000});
    clock.advance(1);
    EXPECT_FLOAT_EQ(v->getContentOffset().y, -5000);
    tap({100, 100});
    clock.advance(2);
    EXPECT_FLOAT_EQ(v->getContentOffset().y, -800);

    // Given before the container has its size, it survives the size arriving.
    ScrollView* early = ScrollView::create({100, 200});
    early->setContentOffset({0, -300});
    early->setContentSize({100, 1000});
    EXPECT_FLOAT_EQ(early->getContentOffset().y, -300);

    v->setBounceable(false);
    struct Case {
        float asked, got;
    } cases[] = {{-300, -300}, {-5000, -800}, {400, 0}};
    for (const auto& c : cases) {
        v->setContentOffset({0, c.asked});
        EXPECT_FLOAT_EQ(v->getContentOffset().y, c.got) << c.asked;
    }
}

TEST_F(ScrollViewTest, AnimatedOffsetsEaseThereAndShortContainersRestAtTheTop) {
    ScrollView* v = makeView();
    v->setContentOffset({0, -400}, true);
    EXPECT_FLOAT_EQ(v->getContentOffset().y, 0);
    clock.advance(0.05);
    EXPECT_LT(v->getContentOffset().y, 0);
    EXPECT_GT(v->getContentOffset().y, -400);
    clock.advance(0.2);
    EXPECT_FLOAT_EQ(v->getContentOffset().y, -400);

    ScrollView* shortOne = ScrollView::create({100, 200});
    shortOne->setContentSize({100, 50});
    EXPECT_FLOAT_EQ(shortOne->getContentOffset().y, 150);
    shortOne->setContentSize({100, 1000});  // grown: back to its bottom, as at the start
    EXPECT_FLOAT_EQ(shortOne->getContentOffset().y, 0);
}

TEST_F(ScrollViewTest, TouchesOutsideOrWhileDisabledDoNotScroll) {
    ScrollView* v = makeView();
    drag({10, 100}, {0, -10}, 5);  // left of the view
    EXPECT_FLOAT_EQ(v->getContentOffset().y, 0);
    v->setTouchEnabled(false);
    drag({100, 200}, {0, -10}, 5);
    EXPECT_FLOAT_EQ(v->getContentOffset().y, 0);
    v->setTouchEnabled(true);
    v->setVisible(false);
    drag({100, 200}, {0, -10}, 5);
    EXPECT_FLOAT_EQ(v->getContentOffset().y, 0);
    v->setVisible(true);
    // Turning touch off mid-drag ends the drag where it is.
    drag({100, 200}, {0, -10}, 5, false);
    v->setTouchEnabled(false);
    EXPECT_FALSE(v->isDragging());
    touch(TouchPhase::Moved, {100, 100});
    EXPECT_FLOAT_EQ(v->getContentOffset().y, -50);

    // Listeners taken away by their node leave the view's own switch safe to use.
    Director::getInstance().getEventDispatcher()->removeEventListenersForTarget(scene, true);
    AutoreleasePool::getInstance().clear(true);
    v->setTouchEnabled(true);
    v->setTouchEnabled(false);
}

TEST_F(ScrollViewTest, ClipsItsDrawingToTheViewInWorldSpace) {
    ScissorRecorder renderer;
    Director::getInstance().setRenderer(&renderer);
    ScrollView* v = makeView();
    v->setScale(2);  // about its corner: anchor (0, 0)
    clock.runFrames(1);
    ASSERT_EQ(renderer.pushed.size(), 1u);
    EXPECT_EQ(renderer.pushed[0], Rect(50, 40, 200, 400));
    EXPECT_TRUE(renderer.getScissorStack().empty());
    v->setClippingToBounds(false);
    clock.runFrames(1);
    EXPECT_EQ(renderer.pushed.size(), 1u);
    Director::getInstance().setRenderer(nullptr);
}

}  // namespace
}  // namespace gx::test
