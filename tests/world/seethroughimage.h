#pragma once

// For as long as it lives, an image slot shows one colour at a given opacity
// (the world fixture's images are all opaque); the slot's own picture comes back after.

#include "engine/orvanegraphics.h"
#include "engine/singleton.h"

#include <GL/gl.h>

#include <cstddef>
#include <vector>

namespace worldtest {

class SeeThroughImage {
public:
    SeeThroughImage(int slot, unsigned char grey, unsigned char alpha) : slot(slot)
    {
        Bind();
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
        saved.resize(bytes);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, saved.data());
        std::vector<unsigned char> texels(bytes, grey);
        for (size_t i = 3; i < bytes; i += 4) {
            texels[i] = alpha;
        }
        Upload(texels);
    }

    ~SeeThroughImage()
    {
        Bind();
        Upload(saved);
    }

    SeeThroughImage(const SeeThroughImage&) = delete;
    SeeThroughImage& operator=(const SeeThroughImage&) = delete;

private:
    void Bind() const { Singleton<OrvaneGraphics>::Instance().DefiniteBind(slot); }

    void Upload(const std::vector<unsigned char>& texels) const
    {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    }

    int slot;
    GLint width = 0;
    GLint height = 0;
    std::vector<unsigned char> saved;
};

}  // namespace worldtest
