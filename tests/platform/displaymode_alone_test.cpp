// The display mode the game's window asks for, on an X screen of the test's
// own that offers one more mode beside its own size: the mode of the chosen
// resolution itself, else the closest one above it, else, when every mode is
// smaller, the largest. The switch waits for FinishFullScreen only where no
// window manager runs to answer the request.
#include "platform/window.h"

#include <gtest/gtest.h>

// Xlib's macros clash with gtest's names, so they come after.
#include "support/gameprocess.h"
#include "support/privatedisplay.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace {

using gameprocess::ScreenSize;
using gameprocess::Size;

// Generous: a busy machine is slow to switch modes.
constexpr auto MODE_LIMIT = std::chrono::seconds(30);

// The screen's size once it has settled on the expected one, or as it still
// is when the limit runs out.
Size SettledScreenSize(::Display* display, Size expected)
{
    const auto deadline = std::chrono::steady_clock::now() + MODE_LIMIT;
    Size size = ScreenSize(display);
    while ((size.width != expected.width || size.height != expected.height) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        size = ScreenSize(display);
    }
    return size;
}

// Offers one more mode on the screen's output, for as long as this connection lasts.
void OfferMode(::Display* display, Size offered)
{
    const ::Window root = DefaultRootWindow(display);
    std::string name = std::to_string(offered.width) + "x" + std::to_string(offered.height);
    XRRModeInfo mode;
    std::memset(&mode, 0, sizeof mode);
    mode.width = offered.width;
    mode.height = offered.height;
    mode.hTotal = offered.width;
    mode.vTotal = offered.height;
    mode.dotClock = 60ul * offered.width * offered.height;
    mode.name = name.data();
    mode.nameLength = static_cast<unsigned>(name.size());
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root);
    XRRAddOutputMode(display, resources->outputs[0], XRRCreateMode(display, root, &mode));
    XRRFreeScreenResources(resources);
    XSync(display, False);
}

struct ModeCase {
    const char* name;
    Size screen;
    Size offered;
    Size resolution;
    Size expected;
};

void PrintTo(const ModeCase& c, std::ostream* out)
{
    *out << c.name;
}

class DisplayModeChoice : public ::testing::TestWithParam<ModeCase> {};

TEST_P(DisplayModeChoice, IsTheResolutionsOwnOrTheClosestAboveOrTheLargest)
{
    const ModeCase& c = GetParam();
    PrivateDisplay screen{static_cast<int>(c.screen.width), static_cast<int>(c.screen.height)};
    if (!screen.IsUp()) {
        GTEST_SKIP() << "no X server could be started";
    }
    ::Display* other = gameprocess::OpenDisplay();
    ASSERT_NE(other, nullptr);
    OfferMode(other, c.offered);
    {
        platform::VideoSystem video;
        platform::Window window;
        ASSERT_TRUE(window.Create("ZVthree", "Display mode test", static_cast<int>(c.resolution.width),
                                  static_cast<int>(c.resolution.height)));
        ASSERT_EQ(window.FullScreen(static_cast<int>(c.resolution.width), static_cast<int>(c.resolution.height)),
                  platform::DisplayModeResult::CHANGED);
        ASSERT_EQ(window.FinishFullScreen(), platform::DisplayModeResult::CHANGED);

        const Size size = SettledScreenSize(other, c.expected);
        EXPECT_EQ(size.width, c.expected.width);
        EXPECT_EQ(size.height, c.expected.height);
    }
    XCloseDisplay(other);
}

INSTANTIATE_TEST_SUITE_P(Resolutions, DisplayModeChoice,
                         ::testing::Values(ModeCase{"own", {1600, 1200}, {1024, 768}, {1024, 768}, {1024, 768}},
                                           ModeCase{
                                               "closest_above", {1600, 1200}, {1280, 1024}, {1024, 768}, {1280, 1024}},
                                           ModeCase{"largest", {1280, 1024}, {1024, 768}, {1440, 900}, {1280, 1024}}),
                         [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

// What a window manager that follows the desktop conventions leaves on the
// display while it runs: the root window names a window of the manager's,
// which names itself. A manager that has ended may leave the root's name
// behind, naming a window that is gone.
enum class Manager { NONE, RUNNING, ENDED };

void PretendManager(::Display* display, Manager manager)
{
    if (manager == Manager::NONE) {
        return;
    }
    const ::Window root = DefaultRootWindow(display);
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    ::Window own = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    XChangeProperty(display, own, check, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&own), 1);
    XChangeProperty(display, root, check, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&own), 1);
    if (manager == Manager::ENDED) {
        XDestroyWindow(display, own);
    }
    XSync(display, False);
}

struct SwitchCase {
    const char* name;
    Manager manager;
    // The screen's size once FullScreen has returned.
    Size before;
};

void PrintTo(const SwitchCase& c, std::ostream* out)
{
    *out << c.name;
}

class FullScreenSwitch : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(FullScreenSwitch, WaitsForFinishOnlyWhereNoWindowManagerAnswers)
{
    const SwitchCase& c = GetParam();
    PrivateDisplay screen{1600, 1200};
    if (!screen.IsUp()) {
        GTEST_SKIP() << "no X server could be started";
    }
    ::Display* other = gameprocess::OpenDisplay();
    ASSERT_NE(other, nullptr);
    OfferMode(other, {1024, 768});
    PretendManager(other, c.manager);
    {
        platform::VideoSystem video;
        platform::Window window;
        ASSERT_TRUE(window.Create("ZVthree", "Display mode test", 64, 64));
        ASSERT_EQ(window.FullScreen(1024, 768), platform::DisplayModeResult::CHANGED);

        const Size before = ScreenSize(other);
        EXPECT_EQ(before.width, c.before.width);
        EXPECT_EQ(before.height, c.before.height);
        const ::Window ours = gameprocess::FindWindowByTitle(other, "Display mode test");
        XWindowAttributes attributes{};
        ASSERT_NE(XGetWindowAttributes(other, ours, &attributes), 0);
        EXPECT_EQ(attributes.width, 1024) << "the window has its full size before the switch";
        EXPECT_EQ(attributes.height, 768);

        ASSERT_EQ(window.FinishFullScreen(), platform::DisplayModeResult::CHANGED);
        const Size after = SettledScreenSize(other, {1024, 768});
        EXPECT_EQ(after.width, 1024u);
        EXPECT_EQ(after.height, 768u);
    }
    XCloseDisplay(other);
}

INSTANTIATE_TEST_SUITE_P(Managers, FullScreenSwitch,
                         ::testing::Values(SwitchCase{"none", Manager::NONE, {1600, 1200}},
                                           SwitchCase{"running", Manager::RUNNING, {1024, 768}},
                                           SwitchCase{"ended", Manager::ENDED, {1600, 1200}}),
                         [](const ::testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

}  // namespace
