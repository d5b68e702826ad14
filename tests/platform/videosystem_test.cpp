// While the video system is up, a write into a connection whose far end has
// gone fails instead of ending the process with SIGPIPE, so a display
// connection lost under a write is reported as lost. Its end puts back what
// the process did with SIGPIPE before.
#include "platform/window.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t pipesHeard = 0;

void HearPipe(int)
{
    pipesHeard = pipesHeard + 1;
}

// A connected socket whose other end is already closed.
int HalfClosedSocket()
{
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) {
        return -1;
    }
    close(ends[1]);
    return ends[0];
}

TEST(VideoSystem, WriteIntoALostConnectionFailsWhileItIsUp)
{
    std::signal(SIGPIPE, SIG_DFL);
    const int socket = HalfClosedSocket();
    ASSERT_GE(socket, 0);
    {
        platform::VideoSystem video;
        errno = 0;
        EXPECT_EQ(write(socket, "x", 1), -1);
        EXPECT_EQ(errno, EPIPE);
    }
    close(socket);
}

TEST(VideoSystem, PutsBackTheHandlerSigpipeHadBefore)
{
    pipesHeard = 0;
    std::signal(SIGPIPE, HearPipe);
    {
        platform::VideoSystem video;
    }
    const int socket = HalfClosedSocket();
    ASSERT_GE(socket, 0);

    EXPECT_EQ(write(socket, "x", 1), -1);

    EXPECT_EQ(pipesHeard, 1);
    close(socket);
    std::signal(SIGPIPE, SIG_DFL);
}

}  // namespace
