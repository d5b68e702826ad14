/*
 * Blends a black quad over the whole virtual screen, so that what is drawn next stands out from
 * the match. The special camera is reset at the end, so its setting serves the veil alone.
 */
#include "ui/overlayveil.h"

#include "engine/orvanegraphics.h"
#include "engine/singleton.h"
#include "engine/textureslots.h"

void OverlayVeil::RenderMe()
{
    constexpr float CENTRE_X = OrvaneGraphics::VIRTUAL_WIDTH / 2;
    constexpr float CENTRE_Y = OrvaneGraphics::VIRTUAL_HEIGHT / 2;

    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
    graphics.TransparencyOn();
    graphics.SpecialCameraSet(CENTRE_X, CENTRE_Y, OrvaneGraphics::VIRTUAL_WIDTH, OrvaneGraphics::VIRTUAL_HEIGHT);
    graphics.BindTexture(TEX_WHITE);
    graphics.DrawQuadColoredNoCheck(CENTRE_X, CENTRE_Y, OrvaneGraphics::VIRTUAL_WIDTH, OrvaneGraphics::VIRTUAL_HEIGHT,
                                    0.0f, 0.0f, 0.0f, 0.0f, OPACITY);
    graphics.ResetCamera();
}
