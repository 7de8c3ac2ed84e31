// The play screen's head-up bar: level number, moves left with its warning, one icon and label per
// target, the score, and the progress bar that fills toward three stars.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "board/LevelConfig.h"
#include "engine/scene/Layer.h"

namespace gx {
class Label;
class Node;
class ProgressTimer;
class Sprite;
}  // namespace gx

// The star bar's arithmetic, free of nodes: where the bar goes for a total and which star marks it
// reaches. All in single precision, as the bar has always computed it.
namespace topbar {

struct BarMarks {
    float a = 0;  // first star mark as a fraction of the window width
    float b = 0;  // distance between marks as a fraction of the width
};
BarMarks marksForWidth(float windowWidth);

// The target percentage e for a point total against the thresholds s1 < s2 < s3. Thresholds that
// do not grow (a damaged stage file) never make it infinite or undefined.
float targetPercentage(float total, float s1, float s2, float s3, const BarMarks& marks);

struct BarStep {
    bool moved = false;         // the bar advanced at least one whole percent step
    float finalPercentage = 0;  // the last whole percentage below e (or the start when not moved)
    int stars = 0;              // stars whose marks the steps reached (0 when not moved)
};
// Walks the whole percentages from the bar's current one up to below e; a star lights when a
// step comes within 10 design units of its mark.
BarStep advanceBar(float currentPercentage, float e, const BarMarks& marks, float windowWidth);

}  // namespace topbar

class GlimTopLayer : public gx::Layer {
public:
    // Points gained in the current level (internal units, ten times the shown score) and the
    // stars last reached; shared by every bar, reset (the total only) when a bar is built.
    static float m_total;
    static int m_star;

    // A bar for `level`, reading its own configuration from the stage file; nullptr on failure.
    static GlimTopLayer* create(int level);
    // A bar for `level` with a configuration already read (the board's copy).
    static GlimTopLayer* create(int level, const LevelConfig& config);

    explicit GlimTopLayer(int level) : level(level) {}
    bool init() override;

    // Shows the moves left and updates the warning (shown at 5 or fewer, hidden once won).
    void setStepNum(int moves);
    // Shows the score; from 100000 on the label is drawn at 0.8.
    void setScoreNum(int score);
    // Target `index` shows "progress/value".
    void setTargetLabelValue(int index, int progress);
    // The completion effect of a target: sound, tick picture, label shrinks away.
    void runTargetLabelDisappear(int index);
    // Adds points to m_total, advances the bar, lights stars and refreshes the score.
    void setProgressBar(float points);

    int getStepNum() const;
    int getScoreNum() const;
    int getTargetLabelValue(int index) const;

    // ---- Fields (public for the scenario runner and tests) ----
    gx::Label* stepLabel = nullptr;
    std::vector<gx::Label*> targetLabels;
    std::vector<gx::Sprite*> targetIcons;
    std::vector<std::string> targetIconPictures;
    LevelConfig levelConfig;
    gx::Label* scoreLabel = nullptr;
    gx::Label* levelLabel = nullptr;
    std::array<gx::Sprite*, 3> stars{};
    std::array<bool, 3> starLit{};
    int level = 0;
    gx::ProgressTimer* progressBar = nullptr;
    gx::Node* movesWarning = nullptr;
    // Where the last setProgressBar sent the bar (the animation reaches it after 0.1 s).
    float barTargetPercentage = 0;
};
