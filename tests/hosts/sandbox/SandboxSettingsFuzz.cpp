// Fuzzes the sandbox host's settings reader with arbitrary sandbox.json text: no crash or hang,
// and the settings it keeps, written out as a fresh file, load back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "fuzz/FuzzTempDir.h"
#include "hosts/sandbox/SandboxSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gx::setLogEnabled(false);
    const std::string path = fuzz::writeTempFile(SandboxSettings::kFileName, data, size);
    const SandboxSettings loaded = SandboxSettings::load(path);
    const std::string written = loaded.toJson();
    fuzz::writeTempFile(SandboxSettings::kFileName, written.data(), written.size());
    if (SandboxSettings::load(path).toJson() != written) std::abort();
    return 0;
}
