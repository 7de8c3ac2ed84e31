// Level progress: each level's completion, stars and best score ("levelbuttondata.csv" in the
// writable folder), the level picked on the map, the highest open level, and the open dialogs.
#pragma once

#include <string>
#include <vector>

#include "progress/DialogStack.h"

// A single instance for the whole process. The four progress lists always have one entry per
// level (entry i is level i + 1); the map, the play screen and the online merge change them in
// place through the list getters. Main thread only.
class MapControl {
public:
    static constexpr int kLevelCount = 100;
    static constexpr const char* kFileName = "levelbuttondata.csv";

    static MapControl* getInstance();
    // Drops the instance so the next getInstance() starts empty (tests, tools).
    static void resetInstance();

    virtual ~MapControl() = default;

    // Registers the online listeners, then reads the progress file. Called once at launch.
    virtual void init();
    // Reads the progress file into the lists and sets curStageID.
    virtual void getLevelData();
    // Writes the single instance's lists to the progress file; a failed write keeps the old file.
    static void saveLevelData();

    // The progress file's text for the current lists (one "id,completed,stars,score" line each).
    std::string toText() const;
    // Replaces the lists with the records of a decoded progress text and updates curStageID from
    // them; returns how many records were read.
    int applyText(const std::string& text);
    // True when a decoded progress text is what the game writes: one to 100 whole lines, levels
    // numbered 1, 2, 3 ... in order, nothing else. Any other text counts as a damaged file.
    static bool isWholeText(const std::string& text);

    virtual int getCurLevel() const { return curLevel; }
    virtual void setCurLevel(int value) { curLevel = value; }
    virtual int getCurStageID() const { return curStageID; }
    virtual void setCurStageID(int value) { curStageID = value; }
    virtual bool getFirstLogin() const { return firstLogin; }
    virtual void setFirstLogin(bool value) { firstLogin = value; }

    std::vector<int>& getStar() { return star; }
    std::vector<bool>& getComplete() { return complete; }
    std::vector<int>& getLevelIds() { return levelIds; }
    std::vector<int>& getHighScores() { return highScores; }
    // Stars of the entry at a 0-based index; 0 (and a log line) for an index outside the list.
    int getStarsAtIndex(int index) const;
    // The open-dialog list; it outlives screen changes and is emptied only on purpose.
    DialogStack& getDialogStack() { return dialogStack; }

    // The full path of the progress file in the writable folder.
    static std::string filePath();

protected:
    MapControl() = default;

private:
    void appendFreshLevels(int fromIndex);

    int curLevel = 0;
    int curStageID = 0;
    bool firstLogin = false;
    std::vector<int> star;
    std::vector<bool> complete;
    std::vector<int> levelIds;
    std::vector<int> highScores;
    DialogStack dialogStack;
};
