#pragma once

#include <cstddef>

namespace platform {

// Fills the buffer from the operating system's entropy source; false when
// the source could not deliver.
bool FillWithEntropy(void* buffer, size_t size);

}  // namespace platform
