// File access for the engine and the game: the resource search path (assets at relative paths such
// as "Images/x.png"), the per-user writable folder, whole-file reads and crash-safe writes. Used
// from the main thread, like the search paths it keeps.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace gx {

// What tells one version of a file from another: rewriting or replacing the file changes it.
struct FileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t modifiedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

class FileUtils {
public:
    static FileUtils& getInstance();

    // Resource folders, searched in the order added. Absolute paths are used as they stand.
    // `onlyUnder` ("stagedata/") limits a folder to the names below it: a folder that holds only a
    // few files (a run's own stage files) costs no failing look-up for every other name.
    void addSearchPath(const std::string& folder, const std::string& onlyUnder = "");
    void clearSearchPaths();
    const std::vector<std::string>& getSearchPaths() const { return m_searchPaths; }

    // The full path of a resource, or "" when no search folder holds it. Where a resource was
    // found is remembered, so that a board's hundred sprites do not walk the folders a hundred
    // times: a name is looked up afresh when the search paths change, when a file appears in a
    // folder searched before the one that held it, and when reading the remembered file fails (it
    // was deleted or moved); a name not found is never remembered. Absolute paths are checked
    // every time.
    std::string fullPathForFilename(const std::string& filename) const;
    // The same without a copy, for lookups made for every sprite: the remembered path (valid until
    // the next lookup, read or change of the search paths), `filename` itself for an absolute
    // path that is a file, or an empty string.
    const std::string& findFullPath(const std::string& filename) const;
    bool isFileExist(const std::string& filename) const;
    // Forgets where every resource was found.
    void purgeCachedEntries() { m_fullPaths.clear(); }

    // Whole-file reads (resources through the search path, or absolute paths). A missing or
    // unreadable file gives an empty result. `stamp`, when given, receives the stamp of the file read.
    std::vector<uint8_t> getDataFromFile(const std::string& filename, FileStamp* stamp = nullptr) const;
    std::string getStringFromFile(const std::string& filename) const;
    // The stamp of a file (a resource name or an absolute path); false when there is no such file.
    bool getFileStamp(const std::string& filename, FileStamp& stamp) const;

    // The writable folder, always absolute and ending in '/', created on first use. On the
    // desktop: $GLIM_DATA_DIR, else $XDG_DATA_HOME/glim, else ~/.local/share/glim. A relative
    // folder is taken from the current folder once, when it is first asked for, so that reads and
    // writes name the same files however the current folder or the search paths change later.
    std::string getWritablePath() const;
    // Points the writable folder elsewhere (tests, tools, several profiles); a relative folder is
    // made absolute at once.
    void setWritablePath(const std::string& folder);

    // Replaces `path` (absolute) with `data` so that a crash or a full disk never leaves half a
    // file: the data goes to a temporary file beside it, is flushed to disk, and is renamed over
    // the old file. On any failure the old file is left as it was and false is returned. In a
    // throwaway folder the same happens without flushing: nobody needs those files after a crash.
    bool writeFileAtomically(const std::string& path, std::string_view data) const;

    // Makes `copy` hold what `path` (a file the caller has just seen) holds now, replacing an
    // older `copy` (a second name for the same file where the file system allows it, else a copy
    // of the bytes). False when the copy cannot be made; a `path` gone meanwhile leaves no copy.
    bool keepCopy(const std::string& path, const std::string& copy) const;
    // Renames `path` to `to` unless something is already called `to`; false when not moved.
    bool renameIfFree(const std::string& path, const std::string& to) const;

    // Throwaway folders (the bot's, the scenarios', the benchmarks'): files written in them, and in
    // their subfolders, are not flushed to disk. `folder` is absolute; unmarking forgets it.
    void markThrowaway(const std::string& folder);
    void unmarkThrowaway(const std::string& folder);
    bool isThrowaway(const std::string& path) const;
    // Called with the path after each atomic write that succeeded (the browser host copies its
    // file system to the browser's storage then); none by default.
    void setAfterWriteHook(std::function<void(const std::string& path)> hook) {
        m_afterWrite = std::move(hook);
    }

    // Test hook: called before each step of an atomic write; returning true makes that step fail.
    enum class WriteStep { Open, Write, Sync, Rename };
    void setWriteFaultHook(std::function<bool(WriteStep)> hook) { m_faultHook = std::move(hook); }

private:
    FileUtils() = default;
    bool fault(WriteStep step) const { return m_faultHook && m_faultHook(step); }
    void forgetLookupsOf(const std::string& path) const;
    void syncFolderOf(const std::string& path) const;

    std::vector<std::string> m_searchPaths;
    std::vector<std::string> m_searchOnlyUnder;  // per folder: "" or the names it is searched for
    struct Found {
        std::string path;
        size_t folder;  // index in m_searchPaths: the folders before it are checked again
    };
    mutable std::unordered_map<std::string, Found> m_fullPaths;
    mutable std::string m_writablePath;
    mutable bool m_writableMade = false;   // the folder was created (or found) once: no stat per save
    std::vector<std::string> m_throwaway;  // absolute folders ending in '/'
    std::function<bool(WriteStep)> m_faultHook;
    std::function<void(const std::string&)> m_afterWrite;
};

}  // namespace gx
