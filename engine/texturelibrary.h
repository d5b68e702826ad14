#pragma once

#include <GL/gl.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class DecodeAhead;

// Turns image files into GL textures and keeps them under small numbers: a
// texture slot per image and an animation number per frame sequence. The
// numbers come from the order of the loads alone.
class TextureLibrary {
public:
    // Sizes from 2 to 1024 that are powers of two; larger images keep their size.
    static constexpr int MAX_POWER_OF_TWO_SIZE = 1024;
    // No picture of the game is wider or higher than a screen, and the loaders
    // leave sides above 1024 as they are: a side beyond this only costs
    // decoding time and memory (a forged header asks for gigabytes), so such
    // an image is refused from its header, however large the driver goes.
    static constexpr int MAX_IMAGE_SIDE = 2048;
    static constexpr int TEXTURE_UNITS = 9;

    // The two loaders that bring an image to a power-of-two size.
    enum class Rescaled { PLAIN, BLEND_OUT };
    // An image as such a loader makes it, up to the upload; no pixels when
    // the loader fails.
    struct DecodedImage {
        int sourceWidth = 0;
        int sourceHeight = 0;
        int width = 0;
        int height = 0;
        std::vector<unsigned char> rgba;
    };

    TextureLibrary();
    ~TextureLibrary();
    TextureLibrary(const TextureLibrary&) = delete;
    TextureLibrary& operator=(const TextureLibrary&) = delete;

    void InitMe();

    // Starts decoding these images on worker threads, in this order, even
    // before the GL exists. LoadTexture and LoadBlendOutTexture take each
    // from there when they reach its path and only check it against the
    // GL's limits; the load order, and every slot, stay as their calls make
    // them. Such a texture gets its pixels when it is first bound or when
    // UploadWaiting reaches it, so the first frames after the loading wait
    // only for the images they show.
    void DecodeAhead(const std::vector<std::pair<std::string, Rescaled>>& images);
    // Gives waiting textures their pixels, in the order of their loads, as
    // many as fit in byteBudget bytes and the first whatever its size; true
    // while some still wait.
    bool UploadWaiting(size_t byteBudget);
    size_t WaitingUploads() const { return waiting.size(); }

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

    // A texture named and still without its pixels.
    struct WaitingUpload {
        GLuint name;
        DecodedImage image;
    };

    bool Created(GLuint loaded, GLuint& name);
    GLuint LoadRescaled(const std::string& path, Rescaled kind);
    void UploadIfWaiting(GLuint name);

    std::vector<GLuint> textures;
    std::vector<std::vector<GLuint>> animations;
    ActiveTextureProc activeTextureProc = nullptr;
    int boundSlot = -1;
    std::unique_ptr<::DecodeAhead> ahead;
    std::vector<WaitingUpload> waiting;
};
