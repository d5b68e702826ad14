#pragma once

#include <GL/gl.h>

#include <string>
#include <vector>

// Turns image files into GL textures and keeps them under small numbers: a
// texture slot per image and an animation number per frame sequence. The
// numbers come from the order of the loads alone.
class TextureLibrary {
public:
    // Sizes from 2 to 1024 that are powers of two; larger images keep their size.
    static constexpr int MAX_POWER_OF_TWO_SIZE = 1024;
    static constexpr int TEXTURE_UNITS = 9;

    void InitMe();

    bool LoadTexture(const std::string& path, GLuint& name);
    bool LoadBlendOutTexture(const std::string& path, GLuint& name);
    bool LoadGlowTexture(const std::string& path, GLuint& name);

    int AddTexture(GLuint name);
    void ReplaceTexture(GLuint name, int slot);
    void BindTexture(int slot);

    int LoadAnimation(const std::string& basePath, int frames);
    void BindAnimation(int animation, int frame);
    int AnimationFrames(int animation) const;

    void RenderToSlot(int unit);

    int TextureCount() const;
    // The GL name held by a slot or an animation frame; 0 when none is held.
    GLuint TextureName(int slot) const;
    GLuint FrameName(int animation, int frame) const;

    // Reads no more of the image file than its header and says whether
    // neither side passes maxSize, so that an image too large for the driver
    // is refused before its pixels are decoded. An unreadable header fails.
    static bool HeaderFits(const std::string& path, int maxSize);
    // The size an image side is brought to before upload.
    static int TargetSize(int size);
    // The alpha a pixel gets from its brightness under the blend-out and glow rules.
    static unsigned char BlendOutAlpha(int red, int green, int blue);
    static unsigned char GlowAlpha(int red, int green, int blue);
    // basePath, then the frame number padded to four digits, then ".png".
    static std::string FrameFileName(const std::string& basePath, int frame);

private:
    using ActiveTextureProc = void (*)(GLenum);

    bool Created(GLuint loaded, GLuint& name);

    std::vector<GLuint> textures;
    std::vector<std::vector<GLuint>> animations;
    ActiveTextureProc activeTextureProc = nullptr;
    int boundSlot = -1;
};
