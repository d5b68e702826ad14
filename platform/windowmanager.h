#pragma once

#include <X11/Xlib.h>

namespace platform {

// Whether a window manager runs that follows the desktop conventions: only
// such a one answers a window's request to go full screen. Main thread only,
// while no other thread talks to the display.
bool WindowManagerAnswers(::Display* display);

}  // namespace platform
