// Headless driving of the real board: the Director runs on a virtual clock with the null
// renderer; stage files given by a script go into a private folder searched first.
#include "hosts/headless/HeadlessGame.h"

#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "app/Services.h"
#include "board/BoardSnapshot.h"
#include "board/GlimPlayingScene2.h"
#include "board/GlimTopLayer.h"
#include "board/RandomGenerator.h"
#include "board/rules/PlatformRandom.h"
#include "hosts/sandbox/SandboxHost.h"
#include "engine/audio/AudioEngine.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/VirtualClock.h"
#include "engine/net/HttpClient.h"
#include "online/RequestFrame.h"
#include "progress/GameDataSaver.h"
#include "progress/MapControl.h"
#include "progress/SaveStateDump.h"
#include "shell/Screen.h"
#include "shell/host/GameHost.h"

namespace scenario {

namespace fs = std::filesystem;

namespace {

// Where the built asset tree is: $GLIM_RESOURCES, else ../resources next to the executable.
std::string resourceFolder() {
    if (const char* env = std::getenv("GLIM_RESOURCES")) return env;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "resources";
    return (exe.parent_path().parent_path() / "resources").string();
}

GlimPlayingScene2* findBoard(gx::Node* node) {
    if (!node) return nullptr;
    if (auto* b = dynamic_cast<GlimPlayingScene2*>(node)) return b;
    for (gx::Node* child : node->getChildren())
        if (auto* b = findBoard(child)) return b;
    return nullptr;
}

}  // namespace

HeadlessGame::HeadlessGame(float frameStep, bool ownEnvironment, const std::string& dataFolder)
    : m_clock(std::make_unique<gx::VirtualClock>(frameStep)), m_ownEnvironment(ownEnvironment) {
    m_clock->install();
    auto& files = gx::FileUtils::getInstance();
    m_savedSearchPaths = files.getSearchPaths();
    std::string tmpl = (fs::temp_directory_path() / "glim-scenario-XXXXXX").string();
    if (char* made = mkdtemp(tmpl.data())) m_stageDir = made;
    files.clearSearchPaths();
    if (!m_stageDir.empty()) files.addSearchPath(m_stageDir);
    for (const std::string& p : m_savedSearchPaths) files.addSearchPath(p);
    if (m_ownEnvironment) {
        files.addSearchPath(resourceFolder());
        m_savedWritable = files.getWritablePath();
        if (!dataFolder.empty()) files.setWritablePath(dataFolder);
        else if (!m_stageDir.empty()) files.setWritablePath(m_stageDir + "/writable");
        Screen* screen = Screen::init(1080, 1920, false);
        auto& director = gx::Director::getInstance();
        director.setFrameSize(1080, 1920);
        director.setDesignResolutionSize(screen->getScaledDesignedWidth(), screen->getScaledDesignedHeight(),
                                         gx::ResolutionPolicy::NoBorder);
        gx::AudioEngine::select(gx::AudioEngine::Backend::Null);
        launchServices();
    }
}

HeadlessGame::~HeadlessGame() {
    if (m_ownEnvironment) {
        gx::Director::getInstance().reset();
        endServices();
    }
    auto& files = gx::FileUtils::getInstance();
    files.clearSearchPaths();
    for (const std::string& p : m_savedSearchPaths) files.addSearchPath(p);
    if (m_ownEnvironment && !m_savedWritable.empty()) files.setWritablePath(m_savedWritable);
    m_clock->uninstall();
    if (!m_stageDir.empty()) {
        std::error_code ec;
        fs::remove_all(m_stageDir, ec);
    }
}

// The launch's part after the canvas: the host with its save encoder first, then the app's
// long-lived services in their launch order. The colour source starts from the run's seed, so a
// run is repeatable whether or not it seeds.
void HeadlessGame::launchServices() {
    MapControl::resetInstance();
    GameDataSaver::resetInstance();
    m_host = std::make_unique<SandboxHost>(gx::FileUtils::getInstance().getWritablePath());
    GameHost::install(m_host.get());
    m_host->attachToScheduler();
    services::Options options;
    options.randomSeed = m_seed;
    services::startAll(options);
}

void HeadlessGame::endServices() {
    services::stopAll();
    GameHost::install(nullptr);
    m_host.reset();
}

void HeadlessGame::moveWallClock(double seconds) { m_clock->advanceWallClock(seconds); }

bool HeadlessGame::settleOnline(double maxSeconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
    // A delivered answer may send the next request (a merge that uploads): settled means a few
    // frames in a row with nothing running and nothing waiting for delivery.
    int quietFrames = 0;
    while (quietFrames < 3) {
        if (std::chrono::steady_clock::now() > until) return false;
        bool busy = online::runningTransfers() > 0 || !gx::HttpClient::waitForWorkers(0, 0) ||
                    gx::HttpClient::getInstance().pendingCount() > 0;
        if (busy) {
            online::waitForTransfers(50);
            gx::HttpClient::waitForWorkers(0, 50);
            quietFrames = 0;
        } else {
            ++quietFrames;
        }
        wait(1.0 / 60);
    }
    return true;
}

bool HeadlessGame::restart(std::string& error) {
    if (!m_ownEnvironment) {
        error = "restart: the application runs its own launch here";
        return false;
    }
    // The canvas and the clocks stay: a new process on the same device and the same time line.
    gx::Director::getInstance().reset();
    endServices();
    // The bar's class-wide running totals start from zero in a new process.
    GlimTopLayer::m_total = 0;
    GlimTopLayer::m_star = 0;
    launchServices();
    return true;
}

bool HeadlessGame::corruptFile(const std::string& name, std::string& error) {
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
        error = "corrupt: " + name + " is not a plain file name of the writable folder";
        return false;
    }
    std::ofstream out(gx::FileUtils::getInstance().getWritablePath() + name, std::ios::binary | std::ios::trunc);
    out << "GS1:this is not what the encoder wrote\n\x01\xff{\"curLives\":";
    if (!out) {
        error = "corrupt: cannot write " + name;
        return false;
    }
    return true;
}

void HeadlessGame::seed(uint32_t value) {
    m_seed = value;
    RandomGenerator::getInstance().seed(value);
    rules::seedPlatformRandom(value);
}

bool HeadlessGame::setStage(int level, const std::vector<uint8_t>& bytes, std::string& error) {
    if (m_stageDir.empty()) {
        error = "no private folder for stage files";
        return false;
    }
    fs::create_directories(m_stageDir + "/stagedata");
    std::ofstream out(m_stageDir + "/stagedata/stage_" + std::to_string(level), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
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
    if (director.getRunningScene()) director.replaceScene(scene);
    else director.runWithScene(scene);
    m_lastLevel = level;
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
    if (!b->openingDropDone) b->startOpeningDropIfPending();
    return true;
}

void HeadlessGame::wait(double seconds) { m_clock->advance(seconds); }

void HeadlessGame::touch(gx::TouchPhase phase, const gx::Vec2& point) {
    gx::Director::getInstance().getEventDispatcher()->dispatchTouch(phase, point);
}

void HeadlessGame::keyBack() {
    auto* d = gx::Director::getInstance().getEventDispatcher();
    d->dispatchKey(gx::KeyCode::Back, true);
    d->dispatchKey(gx::KeyCode::Back, false);
}

GlimPlayingScene2* HeadlessGame::board() const {
    return findBoard(gx::Director::getInstance().getRunningScene());
}

bool HeadlessGame::boardTakesTouches() const {
    GlimPlayingScene2* b = board();
    return b && b->touchListener && !b->touchListener->isPaused();
}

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

bool HeadlessGame::waitUntilTouchable(double maxSeconds) {
    double until = m_clock->getTime() + maxSeconds;
    while (true) {
        GlimPlayingScene2* b = board();
        if (!b) return false;
        if (b->outcome != GlimPlayingScene2::MoveOutcome::Playing) return true;
        if (boardTakesTouches() && !b->levelPassed) return true;
        if (m_clock->getTime() >= until) return false;
        m_clock->runFrames(1);
    }
}

bool HeadlessGame::cellPoint(int row, int col, gx::Vec2& out) const {
    GlimPlayingScene2* b = board();
    if (!b || !b->isOnBoard(row, col)) return false;
    GlimSprite* piece = b->dotAt(row, col);
    out = b->convertToWorldSpace(piece->getPosition());
    return true;
}

bool HeadlessGame::link(const std::vector<std::pair<int, int>>& cells, std::string& error) {
    if (cells.empty()) return true;
    waitUntilSettled(5.0);
    std::vector<gx::Vec2> points;
    for (auto [r, c] : cells) {
        gx::Vec2 p;
        if (!cellPoint(r, c, p)) {
            error = "link: cell " + std::to_string(r) + "," + std::to_string(c) + " is not on the board";
            return false;
        }
        points.push_back(p);
    }
    touch(gx::TouchPhase::Began, points.front());
    for (size_t i = 1; i < points.size(); ++i) touch(gx::TouchPhase::Moved, points[i]);
    touch(gx::TouchPhase::Ended, points.back());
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
    switch (b->outcome) {
        case GlimPlayingScene2::MoveOutcome::Playing: return "playing";
        case GlimPlayingScene2::MoveOutcome::Won: return "won";
        case GlimPlayingScene2::MoveOutcome::OutOfMoves: return "out-of-moves";
        case GlimPlayingScene2::MoveOutcome::Lost: return "lost";
    }
    return "playing";
}

void HeadlessGame::addSavedSections(DumpState& s) const {
    rapidjson::Document doc;
    auto& allocator = doc.GetAllocator();
    addSection(s, "save", saveStateJson(allocator));
    auto* map = MapControl::getInstance();
    const size_t index = static_cast<size_t>(m_lastLevel - 1);
    const bool stored = m_lastLevel >= 1 && index < map->getComplete().size() && index < map->getStar().size() &&
                        index < map->getHighScores().size();
    rapidjson::Value progress(rapidjson::kObjectType);
    progress.AddMember("level", m_lastLevel, allocator);
    progress.AddMember("completed", stored && map->getComplete()[index], allocator);
    progress.AddMember("stars", stored ? map->getStar()[index] : 0, allocator);
    progress.AddMember("bestScore", stored ? map->getHighScores()[index] : 0, allocator);
    progress.AddMember("curStageID", map->getCurStageID(), allocator);
    progress.AddMember("totalStars", GameDataSaver::getInstance()->getTotalStars(), allocator);
    addSection(s, "progress", progress);
}

DumpState HeadlessGame::dumpState() const {
    DumpState s;
    addSavedSections(s);
    GlimPlayingScene2* b = board();
    if (!b) {
        s.outcome = "none";
        return s;
    }
    const BoardSnapshot snap = snapshotBoard(*b);
    s.level = snap.level;
    s.step = snap.step;
    s.levelPassed = snap.levelPassed;
    s.outcome = outcomeName();
    for (const BoardSnapshot::Target& t : snap.targets)
        s.targets.push_back({t.type, t.id, t.value, t.progress});
    s.total = GlimTopLayer::m_total;
    s.star = GlimTopLayer::m_star;
    s.rows = snap.rows;
    s.cols = snap.cols;
    for (const BoardSnapshot::Cell& c : snap.cells)
        s.cells.push_back({c.type, c.selected, c.bomb, c.poison, c.ice});
    s.locked = !snap.takesTouches;
    s.counters = {{"tempCircles", snap.tempCircles},
                  {"tempBombs", snap.tempBombs},
                  {"tempFishes", snap.tempFishes},
                  {"tempIces", snap.tempIces},
                  {"reshuffles", snap.reshuffles},
                  {"poisonGroups", snap.poisonGroups},
                  {"bombs", snap.bombsWaiting},
                  {"linkLength", snap.linkLength},
                  {"loopClosed", snap.loopClosed ? 1 : 0},
                  {"shade", snap.shadeShown ? 1 : 0},
                  {"moving", snap.moving}};
    return s;
}

double HeadlessGame::virtualSeconds() const { return m_clock->getTime(); }

}  // namespace scenario
