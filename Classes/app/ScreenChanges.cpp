// Screen changes through the Director: at once, or through a fade when the row has a duration.
// The first screen of a launch is run rather than replaced, as nothing runs yet to replace.
#include "app/ScreenChanges.h"

#include "board/GlimPlayingScene2.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/TransitionFade.h"
#include "progress/MapControl.h"
#include "screens/GlimGameScene.h"
#include "screens/GlimMapScene.h"
#include "screens/LoadingScene.h"

namespace {
// The win dialog's "next" opens the level's start dialog this long after the map starts running.
constexpr float kStartDialogAfterNext = 0.5f;
}  // namespace

const std::vector<ScreenChanges::Row>& ScreenChanges::table() {
    static const std::vector<Row> rows = {
        {ScreenChange::Launch, Destination::Cover, 0},
        {ScreenChange::CoverGuest, Destination::Loading, 0},
        {ScreenChange::CoverLogin, Destination::Loading, 0},
        {ScreenChange::LoadingDone, Destination::Map, 0},
        {ScreenChange::MapBack, Destination::Cover, 0},
        {ScreenChange::StartLevel, Destination::Play, 0.4f},
        {ScreenChange::WinNext, Destination::MapWithStartDialog, 0.5f},
        {ScreenChange::WinRetry, Destination::Play, 0},
        {ScreenChange::WinBack, Destination::Map, 0},
        {ScreenChange::LoseBack, Destination::Map, 0},
        {ScreenChange::LoseRetry, Destination::Play, 0},
        {ScreenChange::RestartConfirm, Destination::Play, 0.2f},
        {ScreenChange::LeaveConfirm, Destination::Map, 0.2f},
    };
    return rows;
}

const ScreenChanges::Row& ScreenChanges::row(ScreenChange change) {
    for (const Row& r : table())
        if (r.change == change) return r;
    return table().front();  // every change has its row (the tests check it)
}

ScreenChanges& ScreenChanges::instance() {
    static ScreenChanges changes;
    return changes;
}

void ScreenChanges::change(ScreenChange change, int level) {
    const Row& r = row(change);
    replace(build(r.to, level), r.fadeSeconds);
}

gx::Scene* ScreenChanges::build(Destination screen, int level) {
    switch (screen) {
        case Destination::Cover:
            return GlimGameScene::createScene();
        case Destination::Loading:
            return LoadingScene::createScene();
        case Destination::Map:
            return GlimMapScene::createScene();
        case Destination::MapWithStartDialog:
            return GlimMapScene::createScene(kStartDialogAfterNext);
        case Destination::Play:
            return GlimPlayingScene2::createScene(level);
    }
    return nullptr;
}

void ScreenChanges::replace(gx::Scene* next, float fadeSeconds) {
    if (!next) {
        gx::log("screen change without a screen ignored");
        return;
    }
    gx::Director& director = gx::Director::getInstance();
    if (!director.getRunningScene()) {
        director.runWithScene(next);
        return;
    }
    if (fadeSeconds > 0) {
        director.replaceScene(gx::TransitionFade::create(fadeSeconds, next));
    } else {
        director.replaceScene(next);
    }
}

bool ScreenChanges::openPlay(int level) {
    // Before the board is built: its bars read the level picked from there.
    MapControl::getInstance()->setCurLevel(level);
    gx::Scene* scene = build(Destination::Play, level);
    if (!scene) return false;
    replace(scene, 0);
    return true;
}
void ScreenChanges::openMap() { replace(build(Destination::Map, 0), 0); }
