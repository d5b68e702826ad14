#pragma once

// What every fuzz target shares: the game's readers open files by path, so
// each input is written into a folder of the target's own first.
#include "support/tempfolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// A broken promise of the code under test is a finding, like a crash.
#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);                         \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)

// Made on first use and removed when the fuzzer exits normally.
inline const TempFolder& FuzzFolder()
{
    static const TempFolder folder("zv-fuzz");
    return folder;
}

// The game opens its data files relative to the working directory.
inline void WorkInFuzzFolder()
{
    std::filesystem::current_path(FuzzFolder().Root());
}

// Writes the input to a path under the fuzz folder, making its folders.
inline std::string WriteInput(const std::string& relative, const uint8_t* data, size_t size)
{
    const std::string path = FuzzFolder().Path(relative);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}
