// The player's saved state as one JSON object for the scenario runner's dumps: lives, the life
// timer, leaves, the four tool counts and the open-dialog list.
#pragma once

#include "engine/base/Json.h"

// {"lives":5,"lifeTimer":1800,"leaves":0,"tools":{"hammer":3,"scissors":3,"magicWand":3,"bomb":3},
//  "openDialogs":["name or tag n", ...]} built in `allocator`.
rapidjson::Value saveStateJson(rapidjson::Document::AllocatorType& allocator);
