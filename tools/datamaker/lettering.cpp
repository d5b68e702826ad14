/*
 * Turns a text into a mask of the right size and place, then paints through it. Fitted does the
 * measuring for both public methods; Centred fills its mask once, Title builds three layers from
 * it.
 */
#include "tools/datamaker/lettering.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "tools/datamaker/textpainter.h"

namespace {

// DejaVu's capitals stand about 0.73 of the pixel size.
constexpr float CAP_TO_PIXEL_SIZE = 1.0f / 0.73f;
constexpr int SMALLEST_PIXEL_SIZE = 6;

}  // namespace

Lettering::Lettering(std::string fontFolder) : boldFont(std::move(fontFolder) + "/DejaVuSans-Bold.ttf") {}

Mask Lettering::Fitted(const std::string& text, float centreX, float centreY, float capHeight, float maxWidth) const
{
    // A cap height of 40 asks for 40 / 0.73 = 54.8, rounded to 55 pixels.
    int pixelSize = std::max(SMALLEST_PIXEL_SIZE, static_cast<int>(std::lround(capHeight * CAP_TO_PIXEL_SIZE)));
    TextPainter painter(boldFont, pixelSize);
    // Shrinks one pixel size at a time until the line fits. At the smallest size it stops
    // regardless, so a very long text can still exceed maxWidth.
    while (pixelSize > SMALLEST_PIXEL_SIZE && painter.LineWidth(text) > maxWidth) {
        --pixelSize;
        painter.SetSize(pixelSize);
    }
    const float cap = pixelSize / CAP_TO_PIXEL_SIZE;
    const int penX = static_cast<int>(std::lround(centreX - painter.LineWidth(text) / 2.0f));
    // y grows downwards, so the baseline sits half a capital below the centre.
    const int baseline = static_cast<int>(std::lround(centreY + cap / 2.0f));
    return painter.Line(text, penX, baseline);
}

void Lettering::Centred(Canvas& canvas, const std::string& text, float centreX, float centreY, float capHeight,
                        float maxWidth, const Paint& paint) const
{
    canvas.Fill(Fitted(text, centreX, centreY, capHeight, maxWidth), paint);
}

void Lettering::Title(Canvas& canvas, const std::string& text, float centreX, float centreY, float capHeight,
                      float maxWidth, const Paint& paint, Colour glow) const
{
    const Mask letters = Fitted(text, centreX, centreY, capHeight, maxWidth);
    // Cap height 40 gives a spread of 5: the glow is blurred by 10 and the outline by 1. The
    // layers must go down in this order, with the sharp letters last.
    const int spread = std::max(1, static_cast<int>(capHeight / 8.0f));
    canvas.Light(letters.Blurred(spread * 2), Paint::Solid(glow), 1.2f);
    canvas.Fill(letters.Blurred(std::max(1, spread / 3)), Paint::Solid(Colour{0.02f, 0.03f, 0.06f}), 0.9f);
    canvas.Fill(letters, paint);
}
