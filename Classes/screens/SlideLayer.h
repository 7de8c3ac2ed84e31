// The page dots above a leaderboard strip: one dot per entry (the first place's and the player's
// marked), shrinking with their distance from a centre marker as the strip scrolls.
#pragma once

#include <vector>

#include "engine/scene/Node.h"

namespace gx {
class Sprite;
}

class User;

class SlideLayer : public gx::Node {
public:
    static SlideLayer* createWithUsers(const std::vector<User*>& users);
    explicit SlideLayer(std::vector<User*> users) : m_users(std::move(users)) {}
    bool init() override;

    // `percent`: the strip's scroll offset over its content width (negative scrolls right).
    void moveByPercent(float percent);
    void updateSlideLayer();
    // The scale of a dot `distance` from the centre marker, dots `dotWidth` wide: the square root
    // of the closeness within 3 dots; 0 when far or the dots have no width.
    static float dotScale(float distance, float dotWidth);

    int getCellNumber() const { return m_cellNumber; }
    void setCellNumber(int number) { m_cellNumber = number; }
    const std::vector<gx::Sprite*>& dots() const { return m_dots; }

private:
    std::vector<User*> m_users;
    std::vector<gx::Sprite*> m_dots;
    float m_dotWidth = 0;
    float m_dotHeight = 0;
    gx::Node* m_inner = nullptr;
    gx::Node* m_centre = nullptr;
    int m_cellNumber = 0;
};
