#pragma once

// For as long as it lives, an image slot shows a picture of the test's own
// (the world fixture's images are all plain and opaque); the slot's own
// picture comes back after.

#include "engine/orvanegraphics.h"
#include "engine/singleton.h"

#include <GL/gl.h>

#include <cstddef>
#include <vector>

namespace worldtest {

class StandInImage {
public:
    // RGBA texels, rows from image coordinate v = 0 upward.
    StandInImage(int slot, GLint width, GLint height, const std::vector<unsigned char>& texels) : slot(slot)
    {
        Bind();
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &savedWidth);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &savedHeight);
        saved.resize(static_cast<size_t>(savedWidth) * static_cast<size_t>(savedHeight) * 4);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, saved.data());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    }

    ~StandInImage()
    {
        Bind();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, savedWidth, savedHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, saved.data());
    }

    StandInImage(const StandInImage&) = delete;
    StandInImage& operator=(const StandInImage&) = delete;

private:
    void Bind() const { Singleton<OrvaneGraphics>::Instance().DefiniteBind(slot); }

    int slot;
    GLint savedWidth = 0;
    GLint savedHeight = 0;
    std::vector<unsigned char> saved;
};

// One grey at one opacity all over.
class SeeThroughImage {
public:
    SeeThroughImage(int slot, unsigned char grey, unsigned char alpha) : image(slot, 4, 4, Texels(grey, alpha)) {}

private:
    static std::vector<unsigned char> Texels(unsigned char grey, unsigned char alpha)
    {
        std::vector<unsigned char> texels(4 * 4 * 4, grey);
        for (size_t i = 3; i < texels.size(); i += 4) {
            texels[i] = alpha;
        }
        return texels;
    }

    StandInImage image;
};

}  // namespace worldtest
