#pragma once

// A player made of synthetic input: moves the pointer, clicks and presses
// keys through the X server's test extension, so the game receives them
// exactly as it receives a person's.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <thread>

class SyntheticPlayer {
public:
    // Long enough for a few 30 ms frames to see a press before its release.
    static constexpr std::chrono::milliseconds HOLD{200};

    SyntheticPlayer(Display* display, Window window) : display(display), window(window)
    {
        Window child;
        XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &originX, &originY, &child);
    }

    static bool Available(Display* display)
    {
        int eventBase;
        int errorBase;
        int major;
        int minor;
        return XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor) != 0;
    }

    // Window pixels; the keyboard follows the pointer into the window.
    void MoveTo(int x, int y)
    {
        XTestFakeMotionEvent(display, -1, originX + x, originY + y, CurrentTime);
        XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
        XFlush(display);
        std::this_thread::sleep_for(HOLD);
    }

    void Click(int x, int y)
    {
        MoveTo(x, y);
        XTestFakeButtonEvent(display, LEFT_BUTTON, True, CurrentTime);
        XFlush(display);
        std::this_thread::sleep_for(HOLD);
        XTestFakeButtonEvent(display, LEFT_BUTTON, False, CurrentTime);
        XFlush(display);
        std::this_thread::sleep_for(HOLD);
    }

    void Press(KeySym key)
    {
        const KeyCode code = XKeysymToKeycode(display, key);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XFlush(display);
        std::this_thread::sleep_for(HOLD);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        XFlush(display);
        std::this_thread::sleep_for(HOLD);
    }

private:
    static constexpr unsigned LEFT_BUTTON = 1;

    Display* display;
    Window window;
    int originX = 0;
    int originY = 0;
};
