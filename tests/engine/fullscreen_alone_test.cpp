// The real game at its default resolution of 1024x768 on an X screen of its
// test's own that is larger: the display is switched to the mode closest to
// 1024x768 that it offers, the window covers the whole screen and the
// picture fills it; the display gets its own mode back when the game ends,
// a kill included, unless someone else has chosen another mode since. A
// resolution chosen in the options is the display's mode at the next start.
#include "data/globalGamedata.h"
#include "engine/orvaneengine.h"
#include "engine/singleton.h"
#include "platform/window.h"

#include <gtest/gtest.h>

// Xlib's macros clash with gtest's names, so they come after.
#include "support/gameprocess.h"
#include "support/privatedisplay.h"
#include "support/tempfolder.h"

#include <X11/extensions/Xrandr.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

using namespace gameprocess;

constexpr auto WINDOW_APPEAR_LIMIT = std::chrono::seconds(60);
constexpr auto LOADING_LIMIT = std::chrono::seconds(60);
// Generous: a busy machine is slow to start, end and restore.
constexpr auto MODE_LIMIT = std::chrono::seconds(30);
constexpr auto EXIT_LIMIT = std::chrono::seconds(30);
// Lets the title menu draw a few frames after the first.
constexpr auto SETTLE = std::chrono::milliseconds(500);
// The strips along the far edges of the screen, in pixels, that must show
// the picture.
constexpr int EDGE_STRIP = 100;

// The game runs from its build folder; its settings must ask for 1024x768.
std::string ResolutionSetting()
{
    std::ifstream settings(std::string(ZV_GAME_DIR) + "/Data/Loading Data/LoadingInfo.zvs");
    std::string firstLine;
    std::getline(settings, firstLine);
    return firstLine.substr(0, 1);
}

bool WaitForScreenSize(Display* display, unsigned width, unsigned height, Clock::duration limit)
{
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
        const Size size = ScreenSize(display);
        if (size.width == width && size.height == height) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Offers one more mode on the screen's output, for as long as this connection lasts.
void OfferMode(Display* display, unsigned width, unsigned height)
{
    const Window root = DefaultRootWindow(display);
    std::string name = std::to_string(width) + "x" + std::to_string(height);
    XRRModeInfo mode;
    std::memset(&mode, 0, sizeof mode);
    mode.width = width;
    mode.height = height;
    mode.hTotal = width;
    mode.vTotal = height;
    mode.dotClock = 60ul * width * height;
    mode.name = name.data();
    mode.nameLength = static_cast<unsigned>(name.size());
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root);
    XRRAddOutputMode(display, resources->outputs[0], XRRCreateMode(display, root, &mode));
    XRRFreeScreenResources(resources);
    XSync(display, False);
}

// As a person's display settings switch the screen to an offered mode.
void SwitchScreenTo(Display* display, unsigned width, unsigned height)
{
    const Window root = DefaultRootWindow(display);
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root);
    RRMode mode = None;
    for (int i = 0; i < resources->nmode; ++i) {
        if (resources->modes[i].width == width && resources->modes[i].height == height) {
            mode = resources->modes[i].id;
        }
    }
    const RRCrtc crtc = resources->crtcs[0];
    XRRCrtcInfo* info = XRRGetCrtcInfo(display, resources, crtc);
    XRRSetCrtcConfig(display, resources, crtc, CurrentTime, 0, 0, None, RR_Rotate_0, nullptr, 0);
    XRRSetScreenSize(display, root, static_cast<int>(width), static_cast<int>(height),
                     DisplayWidthMM(display, DefaultScreen(display)), DisplayHeightMM(display, DefaultScreen(display)));
    XRRSetCrtcConfig(display, resources, crtc, CurrentTime, 0, 0, mode, RR_Rotate_0, info->outputs, info->noutput);
    XRRFreeCrtcInfo(info);
    XRRFreeScreenResources(resources);
    XSync(display, False);
}

// True once no process of the game's executable is left on this X server:
// the game's watcher of the display mode is the last of them to end.
bool GameProcessesGone(const std::string& displayName, Clock::duration limit)
{
    const std::filesystem::path game = std::filesystem::canonical(ZV_GAME_EXECUTABLE);
    const std::string onThisServer = "DISPLAY=" + displayName;
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
        bool found = false;
        std::error_code error;
        for (std::filesystem::directory_iterator entry("/proc", error), end; !error && entry != end;
             entry.increment(error)) {
            std::error_code unreadable;
            if (std::filesystem::read_symlink(entry->path() / "exe", unreadable) != game) {
                continue;
            }
            std::ifstream environment(entry->path() / "environ");
            std::string variable;
            while (std::getline(environment, variable, '\0')) {
                found = found || variable == onThisServer;
            }
        }
        if (!found) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Share of lit pixels in a rectangle of the screen as it is shown.
double LitShareOfScreen(Display* display, int left, int top, int width, int height)
{
    XImage* image = XGetImage(display, DefaultRootWindow(display), left, top, width, height, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return 0.0;
    }
    int lit = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            lit += (XGetPixel(image, x, y) & 0xFFFFFFu) != 0 ? 1 : 0;
        }
    }
    XDestroyImage(image);
    return static_cast<double>(lit) / (width * height);
}

class FullScreenGame : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!screen.IsUp()) {
            GTEST_SKIP() << "no X server could be started";
        }
        ASSERT_EQ(ResolutionSetting(), "1") << "the game folder's settings ask for 1024x768";
        display = OpenDisplay();
        ASSERT_NE(display, nullptr);
    }

    void TearDown() override
    {
        if (pid > 0 && !ended) {
            KillGame(pid);
        }
        if (display != nullptr) {
            XCloseDisplay(display);
        }
    }

    void StartAndWaitForTitleMenu()
    {
        pid = StartGame(output.Path("output.txt"));
        ASSERT_GT(pid, 0);
        window = WaitForWindow(display, pid, WINDOW_APPEAR_LIMIT);
        ASSERT_NE(window, 0u) << ReadFile(output.Path("output.txt"));
        ASSERT_TRUE(WaitForFirstFrame(display, window, LOADING_LIMIT)) << ReadFile(output.Path("output.txt"));
        std::this_thread::sleep_for(SETTLE);
    }

    void ExpectWindowCovers(unsigned width, unsigned height)
    {
        XWindowAttributes attributes;
        ASSERT_NE(XGetWindowAttributes(display, window, &attributes), 0);
        EXPECT_EQ(attributes.x, 0);
        EXPECT_EQ(attributes.y, 0);
        EXPECT_EQ(attributes.width, static_cast<int>(width));
        EXPECT_EQ(attributes.height, static_cast<int>(height));
    }

    PrivateDisplay screen{1600, 1200};
    TempFolder output{"zv-fullscreen"};
    Display* display = nullptr;
    pid_t pid = 0;
    Window window = 0;
    bool ended = false;
};

// The screen offers 1600x1200 alone, so that is the closest mode, and the
// 1024x768 picture is scaled to it.
TEST_F(FullScreenGame, PictureFillsAScreenLargerThanItsResolution)
{
    StartAndWaitForTitleMenu();
    ExpectWindowCovers(1600, 1200);
    EXPECT_GT(LitShareOfScreen(display, 1600 - EDGE_STRIP, 0, EDGE_STRIP, 1200), 0.02) << "right edge";
    EXPECT_GT(LitShareOfScreen(display, 0, 1200 - EDGE_STRIP, 1600, EDGE_STRIP), 0.02) << "bottom edge";
    EXPECT_GT(LitShareOfScreen(display, 1600 - EDGE_STRIP, 1200 - EDGE_STRIP, EDGE_STRIP, EDGE_STRIP), 0.0)
        << "far corner";
}

struct EndCase {
    const char* name;
    void (*end)(Display*, Window, pid_t);
};

void PrintTo(const EndCase& c, std::ostream* out)
{
    *out << c.name;
}

class DisplayModeOfTheGame : public FullScreenGame, public ::testing::WithParamInterface<EndCase> {};

TEST_P(DisplayModeOfTheGame, IsTheResolutionWhileItRunsAndTheDesktopsAfterItEnds)
{
    OfferMode(display, 1024, 768);
    StartAndWaitForTitleMenu();
    ASSERT_TRUE(WaitForScreenSize(display, 1024, 768, MODE_LIMIT)) << "the display is switched to 1024x768";
    ExpectWindowCovers(1024, 768);
    EXPECT_GT(LitShareOfScreen(display, 1024 - EDGE_STRIP, 768 - EDGE_STRIP, EDGE_STRIP, EDGE_STRIP), 0.0)
        << "far corner";

    GetParam().end(display, window, pid);
    int status = 0;
    ASSERT_TRUE(WaitForExit(pid, EXIT_LIMIT, status));
    ended = true;
    EXPECT_TRUE(WaitForScreenSize(display, 1600, 1200, MODE_LIMIT)) << "the display is back in 1600x1200";
}

INSTANTIATE_TEST_SUITE_P(Ends, DisplayModeOfTheGame,
                         ::testing::Values(EndCase{"closed", [](Display* display, Window window,
                                                                pid_t) { SendClose(display, window); }},
                                           EndCase{"killed", [](Display*, Window, pid_t pid) { kill(pid, SIGKILL); }}),
                         [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// The watcher of a killed game puts back only what still shows the game's mode.
TEST_F(FullScreenGame, KillLeavesAModeSomeoneElseChoseSinceAlone)
{
    OfferMode(display, 1024, 768);
    OfferMode(display, 1280, 800);
    StartAndWaitForTitleMenu();
    ASSERT_TRUE(WaitForScreenSize(display, 1024, 768, MODE_LIMIT)) << "the display is switched to 1024x768";
    SwitchScreenTo(display, 1280, 800);
    ASSERT_TRUE(WaitForScreenSize(display, 1280, 800, MODE_LIMIT));

    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_TRUE(WaitForExit(pid, EXIT_LIMIT, status));
    ended = true;
    ASSERT_TRUE(GameProcessesGone(screen.Name(), EXIT_LIMIT));
    const Size size = ScreenSize(display);
    EXPECT_EQ(size.width, 1280u);
    EXPECT_EQ(size.height, 800u);
}

// As the options row "Set resolution to 1280x800. (WIDESCREEN)" stores it,
// then the window the game opens at its next start.
TEST(ResolutionChosenInTheOptions, IsTheDisplayModeAtTheNextStart)
{
    PrivateDisplay screen{1600, 1200};
    if (!screen.IsUp()) {
        GTEST_SKIP() << "no X server could be started";
    }
    Display* display = OpenDisplay();
    ASSERT_NE(display, nullptr);
    OfferMode(display, 1280, 800);
    OfferMode(display, 1024, 768);
    const TempFolder files{"zv-resolution"};
    const WorkingDirectory workingDirectory{files.Root()};
    std::filesystem::create_directories("Data/Loading Data");
    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    data.InitMe();
    data.resolutionIndex = 3;
    data.SaveOutData();

    {
        platform::VideoSystem video;
        platform::Window window;
        OrvaneEngine engine;
        ASSERT_TRUE(engine.InitWindow(&window));
        engine.FinishFullScreen();
        EXPECT_TRUE(WaitForScreenSize(display, 1280, 800, MODE_LIMIT)) << "the display is switched to 1280x800";
        EXPECT_EQ(data.screenWidth, 1280.0f);
        EXPECT_EQ(data.screenHeight, 800.0f);
    }
    EXPECT_TRUE(WaitForScreenSize(display, 1600, 1200, MODE_LIMIT)) << "the display is back in 1600x1200";
    data.quitRequested = false;
    XCloseDisplay(display);
}

}  // namespace
