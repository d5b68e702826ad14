// Switching to the configured display mode, and what happens when the display refuses it.
#include "data/globalGamedata.h"
#include "engine/orvanegraphics.h"
#include "engine/singleton.h"
#include "platform/messagebox.h"
#include "platform/window.h"

#include "support/givendisplay.h"
#include "support/rendertestsupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Compared as a whole with the recorded box, so a change to the wording in the program has to be
// made here as well.
const char* const REFUSED_TEXT =
    "Display Mode Not Compatible...  Reconfiguring the graphics, if this is your first time seeing this error, "
    "please retry.";

struct FallbackCase {
    int refusedWidth;
    // The fallback is an index into the resolutions, not a size. Index 1 is 1024x768 itself, so a
    // refused width of 1024 needs another answer, index 3.
    int resolutionIndex;
};

class FallbackTest : public ::testing::TestWithParam<FallbackCase> {};

TEST_P(FallbackTest, Refused1024WidthFallsBackTo1280x800AndOthersTo1024x768)
{
    EXPECT_EQ(OrvaneGraphics::FallbackResolution(GetParam().refusedWidth), GetParam().resolutionIndex);
}

INSTANTIATE_TEST_SUITE_P(Widths, FallbackTest,
                         ::testing::Values(FallbackCase{1024, 3}, FallbackCase{800, 1}, FallbackCase{1280, 1},
                                           FallbackCase{1440, 1}));

class DisplayModeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The game data is a singleton shared with other tests, so the values changed here are put
        // back in TearDown.
        saved = {data.screenWidth, data.screenHeight, data.resolutionIndex};
        // The refused mode writes its settings under this relative path, which lies in the
        // temporary folder because workingDirectory has already been set up.
        std::filesystem::create_directories("Data/Loading Data");
        platform::SetMessageBoxRecorder([this](const std::string& text, const std::string& caption) {
            boxes.push_back(caption + ": " + text);
        });
    }

    void TearDown() override
    {
        // The recorder holds a pointer to this fixture and must be removed before the fixture is
        // destroyed, or a later message box would write into a dead object.
        platform::SetMessageBoxRecorder(nullptr);
        data.screenWidth = saved.width;
        data.screenHeight = saved.height;
        data.resolutionIndex = saved.resolutionIndex;
    }

    struct Saved {
        float width;
        float height;
        int resolutionIndex;
    };

    // Members are built in the order of declaration, so folder must stay above workingDirectory,
    // which takes its root, and they are destroyed in reverse.
    TempFolder folder;
    WorkingDirectory workingDirectory{folder.Root()};
    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    OrvaneGraphics graphics;
    std::vector<std::string> boxes;
    Saved saved{};
};

struct TakenCase {
    float width;
    float height;
    int resolutionIndex;
};

// 1024x768 is taken as it is or in a larger mode; a size beyond every mode
// the display offers in its largest one, the picture scaled down.
TEST_F(DisplayModeTest, SizeTheDisplayCanShowOrScaleIsTakenSilently)
{
    platform::VideoSystem video;
    if (!video.IsUp()) {
        // Without a display the test is skipped, but if one was provided the assertion fails
        // first, so a broken setup cannot pass as a skip.
        ASSERT_FALSE(DisplayGiven()) << "the display given cannot be used";
        GTEST_SKIP() << "no display";
    }
    for (const TakenCase c : {TakenCase{1024, 768, 1}, TakenCase{8000, 6000, 4}}) {
        platform::Window window;
        ASSERT_TRUE(window.Create("ZVthree", "Display mode test", 64, 64));
        data.screenWidth = c.width;
        data.screenHeight = c.height;
        data.resolutionIndex = c.resolutionIndex;
        graphics.FullScreen(window);
        graphics.FinishFullScreen(window);

        // No box means nothing was refused, and an unchanged index means no fallback was stored.
        // The boxes add up over both sizes.
        EXPECT_TRUE(boxes.empty()) << c.width;
        EXPECT_EQ(data.resolutionIndex, c.resolutionIndex);
    }
}

// A window that is not there cannot have the screen in any mode.
TEST_F(DisplayModeTest, RefusedModeStoresTheFallbackAndQuits)
{
    platform::VideoSystem video;
    platform::Window window;
    if (!video.IsUp() || !window.Create("ZVthree", "Display mode test", 64, 64)) {
        ASSERT_FALSE(DisplayGiven()) << "the display given cannot be used";
        GTEST_SKIP() << "no display";
    }
    // This window is not created, so its switch fails, while the one opened above is there to read
    // the quit message from.
    platform::Window neverOpened;
    data.screenWidth = 1440;
    data.screenHeight = 900;
    data.resolutionIndex = 4;
    graphics.FullScreen(neverOpened);

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], std::string("Error: ") + REFUSED_TEXT);
    EXPECT_EQ(data.resolutionIndex, 1);
    EXPECT_EQ(data.screenWidth, 1440.0f) << "the running process keeps its size";
    std::ifstream settings("Data/Loading Data/LoadingInfo.zvs");
    std::string firstLine;
    std::getline(settings, firstLine);
    // The line starts with the new index, 1 in place of 4. If the file could not be read,
    // firstLine stays empty and the comparison fails without an exception.
    EXPECT_EQ(firstLine.substr(0, 1), "1");

    platform::Message message;
    bool quitPosted = false;
    // Other messages may be waiting before the quit, so the queue is read to its end and a quit
    // once seen is remembered.
    while (window.PeekMessage(message)) {
        quitPosted = quitPosted || message.message == platform::WM_QUIT;
    }
    EXPECT_TRUE(quitPosted);
}

TEST_F(DisplayModeTest, UnreadableDisplayLeavesTheModeAlone)
{
    platform::Window window;
    data.screenWidth = 1024;
    data.screenHeight = 768;
    // A refused 1024 would have stored index 3, so finding 1 afterwards shows that this error
    // takes a different path from a refused mode. No video system is started in this test, so it
    // needs no display.
    data.resolutionIndex = 1;
    graphics.FullScreen(window);

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Error: Could Not Enum Display Settings");
    EXPECT_EQ(data.resolutionIndex, 1);
}

}  // namespace
