// Node: lifecycle order across a tree, drawing order, geometry, cascading opacity, and clean-up
// on removal.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/action/ActionInterval.h"
#include "engine/render/null/NullRenderer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"

namespace gx::test {
namespace {

// Records lifecycle calls as "name:event", before passing them on to its children.
class Probe : public Node {
public:
    static Probe* create(std::vector<std::string>* log, const std::string& name) {
        auto* p = createNode<Probe>();
        p->m_log = log;
        p->setName(name);
        return p;
    }
    void onEnter() override {
        m_log->push_back(getName() + ":enter");
        Node::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        m_log->push_back(getName() + ":entered");
        Node::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        m_log->push_back(getName() + ":exiting");
        Node::onExitTransitionDidStart();
    }
    void onExit() override {
        m_log->push_back(getName() + ":exit");
        Node::onExit();
    }
    void draw(Renderer&, const Mat4&) override { m_log->push_back(getName() + ":draw"); }

private:
    std::vector<std::string>* m_log = nullptr;
};

class NodeTest : public EngineTest {
protected:
    // A member, so that scenes torn down after the test body can still write to it.
    std::vector<std::string> log;
};

TEST_F(NodeTest, LifecycleCallsReachParentsBeforeChildren) {
    Scene* scene = runScene();
    Probe* parent = Probe::create(&log, "p");
    parent->addChild(Probe::create(&log, "c"));
    scene->addChild(parent);
    EXPECT_EQ(log, (std::vector<std::string>{"p:enter", "c:enter", "p:entered", "c:entered"}));
    EXPECT_TRUE(parent->isRunning());
    log.clear();
    parent->retain();
    parent->removeFromParent();
    EXPECT_EQ(log, (std::vector<std::string>{"p:exiting", "c:exiting", "p:exit", "c:exit"}));
    EXPECT_FALSE(parent->isRunning());
    EXPECT_FALSE(parent->getChildren()[0]->isRunning());
    parent->release();
}

TEST_F(NodeTest, ChildrenDrawByZThenInsertionWithNegativeZBeforeTheParent) {
    Scene* scene = runScene();
    Probe* p = Probe::create(&log, "p");
    scene->addChild(p);
    p->addChild(Probe::create(&log, "a"), 1);
    p->addChild(Probe::create(&log, "b"), -1);
    p->addChild(Probe::create(&log, "c"), 1);
    p->addChild(Probe::create(&log, "d"), 0);
    p->addChild(Probe::create(&log, "e"), -1);
    log.clear();
    Director::getInstance().drawScene();
    EXPECT_EQ(log, (std::vector<std::string>{"b:draw", "e:draw", "p:draw", "d:draw", "a:draw", "c:draw"}));
    // Raising a child's z moves it after its new equals.
    p->getChildByName("a")->setLocalZOrder(1);
    log.clear();
    Director::getInstance().drawScene();
    EXPECT_EQ(log.back(), "a:draw");
}

TEST_F(NodeTest, BoundingBoxAndSpaceConversionsFollowAnchorScaleAndRotation) {
    Node* parent = Node::create();
    parent->setPosition(100, 200);
    Node* n = Node::create();
    n->setContentSize({40, 20});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(10, 10);
    parent->addChild(n);
    EXPECT_EQ(n->getBoundingBox(), Rect(-10, 0, 40, 20));
    n->setScale(2);
    EXPECT_EQ(n->getBoundingBox(), Rect(-30, -10, 80, 40));
    n->setRotation(90);  // clockwise: the width now runs downwards
    Rect r = n->getBoundingBox();
    EXPECT_NEAR(r.size.width, 40, 1e-3);
    EXPECT_NEAR(r.size.height, 80, 1e-3);
    // The node's right edge midpoint goes to below its centre when turned clockwise.
    Vec2 w = n->convertToWorldSpace({40, 10});
    EXPECT_NEAR(w.x, 110, 1e-3);
    EXPECT_NEAR(w.y, 170, 1e-3);
    Vec2 back = n->convertToNodeSpace(w);
    EXPECT_TRUE(back.equals({40, 10}, 1e-3f));
    EXPECT_TRUE(n->convertToNodeSpaceAR({110, 210}).equals({0, 0}, 1e-3f));

    Node* layer = Layer::create();  // ignores the anchor for its position
    layer->setContentSize({100, 100});
    layer->setPosition(5, 5);
    EXPECT_EQ(layer->getBoundingBox(), Rect(5, 5, 100, 100));
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhereEnabled) {
    Node* p = Node::create();
    Node* c = Node::create();
    p->addChild(c);
    p->setOpacity(128);
    p->setColor({255, 0, 128});
    c->setOpacity(128);
    EXPECT_EQ(c->getDisplayedOpacity(), 128);
    EXPECT_EQ(c->getDisplayedColor(), Color3B::white());
    p->setCascadeOpacityEnabled(true);
    p->setCascadeColorEnabled(true);
    EXPECT_EQ(c->getDisplayedOpacity(), 64);
    EXPECT_EQ(c->getDisplayedColor(), Color3B(255, 0, 128));
}

TEST_F(NodeTest, RemovalCleansUpActionsOrKeepsThemWhenAskedTo) {
    Scene* scene = runScene();
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a, 0, 1);
    scene->addChild(b, 0, 2);
    a->runAction(MoveBy::create(1, {10, 0}));
    b->runAction(MoveBy::create(1, {10, 0}));
    b->retain();
    scene->removeChildByTag(1);
    scene->removeChild(b, false);
    EXPECT_EQ(scene->getChildByTag(1), nullptr);
    EXPECT_EQ(b->getNumberOfRunningActions(), 1u);
    clock.advance(0.5);
    EXPECT_FLOAT_EQ(b->getPositionX(), 0);  // kept but paused while out of the tree
    scene->addChild(b);
    clock.advance(1);
    EXPECT_FLOAT_EQ(b->getPositionX(), 10);
    b->release();
}

// The managers only hear of a pause from nodes they hold: a node paused before it had an action
// or a timer hands its paused state over with them, whether it left the tree or paused in it.
TEST_F(NodeTest, ActionsAndTimersAddedWhilePausedWaitForTheResume) {
    Scene* scene = runScene();
    Node* out = Node::create();
    Node* in = Node::create();
    scene->addChild(out);
    scene->addChild(in);
    out->retain();
    scene->removeChild(out, false);
    in->pause();
    int fired = 0;
    for (Node* n : {out, in}) {
        n->runAction(MoveBy::create(1, {10, 0}));
        n->schedule([&fired](float) { ++fired; }, 0.1f, "tick");
    }
    clock.advance(0.5);
    EXPECT_FLOAT_EQ(out->getPositionX(), 0);
    EXPECT_FLOAT_EQ(in->getPositionX(), 0);
    EXPECT_EQ(fired, 0);
    scene->addChild(out);
    in->resume();
    clock.advance(1.5);
    EXPECT_FLOAT_EQ(out->getPositionX(), 10);
    EXPECT_FLOAT_EQ(in->getPositionX(), 10);
    EXPECT_GT(fired, 0);
    out->release();
}

// Lifecycle walks copy the children on the stack up to a size and on the heap past it: a node
// with many children has every one enter and leave once.
TEST_F(NodeTest, EveryChildOfALargeFamilyEntersAndLeaves) {
    Scene* scene = runScene();
    Node* parent = Node::create();
    std::vector<Probe*> children;
    for (int i = 0; i < 40; ++i) {
        children.push_back(Probe::create(&log, "c" + std::to_string(i)));
        parent->addChild(children.back());
    }
    scene->addChild(parent);
    for (Probe* c : children) EXPECT_TRUE(c->isRunning());
    parent->retain();
    parent->removeFromParent();
    for (Probe* c : children) EXPECT_FALSE(c->isRunning());
    EXPECT_EQ(std::count(log.begin(), log.end(), "c39:exit"), 1);
    parent->release();
}

TEST_F(NodeTest, RemoveAllChildrenAndReparenting) {
    Scene* scene = runScene();
    for (int i = 0; i < 5; ++i) scene->addChild(Node::create(), i, i);
    Node* n = scene->getChildByTag(3);
    n->retain();
    scene->removeAllChildren();
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(n->getParent(), nullptr);
    EXPECT_FALSE(n->isRunning());
    Node* other = Node::create();
    scene->addChild(other);
    other->addChild(n);
    EXPECT_TRUE(n->isRunning());
    EXPECT_EQ(n->getScene(), scene);
    n->addChild(scene);  // would make a cycle: refused
    EXPECT_EQ(scene->getParent(), nullptr);
    EXPECT_EQ(n->getChildrenCount(), 0u);
    n->release();
}

TEST_F(NodeTest, ColourLayersDrawOneQuadEach) {
    Scene* scene = runScene();
    scene->addChild(LayerColor::create({0, 0, 0, 125}));
    scene->addChild(LayerColor::create({0, 0, 0, 0}));  // fully clear: nothing to draw
    Node* hidden = LayerColor::create({255, 0, 0, 255}, 10, 10);
    hidden->setVisible(false);
    scene->addChild(hidden);
    clock.runFrames(1);
    const auto& stats = Director::getInstance().getNullRenderer().getLastFrameStats();
    EXPECT_EQ(stats.drawCalls, 1u);
    EXPECT_EQ(stats.vertices, 4u);
}

}  // namespace
}  // namespace gx::test
