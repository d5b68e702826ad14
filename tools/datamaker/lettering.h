#pragma once

#include <string>

#include "tools/datamaker/canvas.h"

// Labels and titles painted into pictures, in DejaVu Sans Bold, centred and shrunk to fit.
class Lettering {
public:
    explicit Lettering(std::string fontFolder);

    // Centres the text on (centreX, centreY), at the given cap height or smaller so it fits maxWidth.
    void Centred(Canvas& canvas, const std::string& text, float centreX, float centreY, float capHeight, float maxWidth,
                 const Paint& paint) const;
    // The same with a soft coloured glow and a dark outline behind the letters, for titles.
    void Title(Canvas& canvas, const std::string& text, float centreX, float centreY, float capHeight, float maxWidth,
               const Paint& paint, Colour glow) const;

private:
    Mask Fitted(const std::string& text, float centreX, float centreY, float capHeight, float maxWidth) const;

    std::string boldFont;
};
