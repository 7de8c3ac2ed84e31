// File utilities: search paths, whole-file reads, and atomic writes that leave the old file
// intact when any step fails.
#include <gtest/gtest.h>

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
