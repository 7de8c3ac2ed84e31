// Screen changes through the Director: at once, or through a fade when a duration is given.
// The first screen of a launch is run rather than replaced, as nothing runs yet to replace.
#include "app/ScreenChanges.h"

#include "board/GlimPlayingScene2.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/TransitionFade.h"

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

void ScreenChanges::openPlay(int level, float fadeSeconds) {
    replace(GlimPlayingScene2::createScene(level), fadeSeconds);
}
