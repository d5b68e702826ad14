#pragma once

namespace platform {

// The display gets its own mode back however the game ends. SDL puts it back
// when the full-screen window goes, but a crash or a kill leaves the X server
// in the game's mode; so a watcher process, forked before the game starts any
// thread, notes the display's mode and puts it back once the game's process
// has gone. After a clean end it finds nothing to do.
// Main thread, first thing in the program; without an X display the watcher
// simply ends.
void GuardDisplayMode();

// Returns once the watcher has noted the display's mode, so the mode it keeps
// is never the game's own; at once when there is no watcher.
void AwaitDisplayGuard();

// The display now shows the game's mode of width by height. The watcher puts
// back only what still shows it, so it undoes no one else's change, and
// nothing at all when the game never switched.
void TellDisplayGuard(int width, int height);

}  // namespace platform
