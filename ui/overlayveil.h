#pragma once

// The dark veil every screen over the running match draws first. It leaves
// blending on; the screen switches it off when it has drawn the rest.
class OverlayVeil {
public:
    static constexpr float OPACITY = 0.6f;

    static void RenderMe();
};
