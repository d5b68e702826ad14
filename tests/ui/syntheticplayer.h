#pragma once

// A player made of synthetic input: moves the pointer, clicks and presses
// keys through the X server's test extension, so the game receives them
// exactly as it receives a person's.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cctype>
#include <chrono>
#include <string>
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

    // Types the text in one burst, each key pressed and released at once, as
    // a fast typist or a paste does: capitals with Shift, '\b' as Backspace
    // and '\r' as Enter. Letters, digits and spaces only otherwise.
    void TypeAtOnce(const std::string& text)
    {
        for (const char c : text) {
            const bool capital = std::isupper(static_cast<unsigned char>(c)) != 0;
            if (capital) {
                FakeKey(XK_Shift_L, true);
            }
            const KeySym key = c == '\r'   ? XK_Return
                               : c == '\b' ? XK_BackSpace
                                           : static_cast<KeySym>(std::tolower(static_cast<unsigned char>(c)));
            FakeKey(key, true);
            FakeKey(key, false);
            if (capital) {
                FakeKey(XK_Shift_L, false);
            }
        }
        XFlush(display);
    }

private:
    static constexpr unsigned LEFT_BUTTON = 1;

    void FakeKey(KeySym key, bool down)
    {
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), down ? True : False, CurrentTime);
    }

    Display* display;
    Window window;
    int originX = 0;
    int originY = 0;
};
