// Deployment settings: values that differ between builds of the game for different operators
// (today the analytics key), read from "settings.json" on the resource path, with built-in defaults.
#pragma once

#include <string>

namespace settings {

// The analytics application key: "analyticsKey" in settings.json when it is 24 lowercase
// hexadecimal characters, otherwise the default.
std::string analyticsKey();

// The settings in force as the text of a settings.json holding all of them (two-space indent, a
// final line feed).
std::string toJson();

// Reads settings.json again (tests; a launch reads it once on first use).
void reload();

}  // namespace settings
