// Deployment settings: values that differ between builds of the game for different operators
// (today the analytics key), read from "settings.json" on the resource path, with built-in defaults.
#pragma once

#include <string>

namespace settings {

// The analytics application key: "analyticsKey" in settings.json when it is 24 lowercase
// hexadecimal characters, otherwise the default.
std::string analyticsKey();

// Reads settings.json again (tests; a launch reads it once on first use).
void reload();

}  // namespace settings
