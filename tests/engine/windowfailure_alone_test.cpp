// The real game where no window can be made: it tells the player so and ends
// with a failure status instead of running without a picture.
#include <gtest/gtest.h>

// Xlib's macros clash with gtest's names, so it comes after.
#include "support/gameprocess.h"
#include "support/tempfolder.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace gameprocess;

// Far longer than loading the settings takes, even on a busy machine.
constexpr auto EXIT_LIMIT = std::chrono::seconds(60);

TEST(GameWithoutAWindow, SaysSoAndEndsWithStatusOne)
{
    const TempFolder folder("zv-no-window");
    ASSERT_TRUE(folder.Made());
    const std::string outputPath = folder.Path("output.txt");
    // A video driver that does not exist: the game's window cannot be made.
    setenv("SDL_VIDEODRIVER", "zv-no-such-driver", 1);
    const pid_t pid = StartGame(outputPath);
    unsetenv("SDL_VIDEODRIVER");
    ASSERT_GT(pid, 0);

    int status = 0;
    const bool exited = WaitForExit(pid, EXIT_LIMIT, status);
    if (!exited) {
        KillGame(pid, &status);
    }
    const std::string output = ReadFile(outputPath);
    ASSERT_TRUE(exited) << output;
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 1) << output;
    EXPECT_NE(output.find("Error: Could not open the game window.\n"), std::string::npos) << output;
}

}  // namespace
