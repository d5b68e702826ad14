#pragma once

namespace platform {

// The Windows virtual-key code of a key, or -1 for a key the game does not
// know. Takes the keyboard layout's key code as the window system reports it.
int VirtualKeyFromKeycode(int keycode);

}  // namespace platform
