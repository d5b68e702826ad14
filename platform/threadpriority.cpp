#include "platform/threadpriority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

namespace {

// About a tenth of a normal thread's share where processors are short; on
// a quiet machine such a thread runs as any other.
constexpr int BEHIND_NICENESS = 10;

}  // namespace

void RunBehindOtherThreads()
{
    // On Linux each thread has a niceness of its own, set by its thread id.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), BEHIND_NICENESS);
}

}  // namespace platform
