#pragma once

#include "support/tempfolder.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// A fresh game folder in the temp directory, made the working directory for
// the test's lifetime, since the game opens its data files by relative path.
class TempGameFolder {
public:
    static constexpr const char* SETTINGS_PATH = "Data/Loading Data/LoadingInfo.zvs";
    static constexpr const char* KEY_BINDINGS_PATH = "Data/Loading Data/Keyboard.zvi";
    static constexpr const char* FONT_WIDTHS_PATH = "Data/Font Data/FontData.csv";

    TempGameFolder()
        : folder("zv-data"),
          workingDirectory(MakeDataFolders(folder))
    {
    }

    static void Write(const std::string& path, const std::string& bytes)
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << bytes;
    }

    static std::string Read(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

private:
    static const std::filesystem::path& MakeDataFolders(const TempFolder& root)
    {
        std::filesystem::create_directories(root.Root() / "Data/Loading Data");
        std::filesystem::create_directories(root.Root() / "Data/Font Data");
        return root.Root();
    }

    // Declared in this order: the working directory is left before the folder goes.
    TempFolder folder;
    WorkingDirectory workingDirectory;
};
