/*
 * Keeps the knob's place as a fraction of the bar, the one number behind dragging, drawing and the
 * value read. UpdateMe changes it during a drag, and GetValue maps it onto the range whenever
 * asked.
 */
#include "ui/sliderbar.h"

#include "engine/OrvaneInput.h"
#include "engine/orvanegraphics.h"
#include "engine/singleton.h"
#include "engine/textureslots.h"

#include <algorithm>

void SliderBar::InitMe(float x, float y, float maxValue, float minValue, float fraction, float length)
{
    this->x = x;
    this->y = y;
    this->maxValue = maxValue;
    this->minValue = minValue;
    this->fraction = fraction;
    this->length = length;
    dragging = false;
}

float SliderBar::GetValue() const
{
    // Minimum 10, maximum 50 and fraction 0.25 give 10 + 40 * 0.25 = 20.
    return minValue + (maxValue - minValue) * fraction;
}

// The knob follows the pointer's x alone once grabbed, until the button is let go anywhere.
void SliderBar::UpdateMe()
{
    const OrvaneInput& input = Singleton<OrvaneInput>::Instance();
    const float mouseX = static_cast<float>(input.mouseX);
    const float mouseY = static_cast<float>(input.mouseY);
    if (input.leftButton && !dragging) {
        dragging = math.PointRect(y - GRAB_HALF_HEIGHT, y + GRAB_HALF_HEIGHT, x, x + length, mouseX, mouseY);
    }
    if (!input.leftButton) {
        dragging = false;
    }
    if (dragging) {
        // Clamping first keeps the fraction within 0 and 1: 250 units along a bar of 200 becomes
        // 200 / 200 = 1. The length must not be zero.
        fraction = std::clamp(mouseX - x, 0.0f, length) / length;
    }
}

void SliderBar::RenderMe() const
{
    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
    graphics.BindTexture(TEX_SLIDER);
    graphics.DrawQuadColoredNoCheck(x + length / 2, y, length, BAR_HEIGHT, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    graphics.BindTexture(TEX_KNOB);
    graphics.DrawQuadColoredNoCheck(x + fraction * length, y, KNOB_WIDTH, KNOB_HEIGHT, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f);
}
