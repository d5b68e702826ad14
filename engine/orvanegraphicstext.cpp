// The renderer's bitmap text: a display list per glyph, screen text batched
// into one draw where that gives the same pixels, and text anchored in the
// world.
#include "engine/orvanegraphics.h"

#include "data/globalGamedata.h"
#include "engine/singleton.h"
#include "engine/textureslots.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double TEXT_NEAR = -1.0;
constexpr double TEXT_FAR = 1.0;
// World-anchored text: a rectangle of 32 units high, 20 wide per character,
// glyphs drawn twice their screen size.
constexpr float WORLD_TEXT_HALF_HEIGHT = 16.0f;
constexpr float WORLD_TEXT_HALF_WIDTH_PER_CHARACTER = 10.0f;
constexpr float WORLD_TEXT_SCALE = 2.0f;
constexpr int FONT_GRID = 16;

}  // namespace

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
        // Advances never go back, so from a glyph that starts past the
        // screen's right edge on nothing more is seen.
        if (c == '\0' || x + pen >= VIRTUAL_WIDTH) {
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
        runTexCoords.insert(runTexCoords.end(), {sLeft, tBottom, sLeft + cell, tBottom, sLeft + cell, tBottom + cell,
                                                 sLeft, tBottom + cell});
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
