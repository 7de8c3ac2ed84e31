// One level's button on the map: open (its number, and its stars once completed) or locked.
#pragma once

#include "engine/nodes/MenuItem.h"

class LevelButton : public gx::MenuItemImage {
public:
    static LevelButton* create(int level, bool unlocked, int stars, const gx::MenuCallback& callback);
    LevelButton(int level, bool unlocked, int stars) : m_level(level), m_unlocked(unlocked), m_stars(stars) {}

    int getLevel() const { return m_level; }
    bool isUnlocked() const { return m_unlocked; }
    int getStars() const { return m_stars; }

private:
    bool build(const gx::MenuCallback& callback);
    int m_level;
    bool m_unlocked;
    int m_stars;
};
