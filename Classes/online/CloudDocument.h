// The cloud document: {"<facebookId>":{...}} with the members of one table in its exact order,
// written for "savedata.php" and read from the answer of "loaddata.php". Reading checks every
// member's type: a member of the wrong type counts as missing, a negative number as 0.
#pragma once

#include <string>

#include "engine/base/Json.h"
#include "online/CloudRecord.h"

namespace cloud {

// Compact JSON without white space.
std::string write(const std::string& facebookId, const CloudRecord& record);

// Reads the player's entry into `copy`: members present and of their type replace the field,
// others leave it as it was; "achievements" and "scores", when they are arrays, replace the lists.
void read(const rapidjson::Value& entry, CloudRecord& copy);

}  // namespace cloud
