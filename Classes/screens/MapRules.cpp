// The level coordinates of the map and the rules that read them.
#include "screens/MapRules.h"

#include <cstdio>

namespace maprules {

namespace {
// Level n at entry n - 1, in design units of the 768-wide map.
constexpr int kPoints[kLevels][2] = {
    {270, 140},   {349, 270},   {444, 379},   {522, 486},   {542, 628},   {418, 705},   {278, 662},
    {152, 723},   {215, 858},   {326, 966},   {400, 1155},  {312, 1288},  {201, 1402},  {105, 1538},
    {71, 1690},   {174, 1800},  {288, 1683},  {421, 1589},  {467, 1752},  {437, 1904},  {378, 2072},
    {240, 2190},  {115, 2287},  {270, 2379},  {447, 2413},  {525, 2573},  {406, 2712},  {256, 2822},
    {125, 2954},  {72, 3132},   {182, 3296},  {336, 3212},  {432, 3072},  {554, 3162},  {468, 3320},
    {314, 3424},  {146, 3500},  {120, 3664},  {260, 3786},  {416, 3876},  {407, 4076},  {294, 4233},
    {154, 4339},  {192, 4504},  {358, 4609},  {436, 4796},  {353, 4974},  {218, 5120},  {109, 5317},
    {309, 5300},  {481, 5226},  {452, 5454},  {310, 5610},  {218, 5791},  {346, 5952},  {363, 6130},
    {196, 6234},  {274, 6422},  {437, 6530},  {488, 6707},  {293, 6708},  {123, 6784},  {233, 6943},
    {398, 7063},  {494, 7213},  {304, 7294},  {114, 7358},  {138, 7548},  {317, 7635},  {501, 7727},
    {408, 7898},  {220, 7993},  {125, 8160},  {243, 8319},  {452, 8334},  {500, 8520},  {414, 8686},
    {245, 8779},  {120, 8922},  {234, 9069},  {429, 9042},  {460, 9216},  {292, 9322},  {133, 9442},
    {222, 9575},  {407, 9496},  {527, 9636},  {428, 9818},  {239, 9895},  {101, 10039}, {125, 10225},
    {262, 10370}, {442, 10460}, {400, 10608}, {199, 10656}, {310, 10764}, {486, 10810}, {466, 10972},
    {298, 11038}, {152, 11154},
};
}  // namespace

int clampLevel(int level) { return level < 1 ? 1 : level > kLevels ? kLevels : level; }

gx::Vec2 levelPoint(int level) {
    const int i = clampLevel(level) - 1;
    return {static_cast<float>(kPoints[i][0]), static_cast<float>(kPoints[i][1])};
}

LevelButtons levelButtons(const std::vector<bool>& complete, const std::vector<int>& stars, int curStageID) {
    LevelButtons out;
    out.curStageID = curStageID;
    const size_t n = complete.size() < static_cast<size_t>(kLevels) ? complete.size() : kLevels;
    out.buttons.resize(n);
    for (size_t i = 0; i < n; ++i) {
        LevelButtonState& b = out.buttons[i];
        const int level = static_cast<int>(i) + 1;
        if (i == 0 && !complete[0]) {
            b.open = true;
            out.curStageID = 1;
        } else if (i + 1 == n && complete[i]) {
            b.open = true;
            out.curStageID = level;
        } else if (complete[i]) {
            b.open = true;
            const int s = i < stars.size() ? stars[i] : 0;
            b.stars = s < 0 ? 0 : s > 3 ? 3 : s;
        } else if (i > 0 && complete[i - 1]) {
            b.open = true;
            out.curStageID = level;
        }
    }
    return out;
}

MarkerStacks markerStacks(int playerLevel, const std::string& playerPicture,
                          const std::vector<Friend>& friends) {
    MarkerStacks stacks;
    stacks[clampLevel(playerLevel)].push_back(playerPicture);
    for (const Friend& f : friends) {
        if (f.level <= 0) continue;
        stacks[clampLevel(f.level)].push_back(f.picture);
    }
    return stacks;
}

gx::Vec2 markerPosition(int index, bool spread) {
    return {37, 48 + (spread ? 92.0f : 10.0f) * static_cast<float>(index)};
}

float scrollToLevel(int level, float windowHeight) {
    if (level < 1) return 0;
    const float d = levelPoint(level).y - windowHeight / 2;
    return d > 0 ? d : 0;
}

std::string countdownText(int lives, int64_t displayTime) {
    if (lives == 5) return "FULL";
    if (lives > 5) return "";
    const int64_t t = displayTime < 0 ? 0 : displayTime;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(t / 60),
                  static_cast<long long>(t % 60));
    return text;
}

}  // namespace maprules
