// Fuzzes the deployment settings reader with arbitrary settings.json text: no crash or hang, and
// the analytics key is always 24 lowercase hexadecimal characters, the default unless the file names one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "fuzz/FuzzTempDir.h"
#include "shell/Analytics.h"
#include "shell/DeploymentSettings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gx::setLogEnabled(false);
    // The folder of this process is the only resource path, so settings.json is the input.
    gx::FileUtils::getInstance().addSearchPath(fuzz::tempDir());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeTempFile("settings.json", data, size);
    settings::reload();
    const std::string key = settings::analyticsKey();
    if (key.size() != 24) std::abort();
    for (char c : key)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) std::abort();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Without the member's name, written out or with escapes, the default stays.
    if (text.find("analyticsKey") == std::string_view::npos && text.find('\\') == std::string_view::npos &&
        key != Analytics::kDefaultAppKey) {
        std::abort();
    }
    return 0;
}
