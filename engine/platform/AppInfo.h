// What the platform says about the running application: its package id, reported by the host at
// launch (empty until then).
#pragma once

#include <string>

namespace gx::AppInfo {

const std::string& getPackageName();
void setPackageName(std::string name);

}  // namespace gx::AppInfo
