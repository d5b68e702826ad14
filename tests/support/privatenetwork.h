#pragma once

// A network of the test's own: while the object lives, the calling thread,
// and every process it starts, is in a new network namespace whose only
// interface is loopback, so the game's fixed port belongs to the test alone.
// Broadcasts (the LAN search) have a route there too, which loops them back.
// The thread goes back to the machine's network when the object goes.
#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <net/route.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

class PrivateNetwork {
public:
    PrivateNetwork()
    {
        home = open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
        if (home < 0) {
            failure = "the network namespace cannot be read";
            return;
        }
        if (unshare(CLONE_NEWNET) != 0) {
            failure = std::string("no network namespace of its own: ") + std::strerror(errno);
            return;
        }
        entered = true;
        const int control = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (control < 0) {
            failure = "no socket to set loopback up";
            return;
        }
        if (!LoopbackUp(control)) {
            failure = std::string("loopback stays down: ") + std::strerror(errno);
        } else if (!RouteEverythingToLoopback(control)) {
            failure = std::string("no route for broadcasts: ") + std::strerror(errno);
        }
        close(control);
    }

    ~PrivateNetwork()
    {
        if (entered) {
            setns(home, CLONE_NEWNET);
        }
        if (home >= 0) {
            close(home);
        }
    }

    PrivateNetwork(const PrivateNetwork&) = delete;
    PrivateNetwork& operator=(const PrivateNetwork&) = delete;

    bool IsUp() const { return entered && failure.empty(); }
    // Why the network could not be made; empty when it is up.
    const std::string& Failure() const { return failure; }

private:
    static constexpr const char* LOOPBACK = "lo";

    static bool LoopbackUp(int control)
    {
        ifreq request{};
        std::strncpy(request.ifr_name, LOOPBACK, IFNAMSIZ - 1);
        if (ioctl(control, SIOCGIFFLAGS, &request) != 0) {
            return false;
        }
        request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP | IFF_RUNNING);
        return ioctl(control, SIOCSIFFLAGS, &request) == 0;
    }

    // A default route through loopback: 255.255.255.255 has none otherwise.
    static bool RouteEverythingToLoopback(int control)
    {
        rtentry route{};
        auto* destination = reinterpret_cast<sockaddr_in*>(&route.rt_dst);
        destination->sin_family = AF_INET;
        destination->sin_addr.s_addr = htonl(INADDR_ANY);
        auto* mask = reinterpret_cast<sockaddr_in*>(&route.rt_genmask);
        mask->sin_family = AF_INET;
        mask->sin_addr.s_addr = htonl(INADDR_ANY);
        route.rt_flags = RTF_UP;
        char device[] = "lo";
        route.rt_dev = device;
        return ioctl(control, SIOCADDRT, &route) == 0;
    }

    int home = -1;
    bool entered = false;
    std::string failure;
};
