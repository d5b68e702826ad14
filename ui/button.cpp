/*
 * Draws a textured rectangle around a centre point and tests the mouse against that same
 * rectangle. Clicks come from the shared input object, so the first control to claim a press wins.
 */
#include "ui/button.h"

#include "engine/OrvaneInput.h"
#include "engine/orvanegraphics.h"
#include "engine/singleton.h"

void Button::InitMe(float x, float y, float width, float height, int texture)
{
    this->x = x;
    this->y = y;
    this->width = width;
    this->height = height;
    this->texture = texture;
}

void Button::RenderMe() const
{
    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
    graphics.BindTexture(texture);
    graphics.DrawQuadColoredNoCheck(x, y, width, height, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f);
}

bool Button::MouseOver() const
{
    const OrvaneInput& input = Singleton<OrvaneInput>::Instance();
    // Vertical bounds go in before the horizontal ones, although the mouse position is passed x
    // first.
    return math.PointRect(y - height / 2, y + height / 2, x - width / 2, x + width / 2,
                          static_cast<float>(input.mouseX), static_cast<float>(input.mouseY));
}

bool Button::Clicked() const
{
    OrvaneInput& input = Singleton<OrvaneInput>::Instance();
    if (!input.leftButton || !MouseOver()) {
        return false;
    }
    // The flag belongs to the shared input, which is why a const method can clear it.
    input.leftButton = false;
    return true;
}
