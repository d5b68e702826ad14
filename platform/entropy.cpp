/*
 * Calls the kernel's getrandom until the whole buffer is filled, since one call may deliver fewer
 * bytes than asked for.
 */
#include "platform/entropy.h"

#include <cerrno>
#include <sys/random.h>

namespace platform {

bool FillWithEntropy(void* buffer, size_t size)
{
    auto* bytes = static_cast<unsigned char*>(buffer);
    size_t filled = 0;
    while (filled < size) {
        const ssize_t got = getrandom(bytes + filled, size - filled, 0);
        if (got < 0) {
            // A signal interrupted the call before it delivered anything, so it is repeated.
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        filled += static_cast<size_t>(got);
    }
    return true;
}

}  // namespace platform
