#pragma once

#include <memory>
#include <string>

namespace platform {

// What the main thread's message loop hands to the window procedure. Key
// messages carry a Windows virtual-key code, character messages a character
// code, so the game keeps the codes its key bindings are stored in.
enum WindowMessage : unsigned {
    WM_NONE = 0,
    WM_KEY_DOWN,
    WM_KEY_UP,
    WM_CHAR,
    WM_LEFT_BUTTON_DOWN,
    WM_LEFT_BUTTON_UP,
    WM_RIGHT_BUTTON_DOWN,
    WM_RIGHT_BUTTON_UP,
    WM_CLOSE,
    WM_QUIT,
};

struct Message {
    WindowMessage message = WM_NONE;
    unsigned wParam = 0;
};

enum class DisplayModeResult { CHANGED, CANNOT_READ, REFUSED };

// Starts the video system for the life of the object; main thread only,
// before any other thread starts: without a session bus's address it forks
// to launch one.
// While it lives, a write into a broken pipe or socket fails instead of
// raising SIGPIPE, so a display connection lost under a write is reported
// as lost rather than ending the process without a word.
class VideoSystem {
public:
    VideoSystem();
    ~VideoSystem();
    VideoSystem(const VideoSystem&) = delete;
    VideoSystem& operator=(const VideoSystem&) = delete;

    bool IsUp() const { return up; }

private:
    bool up = false;
    void (*pipeHandlerBefore)(int) = nullptr;
};

// Puts a quit message in the main thread's queue.
void PostQuitMessage();

// Any thread: ends the main thread's WaitMessage under way, or its next
// one, without a message, so that it looks at the quit flag again.
void WakeMessageWait();

void ShowSystemCursor(bool shown);

// The cursor in the pixels of the picture the game draws, as of the last
// event the main thread pumped: window pixels, scaled where a full-screen
// window shows the picture at another size.
void CursorPosition(int& x, int& y);

// The game's one window with its OpenGL surface. Created and destroyed on the
// main thread; its context is made and used on the game thread.
class Window {
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // A borderless window of width by height at the top-left corner.
    bool Create(const std::string& className, const std::string& title, int width, int height);
    // Switches the display to width by height, or else to the mode it offers
    // closest to that (its largest when every mode is smaller), and lays the
    // window over the whole screen; the picture is scaled to the mode. The
    // display gets its own mode back when the window goes. Refused when the
    // window cannot have the screen in any mode.
    // Without a window manager to answer the request the window already has
    // its final size here, and the switch itself waits for FinishFullScreen,
    // which may run while another thread draws into the window.
    DisplayModeResult FullScreen(int width, int height);
    // Makes the switch FullScreen left waiting, if any.
    DisplayModeResult FinishFullScreen();
    void Destroy();
    bool IsOpen() const;

    // A legacy OpenGL context, double-buffered with 16 depth bits and a
    // stencil bit, current on the calling thread, vsync off, drawing on the
    // whole window.
    bool CreateContext();
    // Does nothing once the window is gone. Waits, two seconds at most, for
    // a full-screen switch left for FinishFullScreen.
    void SwapBuffers();
    // True once another program destroyed the window; asks the X server, so
    // the game thread calls it before it starts drawing a frame.
    bool DestroyedFromOutside();

    // One waiting message, translated; false when none waits. Never blocks
    // for long: it waits at most a couple of milliseconds for the system.
    bool PeekMessage(Message& message);
    // The next message, translated, with the thread asleep until one comes;
    // false when none came within timeoutMs or WakeMessageWait was called.
    bool WaitMessage(Message& message, int timeoutMs);

private:
    bool PopMessage(Message& message);
    DisplayModeResult SwitchDisplay();

    struct State;
    std::unique_ptr<State> state;
};

}  // namespace platform
