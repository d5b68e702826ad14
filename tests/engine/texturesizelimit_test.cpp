// Images larger than the driver takes are refused from their header alone,
// before a pixel is decoded.
#include "engine/texturelibrary.h"

#include "platform/messagebox.h"
#include "renderertest.h"
#include "support/rendertestsupport.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// Hand-built image headers claim sizes that the files hold no pixels for, and the loaders must
// refuse them without allocating for those pixels. One writer per format fills in the header
// fields; the tests pass the bytes to the three loaders or to HeaderFits and compare the process's
// peak memory before and after. The renderer tests also record message boxes, to check that a
// refusal is reported like any other failed image.
constexpr unsigned HUGE_SIDE = 40000;
// Decoding a 40000 x 40000 image would take gigabytes; reading its header, nothing to speak of.
constexpr long MAX_GROWTH_KIB = 256 * 1024;

// Stores the low byte first, over bytes already there, so the string must be long enough
// beforehand. With width 2, 40000 (0x9c40) becomes 40 9c; bits above the width are dropped.
void PutLittle(std::string& bytes, size_t at, uint32_t value, int width)
{
    for (int i = 0; i < width; ++i) {
        bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xff);
    }
}

// PNG stores its numbers high byte first, the reverse of PutLittle: 40000 becomes 00 00 9c 40.
std::string Big32(uint32_t value)
{
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16 & 0xff), static_cast<char>(value >> 8 & 0xff),
            static_cast<char>(value & 0xff)};
}

// The CRC-32 that PNG requires, worked out bit by bit without a table: it starts from all ones and
// is inverted at the end.
uint32_t Crc32(const std::string& bytes)
{
    uint32_t crc = 0xffffffff;
    for (const char c : bytes) {
        // Where char is signed, a byte such as 0x9c would be extended with ones and spoil the
        // upper 24 bits of the sum.
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit) {
            crc = crc & 1 ? (crc >> 1) ^ 0xedb88320 : crc >> 1;
        }
    }
    return ~crc;
}

// The length counts the data alone, while the checksum covers type and data. IEND therefore has
// length 0 but still a checksum.
std::string PngChunk(const std::string& type, const std::string& data)
{
    return Big32(static_cast<uint32_t>(data.size())) + type + data + Big32(Crc32(type + data));
}

// An 8-bit RGB PNG header, no pixels at all and an empty zlib stream.
std::string Png(unsigned width, unsigned height)
{
    // The explicit length keeps the zero bytes, at which a plain literal would end. Two sides of 4
    // bytes and these 5 make the 13 bytes of an IHDR.
    const std::string header = Big32(width) + Big32(height) + std::string("\x08\x02\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) +
           PngChunk("IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) + PngChunk("IEND", "");
}

// A 14-byte file header and a 40-byte info header make 54 bytes, used both as file size and as
// pixel offset, so the pixels would start just where the file ends.
std::string Bmp(unsigned width, unsigned height)
{
    std::string bytes(54, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    PutLittle(bytes, 2, 54, 4);
    PutLittle(bytes, 10, 54, 4);
    PutLittle(bytes, 14, 40, 4);
    PutLittle(bytes, 18, width, 4);
    PutLittle(bytes, 22, height, 4);
    PutLittle(bytes, 26, 1, 2);
    PutLittle(bytes, 28, 24, 2);
    return bytes;
}

// Sides are 16-bit fields here and in PCX, so a test size must stay at or below 65535; 40000 does.
std::string Tga(unsigned width, unsigned height)
{
    std::string bytes(18, '\0');
    bytes[2] = 2;
    PutLittle(bytes, 12, width, 2);
    PutLittle(bytes, 14, height, 2);
    bytes[16] = 24;
    return bytes;
}

std::string Pcx(unsigned width, unsigned height)
{
    std::string bytes(128, '\0');
    bytes[0] = 0x0a;
    bytes[1] = 5;
    bytes[2] = 1;
    bytes[3] = 8;
    // PCX stores the last column and row, counted from 0, rather than the size: 40000 is written
    // as 39999.
    PutLittle(bytes, 8, width - 1, 2);
    PutLittle(bytes, 10, height - 1, 2);
    bytes[65] = 3;
    PutLittle(bytes, 66, width, 2);
    return bytes;
}

// Four bytes of magic and a 124-byte header. Height comes before width in this format.
std::string Dds(unsigned width, unsigned height)
{
    std::string bytes(128, '\0');
    bytes.replace(0, 4, "DDS ");
    PutLittle(bytes, 4, 124, 4);
    PutLittle(bytes, 8, 0x1007, 4);
    PutLittle(bytes, 12, height, 4);
    PutLittle(bytes, 16, width, 4);
    PutLittle(bytes, 76, 32, 4);
    PutLittle(bytes, 80, 4, 4);
    bytes.replace(84, 4, "DXT1");
    return bytes;
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The peak does not fall when memory is freed, so a decoded image released before the second
// reading still counts. Linux reports it in KiB.
long PeakResidentKib()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct HeaderCase {
    const char* fileName;
    std::function<std::string(unsigned, unsigned)> write;
};

void PrintTo(const HeaderCase& c, std::ostream* out)
{
    *out << c.fileName;
}

class HugeImageTest : public ::testing::TestWithParam<HeaderCase> {
protected:
    void SetUp() override
    {
        if (!surface.IsUp()) {
            GTEST_SKIP() << "no display";
        }
        library.InitMe();
    }

    rendertest::GlSurface surface{64, 64};
    TempFolder folder;
    TextureLibrary library;
};

// At 3 bytes a pixel the claimed image needs 4.8 GB, far above the 256 MiB allowed. The first
// reading follows the writing of the file, so only the loaders add to the growth.
TEST_P(HugeImageTest, IsRefusedByEveryLoaderBeforeDecoding)
{
    const std::string path = folder.Path(GetParam().fileName);
    WriteBytes(path, GetParam().write(HUGE_SIDE, HUGE_SIDE));
    const long peakBefore = PeakResidentKib();

    const std::function<bool(GLuint&)> loaders[] = {
        [&](GLuint& name) { return library.LoadTexture(path, name); },
        [&](GLuint& name) { return library.LoadBlendOutTexture(path, name); },
        [&](GLuint& name) { return library.LoadGlowTexture(path, name); },
    };
    for (const auto& load : loaders) {
        GLuint name = 1234;
        EXPECT_FALSE(load(name));
        EXPECT_EQ(name, 1234u) << "a refused image keeps the name it replaces";
    }
    EXPECT_LT(PeakResidentKib() - peakBefore, MAX_GROWTH_KIB);
}

INSTANTIATE_TEST_SUITE_P(Formats, HugeImageTest,
                         ::testing::Values(HeaderCase{"huge.png", Png}, HeaderCase{"huge.bmp", Bmp},
                                           HeaderCase{"huge.tga", Tga}, HeaderCase{"huge.pcx", Pcx},
                                           HeaderCase{"huge.dds", Dds}));

// The game's pictures are at most 1024 on a side; anything past 2048 is refused
// before decoding, whatever the driver takes, and said so as any refused image is.
class GameImageLimitTest : public rendertest::RendererTest {
protected:
    std::vector<std::string> RefusalsOf(const std::string& path)
    {
        std::vector<std::string> boxes;
        platform::SetMessageBoxRecorder(
            [&boxes](const std::string& text, const std::string& caption) { boxes.push_back(caption + ": " + text); });
        const int slot = graphics.LoadTexture(path);
        // The recorder refers to the local vector, so it must be removed before this function
        // returns.
        platform::SetMessageBoxRecorder(nullptr);
        // Both ways round: a texture name of 0 comes with a message, and a loaded image comes
        // without one.
        EXPECT_EQ(graphics.Textures().TextureName(slot) == 0, !boxes.empty()) << path;
        return boxes;
    }
};

TEST_F(GameImageLimitTest, SidesUpTo2048LoadAndOneMoreIsRefusedByEveryLoader)
{
    struct Case {
        int width, height;
        bool loads;
    };
    // The limit is inclusive, and each side is taken past it alone, so a check of only one side
    // would fail.
    const Case cases[] = {{2048, 4, true}, {4, 2048, true}, {2049, 4, false}, {4, 2049, false}, {2049, 2049, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const std::string path = folder.Path(std::to_string(c.width) + "x" + std::to_string(c.height) + ".png");
        rendertest::WriteSolidImage(path, c.width, c.height, {200, 100, 50});
        TextureLibrary library;
        const std::function<bool(GLuint&)> loaders[] = {
            [&](GLuint& name) { return library.LoadTexture(path, name); },
            [&](GLuint& name) { return library.LoadBlendOutTexture(path, name); },
            [&](GLuint& name) { return library.LoadGlowTexture(path, name); },
        };
        for (const auto& load : loaders) {
            GLuint name = 0;
            EXPECT_EQ(load(name), c.loads);
        }
        EXPECT_EQ(RefusalsOf(path).empty(), c.loads);
    }
}

// A header of a few dozen bytes claiming 8964 x 9091 pixels, in place of a picture
// of the game: refused at once with the message of any image that cannot be loaded.
TEST_F(GameImageLimitTest, AForgedHeaderIsRefusedWithTheImageMessage)
{
    const std::string forged = folder.Path("Menu.png");
    WriteBytes(forged, Png(8964, 9091));
    const long peakBefore = PeakResidentKib();
    const std::vector<std::string> boxes = RefusalsOf(forged);
    // Decoded at 3 bytes a pixel, the claimed picture takes about 233 MiB. That would pass under
    // MAX_GROWTH_KIB, hence the tighter bound of 64 MiB.
    EXPECT_LT(PeakResidentKib() - peakBefore, 64 * 1024);

    const std::vector<std::string> missing = RefusalsOf(folder.Path("missing.png"));
    ASSERT_EQ(boxes.size(), 1u);
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(boxes[0], "Error: Could not load the image: " + forged);
    EXPECT_EQ(missing[0], "Error: Could not load the image: " + folder.Path("missing.png"));
}

class HeaderFitsTest : public ::testing::TestWithParam<HeaderCase> {};

// A limit equal to the longer side fits and one less does not; swapping the sides makes each of
// them decide once. For PCX this also catches a reader that forgets to add 1 to the stored 99. No
// GL surface is needed.
TEST_P(HeaderFitsTest, BothSidesAreComparedWithTheLimit)
{
    const TempFolder folder;
    const std::string path = folder.Path(GetParam().fileName);
    WriteBytes(path, GetParam().write(100, 50));

    EXPECT_TRUE(TextureLibrary::HeaderFits(path, 100));
    EXPECT_FALSE(TextureLibrary::HeaderFits(path, 99));
    WriteBytes(path, GetParam().write(50, 100));
    EXPECT_TRUE(TextureLibrary::HeaderFits(path, 100));
    EXPECT_FALSE(TextureLibrary::HeaderFits(path, 99));
}

INSTANTIATE_TEST_SUITE_P(Formats, HeaderFitsTest,
                         ::testing::Values(HeaderCase{"a.png", Png}, HeaderCase{"a.bmp", Bmp}, HeaderCase{"a.tga", Tga},
                                           HeaderCase{"a.pcx", Pcx}, HeaderCase{"a.dds", Dds}));

TEST(TextureHeader, UnreadableHeadersDoNotFit)
{
    const TempFolder folder;
    WriteBytes(folder.Path("short.dds"), "DDS ");
    WriteBytes(folder.Path("not.png"), "plain text");
    // A well-formed 4 x 4 PNG that is well within the limit, so only its extension can make it
    // fail.
    WriteBytes(folder.Path("image.gif"), Png(4, 4));
    for (const char* name : {"short.dds", "not.png", "image.gif", "missing.png"}) {
        EXPECT_FALSE(TextureLibrary::HeaderFits(folder.Path(name), 1024)) << name;
    }
}

// Found by fuzzing: FreeImage asks for an impossible size for this header.
// Outside the sanitizer malloc refuses and the image is refused; under it
// AddressSanitizer stops at FreeImage's request itself.
TEST(TextureHeader, TargaWithAFooterInPlaceOfItsPixelsIsRefused)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer aborts on FreeImage's own oversized request";
#endif
    const TempFolder folder;
    const std::string path = folder.Path("footer.tga");
    // The footer text begins inside the 18-byte header, so its letters are read as fields: the
    // width bytes are "IS", or 21321, and the height bytes "IO", or 20297. Both exceed 16384.
    WriteBytes(path, std::string("\0\0\x02\0\0\0\0TRUEVISION-XFILE.\0", 25));
    EXPECT_FALSE(TextureLibrary::HeaderFits(path, 16384));
}

}  // namespace
