/*
 * Sets the camera first and then draws the given texture on one quad with the camera's own centre
 * and size, so the image exactly fills the view.
 */
#include "ui/menubackdrop.h"

#include "engine/orvanegraphics.h"
#include "engine/singleton.h"

void MenuBackdrop::RenderMe(int background)
{
    constexpr float CENTRE_X = OrvaneGraphics::VIRTUAL_WIDTH / 2;
    constexpr float CENTRE_Y = OrvaneGraphics::VIRTUAL_HEIGHT / 2;

    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
    graphics.SetCamera(CENTRE_X, CENTRE_Y, OrvaneGraphics::VIRTUAL_WIDTH, OrvaneGraphics::VIRTUAL_HEIGHT);
    graphics.BindTexture(background);
    graphics.DrawQuad(CENTRE_X, CENTRE_Y, OrvaneGraphics::VIRTUAL_WIDTH, OrvaneGraphics::VIRTUAL_HEIGHT, 0.0f);
}
