#pragma once

#include "engine/commonmath.h"

// A horizontal bar with a knob dragged along it, in screen space (y down):
// `x` is the bar's left end and `y` its centre line. It only watches the
// left button and never takes a click from other controls.
class SliderBar {
public:
    static constexpr float GRAB_HALF_HEIGHT = 16.0f;
    static constexpr float BAR_HEIGHT = 32.0f;
    static constexpr float KNOB_WIDTH = 20.0f;
    static constexpr float KNOB_HEIGHT = 40.0f;

    // The maximum comes before the minimum.
    void InitMe(float x, float y, float maxValue, float minValue, float fraction, float length);
    float GetValue() const;
    void UpdateMe();
    void RenderMe() const;

private:
    float maxValue = 0.0f;
    float minValue = 0.0f;
    float fraction = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float length = 0.0f;
    bool dragging = false;
    CommonMath math;
};
