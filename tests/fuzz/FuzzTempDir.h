// A folder of the fuzzing process for readers that only take paths: in memory (/dev/shm) where
// the machine has it, so no input waits for the disk; removed when the process exits normally.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace fuzz {

// The folder, made on first use, with a trailing '/'.
inline const std::string& tempDir() {
    // Never destroyed: the exit handler that removes the folder still reads it.
    static const std::string* dir = [] {
        std::string pattern =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm/glim-fuzz-XXXXXX" : "/tmp/glim-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        auto* folder = new std::string(pattern + "/");
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(tempDir(), ec);
        });
        return folder;
    }();
    return *dir;
}

// Replaces the file `name` of the folder with `size` bytes; returns its path.
inline std::string writeTempFile(const std::string& name, const void* data, size_t size) {
    const std::string path = tempDir() + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) std::abort();
    return path;
}

}  // namespace fuzz
