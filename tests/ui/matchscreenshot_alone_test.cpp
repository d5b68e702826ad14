// The game's own engine, with the real images, sounds and data files, run
// from the match set-up state: the set-up and shop frames pass, the local
// ship is launched from the respawn menu and flies, and a picture of the
// window shows the arena with its ships, star field, heads-up counters,
// minimap and message feed.
#include <gtest/gtest.h>

// Xlib's macros clash with gtest's names, so it comes after.
#include "data/globalGamedata.h"
#include "engine/OrvaneInput.h"
#include "engine/orvaneengine.h"
#include "engine/randomsource.h"
#include "engine/singleton.h"
#include "platform/window.h"
#include "screenshots.h"
#include "support/gameprocess.h"
#include "support/givendisplay.h"
#include "support/privatedisplay.h"
#include "support/rendertestsupport.h"
#include "support/tempfolder.h"
#include "support/virtualclock.h"

#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using screenshots::Rgb;
using screenshots::Screenshot;

constexpr int ENTER_KEY = 13;
constexpr int BOT_COUNT = 20;
// Where the bots start and fly comes from the game's random source; with this
// seed none of them is near the strips the picture is checked in.
constexpr uint32_t BOTS_SEED = 20261214;
// Set-up, shop set-up, one shop frame; then the respawn menu and the launch.
constexpr int SHOP_FRAMES = 3;
constexpr int FLYING_FRAMES = 40;
// Lets the X server take the last frame's picture before it is read back.
constexpr auto PICTURE_WAIT = std::chrono::milliseconds(100);

// The heads-up counters, one line of text each from the top-left corner down.
constexpr int HUD_LINE_HEIGHT = 20;
constexpr int HUD_LINES = 4;
constexpr int HUD_WIDTH = 120;
// Text pixels a counter line holds at the least; the star field puts a few in any box.
constexpr int TEXT_PIXELS = 40;
constexpr int MINIMAP_LEFT = 768;
constexpr int MINIMAP_SIZE = 256;
constexpr int FEED_TOP = 688;
constexpr int FEED_WIDTH = 300;
constexpr int SHIP_BOX = 48;

bool Lit(const Rgb& c)
{
    return c.r > 150 && c.g > 150 && c.b > 150;
}

bool NotBlack(const Rgb& c)
{
    return c.r > 12 || c.g > 12 || c.b > 12;
}

// Other pilots show on the minimap as red dots.
bool Red(const Rgb& c)
{
    return c.r > 120 && c.g < 80 && c.b < 80;
}

// The entrance notices of the feed are cyan.
bool Cyan(const Rgb& c)
{
    return c.r < 100 && c.g > 120 && c.b > 120;
}

// Gives the engine the game's own data files without letting it write beside them.
void LinkGameFiles(const TempFolder& folder)
{
    for (const char* name : {"Audio", "Data", "Textures"}) {
        std::filesystem::create_directory_symlink(std::filesystem::path(ZV_GAME_DIR) / name, folder.Root() / name);
    }
}

class MatchPicture : public ::testing::Test {
protected:
    void SetUp() override
    {
        rendertest::UseNullSoundDevice();
        setenv("ZARVOID_MESSAGES_TO_STDERR", "1", 1);
        if (!video.IsUp() || display == nullptr) {
            ASSERT_FALSE(DisplayGiven()) << "the display given cannot be used";
            GTEST_SKIP() << "no display";
        }
        LinkGameFiles(files);
        pictures = screenshots::KeptFolder("zv-match-picture");
        ASSERT_FALSE(pictures.empty());
    }

    void TearDown() override
    {
        data.quitRequested = false;
        if (display != nullptr) {
            XCloseDisplay(display);
        }
    }

    // Runs the real frame loop by virtual time; the test steers it between frames.
    Screenshot PlayFromMatchSetUp()
    {
        Screenshot shot;
        OrvaneInput& input = Singleton<OrvaneInput>::Instance();
        int frames = 0;
        uint32_t seen = engine->LastFrameTime();
        clock.onReading = [&] {
            if (engine->LastFrameTime() == seen) {
                return;
            }
            seen = engine->LastFrameTime();
            ++frames;
            if (frames == SHOP_FRAMES) {
                // As the shop's return button and Enter on the respawn menu do.
                data.gameState = GS_RESPAWN_SCREEN;
                input.keys[ENTER_KEY] = true;
                input.keys[data.keyBindings[KEY_FORWARDS]] = true;
            }
            if (frames == SHOP_FRAMES + FLYING_FRAMES) {
                std::this_thread::sleep_for(PICTURE_WAIT);
                shot = screenshots::Take(display, gameprocess::FindWindowOf(display, getpid()));
                data.quitRequested = true;
            }
        };
        engine->SetPacing(clock.Pacing());
        engine->Run();
        return shot;
    }

    TempFolder files{"zv-match-files"};
    WorkingDirectory workingDirectory{files.Root()};
    // The picture's pixels are the window's on a screen of the default 1024x768.
    PrivateDisplay screen{1024, 768};
    platform::VideoSystem video;
    Display* display = gameprocess::OpenDisplay();
    platform::Window window;
    std::unique_ptr<OrvaneEngine> engine = std::make_unique<OrvaneEngine>();
    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    VirtualClock clock{1000};
    std::string pictures;
};

TEST_F(MatchPicture, LaunchedShipFliesInTheArenaWithTheHeadsUpDisplay)
{
    ASSERT_TRUE(engine->InitWindow(&window));
    engine->FinishFullScreen();
    engine->InitThread();
    engine->InitWorld();
    RandomSource::Seed(BOTS_SEED);
    // As the single-player button and a ship-class button leave the game.
    data.networkGame = false;
    data.isHost = true;
    data.lanGame = true;
    data.botCount = BOT_COUNT;
    data.startingChassis = SHIP_FIGHTER;
    data.gameState = GS_MAIN_GAME_INIT;

    const Screenshot shot = PlayFromMatchSetUp();

    ASSERT_GT(shot.width, MINIMAP_LEFT + MINIMAP_SIZE - 1);
    const std::string path = pictures + "/match.png";
    ASSERT_TRUE(screenshots::SavePng(shot, path));
    std::cout << "Picture of the match: " << path << std::endl;
    EXPECT_EQ(data.gameState, GS_MAIN_GAME);

    const char* const counters[HUD_LINES] = {"Kills: ", "Deaths: ", "Credits: ", "Bounty: "};
    for (int line = 0; line < HUD_LINES; ++line) {
        const int top = line * HUD_LINE_HEIGHT;
        EXPECT_GE(shot.CountIn(0, top, HUD_WIDTH, top + HUD_LINE_HEIGHT, Lit), TEXT_PIXELS) << counters[line];
    }
    const int below = HUD_LINES * HUD_LINE_HEIGHT + HUD_LINE_HEIGHT;
    EXPECT_LT(shot.CountIn(0, below, HUD_WIDTH, below + HUD_LINE_HEIGHT, Lit), TEXT_PIXELS)
        << "nothing under the counters";

    const int minimapArea = MINIMAP_SIZE * MINIMAP_SIZE;
    EXPECT_GT(shot.CountIn(MINIMAP_LEFT, 0, shot.width, MINIMAP_SIZE, NotBlack), minimapArea / 2) << "minimap";
    EXPECT_GT(shot.CountIn(MINIMAP_LEFT, 0, shot.width, MINIMAP_SIZE, Red), 0) << "bots on the minimap";

    const int centreX = shot.width / 2;
    const int centreY = shot.height / 2;
    EXPECT_GT(shot.CountIn(centreX - SHIP_BOX, centreY - SHIP_BOX, centreX + SHIP_BOX, centreY + SHIP_BOX, NotBlack),
              SHIP_BOX * SHIP_BOX / 2)
        << "the local ship in the middle of the view";
    EXPECT_GT(shot.CountIn(HUD_WIDTH, 0, MINIMAP_LEFT, shot.height, Lit), 50) << "star field";
    EXPECT_GE(shot.CountIn(0, FEED_TOP, FEED_WIDTH, shot.height, Cyan), TEXT_PIXELS) << "message feed";
}

}  // namespace
