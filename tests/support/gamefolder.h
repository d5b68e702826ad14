#pragma once

// A game folder of the test's own, for the real game executable: the built
// game's pictures, sounds, map and font widths linked into it, and a
// settings folder of its own, holding copies of the built settings files
// when asked, where the test may put settings of its own.
#include <filesystem>
#include <system_error>

namespace gamefolder {

constexpr const char* SETTINGS_FOLDER = "Data/Loading Data";
constexpr const char* SETTINGS_FILES[] = {"LoadingInfo.zvs", "Keyboard.zvi"};

// False when the folder could not be made whole.
inline bool Make(const std::filesystem::path& root, bool withSettings)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path built(ZV_GAME_DIR);
    const fs::path data("Data");
    const fs::path settingsFolder(SETTINGS_FOLDER);
    for (const fs::directory_entry& entry : fs::directory_iterator(built, error)) {
        if (entry.path().filename() != data && !error) {
            fs::create_directory_symlink(entry.path(), root / entry.path().filename(), error);
        }
    }
    if (!error) {
        fs::create_directories(root / settingsFolder, error);
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(built / data, error)) {
        if (entry.path().filename() != settingsFolder.filename() && !error) {
            fs::create_directory_symlink(entry.path(), root / data / entry.path().filename(), error);
        }
    }
    for (const char* file : SETTINGS_FILES) {
        if (withSettings && !error) {
            fs::copy_file(built / settingsFolder / file, root / settingsFolder / file, error);
        }
    }
    return !error;
}

}  // namespace gamefolder
