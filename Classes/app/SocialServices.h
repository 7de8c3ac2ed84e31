// The social side of the start-up: the login's result, the friends' scores merged with the level
// progress, the portraits, the best-score upload at a win and the map's friends. The online
// services and the level progress never see each other, so they meet here.
#pragma once

#include <string>

namespace social_services {

void start();
void stop();

// The login listener: a success without a delivered player counts as a failure.
void onFacebookLogin(bool success);
// The scores listener: merges the player's service scores with the local progress.
void onFacebookScoreLoaded();
// The pictures listener.
void onPicsDownloaded();

}  // namespace social_services
