// LayoutUtil: every named placement against a parent and a sibling, scaled nodes, layers that
// are placed by their corner, and a parent of zero size.
#include <gtest/gtest.h>

#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "shell/LayoutUtil.h"

namespace {

using Place = void (*)(gx::Node*, float, float);
using PlaceBeside = void (*)(gx::Node*, gx::Node*, float, float);

// The default anchor is the centre, so a node's position is its middle unless a test asks for
// another anchor. The caller adds the node to a parent or retains it if it must outlive the
// autorelease pool.
gx::Node* makeNode(gx::Size size, gx::Vec2 anchor = {0.5f, 0.5f}) {
    gx::Node* node = gx::Node::create();
    node->setContentSize(size);
    node->setAnchorPoint(anchor);
    return node;
}

class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Parent anchor and position must play no part in parent placements.
        parentNode = makeNode({200, 100}, {0.3f, 0.7f});
        parentNode->setPosition(37, 41);
        // The fixture holds its own reference for the whole test; TearDown gives it back.
        parentNode->retain();
    }
    void TearDown() override {
        // Pairs with the retain in SetUp. The pool is cleared afterwards so that nodes created by
        // one test do not pile up into the next.
        parentNode->release();
        gx::AutoreleasePool::getInstance().clear(true);
    }
    gx::Node* parentNode = nullptr;
};

TEST_F(LayoutTest, ParentPlacementsPutTheNodePointOnTheParentPointPlusOffset) {
    struct Case {
        const char* name;
        Place place;
        gx::Vec2 expected;  // centre of a 20 x 10 node, offset (3, -4) included
    };
    // The parent is 200 x 100 and half the child is 10 x 5, so each edge is pulled inwards by that
    // half. For ParentTopRight, x is 200 - 10 + 3 = 193 and y is 100 - 5 - 4 = 91.
    const Case cases[] = {
        {"ParentLeft", LayoutUtil::layoutParentLeft, {10 + 3, 50 - 4}},
        {"ParentRight", LayoutUtil::layoutParentRight, {190 + 3, 50 - 4}},
        {"ParentTop", LayoutUtil::layoutParentTop, {100 + 3, 95 - 4}},
        {"ParentBottom", LayoutUtil::layoutParentBottom, {100 + 3, 5 - 4}},
        {"ParentCenter", LayoutUtil::layoutParentCenter, {100 + 3, 50 - 4}},
        {"ParentTopLeft", LayoutUtil::layoutParentTopLeft, {10 + 3, 95 - 4}},
        {"ParentTopRight", LayoutUtil::layoutParentTopRight, {190 + 3, 95 - 4}},
        {"ParentBottomLeft", LayoutUtil::layoutParentBottomLeft, {10 + 3, 5 - 4}},
        {"ParentBottomRight", LayoutUtil::layoutParentBottomRight, {190 + 3, 5 - 4}},
    };
    for (const Case& c : cases) {
        gx::Node* child = makeNode({20, 10});
        // The child must be attached before it is placed: the helper takes no parent argument and
        // leaves a node without one where it is.
        parentNode->addChild(child);
        c.place(child, 3, -4);
        EXPECT_TRUE(child->getPosition().equals(c.expected))
            << c.name << ": " << child->getPositionX() << ", " << child->getPositionY();
        // Each case starts with a parent that has no child left over from the case before.
        child->removeFromParent();
    }
}

TEST_F(LayoutTest, SiblingPlacementsUseTheTargetsScaledBoxAndPosition) {
    // Target box: 80 x 40 around (100, 100), so it spans x 60..140 and y 80..120.
    gx::Node* target = makeNode({40, 20});
    // The scale is what makes this test strict: from the unscaled 40 x 20 size, every expected
    // position except Center would come out different. Left, for example, would give 80 - 10 = 70
    // instead of 50.
    target->setScale(2);
    target->setPosition(100, 100);
    parentNode->addChild(target);
    struct Case {
        const char* name;
        PlaceBeside place;
        gx::Vec2 expected;  // lower-left corner of a 10 x 10 node anchored at (0, 0), offset (1, 2)
    };
    // Left and Right put the node outside the target, and so do the corner placements
    // horizontally; vertically the corners line up with the target's top or bottom edge from
    // inside. TopLeft gives x = 60 - 10 = 50 and y = 120 - 10 = 110, while Top sits above the box
    // at y = 120, centred at x = 100 - 5 = 95.
    const Case cases[] = {
        {"Left", LayoutUtil::layoutLeft, {50 + 1, 95 + 2}},
        {"Right", LayoutUtil::layoutRight, {140 + 1, 95 + 2}},
        {"Top", LayoutUtil::layoutTop, {95 + 1, 120 + 2}},
        {"Bottom", LayoutUtil::layoutBottom, {95 + 1, 70 + 2}},
        {"Center", LayoutUtil::layoutCenter, {95 + 1, 95 + 2}},
        {"TopLeft", LayoutUtil::layoutTopLeft, {50 + 1, 110 + 2}},
        {"TopRight", LayoutUtil::layoutTopRight, {140 + 1, 110 + 2}},
        {"BottomLeft", LayoutUtil::layoutBottomLeft, {50 + 1, 80 + 2}},
        {"BottomRight", LayoutUtil::layoutBottomRight, {140 + 1, 80 + 2}},
    };
    for (const Case& c : cases) {
        // With the anchor at (0, 0) the position is the lower-left corner itself, so the expected
        // values need no half size added.
        gx::Node* node = makeNode({10, 10}, {0, 0});
        parentNode->addChild(node);
        c.place(node, target, 1, 2);
        EXPECT_TRUE(node->getPosition().equals(c.expected))
            << c.name << ": " << node->getPositionX() << ", " << node->getPositionY();
        node->removeFromParent();
    }
}

TEST_F(LayoutTest, ScaledNodeSitsWithItsScaledTopOnTheEdge) {
    gx::Node* child = makeNode({40, 40});
    // The 40-unit node is 20 units high once scaled, so its centre belongs 10 below the edge at
    // 100. Using the unscaled height would put it at 80.
    child->setScale(0.5f);
    parentNode->addChild(child);
    LayoutUtil::layoutParentTop(child, 0, 0);
    EXPECT_FLOAT_EQ(child->getPositionY(), 100 - 10);  // half of the 20-unit scaled height
    EXPECT_FLOAT_EQ(child->getBoundingBox().getMaxY(), 100);
}

TEST_F(LayoutTest, ZeroSizeParentPutsTheReferencePointAtItsOriginPlusOffset) {
    gx::Node* empty = makeNode({0, 0});
    gx::Node* child = makeNode({20, 10});
    empty->addChild(child);
    // The child's centre ends up at (5 - 10, 6 - 5) = (-5, 1). The box edges are checked instead,
    // since they show directly where the corner landed.
    LayoutUtil::layoutParentTopRight(child, 5, 6);
    // The top-right corner of the child lands on (0, 0) + (5, 6).
    EXPECT_FLOAT_EQ(child->getBoundingBox().getMaxX(), 5);
    EXPECT_FLOAT_EQ(child->getBoundingBox().getMaxY(), 6);
}

TEST_F(LayoutTest, LayerIsPlacedByItsCornerAndNodeWithoutParentStays) {
    gx::Layer* layer = gx::Layer::create();
    layer->setContentSize({50, 20});
    parentNode->addChild(layer);
    // The expected x is (200 - 50) / 2 = 75, the lower-left corner of a centred 50-wide layer;
    // treating the position as the centre would give 100. The y is the bottom edge, 0, plus the
    // offset 150.
    LayoutUtil::layoutParentBottom(layer, 0, 150);
    EXPECT_TRUE(layer->getPosition().equals({75, 150}));

    // A node with no parent has nothing to be measured against, so the call must return without
    // moving it.
    gx::Node* loose = makeNode({10, 10});
    loose->setPosition(7, 8);
    LayoutUtil::layoutParentCenter(loose, 0, 0);
    EXPECT_TRUE(loose->getPosition().equals({7, 8}));
}

}  // namespace
