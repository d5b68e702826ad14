#include "engine/orvanegraphics.h"

#include "data/globalGamedata.h"
#include "engine/orvaneaudio.h"
#include "engine/singleton.h"
#include "engine/textureslots.h"
#include "platform/messagebox.h"
#include "platform/window.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

constexpr double CAMERA_NEAR = -10.0;
constexpr double CAMERA_FAR = 10.0;
constexpr double TEXT_NEAR = -1.0;
constexpr double TEXT_FAR = 1.0;
// The reach of the region NearFrame accepts, in camera sizes either way.
constexpr float NEAR_FRAME_REACH = 4.0f;
// World-anchored text: a rectangle of 32 units high, 20 wide per character,
// glyphs drawn twice their screen size.
constexpr float WORLD_TEXT_HALF_HEIGHT = 16.0f;
constexpr float WORLD_TEXT_HALF_WIDTH_PER_CHARACTER = 10.0f;
constexpr float WORLD_TEXT_SCALE = 2.0f;
constexpr int FONT_GRID = 16;
constexpr int QUAD_VERTICES = 4;
// Quads per draw of a vertex array. Once one vertex of a draw needs clipping,
// Mesa's software pipeline sends the whole draw through its clipping stages,
// whose cost grows with the square of the draw's size; small draws of the
// same quads in the same order make the same pixels for a fraction of it.
constexpr int RAW_DRAW_BATCH_QUADS = 32;

void ColorWhite()
{
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

struct QuadCorner {
    float x;
    float y;
    float s;
    float t;
    float fadingAlpha;
};

// The unit quad, t = 1 along its upper (-y) edge; under the y-down camera
// its corners run counter-clockwise on screen, so culling keeps it. The
// fading version is opaque along that edge and clear along the other.
constexpr QuadCorner UNIT_QUAD[] = {
    {-0.5f, -0.5f, 0.0f, 1.0f, 1.0f},
    {-0.5f, 0.5f, 0.0f, 0.0f, 0.0f},
    {0.5f, 0.5f, 1.0f, 0.0f, 0.0f},
    {0.5f, -0.5f, 1.0f, 1.0f, 1.0f},
};

void EmitUnitQuad(bool fading)
{
    glBegin(GL_QUADS);
    for (const QuadCorner& corner : UNIT_QUAD) {
        if (fading) {
            glColor4f(1.0f, 1.0f, 1.0f, corner.fadingAlpha);
        }
        glTexCoord2f(corner.s, corner.t);
        glVertex2f(corner.x, corner.y);
    }
    glEnd();
}

void PushProjection(double left, double right, double bottom, double top, double zNear, double zFar)
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(left, right, bottom, top, zNear, zFar);
    glMatrixMode(GL_MODELVIEW);
}

void PopProjection()
{
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

}  // namespace

void OrvaneGraphics::FullScreen(platform::Window& window)
{
    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    const int width = static_cast<int>(data.screenWidth);
    const int height = static_cast<int>(data.screenHeight);
    switch (window.FullScreen(width, height)) {
    case platform::DisplayModeResult::CHANGED:
        return;
    case platform::DisplayModeResult::CANNOT_READ:
        platform::ShowMessageBox(CANNOT_READ_MODE_TEXT, ERROR_CAPTION);
        return;
    case platform::DisplayModeResult::REFUSED:
        platform::ShowMessageBox(REFUSED_MODE_TEXT, ERROR_CAPTION);
        data.resolutionIndex = FallbackResolution(width);
        data.SaveOutData();
        platform::PostQuitMessage();
        return;
    }
}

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
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glEnable(GL_CULL_FACE);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_TEXTURE_2D);

    quadList = glGenLists(2);
    fadingQuadList = quadList + 1;
    glNewList(quadList, GL_COMPILE);
    EmitUnitQuad(false);
    glEndList();
    glNewList(fadingQuadList, GL_COMPILE);
    EmitUnitQuad(true);
    glEndList();

    textureLibrary.InitMe();
    cameraX = cameraY = cameraWidth = cameraHeight = 0.0f;
    previousCameraX = previousCameraY = previousCameraWidth = previousCameraHeight = 0.0f;
    shake = 0.0f;
}

void OrvaneGraphics::ClearScreen()
{
    glClear(GL_COLOR_BUFFER_BIT);
}

void OrvaneGraphics::FinalizeDraw(platform::Window& window)
{
    window.SwapBuffers();
}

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

void OrvaneGraphics::DefiniteBind(int slot)
{
    textureLibrary.BindTexture(slot);
}

int OrvaneGraphics::LoadTexture(std::string path)
{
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
    previousCameraX = cameraX;
    previousCameraY = cameraY;
    previousCameraWidth = cameraWidth;
    previousCameraHeight = cameraHeight;

    cameraX = x;
    cameraY = y + math.RangedRandom(-1.0f, 1.0f) * shake;
    cameraWidth = width;
    cameraHeight = height;

    shake = std::max(shake - SHAKE_DECAY, 0.0f);

    // The listener follows the camera without its shake.
    Singleton<OrvaneAudio>::Instance().UpdateMe(x, y, width, height);

    // The top edge draws first; each edge shakes on its own, so a shaking
    // camera also stretches a little.
    const double top = y - height / 2.0 + math.RangedRandom(-1.0f, 1.0f) * shake;
    const double bottom = y + height / 2.0 + math.RangedRandom(-1.0f, 1.0f) * shake;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(x - width / 2.0, x + width / 2.0, bottom, top, CAMERA_NEAR, CAMERA_FAR);
    glMatrixMode(GL_MODELVIEW);
}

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
    const float reachX = NEAR_FRAME_REACH * cameraWidth;
    const float reachY = NEAR_FRAME_REACH * cameraHeight;
    return math.RectRect(y - height / 2, y + height / 2, x - width / 2, x + width / 2, cameraY - reachY,
                         cameraY + reachY, cameraX - reachX, cameraX + reachX);
}

float OrvaneGraphics::ViewShare(float x, float y, float width, float height) const
{
    const float viewArea = cameraWidth * cameraHeight;
    if (!(viewArea > 0.0f)) {
        return 0.0f;
    }
    const float left = std::max(x - width / 2, cameraX - cameraWidth / 2);
    const float right = std::min(x + width / 2, cameraX + cameraWidth / 2);
    const float top = std::max(y - height / 2, cameraY - cameraHeight / 2);
    const float bottom = std::min(y + height / 2, cameraY + cameraHeight / 2);
    if (!(right > left && bottom > top)) {
        return 0.0f;
    }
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
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
}

void OrvaneGraphics::TransparencyOff()
{
    glDisable(GL_BLEND);
}

void OrvaneGraphics::DrawQuad(float x, float y, float width, float height, float angle)
{
    if (!InFrame(x, y, width, height)) {
        return;
    }
    BindSelection();
    ColorWhite();
    CallQuadList(quadList, x, y, width, height, angle);
}

void OrvaneGraphics::DrawQuadFading(float x, float y, float width, float height, float angle)
{
    if (!InFrame(x, y, width, height)) {
        return;
    }
    BindSelection();
    ColorWhite();
    CallQuadList(fadingQuadList, x, y, width, height, angle);
}

void OrvaneGraphics::DrawQuadSemiTransparent(float x, float y, float width, float height, float angle,
                                             float alpha)
{
    if (!InFrame(x, y, width, height)) {
        return;
    }
    BindSelection();
    glColor4f(1.0f, 1.0f, 1.0f, alpha);
    CallQuadList(quadList, x, y, width, height, angle);
}

void OrvaneGraphics::DrawQuadColored(float x, float y, float width, float height, float angle, float r, float g,
                                     float b, float a)
{
    if (!InFrame(x, y, width, height)) {
        return;
    }
    DrawQuadColoredNoCheck(x, y, width, height, angle, r, g, b, a);
}

void OrvaneGraphics::DrawQuadColoredNoCheck(float x, float y, float width, float height, float angle, float r,
                                            float g, float b, float a)
{
    BindSelection();
    glColor4f(r, g, b, a);
    CallQuadList(quadList, x, y, width, height, angle);
}

// The GL would place each corner by its matrices: translate, scale and the
// camera's projection, multiplied out in float. For an upright quad under a
// plain modelview and an orthographic projection every product it forms is
// either exact or the very one computed here, in the same order, and each
// coordinate is one such sum; so these clip coordinates, drawn under identity
// matrices, are the ones the quad would get drawn alone. Under any other
// matrices each quad is drawn alone.
void OrvaneGraphics::DrawQuadsColored(const std::vector<ColoredQuad>& quads)
{
    GLfloat projection[16];
    GLfloat modelview[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    static constexpr GLfloat IDENTITY[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const bool orthographic = projection[1] == 0.0f && projection[2] == 0.0f && projection[3] == 0.0f &&
                              projection[4] == 0.0f && projection[6] == 0.0f && projection[7] == 0.0f &&
                              projection[8] == 0.0f && projection[9] == 0.0f && projection[11] == 0.0f &&
                              projection[15] == 1.0f;
    if (!batching || !orthographic || std::memcmp(modelview, IDENTITY, sizeof(IDENTITY)) != 0) {
        for (const ColoredQuad& quad : quads) {
            DrawQuadColored(quad.x, quad.y, quad.width, quad.height, 0.0f, quad.r, quad.g, quad.b, quad.a);
        }
        return;
    }
    runVertices.clear();
    runTexCoords.clear();
    runColors.clear();
    const ColoredQuad* last = nullptr;
    for (const ColoredQuad& quad : quads) {
        if (!InFrame(quad.x, quad.y, quad.width, quad.height)) {
            continue;
        }
        last = &quad;
        const float scaleX = projection[0] * quad.width;
        const float scaleY = projection[5] * quad.height;
        const float centreX = projection[0] * quad.x + projection[12];
        const float centreY = projection[5] * quad.y + projection[13];
        const float depth = projection[14];
        for (const QuadCorner& corner : UNIT_QUAD) {
            runVertices.insert(runVertices.end(),
                               {corner.x * scaleX + centreX, corner.y * scaleY + centreY, depth});
            runTexCoords.insert(runTexCoords.end(), {corner.s, corner.t});
            runColors.insert(runColors.end(), {quad.r, quad.g, quad.b, quad.a});
        }
    }
    if (last == nullptr) {
        return;
    }
    BindSelection();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, runVertices.data());
    glTexCoordPointer(2, GL_FLOAT, 0, runTexCoords.data());
    glColorPointer(4, GL_FLOAT, 0, runColors.data());
    DrawQuadsAsLists(static_cast<int>(runVertices.size() / (QUAD_VERTICES * 3)));
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    // The colour is left as the last quad drawn alone would leave it.
    glColor4f(last->r, last->g, last->b, last->a);
}

void OrvaneGraphics::SetBatching(bool on)
{
    batching = on;
}

void OrvaneGraphics::DrawMovedQuad(float x, float y, float width, float height, float angle, float shiftX,
                                   float shiftY)
{
    BindSelection();
    ColorWhite();
    glPushMatrix();
    glTranslatef(x, y, 0.0f);
    glRotatef(angle, 0.0f, 0.0f, 1.0f);
    glTranslatef(shiftX, shiftY, 0.0f);
    glScalef(width, height, 0.0f);
    glCallList(quadList);
    glPopMatrix();
}

void OrvaneGraphics::DrawQuad(float x, float y, float width, float height, float angle, float tileWidth,
                              float tileHeight, float coverWidth, float coverHeight)
{
    if (!InFrame(x, y, width, height)) {
        return;
    }
    BindSelection();
    ColorWhite();
    const float repeatsS = coverWidth / tileWidth;
    const float repeatsT = coverHeight / tileHeight;
    glPushMatrix();
    glTranslatef(x, y, 0.0f);
    glRotatef(angle, 0.0f, 0.0f, 1.0f);
    glScalef(width / 2.0f, height / 2.0f, 0.0f);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, repeatsT);
    glVertex2f(-1.0f, -1.0f);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(-1.0f, 1.0f);
    glTexCoord2f(repeatsS, 0.0f);
    glVertex2f(1.0f, 1.0f);
    glTexCoord2f(repeatsS, repeatsT);
    glVertex2f(1.0f, -1.0f);
    glEnd();
    glPopMatrix();
}

void OrvaneGraphics::DrawRotatedQuad(float x0, float y0, float x1, float y1, float x2, float y2, float x3,
                                     float y3, float s0, float t0, float s1, float t1, float s2, float t2,
                                     float s3, float t3, float top, float bottom, float left, float right)
{
    if (!CameraOverlaps(top, bottom, left, right)) {
        return;
    }
    BindSelection();
    glBegin(GL_QUADS);
    glTexCoord2f(s0, t0);
    glVertex2f(x0, y0);
    glTexCoord2f(s1, t1);
    glVertex2f(x1, y1);
    glTexCoord2f(s2, t2);
    glVertex2f(x2, y2);
    glTexCoord2f(s3, t3);
    glVertex2f(x3, y3);
    glEnd();
}

void OrvaneGraphics::DrawTriangle(float x0, float y0, float x1, float y1, float x2, float y2, float s0, float t0,
                                  float s1, float t1, float s2, float t2)
{
    if (!math.RectangleTriangle(x0, y0, x1, y1, x2, y2, cameraY - cameraHeight / 2, cameraY + cameraHeight / 2,
                                cameraX - cameraWidth / 2, cameraX + cameraWidth / 2)) {
        return;
    }
    BindSelection();
    ColorWhite();
    glBegin(GL_TRIANGLES);
    glTexCoord2f(s0, t0);
    glVertex2f(x0, y0);
    glTexCoord2f(s1, t1);
    glVertex2f(x1, y1);
    glTexCoord2f(s2, t2);
    glVertex2f(x2, y2);
    glEnd();
}

void OrvaneGraphics::DrawTriangle(float x0, float y0, float x1, float y1, float x2, float y2, float s0, float t0,
                                  float s1, float t1, float s2, float t2, float angle, float x, float y)
{
    BindSelection();
    ColorWhite();
    glPushMatrix();
    glTranslatef(x, y, 0.0f);
    glRotatef(angle, 0.0f, 0.0f, 1.0f);
    glBegin(GL_TRIANGLES);
    glTexCoord2f(s0, t0);
    glVertex2f(x0, y0);
    glTexCoord2f(s1, t1);
    glVertex2f(x1, y1);
    glTexCoord2f(s2, t2);
    glVertex2f(x2, y2);
    glEnd();
    glPopMatrix();
}

void OrvaneGraphics::RawDraw(const float* vertices, const float* texCoords, int quadCount)
{
    BindSelection();
    ColorWhite();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, vertices);
    glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
    for (int first = 0; first < quadCount; first += RAW_DRAW_BATCH_QUADS) {
        const int count = std::min(RAW_DRAW_BATCH_QUADS, quadCount - first);
        glDrawArrays(GL_QUADS, first * QUAD_VERTICES, count * QUAD_VERTICES);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

void OrvaneGraphics::SetUpText()
{
    const auto& widths = Singleton<GlobalGameData>::Instance().fontWidths;
    const float cell = 1.0f / FONT_GRID;
    const int size = static_cast<int>(GLYPH_SIZE);
    textureLibrary.BindTexture(TEX_FONT);

    // Every glyph draws this one quad and picks its cell with the texture
    // matrix: runs of lists that differ only in matrices draw fast, while
    // lists of differing vertex data make Mesa revalidate at every switch.
    glyphQuadList = glGenLists(1);
    glNewList(glyphQuadList, GL_COMPILE);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2i(0, 0);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2i(size, 0);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2i(size, size);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2i(0, size);
    glEnd();
    glEndList();

    // Glyph i shows character i + 32; cell rows count down from the image's top edge (t = 1).
    fontListBase = glGenLists(GLYPH_COUNT);
    for (int glyph = 0; glyph < GLYPH_COUNT; ++glyph) {
        const float sLeft = static_cast<float>(glyph % FONT_GRID) / FONT_GRID;
        const float tTop = 1.0f - static_cast<float>(glyph / FONT_GRID) / FONT_GRID;
        const float tBottom = tTop - cell;
        const int character = (glyph + FIRST_DRAWN_CHARACTER) % GLYPH_COUNT;
        glNewList(fontListBase + glyph, GL_COMPILE);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glTranslatef(sLeft, tBottom, 0.0f);
        glScalef(cell, cell, 1.0f);
        glMatrixMode(GL_MODELVIEW);
        glCallList(glyphQuadList);
        glyphAdvances[glyph] = GLYPH_ADVANCE * widths[character];
        glTranslatef(glyphAdvances[glyph], 0.0f, 0.0f);
        glEndList();
    }
}

void OrvaneGraphics::DrawTextA(float x, float y, std::string text)
{
    DrawTextA(x, y, std::move(text), 1.0f, 1.0f, 1.0f, 1.0f);
}

void OrvaneGraphics::DrawTextA(float x, float y, std::string text, float r, float g, float b, float a)
{
    glColor4f(r, g, b, a);
    PushProjection(0.0, VIRTUAL_WIDTH, 0.0, VIRTUAL_HEIGHT, TEXT_NEAR, TEXT_FAR);
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(x, y, 0.0f);
    if (!batching || !DrawGlyphRun(text, x)) {
        CallGlyphs(std::move(text));
    }
    glPopMatrix();
    PopProjection();
}

void OrvaneGraphics::DrawTextWithCamera(float x, float y, std::string text)
{
    const float halfWidth = WORLD_TEXT_HALF_WIDTH_PER_CHARACTER * std::strlen(text.c_str());
    if (!CameraOverlaps(y - WORLD_TEXT_HALF_HEIGHT, y + WORLD_TEXT_HALF_HEIGHT, x - halfWidth, x + halfWidth)) {
        return;
    }
    PushProjection(0.0, cameraWidth, 0.0, cameraHeight, TEXT_NEAR, TEXT_FAR);
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(x - cameraX + cameraWidth / 2, cameraHeight / 2 - (y - cameraY), 0.0f);
    glScalef(WORLD_TEXT_SCALE, WORLD_TEXT_SCALE, 1.0f);
    CallGlyphs(std::move(text));
    glPopMatrix();
    PopProjection();
}

bool OrvaneGraphics::HasGlyph(char c)
{
    const unsigned char code = static_cast<unsigned char>(c);
    return code >= FIRST_DRAWN_CHARACTER && code <= LAST_DRAWN_CHARACTER;
}

float OrvaneGraphics::TextWidth(const std::string& text)
{
    const auto& widths = Singleton<GlobalGameData>::Instance().fontWidths;
    float width = 0.0f;
    for (const char c : std::string(text.c_str())) {
        if (HasGlyph(c)) {
            width += GLYPH_ADVANCE * static_cast<float>(widths[static_cast<unsigned char>(c)]);
        }
    }
    return width;
}

// A failed load still takes its slot, holding no texture, so that every
// later slot keeps its number.
int OrvaneGraphics::TakeSlot(bool loaded, GLuint name, const std::string& path)
{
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

void OrvaneGraphics::CallQuadList(GLuint list, float x, float y, float width, float height, float angle)
{
    glPushMatrix();
    glTranslatef(x, y, 0.0f);
    glRotatef(angle, 0.0f, 0.0f, 1.0f);
    glScalef(width, height, 0.0f);
    glCallList(list);
    glPopMatrix();
}

// Only characters 32 to 127 have glyphs; any other code, whatever the sign
// of char, draws nothing and leaves the pen where it was.
void OrvaneGraphics::CallGlyphs(std::string text)
{
    text.resize(std::strlen(text.c_str()));
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return !HasGlyph(c); }), text.end());
    for (char& c : text) {
        c = static_cast<char>(c - FIRST_DRAWN_CHARACTER);
    }
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glListBase(fontListBase);
    glCallLists(static_cast<GLsizei>(text.size()), GL_UNSIGNED_BYTE, text.data());
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

// The glyphs of a screen text in one draw, each quad at its pen position
// and with its cell's corners, in place of one list call per glyph. The
// lists translate the pen and the GL then projects it; here the pen is added
// to the vertices instead. Both give the same clip coordinates, bit for bit,
// only while every sum is exact: the virtual screen is 1024 wide (a power of
// two), advances are quarters, and the pen must stay on a 1/64 grid well
// inside float's range. Any other text keeps the lists.
bool OrvaneGraphics::DrawGlyphRun(const std::string& text, float x)
{
    constexpr float PEN_GRID = 64.0f;
    constexpr float PEN_LIMIT = 16384.0f;
    const auto onGrid = [](float value) {
        return std::fabs(value) < PEN_LIMIT && std::nearbyint(value * PEN_GRID) == value * PEN_GRID;
    };
    if (fontListBase == 0 || VIRTUAL_WIDTH != 1024.0f || !onGrid(x)) {
        return false;
    }
    const float cell = 1.0f / FONT_GRID;
    const float size = GLYPH_SIZE;
    runVertices.clear();
    runTexCoords.clear();
    float pen = 0.0f;
    for (const char c : text) {
        if (c == '\0') {
            break;
        }
        if (!HasGlyph(c)) {
            continue;
        }
        const int glyph = static_cast<unsigned char>(c) - FIRST_DRAWN_CHARACTER;
        const float sLeft = static_cast<float>(glyph % FONT_GRID) / FONT_GRID;
        const float tBottom = 1.0f - static_cast<float>(glyph / FONT_GRID) / FONT_GRID - cell;
        const float right = pen + size;
        runVertices.insert(runVertices.end(), {pen, 0.0f, 0.0f, right, 0.0f, 0.0f, right, size, 0.0f, pen, size, 0.0f});
        runTexCoords.insert(runTexCoords.end(),
                            {sLeft, tBottom, sLeft + cell, tBottom, sLeft + cell, tBottom + cell, sLeft, tBottom + cell});
        pen += glyphAdvances[glyph];
        if (!onGrid(pen) || !onGrid(x + pen)) {
            return false;
        }
    }
    const int quads = static_cast<int>(runVertices.size() / (QUAD_VERTICES * 3));
    if (quads == 0) {
        return true;
    }
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, runVertices.data());
    glTexCoordPointer(2, GL_FLOAT, 0, runTexCoords.data());
    DrawQuadsAsLists(quads);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    return true;
}

// A quad compiled into a display list is kept as two triangles, corners
// 0 1 3 and 1 2 3; a draw of GL_QUADS splits it otherwise, and the
// colours and texels along the seam can then differ by one step. Quads
// drawn in place of list calls are cut the way the list cuts them.
void OrvaneGraphics::DrawQuadsAsLists(int quads)
{
    static constexpr GLuint LIST_CORNERS[] = {0, 1, 3, 1, 2, 3};
    constexpr int TRIANGLE_CORNERS = 6;
    const size_t needed = static_cast<size_t>(quads) * TRIANGLE_CORNERS;
    for (size_t at = quadCorners.size(); at < needed; ++at) {
        quadCorners.push_back(static_cast<GLuint>(at / TRIANGLE_CORNERS * QUAD_VERTICES) +
                              LIST_CORNERS[at % TRIANGLE_CORNERS]);
    }
    for (int first = 0; first < quads; first += RAW_DRAW_BATCH_QUADS) {
        const int count = std::min(RAW_DRAW_BATCH_QUADS, quads - first);
        glDrawElements(GL_TRIANGLES, count * TRIANGLE_CORNERS, GL_UNSIGNED_INT,
                       quadCorners.data() + static_cast<size_t>(first) * TRIANGLE_CORNERS);
    }
}

bool OrvaneGraphics::CameraOverlaps(float top, float bottom, float left, float right) const
{
    return math.RectRect(top, bottom, left, right, cameraY - cameraHeight / 2, cameraY + cameraHeight / 2,
                         cameraX - cameraWidth / 2, cameraX + cameraWidth / 2);
}
