#pragma once

#include "engine/commonmath.h"
#include "engine/texturelibrary.h"

#include <GL/gl.h>

#include <string>
#include <utility>
#include <vector>

namespace platform {
class Window;
enum class DisplayModeResult;
}

// The game's one 2D renderer: display mode, GL context, camera with screen
// shake, visibility tests, every draw call, blending and bitmap text. Draw
// calls use the current image selection, which persists between calls.
class OrvaneGraphics {
public:
    static constexpr float SHAKE_DECAY = 8.0f;
    // Screen text lives in a 1024 by 768 virtual screen, y up.
    static constexpr float VIRTUAL_WIDTH = 1024.0f;
    static constexpr float VIRTUAL_HEIGHT = 768.0f;
    static constexpr int FIRST_DRAWN_CHARACTER = 32;
    static constexpr int LAST_DRAWN_CHARACTER = 127;
    static constexpr int GLYPH_COUNT = 256;
    static constexpr float GLYPH_SIZE = 24.0f;
    static constexpr float GLYPH_ADVANCE = 0.75f;

    // Display, context and frame.
    // Gives the window the whole screen at the configured size; a refusal
    // stores a fallback resolution and has the program end. The display's
    // switch may wait for FinishFullScreen, which refuses alike.
    void FullScreen(platform::Window& window);
    void FinishFullScreen(platform::Window& window);
    void ResetToThisWindow(platform::Window& window);
    void ReadyRenderer();
    void ClearScreen();
    void FinalizeDraw(platform::Window& window);
    // The resolution stored when the display refuses a mode of this width.
    static int FallbackResolution(int refusedWidth);

    // Image selection.
    void BindTexture(int slot);
    void BindAnimation(int animation, int frame);
    void DefiniteBind(int slot);

    // Loading; every load takes the next slot, even when it fails.
    int LoadTexture(std::string path);
    int LoadTextureBlendOut(std::string path);
    int LoadGlowTexture(std::string path);
    int LoadAnimation(std::string basePath, int frames);
    // Decodes these images on other threads ahead of their loads.
    void DecodeAhead(const std::vector<std::pair<std::string, TextureLibrary::Rescaled>>& images);
    // A frame's share of the uploads those loads left waiting.
    void UploadWaitingTextures();
    // The next of those uploads; false when none waits.
    bool UploadNextWaitingTexture();
    int AnimationFrames(int animation) const;
    const TextureLibrary& Textures() const;
    TextureLibrary& Textures();

    // Camera and visibility.
    void SetCamera(float x, float y, float width, float height);
    void SpecialCameraSet(float x, float y, float width, float height);
    void ResetCamera();
    void ShakeScreen(float amount);
    float GetShake() const;
    float GetCameraMovementX() const;
    float GetCameraMovementY() const;
    void GetCameraSize(float& width, float& height) const;
    bool InFrame(float x, float y, float width, float height) const;
    bool NearFrame(float x, float y, float width, float height) const;
    // How much of the view the upright rectangle covers, from 0 to 1: what
    // drawing it costs the rasteriser, in whole views.
    float ViewShare(float x, float y, float width, float height) const;

    // Blending.
    void TransparencyOn();
    void AdditiveTransparencyOn();
    void TransparencyOff();

    // Quads centred on (x, y); the angle turns +x toward +y, clockwise on screen.
    void DrawQuad(float x, float y, float width, float height, float angle);
    void DrawQuadFading(float x, float y, float width, float height, float angle);
    void DrawQuadSemiTransparent(float x, float y, float width, float height, float angle, float alpha);
    void DrawQuadColored(float x, float y, float width, float height, float angle, float r, float g, float b, float a);
    void DrawQuadColoredNoCheck(float x, float y, float width, float height, float angle, float r, float g, float b,
                                float a);
    // Upright (unturned) coloured quads drawn as DrawQuadColored would draw
    // each in turn, the ones out of frame skipped, in as few draws as may be.
    struct ColoredQuad {
        float x;
        float y;
        float width;
        float height;
        float r;
        float g;
        float b;
        float a;
    };
    void DrawQuadsColored(const std::vector<ColoredQuad>& quads);
    // Off, every quad and glyph is drawn by a call of its own, as a check on
    // the batched drawing, which gives the same pixels.
    void SetBatching(bool on);
    void DrawMovedQuad(float x, float y, float width, float height, float angle, float shiftX, float shiftY);
    void DrawQuad(float x, float y, float width, float height, float angle, float tileWidth, float tileHeight,
                  float coverWidth, float coverHeight);
    void DrawRotatedQuad(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3, float s0,
                         float t0, float s1, float t1, float s2, float t2, float s3, float t3, float top, float bottom,
                         float left, float right);
    void DrawTriangle(float x0, float y0, float x1, float y1, float x2, float y2, float s0, float t0, float s1,
                      float t1, float s2, float t2);
    void DrawTriangle(float x0, float y0, float x1, float y1, float x2, float y2, float s0, float t0, float s1,
                      float t1, float s2, float t2, float angle, float x, float y);
    void RawDraw(const float* vertices, const float* texCoords, int quadCount);

    // Text.
    void SetUpText();
    void DrawTextA(float x, float y, std::string text);
    void DrawTextA(float x, float y, std::string text, float r, float g, float b, float a);
    void DrawTextWithCamera(float x, float y, std::string text);
    // How far the pen moves over the text as it is drawn: only characters
    // with a glyph advance, and the text ends at its first NUL.
    static bool HasGlyph(char c);
    static float TextWidth(const std::string& text);

private:
    static constexpr int QUAD_VERTICES = 4;

    static void TakeModeResult(platform::DisplayModeResult result, int width);
    static void PushProjection(double left, double right, double bottom, double top, double zNear, double zFar);
    static void PopProjection();
    void CompileQuadLists();
    int TakeSlot(bool loaded, GLuint name, const std::string& path);
    void BindSelection();
    void CallQuadList(GLuint list, float x, float y, float width, float height, float angle);
    void CallGlyphs(std::string text);
    bool DrawGlyphRun(const std::string& text, float x);
    void DrawQuadsAsLists(int quads);
    bool CameraOverlaps(float top, float bottom, float left, float right) const;

    float shake = 0.0f;
    GLuint fontListBase = 0;
    int currentTexture = 0;
    int currentFrame = 0;
    bool useAnimation = false;
    float cameraX = 0.0f;
    float cameraY = 0.0f;
    float cameraWidth = 0.0f;
    float cameraHeight = 0.0f;
    float previousCameraX = 0.0f;
    float previousCameraY = 0.0f;
    float previousCameraWidth = 0.0f;
    float previousCameraHeight = 0.0f;
    GLuint quadList = 0;
    GLuint fadingQuadList = 0;
    GLuint glyphQuadList = 0;
    bool batching = true;
    // The pen advance each glyph list was compiled with.
    float glyphAdvances[GLYPH_COUNT] = {};
    std::vector<float> runVertices;
    std::vector<float> runTexCoords;
    std::vector<float> runColors;
    std::vector<GLuint> quadCorners;
    TextureLibrary textureLibrary;
    CommonMath math;
};
