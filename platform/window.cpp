#include "platform/window.h"

#include "platform/displayguard.h"
#include "platform/eventwait.h"
#include "platform/virtualkeys.h"
#include "platform/windowmanager.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <SDL_syswm.h>
#include <X11/Xutil.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <deque>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

// How long the message pump waits for the system before reporting "none".
constexpr int PUMP_WAIT_MS = 2;
// How often a frame looks whether the full-screen switch is made, and how
// long it waits for it at most.
constexpr auto SWITCH_POLL = std::chrono::milliseconds(1);
constexpr auto SWITCH_WAIT_LIMIT = std::chrono::seconds(2);

// Set by WakeMessageWait, taken by the wait it ends.
std::atomic<bool> wakeRequested{false};

std::atomic<int> cursorX{0};
std::atomic<int> cursorY{0};

// The cursor is reported in the picture's pixels; a full-screen window in a
// mode of another size shows the picture scaled. Main thread only.
struct PictureScale {
    int pictureWidth = 1;
    int pictureHeight = 1;
    int windowWidth = 1;
    int windowHeight = 1;
};
PictureScale pictureScale;

// The game's X window, and whether another client destroyed it. The X error
// handler sets the flag, and it may run on any thread that talks to the server;
// once set it stays set, since the game thread reads it before every frame.
std::atomic<unsigned long> gameXWindow{0};
std::atomic<bool> gameXWindowGone{false};
XErrorHandler previousErrorHandler = nullptr;

Uint32 CursorEventType()
{
    static const Uint32 type = SDL_RegisterEvents(1);
    return type;
}

// Only wakes the main thread; it means nothing itself.
Uint32 WakeEventType()
{
    static const Uint32 type = SDL_RegisterEvents(1);
    return type;
}

// Requests on our window race with its destruction by another client; their
// errors mean the window is gone, which the game takes as a close. The video
// system's requests that follow a failed one on our window name whatever the
// failed reply left behind, so once the window is gone a BadWindow about any
// id belongs to the same close. Anything else goes to the handler that was
// there before.
int WindowErrorHandler(::Display* display, XErrorEvent* error)
{
    if (gameXWindow != 0 && error->resourceid == gameXWindow) {
        gameXWindowGone = true;
        return 0;
    }
    if (gameXWindowGone && error->error_code == BadWindow) {
        return 0;
    }
    return previousErrorHandler != nullptr ? previousErrorHandler(display, error) : 0;
}

void NoteDestroyed(const SDL_SysWMmsg& system)
{
    if (system.subsystem == SDL_SYSWM_X11 && system.msg.x11.event.type == DestroyNotify &&
        system.msg.x11.event.xdestroywindow.window == gameXWindow) {
        gameXWindowGone = true;
    }
}

// Names the window's X11 class, which window managers group and match windows by.
void SetWindowClass(::Display* display, ::Window window, const std::string& className)
{
    std::string name = className;
    XClassHint hint;
    hint.res_name = name.data();
    hint.res_class = name.data();
    XSetClassHint(display, window, &hint);
    XFlush(display);
}

// A round trip: the server answers only after any destruction it already
// did, so a frame never starts on a window that is gone. The software
// renderer sizes its buffers from the same query, and on a dead window it
// gets no size back and allocates hundreds of megabytes for the frame.
void AskWhetherDestroyed(::Display* display, ::Window window)
{
    ::Window root;
    int x;
    int y;
    unsigned width;
    unsigned height;
    unsigned border;
    unsigned depth;
    if (XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth) == 0) {
        gameXWindowGone = true;
    }
}

void WatchForDestruction(::Window window)
{
    gameXWindow = window;
    gameXWindowGone = false;
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void StoreCursor(int x, int y)
{
    cursorX = static_cast<int>(static_cast<long long>(x) * pictureScale.pictureWidth / pictureScale.windowWidth);
    cursorY = static_cast<int>(static_cast<long long>(y) * pictureScale.pictureHeight / pictureScale.windowHeight);
}

// The mode of width by height, or the one SDL finds closest above it, or,
// when every mode is smaller, the largest, which SDL lists first.
bool ClosestMode(int displayIndex, int width, int height, SDL_DisplayMode& mode)
{
    SDL_DisplayMode wanted{};
    wanted.w = width;
    wanted.h = height;
    if (SDL_GetClosestDisplayMode(displayIndex, &wanted, &mode) != nullptr) {
        return true;
    }
    return SDL_GetDisplayMode(displayIndex, 0, &mode) == 0;
}

// Characters that a window delivers on its own for these keys, after the key-down.
int CharacterForKey(int virtualKey)
{
    switch (virtualKey) {
    case 8:
    case 9:
    case 13:
    case 27:
        return virtualKey;
    default:
        return -1;
    }
}

// Printable characters of typed text as single-byte codes; characters beyond
// Latin-1 have no single-byte code and are dropped.
void AppendTypedText(const char* text, std::deque<Message>& out)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    while (*bytes != 0) {
        unsigned codepoint = *bytes;
        int extra = 0;
        if (codepoint >= 0xF0) {
            codepoint &= 0x07;
            extra = 3;
        } else if (codepoint >= 0xE0) {
            codepoint &= 0x0F;
            extra = 2;
        } else if (codepoint >= 0xC0) {
            codepoint &= 0x1F;
            extra = 1;
        }
        ++bytes;
        for (; extra > 0 && (*bytes & 0xC0) == 0x80; --extra, ++bytes) {
            codepoint = (codepoint << 6) | (*bytes & 0x3F);
        }
        if (codepoint >= 32 && codepoint != 127 && codepoint < 256) {
            out.push_back({WM_CHAR, codepoint});
        }
    }
}

void TranslateKey(const SDL_KeyboardEvent& key, std::deque<Message>& out)
{
    // Keys held with Alt are system keys, which the game never records.
    if ((key.keysym.mod & KMOD_ALT) != 0) {
        return;
    }
    const int virtualKey = VirtualKeyFromKeycode(key.keysym.sym);
    if (virtualKey < 0) {
        return;
    }
    if (key.type == SDL_KEYUP) {
        out.push_back({WM_KEY_UP, static_cast<unsigned>(virtualKey)});
        return;
    }
    out.push_back({WM_KEY_DOWN, static_cast<unsigned>(virtualKey)});
    const int character = CharacterForKey(virtualKey);
    if (character >= 0) {
        out.push_back({WM_CHAR, static_cast<unsigned>(character)});
    }
}

void TranslateButton(const SDL_MouseButtonEvent& button, std::deque<Message>& out)
{
    StoreCursor(button.x, button.y);
    const bool down = button.type == SDL_MOUSEBUTTONDOWN;
    if (button.button == SDL_BUTTON_LEFT) {
        out.push_back({down ? WM_LEFT_BUTTON_DOWN : WM_LEFT_BUTTON_UP, 0});
    } else if (button.button == SDL_BUTTON_RIGHT) {
        out.push_back({down ? WM_RIGHT_BUTTON_DOWN : WM_RIGHT_BUTTON_UP, 0});
    }
}

void Translate(const SDL_Event& event, std::deque<Message>& out)
{
    switch (event.type) {
    case SDL_QUIT:
        out.push_back({WM_QUIT, 0});
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            out.push_back({WM_CLOSE, 0});
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        TranslateKey(event.key, out);
        break;
    case SDL_TEXTINPUT:
        AppendTypedText(event.text.text, out);
        break;
    case SDL_MOUSEMOTION:
        StoreCursor(event.motion.x, event.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        TranslateButton(event.button, out);
        break;
    case SDL_SYSWMEVENT:
        NoteDestroyed(*event.syswm.msg);
        break;
    default:
        if (event.type == CursorEventType()) {
            SDL_ShowCursor(event.user.code != 0 ? SDL_ENABLE : SDL_DISABLE);
        }
        break;
    }
}

// Translates what the system has queued, without waiting.
void DrainEvents(std::deque<Message>& out)
{
    SDL_Event event;
    while (SDL_PollEvent(&event) == 1) {
        Translate(event, out);
    }
}

// An event another thread queues for the main thread, which may be asleep
// on the display connection rather than on SDL's queue.
void PushToMainThread(SDL_Event& event)
{
    SDL_PushEvent(&event);
    eventwait::SendWake();
}

// A lost display cannot be recovered; end at once rather than let the exit
// handlers run under the game thread's feet.
int DisplayLost(::Display*)
{
    std::fputs("The connection to the display was lost.\n", stderr);
    _exit(1);
}

}  // namespace

VideoSystem::VideoSystem()
{
    // Xlib writes to the server only after finding its socket open, yet the
    // server may close it in between; the failed write then reaches
    // DisplayLost, or makes the video system fail to start.
    pipeHandlerBefore = std::signal(SIGPIPE, SIG_IGN);
    // Installed first, so the video system restores this handler, not Xlib's
    // fatal one, before it closes its connections and hears their last errors.
    const XErrorHandler previous = XSetErrorHandler(WindowErrorHandler);
    if (previous != WindowErrorHandler) {
        previousErrorHandler = previous;
    }
    up = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (up) {
        // The video system's own handler sets the display mode back from
        // inside the handler, which deadlocks Xlib when the error is only our
        // window dying under a request. Ours goes in front again; the display
        // guard restores the mode if the game ends for a real error.
        XSetErrorHandler(WindowErrorHandler);
        XSetIOErrorHandler(DisplayLost);
    }
}

VideoSystem::~VideoSystem()
{
    if (up) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    std::signal(SIGPIPE, pipeHandlerBefore);
}

void PostQuitMessage()
{
    SDL_Event event{};
    event.type = SDL_QUIT;
    PushToMainThread(event);
}

void WakeMessageWait()
{
    wakeRequested = true;
    // Without an X display the main thread sleeps on SDL's queue instead.
    SDL_Event event{};
    event.type = WakeEventType();
    PushToMainThread(event);
}

void ShowSystemCursor(bool shown)
{
    // Cursor calls belong to the thread that pumps the window's events.
    SDL_Event event{};
    event.type = CursorEventType();
    event.user.code = shown ? 1 : 0;
    PushToMainThread(event);
}

void CursorPosition(int& x, int& y)
{
    x = cursorX;
    y = cursorY;
}

struct Window::State {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    ::Display* xDisplay = nullptr;
    ::Window xWindow = 0;
    bool destructionReported = false;
    bool waitsOnDisplay = false;
    // Set on the main thread before the game thread makes its context.
    int drawableWidth = 0;
    int drawableHeight = 0;
    // The full-screen mode while its switch waits for FinishFullScreen.
    // Set on the main thread before the game thread starts.
    SDL_DisplayMode modeToSwitch{};
    std::atomic<bool> switchWaits{false};
    std::deque<Message> pending;
};

Window::Window() : state(std::make_unique<State>()) {}

Window::~Window()
{
    Destroy();
}

bool Window::Create(const std::string& className, const std::string& title, int width, int height)
{
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);

    // Shown only once named, since window managers read the class when it maps.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS;
    state->window = SDL_CreateWindow(title.c_str(), 0, 0, width, height, flags);
    if (state->window == nullptr) {
        return false;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(state->window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        SetWindowClass(info.info.x11.display, info.info.x11.window, className);
        WatchForDestruction(info.info.x11.window);
        state->xDisplay = info.info.x11.display;
        state->xWindow = info.info.x11.window;
        eventwait::Attach(state->xDisplay);
        state->waitsOnDisplay = true;
    }
    state->destructionReported = false;
    state->drawableWidth = width;
    state->drawableHeight = height;
    pictureScale = {width, height, width, height};
    SDL_ShowWindow(state->window);
    SDL_StartTextInput();
    return true;
}

DisplayModeResult Window::FullScreen(int width, int height)
{
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) {
        return DisplayModeResult::CANNOT_READ;
    }
    SDL_DisplayMode mode;
    if (state->window == nullptr || !ClosestMode(SDL_GetWindowDisplayIndex(state->window), width, height, mode)) {
        return DisplayModeResult::REFUSED;
    }
    AwaitDisplayGuard();
    // Sized to the mode first: without a window manager to honour the
    // full-screen request, nothing else resizes the window.
    SDL_SetWindowSize(state->window, mode.w, mode.h);
    if (SDL_SetWindowDisplayMode(state->window, &mode) != 0) {
        return DisplayModeResult::REFUSED;
    }
    state->modeToSwitch = mode;
    // SDL waits up to a tenth of a second for a window manager to answer the
    // request. Where none runs the window has its final size already, so the
    // switch may wait until the game has started drawing; and where the mode
    // is the screen's own, the borderless window at the screen's corner
    // covers it as it stands, and there is nothing to switch.
    const bool unmanaged = state->xDisplay != nullptr && !WindowManagerAnswers(state->xDisplay);
    SDL_DisplayMode screen;
    const bool screensOwn = SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(state->window), &screen) == 0 &&
                            mode.w == screen.w && mode.h == screen.h;
    state->switchWaits = unmanaged && !screensOwn;
    if (!unmanaged && SwitchDisplay() != DisplayModeResult::CHANGED) {
        return DisplayModeResult::REFUSED;
    }
    SDL_GL_GetDrawableSize(state->window, &state->drawableWidth, &state->drawableHeight);
    pictureScale = {width, height, state->drawableWidth, state->drawableHeight};
    return DisplayModeResult::CHANGED;
}

DisplayModeResult Window::FinishFullScreen()
{
    if (!state->switchWaits) {
        return DisplayModeResult::CHANGED;
    }
    const DisplayModeResult result = SwitchDisplay();
    state->switchWaits = false;
    return result;
}

DisplayModeResult Window::SwitchDisplay()
{
    if (state->window == nullptr || SDL_SetWindowFullscreen(state->window, SDL_WINDOW_FULLSCREEN) != 0) {
        return DisplayModeResult::REFUSED;
    }
    TellDisplayGuard(state->modeToSwitch.w, state->modeToSwitch.h);
    return DisplayModeResult::CHANGED;
}

void Window::Destroy()
{
    state->switchWaits = false;
    if (state->context != nullptr) {
        SDL_GL_DeleteContext(state->context);
        state->context = nullptr;
    }
    if (state->waitsOnDisplay) {
        eventwait::Detach();
        state->waitsOnDisplay = false;
    }
    if (state->window != nullptr) {
        SDL_DestroyWindow(state->window);
        state->window = nullptr;
    }
    state->xDisplay = nullptr;
    state->xWindow = 0;
    state->pending.clear();
}

bool Window::IsOpen() const
{
    return state->window != nullptr;
}

bool Window::CreateContext()
{
    if (state->window == nullptr) {
        return false;
    }
    state->context = SDL_GL_CreateContext(state->window);
    if (state->context == nullptr) {
        return false;
    }
    SDL_GL_MakeCurrent(state->window, state->context);
    SDL_GL_SetSwapInterval(0);
    // The window may have grown to a full-screen mode since it was made.
    glViewport(0, 0, state->drawableWidth, state->drawableHeight);
    return true;
}

void Window::SwapBuffers()
{
    if (state->window == nullptr || gameXWindowGone) {
        return;
    }
    // While SDL waits for a window manager's answer it puts an X error
    // handler of its own in, as the GL does at its first frame; were the two
    // to overlap, the wrong one could stay. SDL waits a tenth of a second.
    const auto deadline = std::chrono::steady_clock::now() + SWITCH_WAIT_LIMIT;
    while (state->switchWaits && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(SWITCH_POLL);
    }
    SDL_GL_SwapWindow(state->window);
}

bool Window::DestroyedFromOutside()
{
    if (state->xDisplay != nullptr && !gameXWindowGone) {
        AskWhetherDestroyed(state->xDisplay, state->xWindow);
    }
    if (gameXWindowGone) {
        // The main thread reports the close; it may be asleep until told.
        eventwait::SendWake();
    }
    return gameXWindowGone;
}

bool Window::PeekMessage(Message& message)
{
    SDL_Event event;
    if (state->pending.empty() && SDL_WaitEventTimeout(&event, PUMP_WAIT_MS) == 1) {
        Translate(event, state->pending);
        // Drain what else is waiting without waiting again.
        DrainEvents(state->pending);
    }
    return PopMessage(message);
}

bool Window::WaitMessage(Message& message, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        if (state->pending.empty()) {
            DrainEvents(state->pending);
        }
        if (PopMessage(message)) {
            return true;
        }
        const auto now = std::chrono::steady_clock::now();
        if (wakeRequested.exchange(false) || now >= deadline) {
            return false;
        }
        if (state->waitsOnDisplay) {
            eventwait::Wait(state->xDisplay, deadline);
        } else {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
            SDL_WaitEventTimeout(nullptr, static_cast<int>(left.count()) + 1);
        }
    }
}

bool Window::PopMessage(Message& message)
{
    // A window destroyed from outside closes the game, once.
    if (gameXWindowGone && !state->destructionReported && state->window != nullptr) {
        state->destructionReported = true;
        state->pending.push_back({WM_CLOSE, 0});
    }
    if (state->pending.empty()) {
        return false;
    }
    message = state->pending.front();
    state->pending.pop_front();
    return true;
}

}  // namespace platform
