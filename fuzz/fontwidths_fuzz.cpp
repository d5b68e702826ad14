// The font-width file: a character, a comma and its width on each of 256 lines.
#include "fuzzsupport.h"

#include "data/globalGamedata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WorkInFuzzFolder();
    WriteInput("Data/Font Data/FontData.csv", data, size);
    GlobalGameData read;
    read.CreateFontWidths();
    return 0;
}
