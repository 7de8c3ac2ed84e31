// A stack of portrait markers standing on one level of the map; a tap fans the stack out
// upwards and folds it back.
#pragma once

#include <string>
#include <vector>

#include "engine/nodes/MenuItem.h"

namespace gx {
class Sprite;
}

class AvatarItem : public gx::MenuItemImage {
public:
    static constexpr const char* kDefaultPortrait = "Images/highscore/touxiang_default.jpg";

    static AvatarItem* create();
    // One more marker holding `portrait`, behind the ones before it and 10 higher.
    void addUsers(gx::Sprite* portrait);
    // A portrait sprite from a picture path; "" or a picture that cannot be read gives the default.
    static gx::Sprite* portrait(const std::string& path);
    void avatarCallback(gx::Ref* sender);

    const std::vector<gx::Sprite*>& markers() const { return m_markers; }
    bool isSpread() const { return m_spread; }

private:
    std::vector<gx::Sprite*> m_markers;  // children of the item
    bool m_spread = false;
};
