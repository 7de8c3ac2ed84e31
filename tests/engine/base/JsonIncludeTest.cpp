// RapidJSON comes in through engine/base/Json.h alone: a file that includes a rapidjson/ header
// itself, ahead of the wrapper, brings the library in without the wrapper's sanitizer exemption,
// and the fuzz build then stops on the library's own harmless pointer arithmetic. The web service
// (server/ and its tests) is a program of its own, on no engine, with its own wrapper.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kWrapper = "engine/base/Json.h";

// Every "file:line" under `root` (build trees, git data and the web service left out) whose
// #include names a rapidjson/ header, the wrapper itself excepted.
std::vector<std::string> directRapidJsonIncludes(const fs::path& root) {
    static const std::regex include(R"(^\s*#\s*include\s*[<"]rapidjson/)");
    std::vector<std::string> found;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().filename().string();
        if (it->is_directory() && (name == ".git" || name.rfind("build", 0) == 0)) {
            it.disable_recursion_pending();
            continue;
        }
        const std::string ext = it->path().extension().string();
        if (!it->is_regular_file() ||
            (ext != ".h" && ext != ".hpp" && ext != ".cpp" && ext != ".cc" && ext != ".c"))
            continue;
        const std::string rel = fs::relative(it->path(), root).generic_string();
        if (rel == kWrapper || rel.rfind("server/", 0) == 0 || rel.rfind("tests/server/", 0) == 0) continue;
        std::ifstream in(it->path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            if (std::regex_search(line, include)) found.push_back(rel + ":" + std::to_string(number));
        }
    }
    return found;
}

TEST(JsonInclude, NoSourceIncludesRapidJsonButTheWrapper) {
    const fs::path root = GLIM_SOURCE_DIR;
    ASSERT_TRUE(fs::is_regular_file(root / kWrapper));
    const std::vector<std::string> found = directRapidJsonIncludes(root);
    EXPECT_TRUE(found.empty()) << "include \"" << kWrapper
                               << "\" instead of RapidJSON in: " << ::testing::PrintToString(found);
}

// The scan itself: a tree with direct includes of each spelling is refused line by line, while
// the wrapper, a comment naming the library and a build folder are left alone.
TEST(JsonInclude, ScanFindsEachSpellingOfADirectInclude) {
    const fs::path root = fs::temp_directory_path() / ("glim-json-include-" + std::to_string(::getpid()));
    fs::remove_all(root);
    auto write = [&](const std::string& rel, const std::string& text) {
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    };
    write(kWrapper, "#include <rapidjson/document.h>\n");
    write("Classes/shell/Ok.cpp",
          "// rapidjson/ comes through the wrapper\n#include \"engine/base/Json.h\"\n");
    write("build/release/Gen.cpp", "#include <rapidjson/document.h>\n");
    write("hosts/sandbox/Bad.cpp", "#include \"engine/base/Log.h\"\n#include <rapidjson/writer.h>\n");
    write("tests/shell/Bad.h", "  #  include \"rapidjson/error/en.h\"\n");
    write("server/Json.h", "#include <rapidjson/document.h>\n");
    std::vector<std::string> found = directRapidJsonIncludes(root);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"hosts/sandbox/Bad.cpp:2", "tests/shell/Bad.h:1"}));
    fs::remove_all(root);
}

}  // namespace
