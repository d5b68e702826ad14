#pragma once

namespace platform {
class Window;
}

// The main thread's message loop: hands every message of the game's window
// to the engine until the quit flag is set or the quit message comes. The
// thread sleeps between messages; WakeMessageWait makes it look at the flag.
void RunMessageLoop(platform::Window& window);
