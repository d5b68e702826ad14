/*
 * Measures text and renders it into coverage masks with FreeType. The constructor opens the font,
 * and without a loaded face the measurements are zero and no glyph is drawn. Line sizes its mask
 * with LineWidth and then adds the RenderGlyph result for each byte of the text, so a byte stands
 * for one character code. Each load overwrites the face's single glyph slot, which is why
 * RenderGlyph copies the pixels out.
 */
#include "tools/datamaker/textpainter.h"

#include <ft2build.h>
#include FT_FREETYPE_H


namespace {

// FreeType counts in 64ths of a pixel, and adding half a pixel rounds to the nearest: 95 gives 1
// and 96 gives 2.
int Round26Dot6(long value)
{
    return static_cast<int>((value + 32) >> 6);
}

}  // namespace

TextPainter::TextPainter(const std::string& fontFile, int pixelSize)
{
    if (FT_Init_FreeType(&library) != 0) {
        library = nullptr;
        return;
    }
    if (FT_New_Face(library, fontFile.c_str(), 0, &face) != 0) {
        face = nullptr;
        return;
    }
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    SetSize(pixelSize);
}

TextPainter::~TextPainter()
{
    // The face goes first, because closing the library frees its faces as well.
    if (face != nullptr) {
        FT_Done_Face(face);
    }
    if (library != nullptr) {
        FT_Done_FreeType(library);
    }
}

void TextPainter::SetSize(int pixelSize)
{
    if (face != nullptr) {
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
    }
}

int TextPainter::Ascender() const
{
    return face == nullptr ? 0 : Round26Dot6(face->size->metrics.ascender);
}

int TextPainter::Descender() const
{
    // FreeType gives depths below the baseline as negative numbers; the sign is turned so that
    // Line can add this to the ascender.
    return face == nullptr ? 0 : -Round26Dot6(face->size->metrics.descender);
}

bool TextPainter::HasGlyph(unsigned code) const
{
    return face != nullptr && FT_Get_Char_Index(face, code) != 0;
}

TextPainter::Glyph TextPainter::RenderGlyph(unsigned code) const
{
    Glyph glyph;
    if (!HasGlyph(code) || FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) {
        return glyph;
    }
    const FT_GlyphSlot slot = face->glyph;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.advance = Round26Dot6(slot->advance.x);
    glyph.width = static_cast<int>(slot->bitmap.width);
    glyph.height = static_cast<int>(slot->bitmap.rows);
    glyph.cover.resize(static_cast<size_t>(glyph.width) * glyph.height);
    for (int y = 0; y < glyph.height; ++y) {
        // The pitch is the distance between rows in bytes and can exceed the width, while cover is
        // packed without gaps.
        const unsigned char* row = slot->bitmap.buffer + static_cast<long>(y) * slot->bitmap.pitch;
        for (int x = 0; x < glyph.width; ++x) {
            glyph.cover[static_cast<size_t>(y) * glyph.width + x] = row[x] / 255.0f;
        }
    }
    return glyph;
}

int TextPainter::LineWidth(const std::string& text) const
{
    int width = 0;
    for (unsigned char c : text) {
        // Uses the same light hinting as RenderGlyph, so that the sum matches the pen's steps in
        // Line.
        if (HasGlyph(c) && FT_Load_Char(face, c, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) == 0) {
            width += Round26Dot6(face->glyph->advance.x);
        }
    }
    return width;
}

Mask TextPainter::Line(const std::string& text, int penX, int baselineY) const
{
    const int ascender = Ascender();
    const int descender = Descender();
    // Leaves room for glyphs that reach beyond their advance or the line's height. The mask's
    // origin moves back by the same amount, so the pen still starts at penX.
    const int pad = Ascender() / 2;
    Mask mask(penX - pad, baselineY - ascender - pad, LineWidth(text) + 2 * pad, ascender + descender + 2 * pad);
    int pen = pad;
    for (unsigned char c : text) {
        const Glyph g = RenderGlyph(c);
        for (int y = 0; y < g.height; ++y) {
            for (int x = 0; x < g.width; ++x) {
                // The baseline is row pad + ascender, and top counts upwards from it, so it is
                // subtracted.
                mask.Add(pen + g.left + x, pad + ascender - g.top + y, g.cover[static_cast<size_t>(y) * g.width + x]);
            }
        }
        pen += g.advance;
    }
    return mask;
}
