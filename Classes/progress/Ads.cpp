// The purchase and level checks in front of the host's advertising calls.
#include "progress/Ads.h"

#include "progress/GameDataSaver.h"
#include "shell/host/HostCalls.h"

namespace ads {

void showBanner() {
    if (!GameDataSaver::getInstance()->getHasPurchased()) AdBannerHelperJNI::showAd("bottom");
}

void hideBanner() { AdBannerHelperJNI::hideAd(); }

void fullScreenAfter(int level) {
    const GameDataSaver* saver = GameDataSaver::getInstance();
    if (!saver->getHasPurchased() && level >= saver->getAdStartLevel()) InterstitialJNI::showInterstitial();
}

}  // namespace ads
