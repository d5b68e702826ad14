#pragma once

namespace platform {

// The address of an OpenGL entry point of the current context's driver, or
// null when the driver offers none by that name.
void* GetGLProcAddress(const char* name);

}  // namespace platform
