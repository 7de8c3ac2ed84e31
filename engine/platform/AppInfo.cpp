// A plain value: set once at launch on the main thread, read afterwards.
#include "engine/platform/AppInfo.h"

namespace gx::AppInfo {
namespace {
std::string& name() {
    static std::string value;
    return value;
}
}  // namespace

const std::string& getPackageName() { return name(); }
void setPackageName(std::string value) { name() = std::move(value); }

}  // namespace gx::AppInfo
