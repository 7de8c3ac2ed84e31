// Laying out the page dots and scaling them around the centre marker.
#include "screens/SlideLayer.h"

#include <cmath>

#include "engine/nodes/Sprite.h"
#include "online/User.h"
#include "online/UserData.h"

// Builds a row of dots inside an inner node and scales them by their distance from a fixed centre
// marker. init() places the dots and the marker; moveByPercent() later shifts the inner node and
// calls updateSlideLayer() to rescale. That call needs both nodes, so init() makes it last.
SlideLayer* SlideLayer::createWithUsers(const std::vector<User*>& users) {
    return gx::createNode<SlideLayer>(users);
}

bool SlideLayer::init() {
    setAnchorPoint({0.5f, 1});
    m_inner = gx::Node::create();
    addChild(m_inner);
    const std::string own = UserData::getInstance()->getFacebookId();
    for (size_t i = 0; i < m_users.size(); ++i) {
        const char* picture = "Images/highscore/point3.png";
        // First place wins over the player's own mark when both are the same entry.
        if (i == 0) picture = "Images/highscore/point1.png";
        else if (m_users[i] && m_users[i]->getFacebookId() == own) picture = "Images/highscore/point2.png";
        gx::Sprite* dot = gx::Sprite::create(picture);
        m_dotWidth = dot->getContentSize().width;
        m_dotHeight = dot->getContentSize().height;
        m_inner->addChild(dot);
        m_dots.push_back(dot);
    }
    // Side by side, a dot width from centre to centre.
    for (size_t i = 0; i < m_dots.size(); ++i)
        m_dots[i]->setPosition(m_dotWidth * (i + 0.5f), m_dotHeight / 2);
    const float width = m_dotWidth * static_cast<float>(m_dots.size());
    setContentSize({width, m_dotHeight});
    m_centre = gx::Node::create();
    addChild(m_centre);
    // From five entries on, the marker sits on the third dot's centre: with dots 10 wide, at 25.
    // Four dots put it at 20, between the second and the third.
    m_centre->setPosition(m_users.size() < 5 ? width / 2 : 2.5f * m_dotWidth, m_dotHeight / 2);
    m_cellNumber = static_cast<int>(m_users.size());
    updateSlideLayer();
    return true;
}

float SlideLayer::dotScale(float distance, float dotWidth) {
    const float reach = 3 * dotWidth;
    if (!(reach > 0) || distance > reach) return 0;
    // One dot away, u is 2/3 and the scale about 0.82; beyond 2.85 dots u falls under 0.05 and the
    // dot vanishes.
    const float u = (reach - distance) / reach;
    return u > 0.05f ? std::sqrt(u) : 0;
}

void SlideLayer::updateSlideLayer() {
    for (gx::Sprite* dot : m_dots) {
        const float d = std::fabs(m_inner->getPositionX() + dot->getPositionX() - m_centre->getPositionX());
        dot->setScale(dotScale(d, m_dotWidth));
    }
}

void SlideLayer::moveByPercent(float percent) {
    // A strip with no content width hands over NaN or infinity; the dots stay where they are.
    if (!std::isfinite(percent)) return;
    // With five dots, -0.2 moves the row one dot width left and brings the fourth dot to the
    // marker.
    m_inner->setPositionX(percent * getContentSize().width);
    updateSlideLayer();
}
