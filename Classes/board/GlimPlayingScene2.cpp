// Building the play board: the scene, the background and shade, the level's configuration, the
// head-up bar, the grid of pieces and ice cells, and the poison groups.
#include "board/GlimPlayingScene2.h"

#include <utility>

#include "board/BoardDialogs.h"
#include "board/GlimBottomLayer.h"
#include "board/GlimTopLayer.h"
#include "board/SpawnRules.h"
#include "board/rules/Pieces.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/nodes/DrawNode.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "progress/MapControl.h"
#include "shell/AudioUtil.h"
#include "shell/PreloadLists.h"
#include "shell/Screen.h"

namespace {

// Each upper bound is inclusive: level 20 still gets blue and level 21 gets beige. Every level
// above 80 shares the last picture.
const char* backgroundForLevel(int level) {
    if (level <= 20) return "Images/gamebg/blue.jpg";
    if (level <= 40) return "Images/gamebg/beige.jpg";
    if (level <= 60) return "Images/gamebg/gold.jpg";
    if (level <= 80) return "Images/gamebg/orangered.jpg";
    return "Images/gamebg/rosered.jpg";
}

}  // namespace

// If the board can't be built, the caller still gets a scene, only without a board in it; nullptr
// means that the scene itself failed.
gx::Scene* GlimPlayingScene2::createScene(int level) {
    gx::Scene* scene = gx::Scene::create();
    if (!scene) return nullptr;
    if (GlimPlayingScene2* board = create(level)) scene->addChild(board);
    return scene;
}

GlimPlayingScene2* GlimPlayingScene2::create(int level) { return gx::createNode<GlimPlayingScene2>(level); }

GlimPlayingScene2* GlimPlayingScene2::createWithStage(int level, const std::vector<uint8_t>& stage) {
    return gx::createNode<GlimPlayingScene2>(level, stage);
}

GlimPlayingScene2::GlimPlayingScene2(int levelNumber) : level(levelNumber) {}

GlimPlayingScene2::GlimPlayingScene2(int levelNumber, std::vector<uint8_t> stage)
    : level(levelNumber), m_stage(std::move(stage)) {}

// The order matters: the configuration must be read before the top bar, the step count, the target
// counters and initGrid() use it, and the dialogs are added once the grid stands.
bool GlimPlayingScene2::init() {
    if (!gx::Layer::init()) return false;
    // A new board starts with no dialog listed: those of the screen it replaces go with it.
    MapControl::getInstance()->getDialogStack().clear();
    // The map lets the board's animations go. They come back one a frame as the board fades in,
    // rather than all in the frame that builds it or on the player's first link (an animation
    // asked for sooner loads the rest at once).
    schedule(
        [this](float) {
            // Each tick makes one load call; the first false result ends the schedule.
            if (!preload::loadNextAnimationExport()) unschedule("loadAnimations");
        },
        "loadAnimations");
    const gx::Size window = windowSize();
    const gx::Vec2 fit = Screen::fitScales(window);

    background = gx::Sprite::create(backgroundForLevel(level));
    background->setScale(fit.x, fit.y);
    background->setPosition(window.width / 2, window.height / 2);
    addChild(background, -1);

    shadeLayer = gx::LayerColor::create(gx::Color4B(0, 0, 0, 100));
    shadeLayer->setVisible(false);
    addChild(shadeLayer, 0);

    // The shade and both link nodes share z 0, so the order in which they are added is what puts
    // the link drawing above the shade.
    linkDrawNode = gx::DrawNode::create();
    addChild(linkDrawNode, 0);
    linkSymbols = gx::Node::create();
    addChild(linkSymbols, 0);

    // The test is whether stage bytes were given, not whether there are any: an empty vector also
    // goes to initFromData() and the level's file is not read.
    if (m_stage) {
        levelConfig.initFromData(*m_stage);
        m_stage.reset();  // read once; the configuration holds what the board needs
    } else {
        levelConfig.init(level);
    }
    columns = levelConfig.columns;
    rows = levelConfig.rows;
    // fixedCells has room for kMaxSide * kMaxSide cells, so a longer side would index past its
    // end. Only the grid is emptied; moves and targets still come from the configuration.
    if (columns < 0 || rows < 0 || columns > kMaxSide || rows > kMaxSide) {
        gx::log("board: level %d has a %d x %d board, larger than %d x %d; building it empty", level, columns,
                rows, kMaxSide, kMaxSide);
        columns = 0;
        rows = 0;
    }

    topLayer = GlimTopLayer::create(level, levelConfig);
    if (topLayer) addChild(topLayer, 3);
    step = levelConfig.moves;
    if (topLayer) topLayer->setStepNum(step);

    // One counter per configured target, at the same index, starting from zero.
    targetProgress.assign(levelConfig.targets.size(), 0);

    bottomLayer = GlimBottomLayer::create();
    if (bottomLayer) addChild(bottomLayer, 3);
    initGrid();
    // The slide-out menu waits just outside the right edge; the target dialog above the screen
    // until the board has come in.
    if (BoardDialogs* dialogs = BoardDialogs::installed()) {
        dialogs->addPlayMenu(*this);
        dialogs->addTargetDialog(*this);
    }
    return true;
}

void GlimPlayingScene2::initGrid() {
    dots.clear();
    selectedDots.clear();
    iceGrids.clear();
    const gx::Size window = windowSize();
    // The division is done in integers and drops a half: 8 columns span 7 * 75 = 525, so the first
    // centre lies 262 units left of the middle.
    const float x0 = window.width / 2 - ((columns - 1) * kCellSpacing) / 2;
    const float y0 = kBoardCentreY - ((rows - 1) * kCellSpacing) / 2;
    origin = {x0, y0};

    // While this is set, getFinalType() allows no anchors, whatever canDropAnchor says.
    initialising = true;
    dots.reserve(static_cast<size_t>(columns) * static_cast<size_t>(rows));
    // Rows outside, columns inside: pieces are appended in the order indexOf() counts, which
    // dotAt() relies on.
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const int code = levelConfig.getCell(r, c);
            GlimSprite* piece = GlimSprite::createSprite(r, c, getFinalType(code));
            piece->setPosition(cellPosition(r, c) + gx::Vec2(0, window.height));
            dots.emplace_back(piece);
            addChild(piece, 1);
            // The stride here is kMaxSide, not columns as in dots. On a board 6 columns wide, row
            // 2, column 3 is entry 19 here but entry 15 in dots.
            if (pieces::isPinnedCell(code)) fixedCells[r * kMaxSide + c] = true;
            if (pieces::isIcedCell(code)) {
                // The ice takes the piece's resolved colour rather than the cell code, so it
                // matches even where the colour was drawn at random.
                IceGridSprite* ice = IceGridSprite::createSprite(r, c, piece->colorId);
                iceGrids.emplace_back(ice);
                ice->setPosition(cellPosition(r, c));
                ice->setVisible(false);
                addChild(ice, 2);
            }
        }
    }
    initialising = false;

    // Grouping looks at neighbours in all four directions, so it has to wait until the whole grid
    // is filled.
    updatePoison();
    initPenetrableGrid();
}

int GlimPlayingScene2::getFinalType(int code) {
    const bool anchorsAllowed = !initialising && canDropAnchor;
    return spawn::getFinalType(code, levelConfig.jellyProbabilities, anchorsAllowed);
}

// Each poison piece not yet visited starts a group, and the search pulls in everything connected
// to it. The visited marks are only set here, never cleared, so a piece still marked from earlier
// joins no new group.
void GlimPlayingScene2::updatePoison() {
    poisonSources.clear();
    for (GlimSprite* piece : dots) {
        if (!pieces::isPoison(piece->colorId) || piece->poisonVisited || piece->selected) continue;
        auto source = std::make_unique<PoisonSource>();
        source->poisonVec.push_back(piece);
        piece->poisonVisited = true;
        searchSurroundPoison(source.get(), piece);
        poisonSources.push_back(std::move(source));
    }
}

// Diagonal contact does not join groups. The mark is set before the recursive call, so two
// adjacent pieces can't send the search back and forth, and the depth is bounded by the number of
// pieces.
void GlimPlayingScene2::searchSurroundPoison(PoisonSource* source, GlimSprite* piece) {
    const int r = piece->row, c = piece->col;
    const std::pair<int, int> neighbours[] = {{r, c - 1}, {r, c + 1}, {r - 1, c}, {r + 1, c}};
    for (auto [nr, nc] : neighbours) {
        GlimSprite* next = dotAt(nr, nc);
        if (!next || !pieces::isPoison(next->colorId) || next->poisonVisited || next->selected) continue;
        if (source->contains(next)) continue;
        source->poisonVec.push_back(next);
        next->poisonVisited = true;
        searchSurroundPoison(source, next);
    }
}

void GlimPlayingScene2::playingSound(int chainLength) {
    AudioUtil::playSound(AudioUtil::linkSoundPath(chainLength));
}

void GlimPlayingScene2::onExit() {
    AudioUtil::stopBgm();
    // The scissors' loop stops with their sequence, which goes with the board.
    if (toolSoundId) AudioUtil::stopEffect(toolSoundId);
    // Zero stands for no sound playing, so a second exit won't stop the same id again.
    toolSoundId = 0;
    gx::Layer::onExit();
}

GlimSprite* GlimPlayingScene2::dotAt(int row, int col) const {
    if (!isOnBoard(row, col)) return nullptr;
    const size_t index = static_cast<size_t>(indexOf(row, col));
    // The size check covers the time when columns and rows are set but dots is still empty or
    // partly filled.
    return index < dots.size() ? dots[index].get() : nullptr;
}

gx::Vec2 GlimPlayingScene2::cellPosition(int row, int col) const {
    return {origin.x + static_cast<float>(kCellSpacing * col),
            origin.y + static_cast<float>(kCellSpacing * row)};
}

gx::Size GlimPlayingScene2::windowSize() const { return gx::Director::getInstance().getWinSize(); }

void GlimPlayingScene2::pauseBoardInput(bool withChildren) {
    if (gx::EventDispatcher* dispatcher = getEventDispatcher())
        dispatcher->pauseEventListenersForTarget(this, withChildren);
}

void GlimPlayingScene2::resumeBoardInput(bool withChildren) {
    if (gx::EventDispatcher* dispatcher = getEventDispatcher())
        dispatcher->resumeEventListenersForTarget(this, withChildren);
}

// Only the flags change; tool counts and the bar's button pictures are left as they are.
void GlimPlayingScene2::clearToolFlags() {
    canMakeBomb = false;
    canRemoveAll = false;
    canRemoveRow = false;
    canRemoveOne = false;
}
