#pragma once

#include <cstdlib>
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
        : previous(std::filesystem::current_path())
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zv-data-XXXXXX").string();
        folder = mkdtemp(pattern.data());
        std::filesystem::create_directories(folder / "Data/Loading Data");
        std::filesystem::create_directories(folder / "Data/Font Data");
        std::filesystem::current_path(folder);
    }

    ~TempGameFolder()
    {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
    }

    TempGameFolder(const TempGameFolder&) = delete;
    TempGameFolder& operator=(const TempGameFolder&) = delete;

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
    std::filesystem::path previous;
    std::filesystem::path folder;
};
