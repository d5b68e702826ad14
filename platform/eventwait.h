#pragma once

#include <X11/Xlib.h>

#include <chrono>

namespace platform {

// How the main thread sleeps until the window system has something for it.
//
// It blocks in Xlib's own event read rather than in poll() on the
// connection: the game thread's GL swaps make round trips on the same
// connection, and the read that fetches their reply may take an event
// along, which a poll() on the socket would then never report. Xlib hands
// such an event to the thread blocked in its event read at once. That read
// has no timeout, so a small alarm thread ends a timed wait with a wake
// event, the same event other threads send to have the main thread look at
// what they queued for it.
namespace eventwait {

// Main thread, once per window made and destroyed: the wake event goes to an
// unmapped window of its own on the display, which every window of the
// process shares.
void Attach(::Display* display);
void Detach();

// Returns once an event waits in the display's queue, a wake event came or
// the deadline passed.
void Wait(::Display* display, std::chrono::steady_clock::time_point deadline);

// Any thread: ends a wait under way, or the next one when none is.
void SendWake();

}  // namespace eventwait

}  // namespace platform
