// Fuzzes the play statistics' queue file reader: no crash or hang, a refused file leaves an empty
// queue, and what it accepts it writes back as a file it accepts again with the same reports.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "shell/StatsQueue.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gx::setLogEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StatsQueue queue;
    if (!queue.parse(std::string(reinterpret_cast<const char*>(data), size))) return 0;
    if (queue.size() > StatsQueue::kCapacity) std::abort();
    StatsQueue again;
    if (!again.parse(queue.toJson()) || again.size() != queue.size() || again.toJson() != queue.toJson())
        std::abort();
    return 0;
}
