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
    // A pause after each move and release, a few 30 ms frames long.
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

    // Presses at (x, y) and holds the button until seen() tells that the game
    // has acted on it: the game reads the button once a frame, so a press let
    // go before a slow frame came would be lost. What seen() returned.
    template <typename Seen> bool ClickUntil(int x, int y, Seen seen)
    {
        MoveTo(x, y);
        XTestFakeButtonEvent(display, LEFT_BUTTON, True, CurrentTime);
        XFlush(display);
        const bool acted = seen();
        XTestFakeButtonEvent(display, LEFT_BUTTON, False, CurrentTime);
        XFlush(display);
        std::this_thread::sleep_for(HOLD);
        return acted;
    }

    // Presses another button of the mouse at (x, y) and lets it go after a
    // few frames: 2 is the middle button, 3 the right one, 4 and 5 a step of
    // the wheel up and down.
    void PressButton(int x, int y, unsigned button)
    {
        MoveTo(x, y);
        XTestFakeButtonEvent(display, button, True, CurrentTime);
        XFlush(display);
        std::this_thread::sleep_for(HOLD);
        XTestFakeButtonEvent(display, button, False, CurrentTime);
        XFlush(display);
        std::this_thread::sleep_for(HOLD);
    }

    // The same for a key, which does not repeat while it is held: a repeat
    // would be a second press.
    template <typename Seen> bool PressUntil(KeySym key, Seen seen)
    {
        const KeyCode code = XKeysymToKeycode(display, key);
        SetRepeat(code, AutoRepeatModeOff);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XFlush(display);
        const bool acted = seen();
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        SetRepeat(code, AutoRepeatModeDefault);
        XFlush(display);
        std::this_thread::sleep_for(HOLD);
        return acted;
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

    void SetRepeat(KeyCode code, int mode)
    {
        XKeyboardControl control{};
        control.key = code;
        control.auto_repeat_mode = mode;
        XChangeKeyboardControl(display, KBKey | KBAutoRepeatMode, &control);
    }

    Display* display;
    Window window;
    int originX = 0;
    int originY = 0;
};
