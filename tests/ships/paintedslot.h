#pragma once

// An image slot of the renderer painted over for one test and given back
// afterwards: a colour inside a transparent border, so a picture can be told
// from every other and blending shows through its edge.

#include "engine/orvanegraphics.h"
#include "engine/singleton.h"
#include "support/rendertestsupport.h"

#include <vector>

namespace shiptest {

class PaintedSlot {
public:
    static constexpr int SIDE = 16;

    // The border is `border` texels wide on every side; 0 paints the whole image.
    PaintedSlot(int slot, rendertest::Rgba colour, int border = 0)
        : slot(slot), name(Singleton<OrvaneGraphics>::Instance().Textures().TextureName(slot)),
          saved(rendertest::ReadTexture(name))
    {
        std::vector<unsigned char> texels;
        for (int t = 0; t < SIDE; ++t) {
            for (int s = 0; s < SIDE; ++s) {
                const bool inside = s >= border && t >= border && s < SIDE - border && t < SIDE - border;
                const rendertest::Rgba c = inside ? colour : rendertest::Rgba{0, 0, 0, 0};
                texels.insert(texels.end(), {static_cast<unsigned char>(c.r), static_cast<unsigned char>(c.g),
                                             static_cast<unsigned char>(c.b), static_cast<unsigned char>(c.a)});
            }
        }
        Upload(SIDE, SIDE, texels);
    }

    // Any picture: `texels` holds width x height RGBA values, rows from t = 0 up.
    PaintedSlot(int slot, int width, int height, const std::vector<unsigned char>& texels)
        : slot(slot), name(Singleton<OrvaneGraphics>::Instance().Textures().TextureName(slot)),
          saved(rendertest::ReadTexture(name))
    {
        Upload(width, height, texels);
    }

    ~PaintedSlot()
    {
        std::vector<unsigned char> texels;
        for (const rendertest::Rgba& c : saved.texels) {
            texels.insert(texels.end(), {static_cast<unsigned char>(c.r), static_cast<unsigned char>(c.g),
                                         static_cast<unsigned char>(c.b), static_cast<unsigned char>(c.a)});
        }
        Upload(saved.width, saved.height, texels);
    }

    PaintedSlot(const PaintedSlot&) = delete;
    PaintedSlot& operator=(const PaintedSlot&) = delete;

private:
    void Upload(int width, int height, const std::vector<unsigned char>& texels) const
    {
        glBindTexture(GL_TEXTURE_2D, name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        // The renderer remembers what it bound last; make that this slot again.
        Singleton<OrvaneGraphics>::Instance().DefiniteBind(slot);
    }

    int slot;
    GLuint name;
    rendertest::TextureImage saved;
};

}  // namespace shiptest
