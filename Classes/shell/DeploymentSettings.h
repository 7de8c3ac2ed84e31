// Deployment settings: values that differ between builds of the game for different operators
// (the analytics key, the web service's base URL and key), read from "settings.json" on the resource
// path (or the file $GLIM_SETTINGS names), with built-in defaults.
#pragma once

#include <string>

namespace settings {

// The analytics application key: "analyticsKey" in settings.json when it is 24 lowercase
// hexadecimal characters, otherwise the default.
std::string analyticsKey();
// The game's web service: "serviceUrl" when it is an http(s) URL ending in "/" (default: the local
// service on port 8080), and "serviceKey", the 32 letters and digits shared with the service's
// operator (no default: without it the service refuses the game's saves).
std::string serviceUrl();
std::string serviceKey();
// The feed posts' links: "shareLink", the game's page in the store, and "sharePictureLink", the
// promotional picture on the game's content server.
std::string shareLink();
// Whether a player who never touched the switch shares play statistics: "shareStatistics", "on"
// (the default) or "off".
bool shareStatisticsByDefault();
std::string sharePictureLink();

// The settings in force as the text of a settings.json holding all of them (two-space indent, a
// final line feed).
std::string toJson();

// Reads settings.json again (tests; a launch reads it once on first use).
void reload();

}  // namespace settings
