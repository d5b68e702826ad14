/*
 * Draws the veil first, then binds the font texture and writes the notice on top, and last
 * switches off the blending that the veil left on.
 */
#include "ui/pausescreen.h"

#include "engine/orvanegraphics.h"
#include "engine/singleton.h"
#include "engine/textureslots.h"
#include "ui/overlayveil.h"

namespace {

constexpr float NOTICE_X = 450.0f;
constexpr float NOTICE_Y = 374.0f;
const char* const NOTICE = "PAUSED. Press p to return.";

}  // namespace

void PauseScreen::RenderMe() const
{
    OverlayVeil::RenderMe();
    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
    graphics.DefiniteBind(TEX_FONT);
    graphics.DrawTextA(NOTICE_X, NOTICE_Y, NOTICE);
    graphics.TransparencyOff();
}
