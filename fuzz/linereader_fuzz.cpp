// The line reader under any file: the first byte is the delimiter to read
// fields up to, the rest the file.
#include "fuzzsupport.h"

#include "data/linereader.h"

#include <algorithm>
#include <climits>

namespace {

// What ParseNumber promises, by another road.
int SaturatedDecimal(const std::string& text)
{
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    const char delimiter = static_cast<char>(data[0]);
    LineReader reader(WriteInput("input.txt", data + 1, size - 1));
    FUZZ_CHECK(reader.IsOpen());

    // Each read takes at least one byte or leaves the reader spent.
    for (size_t reads = 0; !reader.IsSpent(); ++reads) {
        FUZZ_CHECK(reads < size);
        std::string field;
        switch (reads % 3) {
        case 0:
            field = reader.ReadUntil(delimiter);
            FUZZ_CHECK(field.find(delimiter) == std::string::npos);
            break;
        case 1:
            field = reader.ReadLine();
            FUZZ_CHECK(field.find('\n') == std::string::npos);
            break;
        default:
            reader.ReadNumber();
            break;
        }
        FUZZ_CHECK(static_cast<int>(field.size()) <= LineReader::MAX_FIELD_LENGTH);
    }
    FUZZ_CHECK(reader.ReadLine().empty());
    FUZZ_CHECK(reader.ReadNumber() == 0);

    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    FUZZ_CHECK(LineReader::ParseNumber(text) == SaturatedDecimal(text));
    return 0;
}
