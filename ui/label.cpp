/*
 * Keeps text, pen position and colour, opaque white unless given, and binds the font on every
 * draw, so a label can follow any textured quad and be refilled to draw several lines.
 */
#include "ui/label.h"

#include "engine/orvanegraphics.h"
#include "engine/singleton.h"
#include "engine/textureslots.h"

#include <utility>

void Label::InitMe(float x, float y, std::string text)
{
    InitMe(x, y, std::move(text), 1.0f, 1.0f, 1.0f, 1.0f);
}

void Label::InitMe(float x, float y, std::string text, float r, float g, float b, float a)
{
    this->x = x;
    this->y = y;
    this->text = std::move(text);
    this->r = r;
    this->g = g;
    this->b = b;
    this->a = a;
}

void Label::RenderMe() const
{
    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
    graphics.DefiniteBind(TEX_FONT);
    graphics.DrawTextA(x, y, text, r, g, b, a);
}
