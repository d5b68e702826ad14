#include "engine/texturelibrary.h"

#include "engine/decodeahead.h"
#include "platform/glprocaddress.h"

#include <FreeImage.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <utility>

namespace {

constexpr int RGB_BYTES = 3;
constexpr int RGBA_BYTES = 4;
constexpr int MIN_SIZE = 2;
constexpr unsigned char OPAQUE = 255;
constexpr unsigned char CLEAR = 0;
constexpr double FULL_BRIGHTNESS = 765.0;
constexpr float BLEND_OUT_THRESHOLD = 0.2f;
constexpr double BLEND_OUT_RAMP = 2.5;
constexpr int FRAME_NAME_LENGTH = 16;
const char* const DDS_MAGIC = "DDS ";
constexpr size_t DDS_HEIGHT_OFFSET = 12;
constexpr size_t DDS_WIDTH_OFFSET = 16;

struct BitmapRelease {
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};
using Bitmap = std::unique_ptr<FIBITMAP, BitmapRelease>;

struct Decoder {
    const char* extension;
    FREE_IMAGE_FORMAT format;
    int flags;
};

// Matched exactly, case included, in this order.
constexpr Decoder DECODERS[] = {
    {".bmp", FIF_BMP, BMP_DEFAULT},    {".BMP", FIF_BMP, BMP_DEFAULT},
    {".png", FIF_PNG, PNG_DEFAULT},    {".PNG", FIF_PNG, PNG_DEFAULT},
    {".jpeg", FIF_JPEG, JPEG_ACCURATE}, {".jpg", FIF_JPEG, JPEG_ACCURATE},
    {".pcx", FIF_PCX, PCX_DEFAULT},    {".tga", FIF_TARGA, TARGA_DEFAULT},
    {".dds", FIF_DDS, DDS_DEFAULT},
};

enum class AlphaRule { BLACK_IS_CLEAR, BRIGHTNESS_FADES, WHITE_GLOW };

// An image's pixels in red-green-blue order, rows from the bottom of the
// picture up: GL puts the first row at t = 0, so the picture's top row
// lands at t = 1, where the unit quads and the font expect it.
struct Pixels {
    int width = 0;
    int height = 0;
    int bytesPerPixel = 0;
    std::vector<unsigned char> bytes;
};

// Indices are taken as unsigned, so a negative one is never held.
bool IsHeld(int index, size_t count)
{
    return static_cast<unsigned>(index) < count;
}

const Decoder* DecoderFor(const std::string& path)
{
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos) {
        return nullptr;
    }
    const std::string extension = path.substr(dot);
    for (const Decoder& decoder : DECODERS) {
        if (extension == decoder.extension) {
            return &decoder;
        }
    }
    return nullptr;
}

Bitmap Decode(const std::string& path)
{
    const Decoder* decoder = DecoderFor(path);
    if (decoder == nullptr) {
        return nullptr;
    }
    return Bitmap(FreeImage_Load(decoder->format, path.c_str(), decoder->flags));
}

struct Sides {
    unsigned width = 0;
    unsigned height = 0;
};

uint32_t LittleEndian32(const unsigned char* bytes)
{
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// FreeImage cannot read a DDS header alone; its sides sit at fixed places.
bool ReadDdsSides(const std::string& path, Sides& sides)
{
    std::ifstream file(path, std::ios::binary);
    unsigned char header[DDS_WIDTH_OFFSET + 4] = {};
    if (!file.read(reinterpret_cast<char*>(header), sizeof(header)) ||
        std::memcmp(header, DDS_MAGIC, std::strlen(DDS_MAGIC)) != 0) {
        return false;
    }
    sides.height = LittleEndian32(header + DDS_HEIGHT_OFFSET);
    sides.width = LittleEndian32(header + DDS_WIDTH_OFFSET);
    return true;
}

bool ReadSides(const Decoder& decoder, const std::string& path, Sides& sides)
{
    if (!FreeImage_FIFSupportsNoPixels(decoder.format)) {
        return ReadDdsSides(path, sides);
    }
    const Bitmap header(FreeImage_Load(decoder.format, path.c_str(), decoder.flags | FIF_LOAD_NOPIXELS));
    if (!header) {
        return false;
    }
    sides.width = FreeImage_GetWidth(header.get());
    sides.height = FreeImage_GetHeight(header.get());
    return true;
}

int BytesPerPixel(FIBITMAP* bitmap)
{
    return static_cast<int>(FreeImage_GetBPP(bitmap) / 8);
}

// The width as the scan line's length in pixels: the padding that aligns a
// line to four bytes counts as pixels when it is a whole pixel long.
int LineWidth(FIBITMAP* bitmap)
{
    return static_cast<int>(FreeImage_GetPitch(bitmap)) / BytesPerPixel(bitmap);
}

int Height(FIBITMAP* bitmap)
{
    return static_cast<int>(FreeImage_GetHeight(bitmap));
}

// The loaders handle 24-bit and, where they keep alpha, 32-bit images;
// palette, grey and 16-bit-per-channel images are brought to 24 bits.
Bitmap WithLoaderDepth(Bitmap bitmap, bool keepsAlpha)
{
    const bool plain = FreeImage_GetImageType(bitmap.get()) == FIT_BITMAP;
    const int bytes = BytesPerPixel(bitmap.get());
    if (plain && (bytes == RGB_BYTES || (keepsAlpha && bytes == RGBA_BYTES))) {
        return bitmap;
    }
    return Bitmap(FreeImage_ConvertTo24Bits(bitmap.get()));
}

int MaxTextureSize()
{
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    return maxSize;
}

// The largest side a loader takes: the game's own limit, or the driver's when it is smaller.
int LargestSide()
{
    return std::min(MaxTextureSize(), TextureLibrary::MAX_IMAGE_SIDE);
}

bool FitsWithin(int width, int height, int maxSize)
{
    return width > 0 && height > 0 && width <= maxSize && height <= maxSize;
}

bool FitsTheDriver(int width, int height)
{
    return FitsWithin(width, height, MaxTextureSize());
}

// What a decode refuses: a file whose header names a side above
// largestSide, and a texture side above driverMaxSize.
struct SizeLimits {
    int largestSide;
    int driverMaxSize;
};

SizeLimits CurrentLimits()
{
    return {LargestSide(), MaxTextureSize()};
}

Pixels CopyPixels(FIBITMAP* bitmap)
{
    Pixels pixels;
    pixels.bytesPerPixel = BytesPerPixel(bitmap);
    pixels.width = LineWidth(bitmap);
    pixels.height = Height(bitmap);
    const int rowBytes = pixels.width * pixels.bytesPerPixel;
    pixels.bytes.resize(static_cast<size_t>(rowBytes) * pixels.height);
    FreeImage_ConvertToRawBits(pixels.bytes.data(), bitmap, rowBytes, pixels.bytesPerPixel * 8, 0, 0, 0, FALSE);
    for (size_t i = 0; i < pixels.bytes.size(); i += pixels.bytesPerPixel) {
        std::swap(pixels.bytes[i], pixels.bytes[i + 2]);
    }
    return pixels;
}

std::vector<unsigned char> ToRgba(Pixels pixels, AlphaRule rule)
{
    if (pixels.bytesPerPixel == RGBA_BYTES) {
        return std::move(pixels.bytes);
    }
    const size_t count = static_cast<size_t>(pixels.width) * pixels.height;
    std::vector<unsigned char> rgba(count * RGBA_BYTES);
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* in = &pixels.bytes[i * RGB_BYTES];
        unsigned char* out = &rgba[i * RGBA_BYTES];
        switch (rule) {
        case AlphaRule::BLACK_IS_CLEAR:
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            out[3] = (in[0] == 0 && in[1] == 0 && in[2] == 0) ? CLEAR : OPAQUE;
            break;
        case AlphaRule::BRIGHTNESS_FADES:
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            out[3] = TextureLibrary::BlendOutAlpha(in[0], in[1], in[2]);
            break;
        case AlphaRule::WHITE_GLOW:
            out[0] = OPAQUE;
            out[1] = OPAQUE;
            out[2] = OPAQUE;
            out[3] = TextureLibrary::GlowAlpha(in[0], in[1], in[2]);
            break;
        }
    }
    return rgba;
}

// Gives a texture its pixels; it stays bound.
void Fill(GLuint name, const std::vector<unsigned char>& rgba, int width, int height, bool mipmaps)
{
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (mipmaps) {
        gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    }
}

GLuint Upload(const std::vector<unsigned char>& rgba, int width, int height, bool mipmaps)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    Fill(name, rgba, width, height, mipmaps);
    return name;
}

// Decodes and brings both sides to the loader sizes, on any thread; no
// pixels on failure. The plain loader drops the file's alpha; the blend-out
// loader keeps it.
TextureLibrary::DecodedImage DecodeRescaled(const std::string& path, TextureLibrary::Rescaled kind, SizeLimits limits)
{
    const bool plain = kind == TextureLibrary::Rescaled::PLAIN;
    if (!TextureLibrary::HeaderFits(path, limits.largestSide)) {
        return {};
    }
    Bitmap decoded = Decode(path);
    if (!decoded) {
        return {};
    }
    const int sourceWidth = static_cast<int>(FreeImage_GetWidth(decoded.get()));
    const int sourceHeight = static_cast<int>(FreeImage_GetHeight(decoded.get()));
    decoded = WithLoaderDepth(std::move(decoded), !plain);
    if (!decoded) {
        return {};
    }
    const int width = TextureLibrary::TargetSize(LineWidth(decoded.get()));
    const int height = TextureLibrary::TargetSize(Height(decoded.get()));
    if (!FitsWithin(width, height, limits.driverMaxSize)) {
        return {};
    }
    // Rescaled to its own size an image keeps every pixel, at the cost of
    // another decoding. Each image is let go as soon as the next is made:
    // several decode at once.
    if (static_cast<int>(FreeImage_GetWidth(decoded.get())) != width || Height(decoded.get()) != height) {
        decoded.reset(FreeImage_Rescale(decoded.get(), width, height, FILTER_BICUBIC));
    }
    if (!decoded) {
        return {};
    }
    Pixels pixels = CopyPixels(decoded.get());
    decoded.reset();
    const int rowWidth = pixels.width;
    const int rows = pixels.height;
    return {sourceWidth, sourceHeight, rowWidth, rows,
            ToRgba(std::move(pixels), plain ? AlphaRule::BLACK_IS_CLEAR : AlphaRule::BRIGHTNESS_FADES)};
}

// What the loader would have refused before decoding, had it known the GL's limits.
bool WithinTheGlsLimits(const TextureLibrary::DecodedImage& image)
{
    const int largestSide = LargestSide();
    return image.sourceWidth <= largestSide && image.sourceHeight <= largestSide &&
           FitsTheDriver(image.width, image.height);
}

GLuint UploadRescaled(const TextureLibrary::DecodedImage& image)
{
    return image.rgba.empty() ? 0 : Upload(image.rgba, image.width, image.height, false);
}

// Decodes and uploads at the decoded size, with mip-maps; 0 on failure.
GLuint LoadUnscaled(const std::string& path, AlphaRule rule)
{
    if (!TextureLibrary::HeaderFits(path, LargestSide())) {
        return 0;
    }
    Bitmap decoded = Decode(path);
    if (!decoded) {
        return 0;
    }
    decoded = WithLoaderDepth(std::move(decoded), true);
    if (!decoded || !FitsTheDriver(LineWidth(decoded.get()), Height(decoded.get()))) {
        return 0;
    }
    Pixels pixels = CopyPixels(decoded.get());
    const int width = pixels.width;
    const int height = pixels.height;
    return Upload(ToRgba(std::move(pixels), rule), width, height, true);
}

}  // namespace

TextureLibrary::TextureLibrary() = default;

TextureLibrary::~TextureLibrary() = default;

void TextureLibrary::InitMe()
{
    activeTextureProc = reinterpret_cast<ActiveTextureProc>(platform::GetGLProcAddress("glActiveTextureARB"));
}

bool TextureLibrary::LoadTexture(const std::string& path, GLuint& name)
{
    return Created(LoadRescaled(path, Rescaled::PLAIN), name);
}

bool TextureLibrary::LoadBlendOutTexture(const std::string& path, GLuint& name)
{
    return Created(LoadRescaled(path, Rescaled::BLEND_OUT), name);
}

bool TextureLibrary::LoadGlowTexture(const std::string& path, GLuint& name)
{
    return Created(LoadUnscaled(path, AlphaRule::WHITE_GLOW), name);
}

void TextureLibrary::DecodeAhead(const std::vector<std::pair<std::string, Rescaled>>& images)
{
    std::vector<::DecodeAhead::Image> list;
    for (const auto& [path, kind] : images) {
        list.push_back({path, kind});
    }
    // The GL's own limits are checked as each image is taken.
    const SizeLimits limits{MAX_IMAGE_SIDE, MAX_IMAGE_SIDE};
    ahead = std::make_unique<::DecodeAhead>(std::move(list), [limits](const std::string& path, Rescaled kind) {
        return DecodeRescaled(path, kind, limits);
    });
}

GLuint TextureLibrary::LoadRescaled(const std::string& path, Rescaled kind)
{
    if (!ahead || !ahead->Holds(path, kind)) {
        return UploadRescaled(DecodeRescaled(path, kind, CurrentLimits()));
    }
    TextureLibrary::DecodedImage image = ahead->Take(path, kind);
    GLuint name = 0;
    // The texture is named now and gets its pixels when first bound, or
    // when UploadWaiting reaches it.
    if (WithinTheGlsLimits(image) && !image.rgba.empty()) {
        glGenTextures(1, &name);
        waiting.push_back({name, std::move(image)});
    }
    if (ahead->AllTaken()) {
        ahead.reset();
    }
    return name;
}

bool TextureLibrary::UploadWaiting(size_t byteBudget)
{
    size_t left = byteBudget;
    size_t count = 0;
    for (; count < waiting.size(); ++count) {
        const WaitingUpload& upload = waiting[count];
        const size_t bytes = upload.image.rgba.size();
        if (count > 0 && bytes > left) {
            break;
        }
        Fill(upload.name, upload.image.rgba, upload.image.width, upload.image.height, false);
        left -= std::min(left, bytes);
    }
    if (count > 0) {
        waiting.erase(waiting.begin(), waiting.begin() + static_cast<std::ptrdiff_t>(count));
        boundSlot = -1;
    }
    return !waiting.empty();
}

void TextureLibrary::UploadIfWaiting(GLuint name)
{
    const auto found = std::find_if(waiting.begin(), waiting.end(),
                                    [name](const WaitingUpload& upload) { return upload.name == name; });
    if (found == waiting.end()) {
        return;
    }
    Fill(name, found->image.rgba, found->image.width, found->image.height, false);
    waiting.erase(found);
}

// A failed load leaves the name alone. Creating a texture bound it behind
// the cache's back, so the next bind of any slot must reach GL.
bool TextureLibrary::Created(GLuint loaded, GLuint& name)
{
    if (loaded == 0) {
        return false;
    }
    boundSlot = -1;
    name = loaded;
    return true;
}

int TextureLibrary::AddTexture(GLuint name)
{
    textures.push_back(name);
    return static_cast<int>(textures.size()) - 1;
}

void TextureLibrary::ReplaceTexture(GLuint name, int slot)
{
    if (IsHeld(slot, textures.size())) {
        textures[slot] = name;
        return;
    }
    AddTexture(name);
}

void TextureLibrary::BindTexture(int slot)
{
    if (slot == boundSlot || !IsHeld(slot, textures.size())) {
        return;
    }
    UploadIfWaiting(textures[slot]);
    glBindTexture(GL_TEXTURE_2D, textures[slot]);
    boundSlot = slot;
}

int TextureLibrary::LoadAnimation(const std::string& basePath, int frames)
{
    std::vector<GLuint> frameNames;
    GLuint name = 0;
    for (int frame = 0; frame < frames; ++frame) {
        // A frame that fails keeps the name of the frame before it.
        LoadTexture(FrameFileName(basePath, frame), name);
        frameNames.push_back(name);
    }
    animations.push_back(std::move(frameNames));
    return static_cast<int>(animations.size()) - 1;
}

void TextureLibrary::BindAnimation(int animation, int frame)
{
    if (!IsHeld(frame, AnimationFrames(animation))) {
        return;
    }
    UploadIfWaiting(animations[animation][frame]);
    glBindTexture(GL_TEXTURE_2D, animations[animation][frame]);
    boundSlot = -1;
}

int TextureLibrary::AnimationFrames(int animation) const
{
    if (!IsHeld(animation, animations.size())) {
        return 0;
    }
    return static_cast<int>(animations[animation].size());
}

void TextureLibrary::RenderToSlot(int unit)
{
    if (IsHeld(unit, TEXTURE_UNITS) && activeTextureProc != nullptr) {
        activeTextureProc(GL_TEXTURE0_ARB + unit);
    }
}

int TextureLibrary::TextureCount() const
{
    return static_cast<int>(textures.size());
}

GLuint TextureLibrary::TextureName(int slot) const
{
    return IsHeld(slot, textures.size()) ? textures[slot] : 0;
}

GLuint TextureLibrary::FrameName(int animation, int frame) const
{
    return IsHeld(frame, AnimationFrames(animation)) ? animations[animation][frame] : 0;
}

bool TextureLibrary::HeaderFits(const std::string& path, int maxSize)
{
    const Decoder* decoder = DecoderFor(path);
    Sides sides;
    if (decoder == nullptr || !ReadSides(*decoder, path, sides)) {
        return false;
    }
    const auto limit = static_cast<unsigned>(maxSize);
    return maxSize > 0 && sides.width <= limit && sides.height <= limit;
}

int TextureLibrary::TargetSize(int size)
{
    if (size > MAX_POWER_OF_TWO_SIZE) {
        return size;
    }
    int target = MIN_SIZE;
    while (target < size) {
        target *= 2;
    }
    return target;
}

unsigned char TextureLibrary::BlendOutAlpha(int red, int green, int blue)
{
    const double brightness = (red + green + blue) / FULL_BRIGHTNESS;
    if (brightness > BLEND_OUT_THRESHOLD) {
        return OPAQUE;
    }
    return static_cast<unsigned char>(brightness * BLEND_OUT_RAMP * OPAQUE);
}

unsigned char TextureLibrary::GlowAlpha(int red, int green, int blue)
{
    const double brightness = (red + green + blue) / FULL_BRIGHTNESS;
    return static_cast<unsigned char>(brightness * OPAQUE);
}

std::string TextureLibrary::FrameFileName(const std::string& basePath, int frame)
{
    char number[FRAME_NAME_LENGTH];
    std::snprintf(number, sizeof(number), "%04d", frame);
    return basePath + number + ".png";
}
