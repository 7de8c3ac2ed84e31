// Fuzzes the sandbox store's own file (sandbox-store.json: purchases held for the next start) with
// arbitrary text: no crash or hang, and what it keeps, written out again, reads back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "hosts/sandbox/SandboxStoreFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gx::setLogEnabled(false);
    SandboxStoreFile file;
    if (!file.apply(std::string(reinterpret_cast<const char*>(data), size))) return 0;
    const std::string written = file.toJson();
    SandboxStoreFile again;
    if (!again.apply(written) || again.toJson() != written) std::abort();
    return 0;
}
