#include "platform/windowmanager.h"

#include <X11/Xatom.h>

namespace platform {

namespace {

XErrorHandler handlerBefore = nullptr;

// A manager that has ended may leave its check window named on the root
// window; reading a window that is gone is no error here.
int IgnoreMissingWindow(::Display* display, XErrorEvent* error)
{
    if (error->error_code == BadWindow) {
        return 0;
    }
    return handlerBefore != nullptr ? handlerBefore(display, error) : 0;
}

// The window a property names, or 0.
::Window NamedWindow(::Display* display, ::Window window, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    ::Window named = 0;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr) {
        if (type == XA_WINDOW && format == 32 && count == 1) {
            named = *reinterpret_cast<::Window*>(data);
        }
        XFree(data);
    }
    return named;
}

}  // namespace

// A running manager names a window of its own on the root window, and that
// window names itself.
bool WindowManagerAnswers(::Display* display)
{
    XSync(display, False);
    handlerBefore = XSetErrorHandler(IgnoreMissingWindow);
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const ::Window manager = NamedWindow(display, DefaultRootWindow(display), check);
    const bool answers = manager != 0 && NamedWindow(display, manager, check) == manager;
    XSync(display, False);
    XSetErrorHandler(handlerBefore);
    handlerBefore = nullptr;
    return answers;
}

}  // namespace platform
