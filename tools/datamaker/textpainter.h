#pragma once

#include <string>
#include <vector>

#include "tools/datamaker/mask.h"

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

// Renders text with FreeType from one font file at one pixel size.
class TextPainter {
public:
    // One glyph's coverage; left and top place it relative to the pen on the baseline (top is upward).
    struct Glyph {
        int left = 0;
        int top = 0;
        int advance = 0;
        int width = 0;
        int height = 0;
        std::vector<float> cover;
    };

    TextPainter(const std::string& fontFile, int pixelSize);
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    bool Ready() const { return face != nullptr; }
    void SetSize(int pixelSize);
    int Ascender() const;
    int Descender() const;  // positive, below the baseline

    // Codes are Latin-1, which are also their Unicode code points.
    bool HasGlyph(unsigned code) const;
    Glyph RenderGlyph(unsigned code) const;
    int LineWidth(const std::string& text) const;
    // The text as coverage with its pen starting at (penX, baselineY).
    Mask Line(const std::string& text, int penX, int baselineY) const;

private:
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};
