// File access for the engine and the game: the resource search path (assets at relative paths such
// as "Images/x.png"), the per-user writable folder, whole-file reads and crash-safe writes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace gx {

class FileUtils {
public:
    static FileUtils& getInstance();

    // Resource folders, searched in the order added. Absolute paths are used as they stand.
    void addSearchPath(const std::string& folder);
    void clearSearchPaths();
    const std::vector<std::string>& getSearchPaths() const { return m_searchPaths; }
    // Goes up whenever the search folders change, so that callers may keep what they looked up.
    uint64_t getSearchPathGeneration() const { return m_searchPathGeneration; }

    // The full path of a resource, or "" when no search folder holds it.
    std::string fullPathForFilename(const std::string& filename) const;
    bool isFileExist(const std::string& filename) const;

    // Whole-file reads (resources through the search path, or absolute paths). A missing or
    // unreadable file gives an empty result.
    std::vector<uint8_t> getDataFromFile(const std::string& filename) const;
    std::string getStringFromFile(const std::string& filename) const;

    // The writable folder, always ending in '/', created on first use. On the desktop:
    // $GLIM_DATA_DIR, else $XDG_DATA_HOME/glim, else ~/.local/share/glim.
    std::string getWritablePath() const;
    // Points the writable folder elsewhere (tests, tools, several profiles).
    void setWritablePath(const std::string& folder);

    // Replaces `path` (absolute) with `data` so that a crash or a full disk never leaves half a
    // file: the data goes to a temporary file beside it, is flushed to disk, and is renamed over
    // the old file. On any failure the old file is left as it was and false is returned.
    bool writeFileAtomically(const std::string& path, std::string_view data) const;

    // Test hook: called before each step of an atomic write; returning true makes that step fail.
    enum class WriteStep { Open, Write, Sync, Rename };
    void setWriteFaultHook(std::function<bool(WriteStep)> hook) { m_faultHook = std::move(hook); }

private:
    FileUtils() = default;
    bool fault(WriteStep step) const { return m_faultHook && m_faultHook(step); }

    std::vector<std::string> m_searchPaths;
    uint64_t m_searchPathGeneration = 0;
    mutable std::string m_writablePath;
    std::function<bool(WriteStep)> m_faultHook;
};

}  // namespace gx
