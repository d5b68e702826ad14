// The floor under the game's start-up time: a bare program that opens the
// game's window with the same GL context and shows one textured quad, the
// loading screen's picture, then waits to be closed. What the game takes
// beyond this is its own doing.
#include <FreeImage.h>
#include <GL/gl.h>
#include <SDL.h>

#include <vector>

namespace {

constexpr int WIDTH = 1024;
constexpr int HEIGHT = 768;
const char* const PICTURE = "Textures/Loading Screen/loadingstretch.png";

// The picture as a texture of its own size; 0 when it cannot be read.
GLuint LoadPicture()
{
    FIBITMAP* decoded = FreeImage_Load(FIF_PNG, PICTURE, PNG_DEFAULT);
    if (decoded == nullptr) {
        return 0;
    }
    FIBITMAP* rgb = FreeImage_ConvertTo24Bits(decoded);
    FreeImage_Unload(decoded);
    const int width = static_cast<int>(FreeImage_GetWidth(rgb));
    const int height = static_cast<int>(FreeImage_GetHeight(rgb));
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3);
    FreeImage_ConvertToRawBits(pixels.data(), rgb, width * 3, 24, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK,
                               FI_RGBA_BLUE_MASK, FALSE);
    FreeImage_Unload(rgb);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, width, height, 0, GL_BGR, GL_UNSIGNED_BYTE, pixels.data());
    return name;
}

void DrawQuad()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, WIDTH, HEIGHT, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glClear(GL_COLOR_BUFFER_BIT);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 1);
    glVertex2f(0, 0);
    glTexCoord2f(0, 0);
    glVertex2f(0, HEIGHT);
    glTexCoord2f(1, 0);
    glVertex2f(WIDTH, HEIGHT);
    glTexCoord2f(1, 1);
    glVertex2f(WIDTH, 0);
    glEnd();
}

}  // namespace

int main(int, char**)
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_Window* window =
        SDL_CreateWindow("Bare window", 0, 0, WIDTH, HEIGHT, SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS);
    if (window == nullptr) {
        return 1;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    SDL_GL_MakeCurrent(window, context);
    SDL_GL_SetSwapInterval(0);
    LoadPicture();
    DrawQuad();
    SDL_GL_SwapWindow(window);

    SDL_Event event;
    while (SDL_WaitEvent(&event) == 1) {
        if (event.type == SDL_QUIT || (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
            break;
        }
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
