// Which targets a cleared piece or an anchor leaving at the bottom advances: colour targets count
// their colour, ice targets only broken ice; an anchor leaving steps every target naming the anchor.
#include <gtest/gtest.h>

#include "board/rules/Pieces.h"
#include "board/rules/TargetRules.h"

TEST(TargetRules, EachTargetCountsItsOwnEvent) {
    using namespace pieces;
    struct Case {
        const char* name;
        int type, id, colour;
        bool iceBroken, advances;
    } cases[] = {
        {"a red piece for a red target", kTargetCollect, 6, 6, false, true},
        {"a green piece for a red target", kTargetCollect, 6, 2, true, false},
        {"a cleared anchor for an anchor target", kTargetCollect, kAnchor, kAnchor, false, true},
        {"broken ice for an ice target", kTargetIce, 0, 3, true, true},
        {"ice that holds for an ice target", kTargetIce, 0, 3, false, false},
        {"a piece of the icon's colour for an ice target shown as red", kTargetIceAs, 6, 6, false, false},
        {"broken ice for an ice target shown as red", kTargetIceAs, 6, 2, true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rules::advancesTarget(c.type, c.id, c.colour, c.iceBroken), c.advances) << c.name;

    EXPECT_TRUE(rules::anchorLeavingAdvances(kTargetCollect, kAnchor));
    EXPECT_FALSE(rules::anchorLeavingAdvances(kTargetCollect, 6));
    // The bottom-row count goes by the id alone, also for a target of the ice kinds.
    EXPECT_TRUE(rules::anchorLeavingAdvances(kTargetIceAs, kAnchor));
}
