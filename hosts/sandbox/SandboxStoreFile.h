// The sandbox store's own file, "sandbox-store.json" in the writable folder: the next order number
// and the completed purchases whose answer waits for the next start.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What a phone's store keeps on its side: purchases it has taken the money for and not yet told
// the game about (delivered at the next start), and the numbering of its orders, so that an
// order id is never given twice in one writable folder.
struct SandboxStoreFile {
    struct Held {
        std::string product;
        std::string order;  // "" when the store gives no order ids
    };

    int64_t nextOrder = 1;
    std::vector<Held> held;

    // A missing file is an empty store; a damaged one (or damaged entries) is logged and read as
    // far as it is whole.
    static SandboxStoreFile load(const std::string& path);
    bool save(const std::string& path) const;
    // Applies a JSON text; false when it is not a JSON object.
    bool apply(const std::string& text);
    std::string toJson() const;
};
