#pragma once

// A test that needs a display is skipped on a machine without one. Where a
// display was given (DISPLAY is set), one the test cannot use fails it
// instead: a lost connection must not pass for a missing display.
#include <cstdlib>

inline bool DisplayGiven()
{
    return std::getenv("DISPLAY") != nullptr;
}
