// levelc: compiles a level source into its stage file, checks sources, or turns a stage file back
// into text. Problems are printed as "file:line: reason" and make the exit status non-zero.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "board/LevelConfig.h"
#include "board/levelfile/StageWriter.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: levelc SOURCE.txt -o STAGE_FILE   compile one level\n"
                 "       levelc --check SOURCE.txt...      check levels without writing\n"
                 "       levelc --decompile STAGE_FILE     print a stage file as level text\n");
    return 2;
}

// Serves both level text and stage files, so the file is read in binary and no byte is translated.
bool readText(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream buffer;
    // An empty file inserts nothing and sets the fail bit of `buffer`, not of `in`; the text is
    // then empty and the read still counts as a success.
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

// Compiles one source into `bytes`; prints every problem and returns false when there was one.
bool compileFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::string text;
    if (!readText(path, text)) {
        std::fprintf(stderr, "%s: cannot be read\n", path.c_str());
        return false;
    }
    std::vector<levelc::Diagnostic> errors;
    // `bytes` is assigned whether or not there are errors, so callers use it only when the result
    // is true.
    bytes = levelc::compileLevel(text, &errors);
    for (const levelc::Diagnostic& error : errors) {
        // A problem that belongs to no single line carries no positive line number and is printed
        // with the path alone.
        if (error.line > 0) {
            std::fprintf(stderr, "%s:%d: %s\n", path.c_str(), error.line, error.message.c_str());
        } else {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), error.message.c_str());
        }
    }
    return errors.empty();
}

int decompile(const std::string& path) {
    std::string text;
    if (!readText(path, text)) {
        std::fprintf(stderr, "%s: cannot be read\n", path.c_str());
        return 1;
    }
    LevelConfig config;
    // The string only served to carry raw bytes; the way back to text goes from these bytes
    // through the game's own LevelConfig to a level source.
    config.initFromData(std::vector<uint8_t>(text.begin(), text.end()));
    std::cout << levelc::writeLevelText(levelc::levelFromConfig(config));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    gx::setLogEnabled(false);
    // The program name is dropped, so args[0] is the first real argument.
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "--decompile") {
        return decompile(args[1]);
    }
    if (args.size() >= 2 && args[0] == "--check") {
        int status = 0;
        for (size_t i = 1; i < args.size(); ++i) {
            std::vector<uint8_t> bytes;
            // A bad source does not stop the loop: one run reports the problems of all the files,
            // and a single failure is enough for status 1. The compiled bytes are thrown away.
            if (!compileFile(args[i], bytes)) {
                status = 1;
            }
        }
        return status;
    }
    if (args.size() == 3 && args[1] == "-o") {
        std::vector<uint8_t> bytes;
        // Leaving before the write keeps the previous stage file when the source has errors.
        if (!compileFile(args[0], bytes)) {
            return 1;
        }
        // Built from a range, not from a C string, so zero bytes inside the stage data are kept.
        std::string data(bytes.begin(), bytes.end());
        if (!gx::FileUtils::getInstance().writeFileAtomically(args[2], data)) {
            std::fprintf(stderr, "%s: cannot be written\n", args[2].c_str());
            return 1;
        }
        return 0;
    }
    return usage();
}
