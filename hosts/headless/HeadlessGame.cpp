// Headless driving of the real board: the Director runs on a virtual clock with the null
// renderer; stage files given by a script go into a private folder searched first.
#include "hosts/headless/HeadlessGame.h"

#include "screens/GlimPlayMenuLayer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/AppDelegate.h"
#include "app/ScreenChanges.h"
#include "app/Services.h"
#include "board/BoardSnapshot.h"
#include "board/ColourSymbols.h"
#include "board/GlimPlayingScene2.h"
#include "board/GlimTopLayer.h"
#include "board/RandomGenerator.h"
#include "board/TutorialsLayer.h"
#include "board/rules/LessonRules.h"
#include "board/rules/PlatformRandom.h"
#include "board/rules/ToolRules.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/null/NullAudioEngine.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/net/HttpClient.h"
#include "engine/nodes/Application.h"
#include "engine/nodes/MenuItem.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/VirtualClock.h"
#include "engine/ui/ScrollView.h"
#include "hosts/headless/Recording.h"
#include "hosts/headless/ScreenReader.h"
#include "hosts/sandbox/SandboxHost.h"
#include "online/RequestFrame.h"
#include "progress/AchievementRules.h"
#include "progress/GameDataSaver.h"
#include "progress/MapControl.h"
#include "progress/Purchases.h"
#include "progress/SaveStateDump.h"
#include "screens/GlimMapScene.h"
#include "screens/GlimMapTopLayer.h"
#include "screens/GlimMenuLayer.h"
#include "screens/LevelDialogs.h"
#include "screens/SettingsPanel.h"
#include "shell/Analytics.h"
#include "shell/Screen.h"
#include "shell/host/GameHost.h"

namespace scenario {

namespace fs = std::filesystem;

namespace {

// Where the built asset tree is: $GLIM_RESOURCES, else ../resources next to the executable.
std::string resourceFolder() {
    // A variable that is set wins even when its value is empty, because getenv returns null just
    // for a name that is not set.
    if (const char* env = std::getenv("GLIM_RESOURCES")) return env;
    std::error_code ec;
    // This link exists on Linux. Where it cannot be read, the error code keeps the call from
    // throwing and the folder becomes "resources" in the current working directory.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "resources";
    // The first parent step drops the executable's name and the second its folder, so /a/bin/glim
    // gives /a/resources.
    return (exe.parent_path().parent_path() / "resources").string();
}

// Shown: the node and every ancestor visible.
bool shown(const gx::Node* node) {
    // The walk starts at the node itself and goes up to the root. A null node would count as
    // shown, so the caller has to rule that out first, as namedNodePoint() does.
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

// The last shown node named `name` in drawing order (children after their parent, in their order).
void findNamed(gx::Node* node, const std::string& name, gx::Node*& found) {
    // A hidden node cuts off its whole subtree, so a visible child under a hidden parent is not
    // found.
    if (!node || !node->isVisible()) return;
    // The search goes on after a match and a later one replaces it. With two nodes of the same
    // name the one drawn later wins, and a child wins over a parent that shares its name.
    if (node->getName() == name) found = node;
    for (gx::Node* child : node->getChildren()) findNamed(child, name, found);
}

// Depth first, and the first match ends the search. Visibility is not looked at here, unlike in
// findNamed(). A null root gives nullptr, so the running scene can be passed in without a test.
TutorialsLayer* findHandbook(gx::Node* node) {
    if (!node) return nullptr;
    if (auto* h = dynamic_cast<TutorialsLayer*>(node)) return h;
    for (gx::Node* child : node->getChildren())
        if (auto* h = findHandbook(child)) return h;
    return nullptr;
}

// A panel that is in the tree but closed does not count. The search then goes on through its
// children and the rest of the tree, so the result is an open panel or nullptr.
SettingsPanel* findSettings(gx::Node* node) {
    if (!node) return nullptr;
    if (auto* p = dynamic_cast<SettingsPanel*>(node); p && p->isOpen()) return p;
    for (gx::Node* child : node->getChildren())
        if (auto* p = findSettings(child)) return p;
    return nullptr;
}

// The board may sit at any depth below the scene. The pointer belongs to the node tree, so it
// should be looked up again after frames have run rather than kept.
GlimPlayingScene2* findBoard(gx::Node* node) {
    if (!node) return nullptr;
    if (auto* b = dynamic_cast<GlimPlayingScene2*>(node)) return b;
    for (gx::Node* child : node->getChildren())
        if (auto* b = findBoard(child)) return b;
    return nullptr;
}

// argv for the application: a program name, then the flags.
class ArgList {
public:
    // The pointers are taken in a second loop, once every string is in place: growing m_storage
    // moves its strings, and a pointer to the characters of a moved short string would dangle.
    // They stay valid as long as this object lives and m_storage does not change.
    explicit ArgList(const std::vector<std::string>& flags) {
        m_storage.push_back("glim");
        m_storage.insert(m_storage.end(), flags.begin(), flags.end());
        for (std::string& a : m_storage) m_pointers.push_back(a.data());
        // The closing null pointer follows the convention of main's argv and is not counted by
        // argc().
        m_pointers.push_back(nullptr);
    }
    int argc() const { return static_cast<int>(m_storage.size()); }
    char** argv() { return m_pointers.data(); }

private:
    std::vector<std::string> m_storage;
    std::vector<char*> m_pointers;
};

// Each cell brings its own leading space, so "link" + cellWords() gives "link 2,3 2,4" and an
// empty list gives an empty string.
std::string cellWords(const std::vector<std::pair<int, int>>& cells) {
    std::string out;
    for (auto [r, c] : cells) out += " " + std::to_string(r) + "," + std::to_string(c);
    return out;
}

// The saved state and the stored progress of `level`.
void addSavedSections(DumpState& s, int level) {
    // The document is here for its allocator alone, which owns the memory of the values built
    // below until the function returns.
    rapidjson::Document doc;
    auto& allocator = doc.GetAllocator();
    addSection(s, "save", saveStateJson(allocator));
    auto* map = MapControl::getInstance();
    // For level 0 this conversion wraps round to a huge index. That does no harm, because `stored`
    // tests the level before any list is read.
    const size_t index = static_cast<size_t>(level - 1);
    // All three lists are checked since each is read below. A level past their end, such as 901
    // with lists of 100 entries, is reported as not completed, with 0 stars and a best score of 0.
    const bool stored = level >= 1 && index < map->getComplete().size() && index < map->getStar().size() &&
                        index < map->getHighScores().size();
    rapidjson::Value progress(rapidjson::kObjectType);
    progress.AddMember("level", level, allocator);
    progress.AddMember("completed", stored && map->getComplete()[index], allocator);
    progress.AddMember("stars", stored ? map->getStar()[index] : 0, allocator);
    progress.AddMember("bestScore", stored ? map->getHighScores()[index] : 0, allocator);
    progress.AddMember("curStageID", map->getCurStageID(), allocator);
    progress.AddMember("totalStars", GameDataSaver::getInstance()->getTotalStars(), allocator);
    addSection(s, "progress", progress);
}

// The words are string literals, so the pointer stays valid after the board is gone. No board
// gives "none", which is the word dumpRunningGame() uses for that case as well.
const char* outcomeWord(const GlimPlayingScene2* b) {
    if (!b) return "none";
    switch (b->outcome) {
        case GlimPlayingScene2::MoveOutcome::Playing:
            return "playing";
        case GlimPlayingScene2::MoveOutcome::Won:
            return "won";
        case GlimPlayingScene2::MoveOutcome::OutOfMoves:
            return "out-of-moves";
        case GlimPlayingScene2::MoveOutcome::Lost:
            return "lost";
    }
    // Reached just for a value outside the enumerators above; it gives the function a result on
    // that path too.
    return "playing";
}

}  // namespace

// These are static members, so they outlive the screen that counted them. restart() and relaunch()
// call this to stand in for the fresh memory of a new process, and dumpRunningGame() reports both
// values.
void clearProcessTotals() {
    GlimTopLayer::m_total = 0;
    GlimTopLayer::m_star = 0;
}

// A call from outside is written to the recording as the command that repeats it (an empty line
// writes nothing); the calls it makes on the way (a link's touches and waits) are part of that
// command and are not.
class HeadlessGame::Call {
public:
    // The line comes as a callable and not as a string, so its text is built just when a recorder
    // is set and this is the outermost call. Methods hold the guard in a named variable: it must
    // live to the end of the method, early returns included, to keep nested calls quiet.
    template <typename MakeLine>
    Call(HeadlessGame& game, MakeLine makeLine) : m_game(game) {
        if (m_game.m_recorder && m_game.m_callDepth == 0) {
            const std::string line = makeLine();
            if (!line.empty()) m_game.m_recorder->command(line);
        }
        // The depth goes up after the line is written. With link() as the outer call the depth is
        // 1 while its touches run, so they find it above 0 and write nothing.
        ++m_game.m_callDepth;
    }
    ~Call() { --m_game.m_callDepth; }
    // A copy would lower the depth a second time when destroyed, and nested calls would then be
    // recorded as if they came from outside.
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

private:
    HeadlessGame& m_game;
};

// Sets up the run in dependent steps: the clock first, then the search paths, then, when the
// environment is its own, the writable folder, the canvas, the silent audio and at last the
// services, which use all of these. Without its own environment just the clock and the search
// paths are touched.
HeadlessGame::HeadlessGame(float frameStep, bool ownEnvironment, const std::string& dataFolder, bool online)
    : m_clock(std::make_unique<gx::VirtualClock>(frameStep)),
      m_ownEnvironment(ownEnvironment),
      m_online(online) {
    // Recordings count frames in whole microseconds. A step of 1/60 s, for example, becomes 16667;
    // record() checks whether the step survives that rounding.
    m_frameMicros = std::llround(static_cast<double>(m_clock->getStep()) * 1e6);
    m_clock->install();
    auto& files = gx::FileUtils::getInstance();
    m_savedSearchPaths = files.getSearchPaths();
    std::string tmpl = (fs::temp_directory_path() / "glim-scenario-XXXXXX").string();
    // mkdtemp replaces the six X in the buffer itself, which is why a writable string is passed.
    // On failure m_stageDir stays empty, and the code that needs the folder tests for that.
    if (char* made = mkdtemp(tmpl.data())) m_stageDir = made;
    // The run's own folder (its stages, and its saves unless a folder is given) is gone at its
    // end: its files are never flushed to disk.
    if (!m_stageDir.empty()) files.markThrowaway(m_stageDir);
    // The list is rebuilt so that the stage folder comes before the paths that were there; a stage
    // written by setStage() is then found ahead of a file of the same name elsewhere.
    files.clearSearchPaths();
    // The run's folder holds only stage files: every other name goes straight to the resources.
    if (!m_stageDir.empty()) files.addSearchPath(m_stageDir, "stagedata/");
    for (const std::string& p : m_savedSearchPaths) files.addSearchPath(p);
    if (m_ownEnvironment) {
        files.addSearchPath(resourceFolder());
        // Kept so that the destructor can put it back. It is read before either branch below
        // changes it.
        m_savedWritable = files.getWritablePath();
        // A given folder keeps its saves after the run. Without one the saves go below the stage
        // folder and are deleted with it, and without either the current writable path stays in
        // use.
        if (!dataFolder.empty()) files.setWritablePath(dataFolder);
        else if (!m_stageDir.empty()) files.setWritablePath(m_stageDir + "/writable");
        Screen* screen = Screen::init(1080, 1920, false);
        auto& director = gx::Director::getInstance();
        director.setFrameSize(1080, 1920);
        director.setDesignResolutionSize(screen->getScaledDesignedWidth(), screen->getScaledDesignedHeight(),
                                         gx::ResolutionPolicy::NoBorder);
        // The silent engine is chosen before the services start, so sound asked for during their
        // start already goes to it.
        gx::AudioEngine::select(gx::AudioEngine::Backend::Null);
        launchServices();
    }
}

HeadlessGame::~HeadlessGame() {
    if (m_ownEnvironment) {
        // The scene goes first, while the services and the host its nodes may use still exist. The
        // application follows, then the services and the host. relaunch() tears down in the same
        // order.
        gx::Director::getInstance().reset();
        // The grey postcards build the cache's program; it is the renderer's and goes with it.
        gx::ShaderCache::getInstance().releasePrograms();
        m_app.reset();
        endServices();
    }
    auto& files = gx::FileUtils::getInstance();
    files.clearSearchPaths();
    for (const std::string& p : m_savedSearchPaths) files.addSearchPath(p);
    // An empty saved path means there is nothing to put back, and the path set by the constructor
    // then stays.
    if (m_ownEnvironment && !m_savedWritable.empty()) files.setWritablePath(m_savedWritable);
    m_clock->uninstall();
    if (!m_stageDir.empty()) {
        files.unmarkThrowaway(m_stageDir);
        // The error code form is used so that a folder that cannot be removed does not throw out
        // of a destructor.
        std::error_code ec;
        fs::remove_all(m_stageDir, ec);
    }
}

// The launch's part after the canvas: the host with its save encoder first, then the app's
// long-lived services in their launch order. The colour source starts from the run's seed, so a
// run is repeatable whether or not it seeds.
void HeadlessGame::launchServices() {
    startHost(false);
    services::Options options;
    // seed() also stores its value in m_seed. A restart() therefore starts the colours from the
    // seed set last, not from the point the sequence had reached.
    options.randomSeed = m_seed;
    options.online = m_online;
    services::startAll(options);
}

// The host with its save encoder, before anything reads or writes a save, as the desktop does.
// A scripted start answers purchases at once unless sandbox.json asks for the store's sheet; the
// desktop's own launch (a window play replayed) keeps the desktop's default, so that the taps a
// player gave the sheet land on it again.
void HeadlessGame::startHost(bool desktopLaunch) {
    // The two singletons are reset first, so that progress held in memory from the previous launch
    // is not taken for what the files hold. A restart then shows what was really saved.
    MapControl::resetInstance();
    GameDataSaver::resetInstance();
    const std::string folder = gx::FileUtils::getInstance().getWritablePath();
    m_host = std::make_unique<SandboxHost>(
        folder, SandboxSettings::load(folder + SandboxSettings::kFileName,
                                      desktopLaunch ? SandboxSettings() : SandboxSettings::scripted()));
    // A plain pointer is installed and m_host keeps the ownership. That is why endServices()
    // installs null before it destroys the host.
    GameHost::install(m_host.get());
    m_host->attachToScheduler();
}

// The services stop while the host is still installed, so they can use it on their way out. Then
// the global pointer is cleared, and the object is destroyed last.
void HeadlessGame::endServices() {
    services::stopAll();
    GameHost::install(nullptr);
    m_host.reset();
}

void HeadlessGame::reachLevel(int level) {
    Call call(*this, [&] { return "reach " + std::to_string(level); });
    MapControl* map = MapControl::getInstance();
    auto& complete = map->getComplete();
    auto& stars = map->getStar();
    // Marks the levels before `level`, not the level itself: for 5 the indexes 0 to 3 are set,
    // which are levels 1 to 4. The two size tests end the loop when the level lies past the stored
    // lists.
    for (size_t i = 0; i + 1 < static_cast<size_t>(level) && i < complete.size() && i < stars.size(); ++i) {
        complete[i] = true;
        // Stars already earned are kept; just a level without any is raised to one. complete()
        // differs here and overwrites them.
        if (stars[i] < 1) stars[i] = 1;
    }
    // A showcase level (901 on) is past every level of the map: all of it is open.
    map->setCurStageID(std::max(map->getCurStageID(), std::min(level, MapControl::kLevelCount)));
    MapControl::saveLevelData();
}

void HeadlessGame::moveWallClock(double seconds) {
    Call call(*this, [&] { return "clock +" + RecordingWriter::formatDouble(seconds); });
    m_clock->advanceWallClock(seconds);
}

void HeadlessGame::setLessonsDone(bool done, int level) {
    Call call(*this, [&] {
        return std::string("lessons ") + (done ? "done" : "clear") +
               (level > 0 ? " " + std::to_string(level) : "");
    });
    GameDataSaver* saver = GameDataSaver::getInstance();
    std::vector<bool>& guide = saver->getGuideProgress();
    for (const rules::LessonInfo& lesson : rules::kLessons) {
        // A level of 0 or below means all lessons. The recorded line leaves the number out in that
        // case, so a replay makes the same choice.
        if (level > 0 && lesson.level != level) continue;
        // Setting goes through the rules' own function, while clearing checks the bound here: a
        // flag past the end of the list is skipped and the list is not made longer to hold it.
        if (done) rules::setGuideFlag(guide, lesson.flag);
        else if (static_cast<size_t>(lesson.flag) < guide.size())
            guide[static_cast<size_t>(lesson.flag)] = false;
    }
    saver->saveData();
}

void HeadlessGame::setColourBlind(bool on) {
    Call call(*this, [&] { return std::string("colourblind ") + (on ? "on" : "off"); });
    colourblind::setEnabled(on);
}

void HeadlessGame::setShowRate(bool on) {
    Call call(*this, [&] { return std::string("showrate ") + (on ? "on" : "off"); });
    // Changes the value in memory; unlike setLives() and setLeaves(), no saveData() follows here.
    GameDataSaver::getInstance()->setNeedToPopRate(on);
}

bool HeadlessGame::slidePlayMenu(std::string& error) {
    Call call(*this, [] { return std::string("playmenu"); });
    gx::Scene* scene = gx::Director::getInstance().getRunningScene();
    GlimPlayingScene2* board = nullptr;
    // Looks at the first child of the scene alone, where board() searches the whole tree. The test
    // for an empty list is needed because front() of an empty vector is undefined.
    if (scene && !scene->getChildren().empty())
        board = dynamic_cast<GlimPlayingScene2*>(scene->getChildren().front());
    if (!board || !board->playMenuLayer) {
        error = "playmenu: no play screen with its menu is running";
        return false;
    }
    board->playMenuLayer->slideIn();
    // One frame lets the slide begin. It is not waited for, so a script that needs the menu in
    // place has to wait itself.
    m_clock->runFrames(1);
    return true;
}

bool HeadlessGame::openHandbook(std::string& error) {
    Call call(*this, [] { return std::string("handbook"); });
    auto& director = gx::Director::getInstance();
    gx::Scene* scene = director.getRunningScene();
    // The viewer needs a scene to sit on. With none running, an empty one is started, so the
    // handbook can be opened without a level or a map.
    if (!scene) {
        scene = gx::Scene::create();
        director.runWithScene(scene);
    }
    if (!TutorialsLayer::openOn(scene)) {
        error = "handbook: the viewer could not be built";
        return false;
    }
    m_clock->runFrames(1);
    return true;
}

bool HeadlessGame::settleOnline(double maxSeconds) {
    // The limit is real time, because network transfers do not follow the virtual clock. With
    // virtual time a run could use up its limit before a server had a chance to answer.
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
    // A delivered answer may send the next request (a merge that uploads): settled means a few
    // frames in a row with nothing running and nothing waiting for delivery.
    int quietFrames = 0;
    while (quietFrames < 3) {
        if (std::chrono::steady_clock::now() > until) return false;
        // Three places can hold work: running transfers, HTTP workers, and answers waiting for
        // delivery. The zero arguments make waitForWorkers() a test here; the calls in the busy
        // branch are the ones given time to wait.
        bool busy = online::runningTransfers() > 0 || !gx::HttpClient::waitForWorkers(0, 0) ||
                    gx::HttpClient::getInstance().pendingCount() > 0;
        if (busy) {
            online::waitForTransfers(50);
            gx::HttpClient::waitForWorkers(0, 50);
            quietFrames = 0;
        } else {
            // The count must reach three without a break. Idle, idle, busy, idle, idle, idle makes
            // six rounds, because the busy round sets it back to 0. A game with nothing to do
            // still spends three rounds here.
            ++quietFrames;
        }
        // Game time has to move on for delivered answers to take effect. This method makes no Call
        // of its own, so when it is called from outside, each of these waits goes into the
        // recording as a wait command.
        wait(1.0 / 60);
    }
    return true;
}

bool HeadlessGame::restart(std::string& error) {
    Call call(*this, [] { return std::string("restart"); });
    if (!m_ownEnvironment) {
        error = "restart: the application runs its own launch here";
        return false;
    }
    // A launched game starts again the way it was launched.
    if (m_app) return relaunch(error);
    // The canvas and the clocks stay: a new process on the same device and the same time line.
    gx::Director::getInstance().reset();
    // The order matters: the screen is already gone, the services and the old host end here, then
    // the totals are cleared, and after that a new host and new services start on the same folder
    // and read the saves back.
    endServices();
    // The bar's class-wide running totals start from zero in a new process.
    clearProcessTotals();
    launchServices();
    return true;
}

bool HeadlessGame::launch(int width, int height, const std::vector<std::string>& flags, std::string& error) {
    Call call(*this, [&] {
        std::string line = "launch " + std::to_string(width) + "x" + std::to_string(height);
        for (const std::string& f : flags) line += " " + f;
        return line;
    });
    if (!m_ownEnvironment) {
        error = "launch: the application runs its own launch here";
        return false;
    }
    // Kept because restart() launches again through relaunch(), which takes its flags from here.
    // The frame size needs no copy, since relaunch() leaves the canvas alone.
    m_launchFlags = flags;
    gx::Director::getInstance().setFrameSize(static_cast<float>(width), static_cast<float>(height));
    return relaunch(error);
}

// What the desktop does for a new process: the host first (its save encoder, its answers on the
// scheduler), then the application's own launch, which starts the services and the first screen.
// The canvas (frame size) and the clocks stay.
bool HeadlessGame::relaunch(std::string& error) {
    // On a first launch there is no application yet, and this teardown ends the services that the
    // constructor started. Later launches end those of the application before.
    gx::Director::getInstance().reset();
    m_app.reset();
    endServices();
    clearProcessTotals();
    startHost(true);
    // A local object, and it has to outlive the application's constructor and its launch below,
    // since argv() points into its strings.
    ArgList args(m_launchFlags);
    auto app = std::make_unique<AppDelegate>(args.argc(), args.argv());
    // Set before the launch, because the launch starts the services and they need to know by then
    // whether they may go online.
    app->setOnline(m_online);
    m_app = std::move(app);
    if (!m_app->applicationDidFinishLaunching()) {
        // With the failed application dropped, background() and foreground() report that no game
        // was launched, and a later restart() takes the path that starts just the services.
        m_app.reset();
        error = "launch: the game did not start (its log says why)";
        return false;
    }
    return true;
}

bool HeadlessGame::background(std::string& error) {
    Call call(*this, [] { return std::string("background"); });
    if (!m_app) {
        error = "background: no game was launched (launch WxH comes first)";
        return false;
    }
    m_app->applicationDidEnterBackground();
    return true;
}

bool HeadlessGame::foreground(std::string& error) {
    Call call(*this, [] { return std::string("foreground"); });
    if (!m_app) {
        error = "foreground: no game was launched (launch WxH comes first)";
        return false;
    }
    m_app->applicationWillEnterForeground();
    return true;
}

void HeadlessGame::resize(int width, int height) {
    Call call(*this, [&] { return "resize " + std::to_string(width) + " " + std::to_string(height); });
    // Just the frame size changes; the design resolution set in the constructor is not set again
    // here.
    gx::Director::getInstance().setFrameSize(static_cast<float>(width), static_cast<float>(height));
}

void HeadlessGame::keyBack(bool pressed) {
    // Down and up are recorded as separate lines, so frames may pass between them and a held key
    // is replayed as held. The overload without an argument sends both at once and is recorded as
    // "key back".
    Call call(*this, [&] { return std::string(pressed ? "key back down" : "key back up"); });
    gx::Director::getInstance().getEventDispatcher()->dispatchKey(gx::KeyCode::Back, pressed);
}

void HeadlessGame::runFrames(const std::vector<std::pair<long long, long long>>& frames) {
    // Each pair is a frame length in microseconds and a count: {16667, 2} and {33333, 1} run two
    // frames of 16667 microseconds and then one of 33333.
    for (const auto& [us, count] : frames) {
        for (long long k = 0; k < count; ++k) {
            // Written before the frame runs, so whatever gets recorded while it runs comes after
            // it in the file. The step is made from the same microseconds that are written, so a
            // replay computes the same step.
            if (m_recorder && m_callDepth == 0) m_recorder->frame(us);
            m_clock->runFrame(gx::VirtualClock::stepOfMicros(us));
        }
    }
}

bool HeadlessGame::writeFile(const std::string& name, const std::string& mode, const std::string& bytes,
                             std::string& error) {
    // The name is appended to the writable folder as it is. Refusing slashes and the two dot names
    // keeps the file directly inside that folder.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
        error = "file: " + name + " is not a plain file name of the writable folder";
        return false;
    }
    const std::string path = gx::FileUtils::getInstance().getWritablePath() + name;
    std::error_code ec;
    // Removing a file that is not there succeeds: fs::remove sets the error code for real
    // failures, not for an absent file.
    if (mode == "none") {
        fs::remove(path, ec);
        if (ec) error = "file: cannot remove " + name + " (" + ec.message() + ")";
        return !ec;
    }
    std::string content = bytes;
    if (mode == "sealed") {
        // An empty result counts as a failure, whether there is no host or the host returned
        // nothing. Any mode other than "none" and "sealed" writes the bytes as they are given.
        content = m_host ? m_host->secureEncode(bytes) : "";
        if (content.empty()) {
            error = "file: the host cannot seal " + name;
            return false;
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) {
        error = "file: cannot write " + name;
        return false;
    }
    return true;
}

void HeadlessGame::setFrameHook(std::function<void(float)> hook) { m_clock->setFrameHook(std::move(hook)); }

bool HeadlessGame::record(RecordingWriter* writer) {
    // The step is turned into microseconds and back, and must come out as exactly the same float.
    // If it did not, a replay would run slightly different frames and drift away from the recorded
    // play. A null writer skips the test and ends the recording.
    if (writer && gx::VirtualClock::stepOfMicros(m_frameMicros) != m_clock->getStep()) {
        gx::log("recording: frames of %.9g s are not whole microseconds; not recorded",
                static_cast<double>(m_clock->getStep()));
        // A writer set earlier is dropped as well, so after a refusal nothing more is written.
        m_recorder = nullptr;
        return false;
    }
    // The writer is not owned; the caller keeps it alive until another writer or null is set.
    m_recorder = writer;
    return true;
}

void HeadlessGame::stepFrame() {
    // Recorded as a frame when the stepping comes from outside, for example from
    // waitUntilSettled() called directly. Inside link() the depth is above 0 and the link command
    // stands for these frames.
    if (m_recorder && m_callDepth == 0) m_recorder->frame(m_frameMicros);
    m_clock->runFrames(1);
}

bool HeadlessGame::corruptFile(const std::string& name, std::string& error) {
    Call call(*this, [&] { return "corrupt " + name; });
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
        error = "corrupt: " + name + " is not a plain file name of the writable folder";
        return false;
    }
    std::ofstream out(gx::FileUtils::getInstance().getWritablePath() + name,
                      std::ios::binary | std::ios::trunc);
    // Replaces the whole file. The text has no zero byte, so the stream operator writes all of it,
    // and it breaks off inside an open JSON object.
    out << "GS1:this is not what the encoder wrote\n\x01\xff{\"curLives\":";
    if (!out) {
        error = "corrupt: cannot write " + name;
        return false;
    }
    return true;
}

void HeadlessGame::seed(uint32_t value) {
    Call call(*this, [&] { return "seed " + std::to_string(value); });
    // Remembered for the next restart(), while the two lines below seed the sources that are in
    // use now.
    m_seed = value;
    RandomGenerator::getInstance().seed(value);
    rules::seedPlatformRandom(value);
}

bool HeadlessGame::setStage(int level, const std::vector<uint8_t>& bytes, std::string& error) {
    if (m_stageDir.empty()) {
        error = "no private folder for stage files";
        return false;
    }
    // Creating a folder that exists is not an error, so several stages can be set one after
    // another. The file has to be in place before openLevel() opens its level.
    fs::create_directories(m_stageDir + "/stagedata");
    std::ofstream out(m_stageDir + "/stagedata/stage_" + std::to_string(level),
                      std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        error = "cannot write the stage file of level " + std::to_string(level);
        return false;
    }
    return true;
}

bool HeadlessGame::openLevel(int level, std::string& error) {
    Call call(*this, [&] { return "level " + std::to_string(level); });
    // Picked as the map picks it (MapControl's curLevel): the bars and the dialogs read it there.
    if (!ScreenChanges::openPlay(level)) {
        error = "level " + std::to_string(level) + " has no play screen";
        return false;
    }
    // Remembered so that dumpState() can still report this level's stored progress once the board
    // has been left.
    m_lastLevel = level;
    // The screen change needs a frame to take place. The search for the board comes after it for
    // that reason: before the frame it could find the old screen or none.
    m_clock->runFrames(1);
    if (!board()) {
        error = "level " + std::to_string(level) + " did not open";
        return false;
    }
    return true;
}

void HeadlessGame::openMap() {
    Call call(*this, [] { return std::string("map"); });
    ScreenChanges::openMap();
    m_clock->runFrames(1);
}

void HeadlessGame::openCover() {
    // Recorded as "launch" without a size, which tells it apart from launch(), whose line has the
    // width and height after the word.
    Call call(*this, [] { return std::string("launch"); });
    ScreenChanges::instance().change(ScreenChange::Launch, 0);
    m_clock->runFrames(1);
}

bool HeadlessGame::press(const std::string& id, std::string& error) {
    Call call(*this, [&] { return "press " + id; });
    const ScreenView view = readScreen();
    gx::Vec2 point;
    // The screen's pressable buttons are tried first, then any shown node of that name. `point` is
    // filled by whichever of the two succeeds.
    if (!findButton(view, id, point) && !namedNodePoint(id, point)) {
        error = "press: nothing named " + id + " is on the " + view.screen + " screen (buttons: ";
        for (size_t i = 0; i < view.buttons.size(); ++i) error += (i ? " " : "") + view.buttons[i].id;
        error += view.buttons.empty() ? "none)" : ")";
        return false;
    }
    // A player's tap: down and up on one point, so a scrolling map does not take it for a drag.
    touch(gx::TouchPhase::Began, point);
    // No frame runs between down and up. Both touches happen inside this Call, so the recording
    // holds just the press line.
    touch(gx::TouchPhase::Ended, point);
    return true;
}

void HeadlessGame::complete(int first, int last, int stars) {
    Call call(*this, [&] {
        return "complete " + std::to_string(first) + "-" + std::to_string(last) + " " + std::to_string(stars);
    });
    auto* map = MapControl::getInstance();
    // Both ends count: "3-5 2" sets the indexes 2 to 4 to two stars. The loop ends at the first
    // level past the stored lists, so a range that is too long is cut short. Best scores and the
    // current stage are not changed.
    for (int level = first; level <= last; ++level) {
        const size_t i = static_cast<size_t>(level - 1);
        if (i >= map->getComplete().size() || i >= map->getStar().size()) break;
        map->getComplete()[i] = true;
        map->getStar()[i] = stars;
    }
    MapControl::saveLevelData();
}

void HeadlessGame::setLives(int lives, double secondsToNext) {
    Call call(*this, [&] {
        return "lives " + std::to_string(lives) +
               (secondsToNext >= 0 ? " " + RecordingWriter::formatDouble(secondsToNext) : std::string());
    });
    auto* saver = GameDataSaver::getInstance();
    saver->setCurLives(lives);
    // The fraction is cut off, so 90.7 is stored as 90. A negative value leaves the stored time
    // alone and is also left out of the recorded line.
    if (secondsToNext >= 0) saver->setDisplayTime(static_cast<int64_t>(secondsToNext));
    saver->saveData();
}

void HeadlessGame::setLeaves(int leaves) {
    Call call(*this, [&] { return "leaves " + std::to_string(leaves); });
    auto* saver = GameDataSaver::getInstance();
    saver->setCurYezi(leaves);
    saver->saveData();
}

bool HeadlessGame::setRecord(const std::string& field, int value, std::string& error) {
    Call call(*this, [&] {
        // The value plays no part for "achievements", so the recorded line leaves it out.
        return field == "achievements" ? std::string("record achievements")
                                       : "record " + field + " " + std::to_string(value);
    });
    auto* saver = GameDataSaver::getInstance();
    using Setter = void (GameDataSaver::*)(int);
    // Pairs the script's field name with the setter to call, so another whole-number counter needs
    // one more row and no new branch. The names are the script's own: "totalMagic" goes to a
    // setter that is spelled differently.
    static const std::pair<const char*, Setter> totals[] = {
        {"totalCircles", &GameDataSaver::setTotalCircles},
        {"totalBombs", &GameDataSaver::setTotalBombs},
        {"totalStars", &GameDataSaver::setTotalStars},
        {"totalFishes", &GameDataSaver::setTotalFishes},
        {"totalIces", &GameDataSaver::setTotalIces},
        {"totalHammers", &GameDataSaver::setTotalHammers},
        {"totalScissors", &GameDataSaver::setTotalScissors},
        {"totalMagic", &GameDataSaver::setTotalMaigic},
        {"totalToolbombs", &GameDataSaver::setTotalToolbombs},
        {"dailyCount", &GameDataSaver::setDailyCount}};
    bool known = false;
    if (field == "achievements") {
        // Sets no field from `value`; it runs the achievement rules on the record as it stands. A
        // script therefore sets the totals first and this field afterwards.
        achievements::update(*saver);
        known = true;
    } else if (field == "hasDailyReward") {
        saver->setHasDailyReward(value != 0);
        known = true;
    }
    for (const auto& [name, set] : totals)
        if (field == name) {
            (saver->*set)(value);
            known = true;
        }
    // An unknown name returns before the save, so the record and its file stay as they were.
    if (!known) {
        error = "record: no field named " + field;
        return false;
    }
    saver->saveData();
    return true;
}

bool HeadlessGame::scrollMap(float y, std::string& error) {
    Call call(*this, [&] { return "scroll " + RecordingWriter::formatDouble(y); });
    gx::Scene* scene = gx::Director::getInstance().getRunningScene();
    auto* map = scene && !scene->getChildren().empty()
                    ? dynamic_cast<GlimMapScene*>(scene->getChildren().front())
                    : nullptr;
    if (!map) {
        error = "scroll: the map is not the running screen";
        return false;
    }
    gx::ScrollView* view = map->getScrollView();
    // The furthest the map can scroll. A content shorter than the view gives 0 and not a negative
    // distance.
    const float top = std::max(0.0f, view->getContentSize().height - view->getViewSize().height);
    // Scrolling up moves the content down, hence the minus sign. With 5000 of content and 1920 of
    // view the top is 3080: y = 100 gives an offset of -100, and y = 4000 is held at -3080.
    view->setContentOffset(gx::Vec2(0, -std::min(y, top)));
    return true;
}

bool HeadlessGame::openRestartQuestion(std::string& error) {
    Call call(*this, [] { return std::string("dialog restart"); });
    GlimPlayingScene2* b = board();
    if (!b) {
        error = "dialog restart: no level is open";
        return false;
    }
    LevelDialogs::openRestartQuestion(*b);
    return true;
}

bool HeadlessGame::start(std::string& error) {
    Call call(*this, [] { return std::string("start"); });
    GlimPlayingScene2* b = board();
    if (!b) {
        error = "start: no level is open";
        return false;
    }
    LevelDialogs::startLevel(*b);
    return true;
}

void HeadlessGame::wait(double seconds) {
    // Recorded as one command with its seconds, while frames() and stepFrame() record frame by
    // frame.
    Call call(*this, [&] { return "wait " + RecordingWriter::formatDouble(seconds); });
    m_clock->advance(seconds);
}

void HeadlessGame::frames(int count) { runFrames({{m_frameMicros, count}}); }

void HeadlessGame::touch(gx::TouchPhase phase, const gx::Vec2& point) {
    // This has to come before the Call below, which raises the depth: after it the test would fail
    // and no touch would be recorded. The Call's own line is empty because the recorder has a form
    // of its own for touches; the guard is still needed to keep quiet what the touch sets off.
    if (m_recorder && m_callDepth == 0) m_recorder->touch(phase, point);
    Call call(*this, [] { return std::string(); });
    gx::Director::getInstance().getEventDispatcher()->dispatchTouch(phase, point);
}

void HeadlessGame::keyBack() {
    Call call(*this, [] { return std::string("key back"); });
    auto* d = gx::Director::getInstance().getEventDispatcher();
    d->dispatchKey(gx::KeyCode::Back, true);
    d->dispatchKey(gx::KeyCode::Back, false);
}

bool HeadlessGame::namedNodePoint(const std::string& name, gx::Vec2& point) const {
    gx::Node* found = nullptr;
    findNamed(gx::Director::getInstance().getRunningScene(), name, found);
    // findNamed() starts at the running scene, and shown() then checks the way up from the node. A
    // scene that carries the name itself has no parent and is refused, because the conversion
    // below needs one.
    if (!found || !shown(found) || !found->getParent()) return false;
    const gx::Rect box = found->getBoundingBox();
    // A bounding box is given in the parent's coordinates, so it is the parent that converts its
    // centre to world space, where touches are dispatched.
    point = found->getParent()->convertToWorldSpace({box.getMidX(), box.getMidY()});
    return true;
}

GlimPlayingScene2* HeadlessGame::board() const {
    return findBoard(gx::Director::getInstance().getRunningScene());
}

bool HeadlessGame::boardTakesTouches() const {
    GlimPlayingScene2* b = board();
    // False without a board, without a listener, or while the listener is paused.
    return b && b->touchListener && !b->touchListener->isPaused();
}

bool HeadlessGame::waitUntilSettled(double maxSeconds) {
    // The limit is in virtual seconds, so it counts frames run and not real time. With a limit of
    // 0 the loop is not entered and the answer is false, even on a still board.
    double until = m_clock->getTime() + maxSeconds;
    while (m_clock->getTime() < until) {
        // Looked up again on each round, since the frame that has just run may have changed the
        // screen. A board that is gone ends the wait with false.
        GlimPlayingScene2* b = board();
        if (!b) return false;
        bool moving = false;
        for (auto& dot : b->dots)
            if (dot->getNumberOfRunningActions() > 0) {
                // One piece with a running action is enough to go on waiting. Just the pieces in
                // `dots` are looked at; other animations on the screen do not hold this up.
                moving = true;
                break;
            }
        if (!moving) return true;
        stepFrame();
    }
    return false;
}

bool HeadlessGame::waitUntilTouchable(double maxSeconds) {
    double until = m_clock->getTime() + maxSeconds;
    while (true) {
        GlimPlayingScene2* b = board();
        if (!b) return false;
        // A decided level counts as ready: the board may not take touches again after that, and
        // waiting for them would use up the whole limit.
        if (b->outcome != GlimPlayingScene2::MoveOutcome::Playing) return true;
        if (boardTakesTouches() && !b->levelPassed) return true;
        // Tested after the board's state, so a limit of 0 still answers for this moment, which
        // waitUntilSettled() does not do.
        if (m_clock->getTime() >= until) return false;
        stepFrame();
    }
}

bool HeadlessGame::cellPoint(int row, int col, gx::Vec2& out) const {
    GlimPlayingScene2* b = board();
    // The bounds are checked before dotAt() is asked for the piece. On failure `out` is left as it
    // was.
    if (!b || !b->isOnBoard(row, col)) return false;
    GlimSprite* piece = b->dotAt(row, col);
    out = b->convertToWorldSpace(piece->getPosition());
    return true;
}

bool HeadlessGame::link(const std::vector<std::pair<int, int>>& cells, std::string& error) {
    // Returns before the Call, so an empty link succeeds and leaves no line in the recording.
    if (cells.empty()) return true;
    Call call(*this, [&] { return "link" + cellWords(cells); });
    // A touch point is taken from where the piece is now, so falling pieces have to land first.
    // After 5 virtual seconds the link goes on with the positions it finds.
    waitUntilSettled(5.0);
    // All points are worked out before the first touch. A cell off the board then fails with
    // nothing touched, and no half-drawn link is left under the finger.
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
    // Three cells give Began, Moved, Moved and then Ended on the last cell. A single cell skips
    // this loop and becomes Began and Ended on one point, which is how tap() works.
    for (size_t i = 1; i < points.size(); ++i) touch(gx::TouchPhase::Moved, points[i]);
    touch(gx::TouchPhase::Ended, points.back());
    // The whole move has to play out before the next command. The method returns once the board
    // takes touches again or the level is decided, so commands can follow each other without
    // waits.
    if (!waitUntilTouchable(120.0)) {
        error = "link: the board did not take touches again within 120 s";
        return false;
    }
    return true;
}

bool HeadlessGame::tap(int row, int col, std::string& error) {
    // The outer Call writes "tap 2,3", and the one inside link() then stays quiet, so the
    // recording keeps the command that was given.
    Call call(*this, [&] { return "tap" + cellWords({{row, col}}); });
    return link({{row, col}}, error);
}

std::string HeadlessGame::outcomeName() const { return outcomeWord(board()); }

namespace {

// The screen, its open dialogs and pressable buttons, the loading screen's count and the map's state.
void addScreenSections(DumpState& s) {
    rapidjson::Document doc;
    auto& allocator = doc.GetAllocator();
    const ScreenView view = readScreen();
    s.screen = view.screen;
    rapidjson::Value dialogs(rapidjson::kArrayType);
    for (const OpenDialog& d : view.dialogs) {
        rapidjson::Value dialog(rapidjson::kObjectType);
        // Passing the allocator makes RapidJSON copy the text, so the value does not depend on the
        // local `view`.
        dialog.AddMember("type", rapidjson::Value(d.type.c_str(), allocator), allocator);
        dialog.AddMember("tag", d.tag, allocator);
        dialog.AddMember("z", d.z, allocator);
        // RapidJSON moves a value when it is added and leaves the source null, so `dialog` must
        // not be used after this.
        dialogs.PushBack(dialog, allocator);
    }
    addSection(s, "dialogs", dialogs);
    rapidjson::Value buttons(rapidjson::kArrayType);
    for (const PressableButton& b : view.buttons)
        buttons.PushBack(rapidjson::Value(b.id.c_str(), allocator), allocator);
    addSection(s, "buttons", buttons);
    if (view.onLoading) {
        rapidjson::Value loading(rapidjson::kObjectType);
        loading.AddMember("loaded", view.loaded, allocator);
        loading.AddMember("total", view.total, allocator);
        addSection(s, "loading", loading);
    }
    // Off the map the dump has neither a "map" nor a "postcards" section, so a script has to see
    // that the map is open before it reads them.
    if (!view.onMap) return;
    rapidjson::Value map(rapidjson::kObjectType);
    rapidjson::Value open(rapidjson::kArrayType), stars(rapidjson::kArrayType);
    for (int level : view.map.open) open.PushBack(level, allocator);
    for (int n : view.map.stars) stars.PushBack(n, allocator);
    map.AddMember("open", open, allocator);
    map.AddMember("stars", stars, allocator);
    map.AddMember("playerLevel", view.map.playerLevel, allocator);
    // Adding a half before the cut rounds to the nearest whole number: 12.6 gives 13 and 12.4
    // gives 12.
    map.AddMember("scroll", static_cast<int>(view.map.scroll + 0.5f), allocator);
    map.AddMember("lives", rapidjson::Value(view.map.lives.c_str(), allocator), allocator);
    map.AddMember("countdown", rapidjson::Value(view.map.countdown.c_str(), allocator), allocator);
    map.AddMember("plus", view.map.plus, allocator);
    map.AddMember("leaves", rapidjson::Value(view.map.leaves.c_str(), allocator), allocator);
    // Two decimals: enough to tell the label's three sizes apart, and stable across compilers.
    map.AddMember("leavesScale", std::round(view.map.leavesScale * 100.0) / 100.0, allocator);
    gx::Scene* scene = gx::Director::getInstance().getRunningScene();
    auto* mapScene = scene && !scene->getChildren().empty()
                         ? dynamic_cast<GlimMapScene*>(scene->getChildren().front())
                         : nullptr;
    addSection(s, "map", map);
    // The postcards list, the head bar's badge and the record's achievement and daily-present state.
    const auto* saver = GameDataSaver::getInstance();
    rapidjson::Value postcards(rapidjson::kObjectType);
    postcards.AddMember(
        "badge",
        mapScene && mapScene->getTopLayer() ? GlimMenuLayer::badgeShown(*mapScene->getTopLayer()) : 0,
        allocator);
    postcards.AddMember("shown", mapScene && mapScene->getMenuLayer() && mapScene->getMenuLayer()->isShown(),
                        allocator);
    postcards.AddMember("uncollected", achievements::uncollected(*saver), allocator);
    postcards.AddMember("dailyCount", saver->getDailyCount(), allocator);
    postcards.AddMember("hasDailyReward", saver->getHasDailyReward(), allocator);
    // The banner is known to the sandbox host alone; with another kind of host the cast gives null
    // and the entry is false.
    const auto* sandbox = dynamic_cast<const SandboxHost*>(&GameHost::get());
    postcards.AddMember("banner", sandbox && sandbox->bannerShown(), allocator);
    postcards.AddMember("mapScrolls",
                        mapScene && mapScene->getScrollView() && mapScene->getScrollView()->isTouchEnabled(),
                        allocator);
    addSection(s, "postcards", postcards);
}

// What the silent audio engine was told: the music now (and whether it sounds) and how many
// effects were started, so that a script can see what a switch silences. Absent with real audio.
void addAudioSection(DumpState& s) {
    const auto* audio = dynamic_cast<const gx::NullAudioEngine*>(&gx::AudioEngine::getInstance());
    if (!audio) return;
    rapidjson::Document doc;
    auto& allocator = doc.GetAllocator();
    rapidjson::Value section(rapidjson::kObjectType);
    section.AddMember("music", rapidjson::Value(audio->currentMusic().c_str(), allocator), allocator);
    section.AddMember("musicPlaying", audio->isBackgroundMusicPlaying(), allocator);
    section.AddMember("effects", audio->effectsStarted(), allocator);
    addSection(s, "audio", section);
}

// The store as the game and the sandbox see it: purchases asked of the host, the product on the
// store's sheet, requests the journal waits on, five moves kept, and the last payment reported.
void addStoreSection(DumpState& s) {
    rapidjson::Document doc;
    auto& allocator = doc.GetAllocator();
    rapidjson::Value store(rapidjson::kObjectType);
    const auto* sandbox = dynamic_cast<const SandboxHost*>(&GameHost::get());
    store.AddMember("asked", sandbox ? sandbox->purchasesAsked() : 0, allocator);
    const std::string sheet = sandbox ? sandbox->sheetProduct() : std::string();
    // "none" stands for an empty product name, so the entry is a string in both cases.
    store.AddMember("sheet", rapidjson::Value(sheet.empty() ? "none" : sheet.c_str(), allocator), allocator);
    store.AddMember(
        "waiting", static_cast<int>(GameDataSaver::getInstance()->getPurchaseJournal().openRequests().size()),
        allocator);
    store.AddMember("movesCredit", purchases::movesCredit(), allocator);
    // The newest payment line ("pay cash=0.99 source=1 ...") as its words: {"cash":"0.99", ...}.
    std::string payment;
    for (const std::string& line : Analytics::recentEvents()) {
        // There is no break, so a later line replaces an earlier one. Cutting off four characters
        // removes "pay " and leaves the words.
        if (line.rfind("pay ", 0) == 0) payment = line.substr(4);
    }
    rapidjson::Value words(rapidjson::kObjectType);
    size_t at = 0;
    // Traced on "cash=0.99 source=1": the first word ends at 9, the next starts at 10 and runs to
    // the end at 18, and 19 ends the loop. Without a payment the loop does not run and the object
    // stays empty.
    while (at < payment.size()) {
        size_t end = payment.find(' ', at);
        if (end == std::string::npos) end = payment.size();
        const std::string word = payment.substr(at, end - at);
        const size_t eq = word.find('=');
        // A word without "=" is skipped, as is the empty word between two spaces. The split is at
        // the first "=", so a value may contain more of them.
        if (eq != std::string::npos) {
            words.AddMember(rapidjson::Value(word.substr(0, eq).c_str(), allocator),
                            rapidjson::Value(word.substr(eq + 1).c_str(), allocator), allocator);
        }
        at = end + 1;
    }
    store.AddMember("lastPayment", words, allocator);
    addSection(s, "store", store);
}

// What the tool bar shows, and which tool the board has armed.
void addToolBarSection(DumpState& s, const BoardSnapshot& snap) {
    rapidjson::Document doc;
    auto& allocator = doc.GetAllocator();
    rapidjson::Value bar(rapidjson::kObjectType);
    bar.AddMember("armed", rapidjson::Value(snap.armedTool.c_str(), allocator), allocator);
    for (int i = 0; i < rules::kToolCount; ++i) {
        const BoardSnapshot::Tool& t = snap.tools[static_cast<size_t>(i)];
        rapidjson::Value tool(rapidjson::kObjectType);
        tool.AddMember("count", t.count, allocator);
        tool.AddMember("locked", t.locked, allocator);
        tool.AddMember("armed", t.armed, allocator);
        tool.AddMember("masked", t.masked, allocator);
        // StringRef stores the pointer without copying the text, which suits names from the rules'
        // fixed table. `snap.tools` and that table are read with one index, so they must keep the
        // same order.
        bar.AddMember(rapidjson::StringRef(rules::kTools[static_cast<size_t>(i)].name), tool, allocator);
    }
    bar.AddMember("itemsPanel", snap.itemsPanelOpen, allocator);
    bar.AddMember("purchaseAsked", rapidjson::Value(snap.purchaseAsked.c_str(), allocator), allocator);
    addSection(s, "toolBar", bar);
}

// The lesson cover: its phase, hole and finger.
void addLessonSection(DumpState& s, const BoardSnapshot& snap) {
    rapidjson::Document doc;
    auto& allocator = doc.GetAllocator();
    const BoardSnapshot::Lesson& l = snap.lesson;
    rapidjson::Value lesson(rapidjson::kObjectType);
    lesson.AddMember("shown", l.shown, allocator);
    lesson.AddMember("level", l.level, allocator);
    lesson.AddMember("phase", l.phase, allocator);
    rapidjson::Value hole(rapidjson::kObjectType);
    hole.AddMember("x", l.holeX, allocator);
    hole.AddMember("y", l.holeY, allocator);
    hole.AddMember("w", l.holeW, allocator);
    hole.AddMember("h", l.holeH, allocator);
    lesson.AddMember("hole", hole, allocator);
    rapidjson::Value finger(rapidjson::kObjectType);
    finger.AddMember("shown", l.fingerShown, allocator);
    finger.AddMember("x", l.fingerX, allocator);
    finger.AddMember("y", l.fingerY, allocator);
    finger.AddMember("rotation", l.fingerRotation, allocator);
    finger.AddMember("moving", l.fingerMoving, allocator);
    lesson.AddMember("finger", finger, allocator);
    addSection(s, "lesson", lesson);
}

// The handbook viewer on the running screen.
void addHandbookSection(DumpState& s) {
    rapidjson::Document doc;
    auto& allocator = doc.GetAllocator();
    const TutorialsLayer* viewer = findHandbook(gx::Director::getInstance().getRunningScene());
    rapidjson::Value handbook(rapidjson::kObjectType);
    handbook.AddMember("open", viewer != nullptr, allocator);
    handbook.AddMember("page", viewer ? viewer->page : 0, allocator);
    // The null test comes first in the chain, so a closed viewer gives false for both buttons and
    // page 0.
    handbook.AddMember("back", viewer && viewer->backButton && viewer->backButton->isVisible(), allocator);
    handbook.AddMember("next", viewer && viewer->nextButton && viewer->nextButton->isVisible(), allocator);
    addSection(s, "handbook", handbook);
}

// The settings panel on the running screen: what its switches show.
void addSettingsSection(DumpState& s) {
    rapidjson::Document doc;
    auto& allocator = doc.GetAllocator();
    const SettingsPanel* panel = findSettings(gx::Director::getInstance().getRunningScene());
    // Without an open panel the switches show the defaults of Shown and not the player's settings,
    // so "open" has to be read first.
    const SettingsPanel::Shown shown = panel ? panel->shown() : SettingsPanel::Shown{};
    rapidjson::Value settings(rapidjson::kObjectType);
    settings.AddMember("open", panel != nullptr, allocator);
    settings.AddMember("sound", shown.sound, allocator);
    settings.AddMember("music", shown.music, allocator);
    settings.AddMember("colourBlind", shown.colourBlind, allocator);
    settings.AddMember("notification", shown.notification, allocator);
    settings.AddMember("vibration", shown.vibration, allocator);
    settings.AddMember("statistics", shown.statistics, allocator);
    addSection(s, "settings", settings);
}

}  // namespace

DumpState HeadlessGame::dumpState() const { return dumpRunningGame(m_lastLevel); }

// Needs no HeadlessGame, just a running Director, so another host can dump its game with it. The
// caller keeps `lastLevel` between calls, and it is updated here while a board is open.
DumpState dumpRunningGame(int& lastLevel) {
    DumpState s;
    GlimPlayingScene2* b = findBoard(gx::Director::getInstance().getRunningScene());
    if (b && b->level > 0) lastLevel = b->level;
    addScreenSections(s);
    // Comes after `lastLevel` is updated, so that the progress section is about the level on the
    // board when there is one.
    addSavedSections(s, lastLevel);
    addAudioSection(s);
    addStoreSection(s);
    addHandbookSection(s);
    addSettingsSection(s);
    // Without a board the dump ends here: the sections above are filled, while the board's fields
    // keep their defaults and the tool bar and lesson sections are absent.
    if (!b) {
        s.outcome = "none";
        return s;
    }
    // The board is read in one go, and the fields below are mostly copied from this snapshot, so
    // they describe the same moment. The outcome comes from the board itself and the two totals
    // from GlimTopLayer's static members.
    const BoardSnapshot snap = snapshotBoard(*b);
    s.level = snap.level;
    s.step = snap.step;
    s.levelPassed = snap.levelPassed;
    s.outcome = outcomeWord(b);
    for (const BoardSnapshot::Target& t : snap.targets)
        s.targets.push_back({t.type, t.id, t.value, t.progress});
    s.total = GlimTopLayer::m_total;
    s.star = GlimTopLayer::m_star;
    s.rows = snap.rows;
    s.cols = snap.cols;
    for (const BoardSnapshot::Cell& c : snap.cells)
        s.cells.push_back({c.type, c.selected, c.bomb, c.poison, c.ice});
    s.locked = !snap.takesTouches;
    // The counters are whole numbers by name, so yes-or-no values such as the closed loop and the
    // shade are written as 1 or 0.
    s.counters = {{"tempCircles", snap.tempCircles},
                  {"tempBombs", snap.tempBombs},
                  {"tempFishes", snap.tempFishes},
                  {"tempIces", snap.tempIces},
                  {"reshuffles", snap.reshuffles},
                  {"drops", snap.openingDrops},
                  {"poisonGroups", snap.poisonGroups},
                  {"bombs", snap.bombsWaiting},
                  {"linkLength", snap.linkLength},
                  {"loopClosed", snap.loopClosed ? 1 : 0},
                  {"shade", snap.shadeShown ? 1 : 0},
                  {"moving", snap.moving},
                  {"halos", snap.halos},
                  {"tempHammers", snap.tempHammers},
                  {"tempScissors", snap.tempScissors},
                  {"tempMagic", snap.tempMagic},
                  {"tempToolBomb", snap.tempToolBomb},
                  {"symbols", snap.symbols}};
    if (snap.hasToolBar) addToolBarSection(s, snap);
    addLessonSection(s, snap);
    return s;
}

// Time on the virtual clock, the one the limits of waitUntilSettled() and waitUntilTouchable() are
// measured with.
double HeadlessGame::virtualSeconds() const { return m_clock->getTime(); }

}  // namespace scenario
