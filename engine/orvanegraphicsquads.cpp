// The renderer's quads and triangles: each drawn alone through the unit
// quad's display lists or its own vertices, or many upright ones batched into
// vertex arrays that give the same pixels.
#include "engine/orvanegraphics.h"

#include <algorithm>
#include <cstring>

namespace {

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

}  // namespace

void OrvaneGraphics::CompileQuadLists()
{
    quadList = glGenLists(2);
    fadingQuadList = quadList + 1;
    glNewList(quadList, GL_COMPILE);
    EmitUnitQuad(false);
    glEndList();
    glNewList(fadingQuadList, GL_COMPILE);
    EmitUnitQuad(true);
    glEndList();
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

void OrvaneGraphics::DrawQuadSemiTransparent(float x, float y, float width, float height, float angle, float alpha)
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

void OrvaneGraphics::DrawQuadColoredNoCheck(float x, float y, float width, float height, float angle, float r, float g,
                                            float b, float a)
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
            runVertices.insert(runVertices.end(), {corner.x * scaleX + centreX, corner.y * scaleY + centreY, depth});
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

void OrvaneGraphics::DrawMovedQuad(float x, float y, float width, float height, float angle, float shiftX, float shiftY)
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

void OrvaneGraphics::DrawRotatedQuad(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3,
                                     float s0, float t0, float s1, float t1, float s2, float t2, float s3, float t3,
                                     float top, float bottom, float left, float right)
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

void OrvaneGraphics::CallQuadList(GLuint list, float x, float y, float width, float height, float angle)
{
    glPushMatrix();
    glTranslatef(x, y, 0.0f);
    glRotatef(angle, 0.0f, 0.0f, 1.0f);
    glScalef(width, height, 0.0f);
    glCallList(list);
    glPopMatrix();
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
