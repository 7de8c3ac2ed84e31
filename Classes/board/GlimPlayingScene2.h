// The play board: one layer that owns a level's grid of pieces, its ice cells and poison groups,
// the per-level counters and tool flags, and the bars over it. Rule sets live in their own files.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "board/GlimSprite.h"
#include "board/IceGridSprite.h"
#include "board/LevelConfig.h"
#include "board/PloygonEdge.h"
#include "board/PoisonSource.h"
#include "board/rules/LinkFrame.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/scene/Layer.h"
#include "progress/LevelResults.h"

namespace gx {
class DrawNode;
class Event;
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class Scene;
class Touch;
enum class KeyCode : int;
}  // namespace gx

class GlimCoverLayer;
class GlimTopLayer;
class GlimBottomLayer;
class GlimPlayMenuLayer;
class TargetDialog;

// Contract:
// - Cells are (row, col), row 0 at the bottom; `dots` holds exactly one object per cell at index
//   row * columns + col (hidden colour-0 pieces stand for empty cells). Cell centres are 75 design
//   units apart from `origin`.
// - `dots` and `iceGrids` retain their entries; every other list only points into `dots`.
// - Boards larger than 8 x 8 (or with a negative size) are refused: they build as an empty board.
// - Drawing order (local z): background -1, shade 0, link lines 0 (after the shade), pieces 1,
//   ice 2, bars 3, target dialog 4, dialogs 10 and above.
// - Every field is public so that the scenario runner, the bot and tests can read and set it.
class GlimPlayingScene2 : public gx::Layer {
public:
    static constexpr int kCellSpacing = 75;
    static constexpr int kMaxSide = 8;
    static constexpr float kBoardCentreY = 500;
    // The magic wand's halo on a piece (a child of the piece).
    static constexpr int kHaloTag = 200;

    // A scene holding a new board for `level`, built from "stagedata/stage_<level>".
    static gx::Scene* createScene(int level);
    // A board for `level`, built from "stagedata/stage_<level>"; autoreleased.
    static GlimPlayingScene2* create(int level);
    // A board for `level` built from stage bytes already in memory (tests, fuzzing, tools).
    static GlimPlayingScene2* createWithStage(int level, const std::vector<uint8_t>& stage);

    explicit GlimPlayingScene2(int level);
    // A board whose init reads these stage bytes instead of the level's stage file.
    GlimPlayingScene2(int level, std::vector<uint8_t> stage);

    // Building (the layer's init): background, shade, configuration, bars, then initGrid().
    bool init() override;
    // Creates every piece one window height above its cell, the ice cells (hidden), the poison
    // groups and the frames of the holes.
    void initGrid();
    // The cell-code resolution: random colours from the spawn weights, fixed colours, the rest as is.
    int getFinalType(int code);

    // Frames and inner corners of every framed hole (Walls.cpp).
    void initPenetrableGrid();

    // The opening drop: pieces fall into place, ice appears, then the first deadlock check.
    void initDrop();
    // Development entry until the target dialog exists: the first tap on the board starts the
    // opening drop. Returns true when this touch was used for that (the touch handler then
    // claims it and does nothing else).
    bool startOpeningDropIfPending();
    bool openingDropPending = true;
    bool openingDropDone = false;
    // The lesson of this level, when it has one whose guide flag is still clear: its frame (the
    // hole, at z 10) and the cover that walks the player through it (z 10). Called by initDrop().
    void addLessonCover();

    // The fall animations (OpeningDrop.cpp), shared by the opening drop and gravity: stop the
    // piece's actions, then fall to `to` with a bounce-out easing in (from.y - to.y) / H seconds;
    // the slope version first moves straight to `via` in (from.y - via.y) / H seconds.
    void runDropAction(GlimSprite* piece, const gx::Vec2& from, const gx::Vec2& to);
    void runSlopeDropAction(GlimSprite* piece, const gx::Vec2& from, const gx::Vec2& via, const gx::Vec2& to);

    // Poison groups: rebuilds `poisonSources` from the board, and the depth-first
    // neighbour search that grows one group.
    void updatePoison();
    void searchSurroundPoison(PoisonSource* source, GlimSprite* piece);

    // The linking sound for a chain of `chainLength` pieces ("music/02.mp3" up to "music/11.mp3").
    void playingSound(int chainLength);

    // Leaving the running scene stops the background music.
    void onExit() override;

    // Geometry helpers.
    // The piece object of cell (row, col), or nullptr outside the board.
    GlimSprite* dotAt(int row, int col) const;
    bool isOnBoard(int row, int col) const { return row >= 0 && col >= 0 && row < rows && col < columns; }
    int indexOf(int row, int col) const { return row * columns + col; }
    // Resting point of cell (row, col).
    gx::Vec2 cellPosition(int row, int col) const;
    // Window size in design units.
    gx::Size windowSize() const;

    // Board input: pausing and resuming this board's listeners (children included by default).
    void pauseBoardInput(bool withChildren = true);
    void resumeBoardInput(bool withChildren = true);

    // Tool flags and per-level counters.
    virtual bool getCanMakeBomb() const { return canMakeBomb; }
    virtual void setCanMakeBomb(bool value) { canMakeBomb = value; }
    virtual bool getCanRemoveAll() const { return canRemoveAll; }
    virtual void setCanRemoveAll(bool value) { canRemoveAll = value; }
    virtual bool getCanRemoveRow() const { return canRemoveRow; }
    virtual void setCanRemoveRow(bool value) { canRemoveRow = value; }
    virtual bool getCanRemoveOne() const { return canRemoveOne; }
    virtual void setCanRemoveOne(bool value) { canRemoveOne = value; }
    virtual int getTempCircles() const { return tempCircles; }
    virtual void setTempCircles(int value) { tempCircles = value; }
    virtual int getTempBombs() const { return tempBombs; }
    virtual void setTempBombs(int value) { tempBombs = value; }
    virtual int getTempStars() const { return tempStars; }
    virtual void setTempStars(int value) { tempStars = value; }
    virtual int getTempFishes() const { return tempFishes; }
    virtual void setTempFishes(int value) { tempFishes = value; }
    virtual int getTempIces() const { return tempIces; }
    virtual void setTempIces(int value) { tempIces = value; }
    virtual int getTempHammers() const { return tempHammers; }
    virtual void setTempHammers(int value) { tempHammers = value; }
    virtual int getTempScissors() const { return tempScissors; }
    virtual void setTempScissors(int value) { tempScissors = value; }
    virtual int getTempMagic() const { return tempMagic; }
    virtual void setTempMagic(int value) { tempMagic = value; }
    virtual int getTempToolBomb() const { return tempToolBomb; }
    virtual void setTempToolBomb(int value) { tempToolBomb = value; }
    bool anyToolArmed() const { return canMakeBomb || canRemoveAll || canRemoveRow || canRemoveOne; }
    void clearToolFlags();

    // ---- Fields ----
    std::vector<gx::RefPtr<GlimSprite>> dots;
    std::vector<GlimSprite*> selectedDots;
    std::vector<gx::RefPtr<IceGridSprite>> iceGrids;
    gx::Color3B linkColor{0, 0, 0};
    GlimTopLayer* topLayer = nullptr;
    GlimBottomLayer* bottomLayer = nullptr;
    gx::LayerColor* shadeLayer = nullptr;
    GlimPlayMenuLayer* playMenuLayer = nullptr;  // the slide-out menu, built by the screens' dialogs
    TargetDialog* targetDialog = nullptr;        // built by the level dialogs when they exist
    GlimCoverLayer* coverLayer = nullptr;        // the lesson cover while its lesson runs
    unsigned toolSoundId = 0;
    int level = 0;
    int columns = 0;
    int rows = 0;
    int step = 0;
    int resetCount = 0;
    bool levelPassed = false;
    bool initialising = false;
    bool canDropAnchor = true;
    bool canMakeBomb = false;
    bool canRemoveAll = false;
    bool canRemoveRow = false;
    bool canRemoveOne = false;
    int tempCircles = 0;
    int tempBombs = 0;
    int tempStars = 0;
    int tempFishes = 0;
    int tempIces = 0;
    int tempHammers = 0;
    int tempScissors = 0;
    int tempMagic = 0;
    int tempToolBomb = 0;
    LevelConfig levelConfig;
    std::vector<int> targetProgress;
    std::array<bool, kMaxSide * kMaxSide> fixedCells{};
    std::vector<std::unique_ptr<PoisonSource>> poisonSources;
    std::vector<GlimSprite*> bombs;
    bool linking = false;
    bool loopClosed = false;
    bool clearColor = false;
    gx::Vec2 lastTouch;
    gx::Vec2 origin;
    // Draws the link lines and the frame (Linking); a child at z 0 above the shade.
    gx::DrawNode* linkDrawNode = nullptr;
    // The symbols of the link's colour laid along its frame in the colour-blind mode (Linking).
    gx::Node* linkSymbols = nullptr;
    gx::Sprite* background = nullptr;
    gx::EventListenerTouchOneByOne* touchListener = nullptr;
    gx::EventListenerKeyboard* keyListener = nullptr;

    // Move resolution helpers (Linking.cpp ... Outcome.cpp)
    // Everything below is implemented by the move rules (linking, clearing, gravity, poison, the
    // post-move check, the outcome and the tools) in their own files.

    // Entering the board: life, analytics, lives countdown, touch and key listeners.
    void onEnter() override;
    // Transition finished: banner, target dialog drop-in, the world's music.
    void onEnterTransitionDidFinish() override;

    // Linking (Linking.cpp).
    bool onTouchBegan(gx::Touch* touch, gx::Event* event);
    void onTouchMoved(gx::Touch* touch, gx::Event* event);
    void onTouchEnded(gx::Touch* touch, gx::Event* event);
    void onTouchCancelled(gx::Touch* touch, gx::Event* event);
    GlimSprite* getCurrentSelectSprite(const gx::Vec2& point);
    IceGridSprite* getCurrentSelectIceGrid(const gx::Vec2& point);
    void runSelectedAction(GlimSprite* piece);
    void runSelectedAllAction();
    void runRemoveSelectedChild();
    // Redraws the link lines and the frame into linkDrawNode (and the frame's symbols).
    void drawLink();
    void drawLinkSymbols(const std::vector<rules::FrameRect>& frame, int colorId);

    // Clearing (Clearing.cpp).
    void runClearStep();
    void updateTopLayer(GlimSprite* piece);
    // One step of target `index`: its progress, its label and, on reaching its value, its tick.
    void advanceTarget(size_t index);
    void changeIceTexture();
    void runDisappearAction(GlimSprite* piece);

    // Gravity and refill (Gravity.cpp).
    void removeSelectedDots();
    void updateAnchorAllowance(int anchorsOnBoard);

    // Poison spread (Poison.cpp).
    void spreadPoison();

    // Post-move check and reshuffle (PostMoveCheck.cpp).
    void checkAndRearrange();
    void reset();

    // Turn outcome (Outcome.cpp).
    void judgeResult();
    void setStep(int value);
    void blastBomb(GlimSprite* bomb, bool endOfLevel);
    void recoverTimeUpdate(float dt);
    void onKeyReleased(gx::KeyCode key, gx::Event* event);

    // Tools (Tools.cpp). The touch-began step of an armed tool: true when the piece was a valid
    // target and the tool is now at work (the board and the tool bar then take no touches until
    // the turn ends); false leaves the touch to linking, which disarms the tool unspent.
    bool applyTool(GlimSprite* target);
    // The scissors' tick: hides every piece of the row the mouth is over; stops with the mouth.
    void dotEatUpdate(float dt);
    void applyBombTool(GlimSprite* target);
    void applyWand(GlimSprite* target);
    void applyScissors(GlimSprite* target);
    void applyHammer(GlimSprite* target);

    // ---- Move rule helpers (Linking.cpp, Clearing.cpp, Gravity.cpp, Poison.cpp, PostMoveCheck.cpp,
    // Outcome.cpp, MoveEffects.cpp) ----
    // What the last turn led to. The dialogs of the win, the loss and the five-moves offer open
    // where this is set (BoardDialogs); a bare board stays locked on anything but Playing.
    enum class MoveOutcome { Playing, Won, OutOfMoves, Lost };
    MoveOutcome outcome = MoveOutcome::Playing;
    // Shuffle attempts one check may make before the level is lost.
    static constexpr int kMaxShuffles = 1000;
    // Reshuffles shown during this level (the bot reports them).
    int reshuffles = 0;
    // Opening drops run on this board: one, however the target dialog was closed.
    int openingDrops = 0;
    // Moves left when every target was first complete (-1 before).
    int movesLeftAtPass = -1;
    // Gravity passes the post-move check has chained in this turn. A level whose refill keeps
    // dropping anchors straight into the bottom row would chain them for ever; past the cap the
    // check settles the turn and leaves the rest to the next one.
    static constexpr int kMaxCheckPasses = 100;
    int checkPasses = 0;

    // A piece a link may start at or grow by.
    bool isLinkable(const GlimSprite* piece) const;
    // Turns every piece the just-closed loop encloses into a bomb.
    void markEnclosedBombs();
    // A loop undone: the shade hides and every bomb mark goes.
    void disarmLoop();
    // The vertical edges of a loop's cycle (pieces in cycle order).
    std::vector<PloygonEdge> loopEdges(const std::vector<GlimSprite*>& cycle) const;
    // The existing orthogonal neighbours of a piece: left, right, below, above.
    std::vector<GlimSprite*> neighboursOf(const GlimSprite* piece) const;
    // Takes a cleared poison piece out of every group; those groups do not spread this move.
    void takeOutOfPoisonGroups(const GlimSprite* piece);
    // A slope gap the last pass left that another pass would fill.
    bool hasSlopeGap() const;
    // Places up to `count` payout bombs on eligible pieces.
    void placePayoutBombs(int count);
    // The win's writes to the level progress and the lifetime totals: all of it, saved, when every
    // target is first complete; then what the payout added, when it ends.
    void recordWinAtPass();
    void recordWin();
    // The attempt's result as it stands (stars, points, counters, the anchor target).
    LevelWinStats winStats() const;
    // What recordWinAtPass wrote.
    LevelWinStats winAtPass;
    // An armature playing its movement "play" (looped or once) at a point of `parent`.
    gx::Node* addArmature(gx::Node* parent, const std::string& name, const gx::Vec2& at, bool loop,
                          float speed = 1);
    // A particle effect at a point of `parent`, removed after `lifetime` seconds when that is
    // above 0, else when its particles are gone.
    gx::Node* addParticle(gx::Node* parent, const std::string& file, const gx::Vec2& at, float lifetime);
    // The looping bomb animation on a piece.
    void addBombAnimation(GlimSprite* piece);
    // True when the piece is one of `dots`.
    bool isOnBoard(const GlimSprite* piece) const;
    // Drops every plain pointer to a piece that leaves the board.
    void forgetPiece(const GlimSprite* piece);
    // Asks the tool bar to show its resting buttons.
    void refreshToolButtons();

private:
    // Stage bytes given at construction, read by init().
    std::optional<std::vector<uint8_t>> m_stage;
};
