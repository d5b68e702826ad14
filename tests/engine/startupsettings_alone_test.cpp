// The real game started from a game folder whose settings files are there
// or missing: it opens its window at the size the settings give, draws its
// title menu, ends cleanly when the window is closed, and leaves the
// settings files as it found them, since nothing changed them. Started
// without its pictures, it says so once for each of its 83 picture slots,
// goes on, and still ends cleanly.
#include <gtest/gtest.h>

// Xlib's macros clash with gtest's names, so it comes after.
#include "support/gamefolder.h"
#include "support/gameprocess.h"
#include "support/gametime.h"
#include "support/privatedisplay.h"
#include "support/tempfolder.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace gameprocess;

// Far longer than the game takes, even on a busy machine under a sanitizer.
constexpr auto WINDOW_APPEAR_LIMIT = std::chrono::seconds(120);
constexpr auto LOADING_LIMIT = std::chrono::seconds(120);
constexpr auto EXIT_LIMIT = std::chrono::seconds(30);
using gamefolder::SETTINGS_FILES;
using gamefolder::SETTINGS_FOLDER;

std::optional<std::string> ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct SettingsCase {
    const char* name;
    bool withSettings;
};

void PrintTo(const SettingsCase& c, std::ostream* out)
{
    *out << c.name;
}

class StartUpSettings : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(StartUpSettings, GameOpensAtTheSizeOfItsSettingsEndsCleanlyAndLeavesTheFilesAsTheyWere)
{
    PrivateDisplay screen(1024, 768);
    if (!screen.IsUp()) {
        GTEST_SKIP() << "no X server could be started";
    }
    Display* display = OpenDisplay();
    ASSERT_NE(display, nullptr);
    const TempFolder folder("zv-startup-settings");
    ASSERT_TRUE(folder.Made());
    const fs::path game = folder.Root() / "game";
    ASSERT_TRUE(fs::create_directory(game));
    ASSERT_TRUE(gamefolder::Make(game, GetParam().withSettings));
    std::optional<std::string> before[2];
    for (int i = 0; i < 2; ++i) {
        before[i] = ReadFile(game / SETTINGS_FOLDER / SETTINGS_FILES[i]);
        ASSERT_EQ(before[i].has_value(), GetParam().withSettings) << SETTINGS_FILES[i];
    }

    const std::string outputPath = folder.Path("output.txt");
    const pid_t pid = StartGame(outputPath, ZV_GAME_EXECUTABLE, game.string());
    ASSERT_GT(pid, 0);
    const Window window = WaitForWindow(display, pid, WINDOW_APPEAR_LIMIT);
    bool drawn = false;
    XWindowAttributes attributes{};
    if (window != 0) {
        drawn = WaitForFirstFrame(display, window, LOADING_LIMIT);
        XGetWindowAttributes(display, window, &attributes);
        SendClose(display, window);
    }
    int status = 0;
    const bool exited = WaitForExit(pid, EXIT_LIMIT, status);
    if (!exited) {
        KillGame(pid, &status);
    }
    XCloseDisplay(display);

    const std::string output = ReadFile(outputPath).value_or("");
    ASSERT_NE(window, 0u) << output;
    EXPECT_TRUE(drawn) << "the title menu was never drawn\n" << output;
    // Both the built settings and the defaults of a missing file give 1024 by 768.
    EXPECT_EQ(attributes.width, 1024);
    EXPECT_EQ(attributes.height, 768);
    ASSERT_TRUE(exited) << output;
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    EXPECT_EQ(output.find("Error"), std::string::npos) << output;
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(ReadFile(game / SETTINGS_FOLDER / SETTINGS_FILES[i]), before[i]) << SETTINGS_FILES[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, StartUpSettings,
                         ::testing::Values(SettingsCase{"BuiltSettingsFiles", true},
                                           SettingsCase{"NoSettingsFiles", false}),
                         [](const ::testing::TestParamInfo<SettingsCase>& info) { return info.param.name; });

// One line of the error box for each picture slot, 0 to 82; the explosion
// frames fail without a word.
constexpr int PICTURE_SLOTS = 83;

// The game has ended, though it is not yet waited for.
bool Ended(pid_t pid)
{
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

int ErrorLines(const std::string& output)
{
    int count = 0;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        count += line.rfind("Error: ", 0) == 0 ? 1 : 0;
    }
    return count;
}

TEST(StartUpWithoutPictures, GameSaysSoForEachPictureSlotGoesOnAndEndsCleanly)
{
    PrivateDisplay screen(1024, 768);
    if (!screen.IsUp()) {
        GTEST_SKIP() << "no X server could be started";
    }
    Display* display = OpenDisplay();
    ASSERT_NE(display, nullptr);
    const TempFolder folder("zv-startup-pictures");
    ASSERT_TRUE(folder.Made());
    const fs::path game = folder.Root() / "game";
    ASSERT_TRUE(fs::create_directory(game));
    ASSERT_TRUE(gamefolder::Make(game, true));
    ASSERT_TRUE(fs::remove(game / "Textures"));

    const std::string outputPath = folder.Path("output.txt");
    const pid_t pid = StartGame(outputPath, ZV_GAME_EXECUTABLE, game.string());
    ASSERT_GT(pid, 0);
    const Window window = WaitForWindow(display, pid, WINDOW_APPEAR_LIMIT);
    GameTime time(PicturePath(display, pid));
    while (window != 0 && ErrorLines(ReadFile(outputPath).value_or("")) < PICTURE_SLOTS && !Ended(pid) &&
           time.Within(LOADING_LIMIT)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (window != 0) {
        SendClose(display, window);
    }
    int status = 0;
    const bool exited = WaitForExit(pid, EXIT_LIMIT, status);
    if (!exited) {
        KillGame(pid, &status);
    }
    XCloseDisplay(display);

    const std::string output = ReadFile(outputPath).value_or("");
    ASSERT_NE(window, 0u) << output;
    EXPECT_EQ(ErrorLines(output), PICTURE_SLOTS) << output;
    ASSERT_TRUE(exited) << output;
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
}

}  // namespace
