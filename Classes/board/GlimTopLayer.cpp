// The head-up bar: building it from the level's configuration, the moves warning, the target
// labels and ticks, and the star progress bar with its arithmetic.
#include "board/GlimTopLayer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "board/ColourSymbols.h"
#include "board/GlimPlayingScene2.h"
#include "board/PieceArt.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/fx/Armature.h"
#include "engine/fx/ArmatureDataManager.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "shell/AudioUtil.h"
#include "shell/LayoutUtil.h"
#include "shell/Screen.h"

// Builds the bar once in init and then keeps it current through small setters. Points flow through
// setProgressBar, which adds them to the shared m_total, turns the total into a percentage, walks
// the bar toward it, lights the stars passed and rewrites the score. The percentage work sits in
// plain functions in topbar, which touch no nodes. The labels also serve as storage: the getters
// parse the numbers back out of the displayed text.
float GlimTopLayer::m_total = 0;
int GlimTopLayer::m_star = 0;

namespace {

constexpr const char* kFont = "fonts/HAMRFAT.TTF";
constexpr float kStarSpacing = 160;
constexpr float kStarReach = 10;  // a star lights this many design units before its mark
constexpr float kIconGap = 42;
constexpr int kTargetIce = 2;
constexpr const char* kMovesWarningExport = "Effects/stephint";

gx::Size windowSize() { return gx::Director::getInstance().getWinSize(); }

gx::Label* makeLabel(const std::string& text, float size) {
    gx::Label* label = gx::Label::createWithTTF(text, kFont, size);
    label->setTextColor(gx::Color4B(255, 255, 255, 255));
    return label;
}

// atoi stops at the first character that is not part of the number, so a target label "7/20" gives
// 7. A label that was not built counts as 0.
int leadingNumber(const gx::Label* label) { return label ? std::atoi(label->getString().c_str()) : 0; }

// init takes no argument, so the caller's configuration reaches it through this borrowed pointer,
// which is set only while createNode runs. Null tells init to read the level itself.
const LevelConfig* g_pendingConfig = nullptr;

void loadMovesWarningExport() {
    gx::ArmatureDataManager::getInstance().addArmatureFileInfo(kMovesWarningExport);
}

}  // namespace

namespace topbar {

// The marks lie 160 units either side of the window's centre. At a width of 640, a is (320 - 160)
// / 640 = 0.25 and b is 0.25, which puts the stars at 25, 50 and 75 percent.
BarMarks marksForWidth(float width) {
    if (width <= 0) return {};
    return {(width / 2 - kStarSpacing) / width, kStarSpacing / width};
}

// Each stretch between thresholds maps linearly onto the stretch between its marks, so the bar's
// speed changes at every star. With a and b at 0.25 and thresholds 1000, 2000 and 3000, a total of
// 1500 gives 0.25 + 0.5 x 0.25, or 37.5 percent.
float targetPercentage(float total, float s1, float s2, float s3, const BarMarks& m) {
    float f;
    if (total > s3) {
        // The stretch after the third star is as wide as the one before the first, so it takes
        // another s1 points to fill. In the same example, 4000 points reach 100 percent.
        f = m.a + 2 * m.b + (total - s3) / s1 * m.a;
    } else if (total > s2) {
        f = m.a + m.b + (total - s2) / (s3 - s2) * m.b;
    } else if (total > s1) {
        f = m.a + (total - s1) / (s2 - s1) * m.b;
    } else {
        f = total / s1 * m.a;
    }
    float e = 100 * f;
    // Thresholds that do not grow divide by zero: an undefined result leaves the bar alone and
    // an infinite one fills it. The bar never shows more than 100 %, so nothing above 101 can
    // matter, and capping there keeps the step walk short.
    if (std::isnan(e)) return 0;
    // The cap is 101 and not 100 because advanceBar stops at the last whole percentage below e; a
    // cap of 100 would end the bar at 99. The NaN test has to come first, since std::min would
    // hand a NaN straight back.
    return std::min(e, 101.0f);
}

BarStep advanceBar(float current, float e, const BarMarks& m, float width) {
    BarStep step;
    float p = std::floor(current);
    step.finalPercentage = current;
    // Covers a bar already at or past e, and keeps a zero width out of the division below.
    if (!(p < e) || width <= 0) return step;
    step.moved = true;
    const float reach = kStarReach / width;
    // The reach makes up for stopping below e. At a width of 640 the first mark becomes 23.4375,
    // so a total exactly on the first threshold (e = 25, last step 24) still lights its star.
    const float marks[3] = {100 * (m.a - reach), 100 * (m.a + m.b - reach), 100 * (m.a + 2 * m.b - reach)};
    while (p < e) {
        // The marks ascend, so the last one passed decides the count. The final step alone
        // therefore fixes the stars, whatever percentage the walk began from.
        for (int i = 0; i < 3; ++i)
            if (p >= marks[i]) step.stars = i + 1;
        step.finalPercentage = p;
        p += 1;
    }
    return step;
}

}  // namespace topbar

namespace {
GlimTopLayer* createTopLayer(int level, const LevelConfig* config) {
    g_pendingConfig = config;
    GlimTopLayer* layer = gx::createNode<GlimTopLayer>(level);
    // Cleared so that a later create without a configuration cannot pick up this one.
    g_pendingConfig = nullptr;
    return layer;
}
}  // namespace

GlimTopLayer* GlimTopLayer::create(int level) { return createTopLayer(level, nullptr); }

GlimTopLayer* GlimTopLayer::create(int level, const LevelConfig& config) {
    return createTopLayer(level, &config);
}

bool GlimTopLayer::init() {
    if (!gx::Layer::init()) return false;
    const gx::Size window = windowSize();
    const gx::Vec2 fit = Screen::fitScales(window);
    setContentSize(window);

    m_total = 0;
    if (g_pendingConfig) {
        levelConfig = *g_pendingConfig;
    } else {
        levelConfig.init(level);
    }

    gx::Sprite* topFrame = gx::Sprite::create("Images/gametop/top-frame.png");
    topFrame->setScale(fit.x, fit.y);
    addChild(topFrame);
    LayoutUtil::layoutParentTop(topFrame, 0, 0);
    char text[32];
    std::snprintf(text, sizeof text, "LEVEL %d", level);
    levelLabel = gx::Label::createWithTTF(text, kFont, 26);
    topFrame->addChild(levelLabel, 1);
    LayoutUtil::layoutParentTop(levelLabel, 0, -2);

    gx::Sprite* movesBox = gx::Sprite::create("Images/gametop/menu-btn.png");
    addChild(movesBox);
    LayoutUtil::layoutParentTopRight(movesBox, -3, -6);
    // Both texts stand above the warning (z 2), so its red tint never pales them.
    constexpr int kAboveWarning = 3;
    gx::Label* movesTitle = makeLabel("Moves", 20);
    movesBox->addChild(movesTitle, kAboveWarning);
    LayoutUtil::layoutParentBottom(movesTitle, 0, 14);
    // The warning animation; its export is loaded here until a loading screen preloads it.
    loadMovesWarningExport();
    gx::Armature* warning = gx::Armature::create("hongxiandonghua");
    warning->getAnimation()->play("play");
    warning->getAnimation()->setSpeedScale(0.01f);
    movesWarning = warning;
    movesWarning->setScale(0.8f);
    movesWarning->setVisible(false);
    movesBox->addChild(movesWarning, 2);
    LayoutUtil::layoutParentCenter(movesWarning, 0, 0);
    stepLabel = makeLabel("0", 50);
    movesBox->addChild(stepLabel, kAboveWarning);
    // Needs stepLabel and movesWarning to exist already. The bar has no parent yet, so this sets
    // only the text and the warning stays hidden, even for a level that starts with 5 moves or
    // fewer.
    setStepNum(levelConfig.moves);
    LayoutUtil::layoutParentTop(stepLabel, 0, 0);

    // This sprite is only measured. The width of colour 1's picture spaces all the icons, ice
    // included.
    const float w = gx::Sprite::create(pieceart::piecePicture(1))->getContentSize().width;
    const int count = static_cast<int>(levelConfig.targets.size());
    for (int i = 0; i < count; ++i) {
        const TargetConfig& target = levelConfig.targets[static_cast<size_t>(i)];
        std::snprintf(text, sizeof text, "%d/%d", 0, target.getTargetValue());
        gx::Label* label = makeLabel(text, 22);
        const char* picture = target.getTargetType() == kTargetIce
                                  ? pieceart::kPlainIce
                                  : pieceart::piecePicture(target.getTargetId());
        // Collected colours carry their symbol in the colour-blind mode; ice shows none.
        const int symbol = target.getTargetType() == kTargetIce ? 0 : target.getTargetId();
        gx::Sprite* icon = SymbolSprite::create(picture, symbol);
        addChild(icon);
        // Centres the row on offset 0. With a spacing of 100, three targets get -100, 0 and 100,
        // and two get -50 and 50.
        const float x = (1 - count) * (w + kIconGap) / 2 + static_cast<float>(i) * (w + kIconGap);
        LayoutUtil::layoutParentTop(icon, x, -38);
        addChild(label, 2);
        LayoutUtil::layoutBottom(label, icon, 0, -1);
        // The three lists grow together and in the order of levelConfig.targets, so one index
        // serves them all and a range check against targetLabels covers the others.
        targetLabels.push_back(label);
        targetIcons.push_back(icon);
        // A std::string must not be built from a null pointer, so a target without a picture
        // stores an empty name.
        targetIconPictures.push_back(picture ? picture : "");
    }

    gx::Sprite* scoreFrame = gx::Sprite::create("Images/gametop/score-frame.png");
    scoreFrame->setScale(fit.x, fit.y);
    addChild(scoreFrame, 0);
    LayoutUtil::layoutParentTop(scoreFrame, 0, -86);
    scoreLabel = makeLabel("0", 40);
    scoreFrame->addChild(scoreLabel);
    LayoutUtil::layoutParentBottom(scoreLabel, 0, 0);

    gx::Sprite* barBack = gx::Sprite::create("Images/gametop/progress-down.png");
    barBack->setScale(fit.x, fit.y);
    addChild(barBack);
    LayoutUtil::layoutParentTop(barBack, 0, -116);
    progressBar = gx::ProgressTimer::create(gx::Sprite::create("Images/gametop/progress-up.png"));
    progressBar->setType(gx::ProgressTimer::Type::Bar);
    // Change only along x with the midpoint at the left edge, so the bar fills from left to right.
    progressBar->setBarChangeRate({1, 0});
    progressBar->setMidpoint({0, 0.5f});
    progressBar->setScale(fit.x, fit.y);
    progressBar->setPercentage(0);
    addChild(progressBar);
    LayoutUtil::layoutParentTop(progressBar, 0, -116);

    // The horizontal offsets use the same kStarSpacing as marksForWidth, which keeps the drawn
    // stars in line with the percentages that light them.
    const gx::Vec2 starOffsets[3] = {{-kStarSpacing, -120}, {0, -127}, {kStarSpacing, -120}};
    for (int i = 0; i < 3; ++i) {
        stars[static_cast<size_t>(i)] = gx::Sprite::create("Images/gametop/progress-star-down.png");
        addChild(stars[static_cast<size_t>(i)]);
        LayoutUtil::layoutParentTop(stars[static_cast<size_t>(i)], starOffsets[i].x, starOffsets[i].y);
    }
    return true;
}

void GlimTopLayer::setStepNum(int moves) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", moves);
    stepLabel->setString(text);
    // Without a board as parent, the warning keeps its current visibility.
    if (auto* board = dynamic_cast<GlimPlayingScene2*>(getParent())) {
        movesWarning->setVisible(!board->levelPassed && moves <= 5);
    }
}

void GlimTopLayer::setScoreNum(int score) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", score);
    scoreLabel->setString(text);
    scoreLabel->setScale(score >= 100000 ? 0.8f : 1.0f);
}

void GlimTopLayer::setTargetLabelValue(int index, int progress) {
    if (index < 0 || index >= static_cast<int>(targetLabels.size())) {
        gx::log("top bar: no target %d to show", index);
        return;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", progress,
                  levelConfig.targets[static_cast<size_t>(index)].getTargetValue());
    targetLabels[static_cast<size_t>(index)]->setString(text);
}

void GlimTopLayer::runTargetLabelDisappear(int index) {
    if (index < 0 || index >= static_cast<int>(targetLabels.size())) {
        gx::log("top bar: no target %d to complete", index);
        return;
    }
    const size_t i = static_cast<size_t>(index);
    AudioUtil::playSound("music/13-targetcompleted.mp3");
    const TargetConfig& target = levelConfig.targets[i];
    const char* tick = target.getTargetType() == kTargetIce ? pieceart::kPlainIceTick
                                                            : pieceart::tickPicture(target.getTargetId());
    // A target without a tick picture keeps its icon, but the sound and the shrinking label still
    // run.
    if (tick) {
        targetIcons[i]->setTexture(tick);
        targetIconPictures[i] = tick;
    }
    // The label is only scaled to nothing; it stays in the list, so its value can still be read.
    targetLabels[i]->runAction(gx::ScaleTo::create(0.3f, 0));
}

void GlimTopLayer::setProgressBar(float points) {
    m_total += points;
    const float total = m_total;
    const float width = windowSize().width;
    const auto& scores = levelConfig.starScores;
    // A threshold absent from the configuration reads as 0, and targetPercentage copes with the
    // divisions by zero that follow.
    auto threshold = [&scores](size_t i) { return i < scores.size() ? static_cast<float>(scores[i]) : 0.0f; };
    const topbar::BarMarks marks = topbar::marksForWidth(width);
    const float e = topbar::targetPercentage(total, threshold(0), threshold(1), threshold(2), marks);

    // May be a value partway through the previous animation, so the new one continues from what is
    // on screen.
    const float current = progressBar->getPercentage();
    const topbar::BarStep step = topbar::advanceBar(current, e, marks, width);
    m_star = step.stars;
    for (int i = 0; i < step.stars; ++i) {
        const size_t s = static_cast<size_t>(i);
        // A lit star stays lit for the life of this bar, and its texture is swapped only once.
        if (!starLit[s]) {
            stars[s]->setTexture("Images/gametop/progress-star-up.png");
            starLit[s] = true;
        }
    }
    if (step.moved) {
        barTargetPercentage = step.finalPercentage;
        // Ends the previous animation first, so that two of them do not set the percentage at
        // once.
        progressBar->stopAllActions();
        progressBar->runAction(gx::ProgressFromTo::create(0.1f, current, step.finalPercentage));
    }
    // The shown score is a tenth of the total with the fraction dropped: 1239 points show as 123.
    setScoreNum(static_cast<int>(m_total / 10));
}

int GlimTopLayer::getStepNum() const { return leadingNumber(stepLabel); }
int GlimTopLayer::getScoreNum() const { return leadingNumber(scoreLabel); }

int GlimTopLayer::getTargetLabelValue(int index) const {
    if (index < 0 || index >= static_cast<int>(targetLabels.size())) return 0;
    return leadingNumber(targetLabels[static_cast<size_t>(index)]);
}
