// Preload lists shared by the loading screen and the on-demand loading of development entries.
// One list for both, so that a level opened directly plays the same animations.
#include "shell/PreloadLists.h"

#include "engine/fx/ArmatureDataManager.h"

namespace preload {

// Builds each fixed path list once, on its first call, and tracks how far the animation exports
// have been handed to the shared ArmatureDataManager. A flag marks a finished load and an index
// marks the place in a load spread over several calls. ensureAnimationExportsLoaded() passes the
// whole list in one go, loadNextAnimationExport() passes one entry a call, and both do nothing
// once the flag is set. forgetLoadedExports() rewinds flag and index, so the next load starts from
// the first entry.
const std::vector<std::string>& images() {
    static const std::vector<std::string> list = [] {
        std::vector<std::string> out;
        for (int n = 1; n <= 24; ++n) out.push_back("Images/uibg/bg_" + std::to_string(n) + ".jpg");
        for (int n = 1; n <= 21; ++n)
            out.push_back("Images/uibg/postcard/postcard-" + std::to_string(n) + ".jpg");
        for (const char* board : {"gold", "rosered", "orangered", "blue", "beige"})
            out.push_back(std::string("Images/gamebg/") + board + ".jpg");
        return out;
    }();
    return list;
}

const std::vector<std::string>& music() {
    static const std::vector<std::string> list = {
        "music/mossrunbackmusic/1.electioninterface.mp3",
        "music/mossrunbackmusic/2.ocean.mp3",
        "music/mossrunbackmusic/3.grassland.mp3",
        "music/mossrunbackmusic/4.spring.mp3",
        "music/mossrunbackmusic/5.egypt.mp3",
        "music/mossrunbackmusic/6.paradise.mp3",
    };
    return list;
}

const std::vector<std::string>& effects() {
    static const std::vector<std::string> list = {
        "music/01-btn.mp3",
        "music/02.mp3",
        "music/03.mp3",
        "music/04.mp3",
        "music/05.mp3",
        "music/06.mp3",
        "music/07.mp3",
        "music/08.mp3",
        "music/09.mp3",
        "music/10.mp3",
        "music/11.mp3",
        "music/12-square.mp3",
        "music/13-targetcompleted.mp3",
        "music/17-bomb.mp3",
        "music/19-anchor.mp3",
        "music/22-icecrack.mp3",
        "music/23-icedisappear.mp3",
        "music/24-poison.mp3",
        "music/25-ballonexplode.mp3",
        "music/26-stepscore.mp3",
        "music/27-reset.mp3",
        "music/28-hammer.mp3",
        "music/29-bigmouth.mp3",
        "music/30-magicstick.mp3",
    };
    return list;
}

const std::vector<std::string>& animationExports() {
    static const std::vector<std::string> exports = {
        "Effects/back/mossrun_20141015",
        "Effects/endface_output/endface",
        "Effects/boom1",
        "Effects/boom2",
        "Effects/linenew",
        "Effects/line2new",
        "Effects/balloon",
        "Effects/stephint",
        "Effects/dotbreak_output/dotbreak",
        "Effects/hammer_output/hammer",
        "Effects/scissor_output/scissor",
        "Effects/magicstick_output/magicstick",
    };
    return exports;
}

namespace {
bool g_exportsLoaded = false;
size_t g_nextExport = 0;  // of animationExports(): the one loadNextAnimationExport() loads next
}  // namespace

void forgetLoadedExports() {
    g_exportsLoaded = false;
    g_nextExport = 0;
}

void ensureAnimationExportsLoaded() {
    if (g_exportsLoaded) return;
    g_exportsLoaded = true;
    auto& data = gx::ArmatureDataManager::getInstance();
    // g_nextExport is not consulted here: after three calls of loadNextAnimationExport() this loop
    // still passes all twelve bases, the first three included.
    for (const auto& base : animationExports()) data.addArmatureFileInfo(base);
}

bool loadNextAnimationExport() {
    if (g_exportsLoaded) return false;
    const auto& exports = animationExports();
    if (g_nextExport < exports.size())
        gx::ArmatureDataManager::getInstance().addArmatureFileInfo(exports[g_nextExport++]);
    // With twelve exports, calls one to eleven return true; the twelfth loads the last export and
    // returns false, so false does not mean that the call loaded nothing.
    if (g_nextExport < exports.size()) return true;
    g_exportsLoaded = true;
    return false;
}

void letGoOfUnusedExports() {
    // The result does not say which exports went, so one removal is enough to rewind the whole
    // load state. At zero the flag stays as it is and a later ensure costs nothing.
    if (gx::ArmatureDataManager::getInstance().removeUnusedArmatureFileInfo() > 0) forgetLoadedExports();
}

}  // namespace preload
