#include "tools/datamaker/settingsfiles.h"

#include <filesystem>
#include <string>

#include "tools/datamaker/assetlist.h"

namespace {

constexpr const char* LINE_END = "\r\n";

constexpr int RESOLUTION_1024_BY_768 = 1;
constexpr int DETAIL_HIGH = 2;
constexpr const char* PLAYER_NAME = "An awesome Kelvaner";
constexpr int FLY_KEYBOARD = 0;
constexpr int STARTING_CREDITS = 750;

// Windows virtual-key codes, in the order turn left, turn right, forwards, backwards,
// forward guns, energy bombs, missiles, mines: the arrows fly, Z X C V fire, as the shop's help says.
constexpr int VK_LEFT = 37;
constexpr int VK_RIGHT = 39;
constexpr int VK_UP = 38;
constexpr int VK_DOWN = 40;
constexpr int VK_Z = 90;
constexpr int VK_X = 88;
constexpr int VK_C = 67;
constexpr int VK_V = 86;
constexpr int KEY_BINDINGS[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_Z, VK_X, VK_C, VK_V};

bool WriteUnlessSaved(const DataFolder& folder, const std::string& relative, const std::string& text)
{
    std::error_code error;
    return std::filesystem::exists(folder.Path(relative), error) || folder.WriteText(relative, text);
}

}  // namespace

bool SettingsFiles::Write(const DataFolder& folder)
{
    std::string settings;
    for (const std::string& line :
         {std::to_string(RESOLUTION_1024_BY_768), std::to_string(DETAIL_HIGH), std::string(PLAYER_NAME),
          std::to_string(FLY_KEYBOARD), std::to_string(STARTING_CREDITS)}) {
        settings += line + LINE_END;
    }
    std::string keys;
    for (const int code : KEY_BINDINGS) {
        keys += std::to_string(code) + LINE_END;
    }
    const bool settingsWritten = WriteUnlessSaved(folder, AssetList::Settings(), settings);
    const bool keysWritten = WriteUnlessSaved(folder, AssetList::KeyBindings(), keys);
    return settingsWritten && keysWritten;
}
