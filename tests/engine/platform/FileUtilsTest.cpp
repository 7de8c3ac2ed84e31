// File utilities: search paths, whole-file reads, and atomic writes that leave the old file
// intact when any step fails.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace gx::test {
namespace {

namespace fs = std::filesystem;

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        gx::setLogEnabled(false);
        dir = fs::temp_directory_path() / ("gx_files_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "res" / "Images");
    }
    void TearDown() override {
        FileUtils::getInstance().setWriteFaultHook(nullptr);
        FileUtils::getInstance().clearSearchPaths();
        fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_F(FileUtilsTest, ResourcesAreFoundThroughTheSearchPath) {
    FileUtils& f = FileUtils::getInstance();
    f.clearSearchPaths();
    f.addSearchPath((dir / "res").string());
    std::string path = (dir / "res" / "Images" / "a.txt").string();
    ASSERT_TRUE(f.writeFileAtomically(path, "hello"));
    EXPECT_TRUE(f.isFileExist("Images/a.txt"));
    EXPECT_EQ(f.getStringFromFile("Images/a.txt"), "hello");
    EXPECT_FALSE(f.isFileExist("Images/missing.txt"));
    EXPECT_TRUE(f.getDataFromFile("Images/missing.txt").empty());
}

// Where a name was found is remembered, but never past a change: of the search paths, of a folder
// searched before the one that held it, or of the file itself.
TEST_F(FileUtilsTest, RememberedPathsFollowTheSearchPathsAndTheFiles) {
    FileUtils& f = FileUtils::getInstance();
    const std::string first = (dir / "first").string(), second = (dir / "res").string();
    fs::create_directories(dir / "first" / "Images");
    auto put = [](const std::string& path, const std::string& text) { std::ofstream(path) << text; };
    f.clearSearchPaths();
    f.addSearchPath(first);
    f.addSearchPath(second);
    put(second + "/Images/a.txt", "second");
    EXPECT_EQ(f.fullPathForFilename("Images/a.txt"), second + "/Images/a.txt");
    EXPECT_EQ(f.fullPathForFilename("Images/b.txt"), "");
    put(second + "/Images/b.txt", "new");  // a name not found is not remembered as missing
    EXPECT_EQ(f.getStringFromFile("Images/b.txt"), "new");

    // A file that appears in an earlier folder wins; once it goes, the later one is read again.
    put(first + "/Images/a.txt", "first");
    EXPECT_EQ(f.getStringFromFile("Images/a.txt"), "first");
    fs::remove(first + "/Images/a.txt");
    EXPECT_EQ(f.getStringFromFile("Images/a.txt"), "second");
    EXPECT_EQ(f.fullPathForFilename("Images/a.txt"), second + "/Images/a.txt");

    // New search paths: the name is looked up afresh.
    f.clearSearchPaths();
    f.addSearchPath(first);
    EXPECT_EQ(f.fullPathForFilename("Images/a.txt"), "");
    put(first + "/Images/a.txt", "only");
    f.addSearchPath(second);
    EXPECT_EQ(f.getStringFromFile("Images/a.txt"), "only");

    // The file's stamp changes with the file.
    FileStamp before, read, after;
    ASSERT_TRUE(f.getFileStamp("Images/a.txt", before));
    f.getDataFromFile("Images/a.txt", &read);
    EXPECT_EQ(read, before);
    ASSERT_TRUE(f.writeFileAtomically(first + "/Images/a.txt", "replaced"));
    ASSERT_TRUE(f.getFileStamp("Images/a.txt", after));
    EXPECT_FALSE(after == before);
    EXPECT_FALSE(f.getFileStamp("Images/none.txt", after));
}

TEST_F(FileUtilsTest, TheWritableFolderIsCreatedAndEndsInASlash) {
    FileUtils& f = FileUtils::getInstance();
    f.setWritablePath((dir / "profile").string());
    std::string w = f.getWritablePath();
    EXPECT_EQ(w, (dir / "profile").string() + "/");
    EXPECT_TRUE(fs::is_directory(w));
    EXPECT_TRUE(f.writeFileAtomically(w + "levelbuttondata.csv", "1,3,100\n"));
    EXPECT_EQ(f.getStringFromFile(w + "levelbuttondata.csv"), "1,3,100\n");
    f.setWritablePath("");  // back to the default, chosen lazily
}

// A relative data folder ("./somewhere", a relative XDG_DATA_HOME) is taken from the current folder
// once: a save written there reads back by the same name, wherever the search paths point and
// whatever the current folder becomes.
TEST_F(FileUtilsTest, ARelativeDataFolderIsResolvedOnceForReadsAndWrites) {
    FileUtils& f = FileUtils::getInstance();
    const fs::path before = fs::current_path();
    // The test's own data folder comes back at the end, so no later test writes the player's.
    const char* data = std::getenv("GLIM_DATA_DIR");
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const std::string savedData = data ? data : "", savedXdg = xdg ? xdg : "";
    fs::create_directories(dir / "cwd");
    fs::current_path(dir / "cwd");
    f.clearSearchPaths();
    f.addSearchPath((dir / "res").string());
    const struct {
        const char* variable;
        const char* value;
        fs::path expected;
    } cases[] = {
        {"GLIM_DATA_DIR", "./somewhere", dir / "cwd" / "somewhere"},
        {"XDG_DATA_HOME", "data", dir / "cwd" / "data" / "glim"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variable);
        unsetenv("GLIM_DATA_DIR");
        setenv(c.variable, c.value, 1);
        fs::current_path(dir / "cwd");
        f.setWritablePath("");
        const std::string w = f.getWritablePath();
        EXPECT_EQ(w, c.expected.string() + "/");
        ASSERT_TRUE(f.writeFileAtomically(w + "gamedata.json", "saved"));
        fs::current_path(dir);
        EXPECT_EQ(f.getWritablePath(), w);
        EXPECT_EQ(f.getStringFromFile(f.getWritablePath() + "gamedata.json"), "saved");
    }
    f.setWritablePath("rel");
    EXPECT_EQ(f.getWritablePath(), (dir / "rel").string() + "/");
    fs::current_path(before);
    unsetenv("GLIM_DATA_DIR");
    unsetenv("XDG_DATA_HOME");
    if (data) setenv("GLIM_DATA_DIR", savedData.c_str(), 1);
    if (xdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    f.setWritablePath("");
}

// A pipe or a folder where a save file belongs reads as no file, at once.
TEST_F(FileUtilsTest, WhatIsNoFileReadsAsEmptyWithoutWaiting) {
    FileUtils& f = FileUtils::getInstance();
    const std::string pipe = (dir / "gamedata.json").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_TRUE(f.getDataFromFile(pipe).empty());
    EXPECT_TRUE(f.getDataFromFile((dir / "res").string()).empty());
    EXPECT_TRUE(f.getDataFromFile((dir / "missing").string()).empty());
}

// Throwaway folders are written atomically but never flushed; every other folder is.
TEST_F(FileUtilsTest, OnlyThrowawayFoldersSkipTheFlush) {
    FileUtils& f = FileUtils::getInstance();
    int syncs = 0;
    f.setWriteFaultHook(
        [&syncs](FileUtils::WriteStep s) { return syncs += s == FileUtils::WriteStep::Sync, false; });
    const std::string bot = (dir / "bot").string(), player = (dir / "player").string();
    fs::create_directories(bot + "/sub");
    fs::create_directories(player);
    f.markThrowaway(bot);
    EXPECT_TRUE(f.writeFileAtomically(bot + "/sub/gamedata.json", "bot"));
    EXPECT_EQ(syncs, 0);
    EXPECT_TRUE(f.writeFileAtomically(player + "/gamedata.json", "player"));
    EXPECT_EQ(syncs, 1);
    f.unmarkThrowaway(bot);
    EXPECT_TRUE(f.writeFileAtomically(bot + "/gamedata.json", "bot"));
    EXPECT_EQ(syncs, 2);
    EXPECT_EQ(f.getStringFromFile(bot + "/sub/gamedata.json"), "bot");
}

// The last good copy and the move aside never lose what they replace.
TEST_F(FileUtilsTest, CopiesReplaceTheOldCopyAndMovesNeverReplaceAnything) {
    FileUtils& f = FileUtils::getInstance();
    const std::string file = (dir / "save").string(), copy = file + ".copy", aside = file + ".aside";
    EXPECT_FALSE(f.keepCopy(file, copy)) << "nothing to copy";
    EXPECT_FALSE(fs::exists(copy));
    ASSERT_TRUE(f.writeFileAtomically(file, "one"));
    ASSERT_TRUE(f.keepCopy(file, copy));
    ASSERT_TRUE(f.keepCopy(file, copy)) << "a second copy of the same file";
    ASSERT_TRUE(f.writeFileAtomically(file, "two"));
    EXPECT_EQ(f.getStringFromFile(copy), "one");
    ASSERT_TRUE(f.keepCopy(file, copy));
    ASSERT_TRUE(f.writeFileAtomically(file, "three"));
    EXPECT_EQ(f.getStringFromFile(copy), "two");
    EXPECT_FALSE(fs::exists(copy + ".tmp"));
    ASSERT_TRUE(f.writeFileAtomically(aside, "kept"));
    EXPECT_FALSE(f.renameIfFree(file, aside));
    EXPECT_EQ(f.getStringFromFile(aside), "kept");
    EXPECT_TRUE(f.renameIfFree(copy, aside + ".2"));
    EXPECT_EQ(f.getStringFromFile(aside + ".2"), "two");
    EXPECT_FALSE(fs::exists(copy));
}

TEST_F(FileUtilsTest, AFailedAtomicWriteLeavesThePreviousFileIntact) {
    FileUtils& f = FileUtils::getInstance();
    std::string path = (dir / "gamedata.json").string();
    ASSERT_TRUE(f.writeFileAtomically(path, "old contents"));
    for (auto failing : {FileUtils::WriteStep::Open, FileUtils::WriteStep::Write, FileUtils::WriteStep::Sync,
                         FileUtils::WriteStep::Rename}) {
        f.setWriteFaultHook([failing](FileUtils::WriteStep s) { return s == failing; });
        EXPECT_FALSE(f.writeFileAtomically(path, "new contents that never land"));
        EXPECT_EQ(f.getStringFromFile(path), "old contents") << static_cast<int>(failing);
        // No temporary file is left behind.
        size_t files = 0;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.is_regular_file()) ++files;
        EXPECT_EQ(files, 1u) << static_cast<int>(failing);
    }
    f.setWriteFaultHook(nullptr);
    EXPECT_TRUE(f.writeFileAtomically(path, "new"));
    EXPECT_EQ(f.getStringFromFile(path), "new");
}

}  // namespace
}  // namespace gx::test
