#pragma once

#include <enet/enet.h>

#include <cstddef>
#include <vector>

namespace platform {

// Acknowledgements the network library owes its connected peers, taken out
// of its queues for a while. The library puts a peer's acknowledgements at
// the head of its next datagram to that peer, so what is held while a frame
// takes in leaves with the frame's messages instead of in a datagram of its
// own per peer.
class HeldAcknowledgements {
public:
    HeldAcknowledgements() = default;
    ~HeldAcknowledgements();
    HeldAcknowledgements(const HeldAcknowledgements&) = delete;
    HeldAcknowledgements& operator=(const HeldAcknowledgements&) = delete;

    // Takes what each connected peer of the host owes, in order.
    void Hold(ENetHost& host);
    // Gives them back ahead of what each peer has come to owe since. Those
    // of a connection that has ended meanwhile are thrown away: they must
    // never reach whichever connection has taken its place.
    void Return(ENetHost& host);

private:
    struct Held {
        size_t peer;
        enet_uint32 connectId;
        ENetAcknowledgement* acknowledgement;
    };
    std::vector<Held> held;
};

}  // namespace platform
