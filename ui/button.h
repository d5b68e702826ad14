#pragma once

#include "engine/commonmath.h"

// A clickable image placed by its centre in screen space (y down).
class Button {
public:
    void InitMe(float x, float y, float width, float height, int texture);
    void RenderMe() const;
    bool MouseOver() const;
    // Takes the click, so one press triggers one control.
    bool Clicked() const;

private:
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    int texture = 0;
    CommonMath math;
};
