// The renderer's frame and state: display mode, GL context, image selection
// and loading, the camera with its shake, visibility tests and blending.
#include "engine/orvanegraphics.h"

#include "data/globalGamedata.h"
#include "engine/orvaneaudio.h"
#include "engine/singleton.h"
#include "platform/messagebox.h"
#include "platform/window.h"

#include <algorithm>

namespace {

const char* const ERROR_CAPTION = "Error";
const char* const CANNOT_READ_MODE_TEXT = "Could Not Enum Display Settings";
const char* const REFUSED_MODE_TEXT =
    "Display Mode Not Compatible...  Reconfiguring the graphics, if this is your first time seeing this error, "
    "please retry.";
const char* const IMAGE_FAILED_TEXT = "Could not load the image: ";

// Fallback resolution indices: 1280x800 for a refused 1024-wide mode, else 1024x768.
constexpr int FALLBACK_FROM_1024 = 3;
constexpr int FALLBACK_OTHERWISE = 1;
constexpr int WIDTH_1024 = 1024;

// Pixels uploaded after a frame: a screen-sized image's, which the software
// renderer takes some 13 ms for.
constexpr size_t UPLOAD_BYTES_PER_FRAME = 4u << 20;

constexpr double CAMERA_NEAR = -10.0;
constexpr double CAMERA_FAR = 10.0;
// The reach of the region NearFrame accepts, in camera sizes either way.
constexpr float NEAR_FRAME_REACH = 4.0f;

}  // namespace

void OrvaneGraphics::FullScreen(platform::Window& window)
{
    const GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    const int width = static_cast<int>(data.screenWidth);
    TakeModeResult(window.FullScreen(width, static_cast<int>(data.screenHeight)), width);
}

void OrvaneGraphics::FinishFullScreen(platform::Window& window)
{
    const int width = static_cast<int>(Singleton<GlobalGameData>::Instance().screenWidth);
    TakeModeResult(window.FinishFullScreen(), width);
}

// Shared by both full-screen calls, since the display may give its answer at either one. The width
// is the requested one, from which a refusal picks its fallback.
void OrvaneGraphics::TakeModeResult(platform::DisplayModeResult result, int width)
{
    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    switch (result) {
    case platform::DisplayModeResult::CHANGED:
        return;
    case platform::DisplayModeResult::CANNOT_READ:
        platform::ShowMessageBox(CANNOT_READ_MODE_TEXT, ERROR_CAPTION);
        return;
    case platform::DisplayModeResult::REFUSED:
        platform::ShowMessageBox(REFUSED_MODE_TEXT, ERROR_CAPTION);
        // The index is set before SaveOutData so that the save includes it. The quit message then
        // ends RunMessageLoop.
        data.resolutionIndex = FallbackResolution(width);
        data.SaveOutData();
        platform::PostQuitMessage();
        return;
    }
}

// A refused 1024-wide mode must not fall back to 1024x768, which has the same width, so it gets
// index 3; a refused 1920 gets index 1.
int OrvaneGraphics::FallbackResolution(int refusedWidth)
{
    return refusedWidth == WIDTH_1024 ? FALLBACK_FROM_1024 : FALLBACK_OTHERWISE;
}

void OrvaneGraphics::ResetToThisWindow(platform::Window& window)
{
    window.CreateContext();
}

void OrvaneGraphics::ReadyRenderer()
{
    glClearDepth(1.0);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Modelview is left as the current matrix mode here and after each projection change below, so
    // code that draws can count on it.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Back faces are dropped, so a shape shows only if its corners run counter-clockwise on
    // screen.
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glEnable(GL_CULL_FACE);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_TEXTURE_2D);

    // Display lists belong to the GL context, so ResetToThisWindow must have made it by now.
    CompileQuadLists();

    textureLibrary.InitMe();
    cameraX = cameraY = cameraWidth = cameraHeight = 0.0f;
    previousCameraX = previousCameraY = previousCameraWidth = previousCameraHeight = 0.0f;
    shake = 0.0f;
}

void OrvaneGraphics::ClearScreen()
{
    // Only colour is cleared; the depth buffer keeps its contents.
    glClear(GL_COLOR_BUFFER_BIT);
}

void OrvaneGraphics::FinalizeDraw(platform::Window& window)
{
    window.SwapBuffers();
}

// Only records the choice; BindSelection makes the actual bind later. currentTexture holds a slot
// here but an animation number after BindAnimation, and useAnimation tells which.
void OrvaneGraphics::BindTexture(int slot)
{
    currentTexture = slot;
    useAnimation = false;
}

void OrvaneGraphics::BindAnimation(int animation, int frame)
{
    currentTexture = animation;
    currentFrame = frame;
    useAnimation = true;
}

// Binds at once and leaves the recorded selection as it was, so a later BindSelection returns to
// that.
void OrvaneGraphics::DefiniteBind(int slot)
{
    textureLibrary.BindTexture(slot);
}

int OrvaneGraphics::LoadTexture(std::string path)
{
    // Zero is GL's name for no texture, so a load that fails without setting the name registers an
    // empty slot.
    GLuint name = 0;
    const bool loaded = textureLibrary.LoadTexture(path, name);
    return TakeSlot(loaded, name, path);
}

int OrvaneGraphics::LoadTextureBlendOut(std::string path)
{
    GLuint name = 0;
    const bool loaded = textureLibrary.LoadBlendOutTexture(path, name);
    return TakeSlot(loaded, name, path);
}

int OrvaneGraphics::LoadGlowTexture(std::string path)
{
    GLuint name = 0;
    const bool loaded = textureLibrary.LoadGlowTexture(path, name);
    return TakeSlot(loaded, name, path);
}

int OrvaneGraphics::LoadAnimation(std::string basePath, int frames)
{
    return textureLibrary.LoadAnimation(basePath, frames);
}

void OrvaneGraphics::DecodeAhead(const std::vector<std::pair<std::string, TextureLibrary::Rescaled>>& images)
{
    textureLibrary.DecodeAhead(images);
}

void OrvaneGraphics::UploadWaitingTextures()
{
    textureLibrary.UploadWaiting(UPLOAD_BYTES_PER_FRAME);
}

bool OrvaneGraphics::UploadNextWaitingTexture()
{
    if (textureLibrary.WaitingUploads() == 0) {
        return false;
    }
    textureLibrary.UploadWaiting(0);
    // True tells Run to read the clock again before it decides whether to sleep.
    return true;
}

int OrvaneGraphics::AnimationFrames(int animation) const
{
    return textureLibrary.AnimationFrames(animation);
}

const TextureLibrary& OrvaneGraphics::Textures() const
{
    return textureLibrary;
}

TextureLibrary& OrvaneGraphics::Textures()
{
    return textureLibrary;
}

void OrvaneGraphics::SetCamera(float x, float y, float width, float height)
{
    // Saved before the overwrite so that GetCameraMovementX and GetCameraMovementY give the step
    // between the last two calls. After ReadyRenderer the first step is measured from zero.
    previousCameraX = cameraX;
    previousCameraY = cameraY;
    previousCameraWidth = cameraWidth;
    previousCameraHeight = cameraHeight;

    cameraX = x;
    // The visibility tests use this shaken y, while the projection below draws offsets of its own,
    // so the two can differ slightly while the screen shakes.
    cameraY = y + math.RangedRandom(-1.0f, 1.0f) * shake;
    cameraWidth = width;
    cameraHeight = height;

    // Shake fades per call, not per unit of time: 20 goes to 12, 4 and then 0. The edges below
    // already use the reduced value.
    shake = std::max(shake - SHAKE_DECAY, 0.0f);

    // The listener follows the camera without its shake.
    Singleton<OrvaneAudio>::Instance().UpdateMe(x, y, width, height);

    // The top edge draws first; each edge shakes on its own, so a shaking
    // camera also stretches a little.
    const double top = y - height / 2.0 + math.RangedRandom(-1.0f, 1.0f) * shake;
    const double bottom = y + height / 2.0 + math.RangedRandom(-1.0f, 1.0f) * shake;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom is the larger y, so world y grows downward: a camera at y 300 with height 600 has its
    // top at 0 and its bottom at 600.
    glOrtho(x - width / 2.0, x + width / 2.0, bottom, top, CAMERA_NEAR, CAMERA_FAR);
    glMatrixMode(GL_MODELVIEW);
}

// Changes the projection only; the stored camera, and with it the visibility tests and the
// listener, stay as SetCamera left them. Each call needs a matching ResetCamera to restore the
// projection.
void OrvaneGraphics::SpecialCameraSet(float x, float y, float width, float height)
{
    PushProjection(x - width / 2.0, x + width / 2.0, y + height / 2.0, y - height / 2.0, CAMERA_NEAR, CAMERA_FAR);
}

void OrvaneGraphics::ResetCamera()
{
    PopProjection();
}

void OrvaneGraphics::ShakeScreen(float amount)
{
    // The stronger shake wins and amounts do not add up, so repeated small shakes cannot build
    // into a large one.
    shake = std::max(shake, amount);
}

float OrvaneGraphics::GetShake() const
{
    return shake;
}

float OrvaneGraphics::GetCameraMovementX() const
{
    return cameraX - previousCameraX;
}

float OrvaneGraphics::GetCameraMovementY() const
{
    return cameraY - previousCameraY;
}

void OrvaneGraphics::GetCameraSize(float& width, float& height) const
{
    width = cameraWidth;
    height = cameraHeight;
}

bool OrvaneGraphics::InFrame(float x, float y, float width, float height) const
{
    return CameraOverlaps(y - height / 2, y + height / 2, x - width / 2, x + width / 2);
}

bool OrvaneGraphics::NearFrame(float x, float y, float width, float height) const
{
    // Measured from the camera centre: a camera 1000 wide accepts 4000 to either side, where
    // InFrame reaches only 500.
    const float reachX = NEAR_FRAME_REACH * cameraWidth;
    const float reachY = NEAR_FRAME_REACH * cameraHeight;
    return math.RectRect(y - height / 2, y + height / 2, x - width / 2, x + width / 2, cameraY - reachY,
                         cameraY + reachY, cameraX - reachX, cameraX + reachX);
}

float OrvaneGraphics::ViewShare(float x, float y, float width, float height) const
{
    const float viewArea = cameraWidth * cameraHeight;
    // Written as a negation so that a NaN area also returns 0, as does the zero-sized camera
    // before the first SetCamera.
    if (!(viewArea > 0.0f)) {
        return 0.0f;
    }
    const float left = std::max(x - width / 2, cameraX - cameraWidth / 2);
    const float right = std::min(x + width / 2, cameraX + cameraWidth / 2);
    const float top = std::max(y - height / 2, cameraY - cameraHeight / 2);
    const float bottom = std::min(y + height / 2, cameraY + cameraHeight / 2);
    // A rectangle that misses the view, or only touches its edge, has no overlap to measure.
    if (!(right > left && bottom > top)) {
        return 0.0f;
    }
    // For a 1000 by 800 camera at the origin, a 500 by 400 rectangle at the centre covers 200000 /
    // 800000 = 0.25; centred on the right edge, half is cut off and it covers 0.125.
    return (right - left) * (bottom - top) / viewArea;
}

void OrvaneGraphics::TransparencyOn()
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void OrvaneGraphics::AdditiveTransparencyOn()
{
    glEnable(GL_BLEND);
    // The background keeps its full weight, so overlapping images add up and brighten instead of
    // covering each other.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
}

void OrvaneGraphics::TransparencyOff()
{
    // The blend function stays as last set, which is why both methods above set it again.
    glDisable(GL_BLEND);
}

// A failed load still takes its slot, holding no texture, so that every
// later slot keeps its number.
int OrvaneGraphics::TakeSlot(bool loaded, GLuint name, const std::string& path)
{
    // The message does not stop the load; the slot is added either way.
    if (!loaded) {
        platform::ShowMessageBox(IMAGE_FAILED_TEXT + path, ERROR_CAPTION);
    }
    return textureLibrary.AddTexture(name);
}

void OrvaneGraphics::BindSelection()
{
    if (useAnimation) {
        textureLibrary.BindAnimation(currentTexture, currentFrame);
    } else {
        textureLibrary.BindTexture(currentTexture);
    }
}

void OrvaneGraphics::PushProjection(double left, double right, double bottom, double top, double zNear, double zFar)
{
    glMatrixMode(GL_PROJECTION);
    // GL promises only two levels on the projection stack, so these pushes should not be nested.
    glPushMatrix();
    glLoadIdentity();
    glOrtho(left, right, bottom, top, zNear, zFar);
    glMatrixMode(GL_MODELVIEW);
}

void OrvaneGraphics::PopProjection()
{
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

bool OrvaneGraphics::CameraOverlaps(float top, float bottom, float left, float right) const
{
    // RectRect takes top, bottom, left, right for each rectangle, with top the smaller y; swapped
    // edges would still compile.
    return math.RectRect(top, bottom, left, right, cameraY - cameraHeight / 2, cameraY + cameraHeight / 2,
                         cameraX - cameraWidth / 2, cameraX + cameraWidth / 2);
}
