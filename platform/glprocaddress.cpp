/*
 * Hands the lookup to SDL, so callers need no SDL header.
 */
#include "platform/glprocaddress.h"

#include <SDL.h>

namespace platform {

void* GetGLProcAddress(const char* name)
{
    return SDL_GL_GetProcAddress(name);
}

}  // namespace platform
