// Headless driving of the real board: the Director runs on a virtual clock with the null
// renderer; stage files given by a script go into a private folder searched first.
#include "HeadlessGame.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "board/GlimPlayingScene2.h"
#include "engine/audio/AudioEngine.h"
#include "engine/scene/Layer.h"
#include "board/GlimTopLayer.h"
#include "board/RandomGenerator.h"
#include "board/rules/PlatformRandom.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/VirtualClock.h"
#include "shell/AudioUtil.h"
#include "shell/Screen.h"

namespace scenario {

namespace fs = std::filesystem;

namespace {

// Where the built asset tree is: $GLIM_RESOURCES, else ../resources next to the executable.
std::string resourceFolder() {
    if (const char* env = std::getenv("GLIM_RESOURCES")) return env;
    std::error_code ec;
    // This link exists on Linux; where it cannot be read, the folder is taken relative to the
    // working directory. An executable at /a/bin/tool gives /a/resources: one parent drops the
    // name, the next drops bin.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "resources";
    return (exe.parent_path().parent_path() / "resources").string();
}

// Searches depth first and returns the first board met, the node itself included. Null is
// accepted, so it can be called while no scene is running.
GlimPlayingScene2* findBoard(gx::Node* node) {
    if (!node) return nullptr;
    if (auto* b = dynamic_cast<GlimPlayingScene2*>(node)) return b;
    for (gx::Node* child : node->getChildren())
        if (auto* b = findBoard(child)) return b;
    return nullptr;
}

}  // namespace

// With ownEnvironment the game also sets up screen, sound, resource folder and writable folder;
// without it, only the clock and the search paths are changed and the rest is left to the host.
// The destructor puts the paths back.
HeadlessGame::HeadlessGame(float frameStep, bool ownEnvironment)
    : m_clock(std::make_unique<gx::VirtualClock>(frameStep)), m_ownEnvironment(ownEnvironment) {
    m_clock->install();
    auto& files = gx::FileUtils::getInstance();
    m_savedSearchPaths = files.getSearchPaths();
    std::string tmpl = (fs::temp_directory_path() / "glim-scenario-XXXXXX").string();
    // mkdtemp fills in the X's in place, hence the writable string. If it fails, m_stageDir stays
    // empty: the game can still run, but setStage reports an error.
    if (char* made = mkdtemp(tmpl.data())) m_stageDir = made;
    // The list is rebuilt to get the private folder to the front, so a stage file written there is
    // found before a built one of the same name.
    files.clearSearchPaths();
    if (!m_stageDir.empty()) files.addSearchPath(m_stageDir);
    for (const std::string& p : m_savedSearchPaths) files.addSearchPath(p);
    if (m_ownEnvironment) {
        files.addSearchPath(resourceFolder());
        m_savedWritable = files.getWritablePath();
        // Whatever the game saves lands inside the private folder, so it starts without earlier
        // saves and is deleted along with that folder.
        if (!m_stageDir.empty()) files.setWritablePath(m_stageDir + "/writable");
        Screen* screen = Screen::init(1080, 1920, false);
        auto& director = gx::Director::getInstance();
        director.setFrameSize(1080, 1920);
        // Needs the Screen made above, which works out the scaled design size from the 1080 by
        // 1920 frame.
        director.setDesignResolutionSize(screen->getScaledDesignedWidth(), screen->getScaledDesignedHeight(),
                                         gx::ResolutionPolicy::NoBorder);
        // Keep this ahead of AudioUtil::init, so the sound code is set up with the silent backend
        // already selected.
        gx::AudioEngine::select(gx::AudioEngine::Backend::Null);
        AudioUtil::init();
    }
}

HeadlessGame::~HeadlessGame() {
    // The director goes first, while the clock, the search paths and the private folder are still
    // in place for the scenes it lets go.
    if (m_ownEnvironment) gx::Director::getInstance().reset();
    auto& files = gx::FileUtils::getInstance();
    files.clearSearchPaths();
    for (const std::string& p : m_savedSearchPaths) files.addSearchPath(p);
    if (m_ownEnvironment && !m_savedWritable.empty()) files.setWritablePath(m_savedWritable);
    m_clock->uninstall();
    if (!m_stageDir.empty()) {
        std::error_code ec;
        // The overload with an error code is used because an exception must not leave a
        // destructor; a folder that cannot be removed is left behind.
        fs::remove_all(m_stageDir, ec);
    }
}

// The game draws from two separate generators. Seeding just one would let two runs with the same
// seed drift apart.
void HeadlessGame::seed(uint32_t value) {
    RandomGenerator::getInstance().seed(value);
    rules::seedPlatformRandom(value);
}

bool HeadlessGame::setStage(int level, const std::vector<uint8_t>& bytes, std::string& error) {
    if (m_stageDir.empty()) {
        error = "no private folder for stage files";
        return false;
    }
    // Existing folders are fine here, so several stages can be set one after another; setting the
    // same level again replaces its file.
    fs::create_directories(m_stageDir + "/stagedata");
    std::ofstream out(m_stageDir + "/stagedata/stage_" + std::to_string(level), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // One test after the write covers a file that could not be opened as well, since writing to
    // such a stream leaves it failed.
    if (!out) {
        error = "cannot write the stage file of level " + std::to_string(level);
        return false;
    }
    return true;
}

bool HeadlessGame::openLevel(int level, std::string& error) {
    gx::Scene* scene = GlimPlayingScene2::createScene(level);
    if (!scene) {
        error = "level " + std::to_string(level) + " has no play screen";
        return false;
    }
    auto& director = gx::Director::getInstance();
    // The first level starts the director; a later one takes the place of the running scene.
    if (director.getRunningScene()) director.replaceScene(scene);
    else director.runWithScene(scene);
    // board() looks only in the running scene, so the director gets one frame to bring in the new
    // scene before the check below.
    m_clock->runFrames(1);
    if (!board()) {
        error = "level " + std::to_string(level) + " did not open";
        return false;
    }
    return true;
}

bool HeadlessGame::start(std::string& error) {
    GlimPlayingScene2* b = board();
    if (!b) {
        error = "start: no level is open";
        return false;
    }
    // The drop is started at most once: after it is done, a repeated start changes nothing and
    // still succeeds.
    if (!b->openingDropDone) b->startOpeningDropIfPending();
    return true;
}

void HeadlessGame::wait(double seconds) { m_clock->advance(seconds); }

void HeadlessGame::touch(gx::TouchPhase phase, const gx::Vec2& point) {
    gx::Director::getInstance().getEventDispatcher()->dispatchTouch(phase, point);
}

void HeadlessGame::keyBack() {
    auto* d = gx::Director::getInstance().getEventDispatcher();
    // A full key stroke is a press and a release, so listeners for either one are reached.
    d->dispatchKey(gx::KeyCode::Back, true);
    d->dispatchKey(gx::KeyCode::Back, false);
}

GlimPlayingScene2* HeadlessGame::board() const {
    // Looked up on every call and not stored, because openLevel or the game itself can replace the
    // scene and leave an old pointer dangling.
    return findBoard(gx::Director::getInstance().getRunningScene());
}

bool HeadlessGame::boardTakesTouches() const {
    GlimPlayingScene2* b = board();
    return b && b->touchListener && !b->touchListener->isPaused();
}

// Steps frame by frame until no dot has a running action; other nodes are not considered. False
// means the time ran out or the board went away. The time is tested first, so a limit of 0 gives
// false even on a still board.
bool HeadlessGame::waitUntilSettled(double maxSeconds) {
    double until = m_clock->getTime() + maxSeconds;
    while (m_clock->getTime() < until) {
        GlimPlayingScene2* b = board();
        if (!b) return false;
        bool moving = false;
        for (auto& dot : b->dots)
            if (dot->getNumberOfRunningActions() > 0) {
                moving = true;
                break;
            }
        if (!moving) return true;
        m_clock->runFrames(1);
    }
    return false;
}

// Waits for the next move to be possible or for the level to be decided. A finished level returns
// true at once although it takes no more links, so callers must look at the outcome before they
// play on.
bool HeadlessGame::waitUntilTouchable(double maxSeconds) {
    double until = m_clock->getTime() + maxSeconds;
    while (true) {
        GlimPlayingScene2* b = board();
        if (!b) return false;
        if (b->outcome != GlimPlayingScene2::MoveOutcome::Playing) return true;
        // A level can already be passed while its outcome is still Playing; waiting on here lets
        // the outcome arrive before a caller makes another move.
        if (boardTakesTouches() && !b->levelPassed) return true;
        // Tested after the conditions, so even a limit of 0 gets one look at the board.
        if (m_clock->getTime() >= until) return false;
        m_clock->runFrames(1);
    }
}

bool HeadlessGame::cellPoint(int row, int col, gx::Vec2& out) const {
    GlimPlayingScene2* b = board();
    if (!b || !b->isOnBoard(row, col)) return false;
    GlimSprite* piece = b->dotAt(row, col);
    // The piece's position is relative to the board, while touches are sent in world coordinates.
    out = b->convertToWorldSpace(piece->getPosition());
    return true;
}

bool HeadlessGame::link(const std::vector<std::pair<int, int>>& cells, std::string& error) {
    if (cells.empty()) return true;
    // The touch points come from where the pieces are now, so falling pieces must land first. The
    // result is not used: after 5 s the link goes ahead with the pieces wherever they are.
    waitUntilSettled(5.0);
    // Every point is worked out before the first touch is sent, so a cell off the board fails the
    // call without leaving a half-drawn link.
    std::vector<gx::Vec2> points;
    for (auto [r, c] : cells) {
        gx::Vec2 p;
        if (!cellPoint(r, c, p)) {
            error = "link: cell " + std::to_string(r) + "," + std::to_string(c) + " is not on the board";
            return false;
        }
        points.push_back(p);
    }
    // Cells 0,0, 0,1 and 0,2 give Began on the first, Moved on the second and third, and Ended on
    // the third again. A single cell gives Began and Ended on one point, which is how tap() works.
    touch(gx::TouchPhase::Began, points.front());
    for (size_t i = 1; i < points.size(); ++i) touch(gx::TouchPhase::Moved, points[i]);
    touch(gx::TouchPhase::Ended, points.back());
    // These are virtual seconds, run as fast as the frames can be computed.
    if (!waitUntilTouchable(120.0)) {
        error = "link: the board did not take touches again within 120 s";
        return false;
    }
    return true;
}

bool HeadlessGame::tap(int row, int col, std::string& error) { return link({{row, col}}, error); }

std::string HeadlessGame::outcomeName() const {
    GlimPlayingScene2* b = board();
    if (!b) return "none";
    // There is no default case, so a compiler can warn when an outcome is added without a name
    // here.
    switch (b->outcome) {
        case GlimPlayingScene2::MoveOutcome::Playing: return "playing";
        case GlimPlayingScene2::MoveOutcome::Won: return "won";
        case GlimPlayingScene2::MoveOutcome::OutOfMoves: return "out-of-moves";
        case GlimPlayingScene2::MoveOutcome::Lost: return "lost";
    }
    return "playing";
}

DumpState HeadlessGame::dumpState() const {
    DumpState s;
    // Without a board only the outcome is filled in; the other fields keep their defaults.
    GlimPlayingScene2* b = board();
    if (!b) {
        s.outcome = "none";
        return s;
    }
    s.level = b->level;
    s.step = b->step;
    s.levelPassed = b->levelPassed;
    s.outcome = outcomeName();
    for (size_t i = 0; i < b->levelConfig.targets.size(); ++i) {
        const auto& t = b->levelConfig.targets[i];
        // A target whose progress has no entry yet is reported with progress 0.
        s.targets.push_back({t.getTargetType(), t.getTargetId(), t.getTargetValue(),
                             i < b->targetProgress.size() ? b->targetProgress[i] : 0});
    }
    // Score and stars are static members of the top layer, not part of the board.
    s.total = GlimTopLayer::m_total;
    s.star = GlimTopLayer::m_star;
    s.rows = b->rows;
    s.cols = b->columns;
    // Cells are appended in the order of `dots`, and the ice pass below depends on that: it finds
    // its cell through indexOf. Kind and colour share one number, so kind 2 with colour 5 is
    // written as 205.
    for (auto& dot : b->dots) {
        DumpCell cell;
        cell.type = dot->kind * 100 + dot->colorId;
        cell.selected = dot->selected;
        cell.bomb = dot->isBomb;
        cell.poison = dot->isPoison;
        s.cells.push_back(cell);
    }
    for (auto& ice : b->iceGrids) {
        // Ice off the board has no cell to go to, and ice with no durability left counts as gone,
        // so that cell keeps its default.
        if (!b->isOnBoard(ice->getRow(), ice->getCol()) || ice->getDurability() <= 0) continue;
        s.cells[b->indexOf(ice->getRow(), ice->getCol())].ice = ice->getDurability();
    }
    s.locked = !boardTakesTouches();
    int moving = 0;
    for (auto& dot : b->dots) moving += dot->getNumberOfRunningActions() > 0 ? 1 : 0;
    // Counters hold whole numbers, so yes-or-no states such as loopClosed are given as 1 or 0.
    s.counters = {{"tempCircles", b->tempCircles},
                  {"tempBombs", b->tempBombs},
                  {"tempFishes", b->tempFishes},
                  {"tempIces", b->tempIces},
                  {"reshuffles", b->reshuffles},
                  {"poisonGroups", static_cast<int>(b->poisonSources.size())},
                  {"bombs", static_cast<int>(b->bombs.size())},
                  {"linkLength", static_cast<int>(b->selectedDots.size())},
                  {"loopClosed", b->loopClosed ? 1 : 0},
                  {"shade", b->shadeLayer && b->shadeLayer->isVisible() ? 1 : 0},
                  {"moving", moving}};
    return s;
}

double HeadlessGame::virtualSeconds() const { return m_clock->getTime(); }

}  // namespace scenario
