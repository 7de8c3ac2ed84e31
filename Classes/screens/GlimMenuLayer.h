// The postcards list: a panel waiting just right of the map that the head bar's postcards button
// slides in, three postcards to a row, grey until earned, a "1" on each earned one not yet collected.
#pragma once

#include <vector>

#include "engine/scene/Layer.h"

namespace gx {
class MenuItemSprite;
class ScrollView;
class Sprite;
}  // namespace gx

class GlimMapTopLayer;

// Contract: cells are buttons "postcards.1" to "postcards.21"; a tap opens PostcardDialog for that
// postcard at z 3 on the list, listed as open. reload() redraws every cell from the save record and
// refreshes the head bar's badge and leaves.
class GlimMenuLayer : public gx::Layer {
public:
    static constexpr float kMargin = 94;  // the strip of map left showing while the list is in
    static GlimMenuLayer* create(GlimMapTopLayer* topLayer) {
        return gx::createNode<GlimMenuLayer>(topLayer);
    }
    explicit GlimMenuLayer(GlimMapTopLayer* topLayer) : m_topLayer(topLayer) {}
    bool init() override;

    // In from the right, or back out, in 0.2 s.
    void toggle();
    bool isShown() const { return m_shown; }
    void reload();
    void openPostcard(int index);
    // Draws `sprite` with the grey program; when it cannot be built the sprite keeps its colours
    // (a postcard in colour beats one not drawn at all).
    static void graySprite(gx::Sprite* sprite);
    // The head bar's badge: the count of uncollected rewards, hidden at 0. Returns the count.
    static int refreshBadge(GlimMapTopLayer& topLayer);
    // What the badge shows now, 0 when hidden.
    static int badgeShown(const GlimMapTopLayer& topLayer);

    static float cellWidth();
    gx::ScrollView* getTableView() const { return m_table; }

private:
    void fillCell(int index);
    void fillCells();
    gx::Layer* stripLayer(gx::Node& mapLayer);
    GlimMapTopLayer* m_topLayer;
    gx::ScrollView* m_table = nullptr;
    std::vector<gx::MenuItemSprite*> m_cells;
    bool m_shown = false;
    bool m_filled = false;  // the cells hold their pictures
};
