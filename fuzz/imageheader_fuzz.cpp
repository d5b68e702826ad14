// The image loader's header path: the first byte picks the file's kind,
// the rest is the file. Only the header is read, so the size limit is
// checked before any pixel would be decoded.
#include "fuzzsupport.h"

#include "engine/texturelibrary.h"

#include <FreeImage.h>

namespace {

const char* const EXTENSIONS[] = {".png", ".bmp", ".jpg", ".pcx", ".tga", ".dds"};
// A common driver limit; the fuzzed sides are checked against it.
constexpr int MAX_TEXTURE_SIZE = 16384;

}  // namespace

// Some broken headers make FreeImage ask for absurd sizes; outside the
// sanitizer malloc refuses them and FreeImage gives up on the image.
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    const char* extension = EXTENSIONS[data[0] % std::size(EXTENSIONS)];
    const std::string path = WriteInput(std::string("image") + extension, data + 1, size - 1);
    TextureLibrary::HeaderFits(path, MAX_TEXTURE_SIZE);
    return 0;
}
