// How the two save files (the record and the level progress) survive damage: the last good copy
// kept before every save, a file that cannot be read moved aside instead of written over.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/platform/FileUtils.h"

namespace savefiles {

// Beside the file in the writable folder: NAME.last-good is the file as it was before the latest
// save replaced it (one generation), NAME.unreadable-YYYYMMDD-HHMMSS a file that could not be read.
constexpr const char* kLastGoodSuffix = ".last-good";
constexpr const char* kUnreadableSuffix = ".unreadable-";

// Where a load's text came from.
enum class Origin {
    Missing,     // no file and no good copy: the defaults stand
    File,        // the file itself
    LastGood,    // the file was missing or unreadable, its last good copy was read
    Unreadable,  // the file was unreadable (moved aside) and no good copy helps: keep what is held
    Refused,     // the host cannot decode anything this run: every file is left exactly as it is
};

struct Loaded {
    Origin origin = Origin::Missing;
    std::string text;  // the decoded text for File and LastGood
};

// One save file of the writable folder, read and written through the host's encoder. `readable`
// says whether a decoded text is a whole document of the file's kind (a text it refuses counts as
// damage). Main thread only.
class SaveFile {
public:
    SaveFile(const char* name, std::function<bool(const std::string& text)> readable);

    // Reads the file; see Origin. Once this run has read or written the file, a damaged file is
    // still moved aside but its copy is not read: what the game holds is newer than the copy.
    Loaded load();
    // Encodes `text` and writes it over the file, keeping the file it replaces as the last good
    // copy when it is one. False when nothing was written (the host refused, the disk failed).
    bool save(const std::string& text);
    // Forgets what this run read and wrote (a new launch in the same process).
    void forget() {
        m_known.reset();
        m_loadedOnce = false;
        m_blocked = false;
    }

    std::string path() const;

private:
    // Decodes `raw`; false when the host cannot, or the text is not a whole document.
    bool decodes(const std::string& raw, std::string& text) const;
    // Renames the damaged file at `path` to NAME.unreadable-TIME; false when it stays in place.
    bool moveAside(const std::string& path) const;
    void remember(const std::string& path);

    const char* m_name;
    std::function<bool(const std::string&)> m_readable;
    // The file as this run last read it whole or wrote it: a file still matching it is good.
    std::optional<gx::FileStamp> m_known;
    std::string m_knownPath;
    bool m_loadedOnce = false;  // read or written this run
    bool m_blocked = false;     // an unreadable file could not be moved aside: it is never written over
};

// True when the host's encoder works this run: it gives back what it sealed. A text it does not
// decode then means a damaged file, not a host that cannot decode at all.
bool hostDecodes();

}  // namespace savefiles
