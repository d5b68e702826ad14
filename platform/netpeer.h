#pragma once

#include "platform/clock.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// A machine's game endpoint: an IPv4 address (127.0.0.1 is 0x7F000001) and
// a UDP port.
struct PeerAddress {
    uint32_t host = 0;
    uint16_t port = 0;

    bool operator==(const PeerAddress& other) const { return host == other.host && port == other.port; }
    bool operator!=(const PeerAddress& other) const { return !(*this == other); }
};

// The address in dotted decimal, "127.0.0.1".
std::string DottedAddress(const PeerAddress& address);

// This machine's peer in a match: either the host, which up to a number of
// clients join, or a client, which joins one host and can look for hosts on
// the local network. It runs a network thread of its own; received messages
// wait in one queue until the game thread takes them.
//
// A message that starts with ID_TIMESTAMP and a 32-bit time (least
// significant byte first) arrives with that time rewritten into this
// machine's clock, from the clock offset the two peers keep learning from
// their own time exchange; a time later than this machine's now arrives as
// now. Until that offset is known, a peer's messages are held back, so none
// arrives with a time from the wrong clock.
class NetPeer {
public:
    static constexpr uint8_t ID_TIMESTAMP = 26;
    static constexpr uint8_t ID_PONG = 27;
    static constexpr uint16_t DEFAULT_PORT = 60000;
    static constexpr uint32_t MTU_BYTES = 1400;
    // Far above any game message; a larger one is neither sent nor taken in.
    static constexpr size_t MAX_MESSAGE_BYTES = 64 * 1024;
    static constexpr uint32_t DISCONNECT_WAIT_MS = 200;

    enum class Delivery {
        // Arrives once, in the order sent on this peer.
        RELIABLE,
        // May be lost; never repeated.
        UNRELIABLE,
    };

    using Clock = uint32_t (*)();

    // One received message and who sent it; the bytes live as long as the packet.
    class Packet {
    public:
        Packet(const PeerAddress& sender, std::vector<uint8_t> bytes);

        const PeerAddress& Sender() const { return sender; }
        const uint8_t* Data() const { return bytes.data(); }
        size_t Size() const { return bytes.size(); }

    private:
        PeerAddress sender;
        std::vector<uint8_t> bytes;
    };

    // The clock is this machine's millisecond clock, the one time stamps are
    // written with; tests give a peer a clock of its own.
    explicit NetPeer(Clock clock = MillisecondClock);
    // Disconnects as Disconnect does.
    ~NetPeer();
    NetPeer(const NetPeer&) = delete;
    NetPeer& operator=(const NetPeer&) = delete;

    // Listens on every interface for up to maxClients clients; port 0 takes
    // any free port. False when the port cannot be had or the peer has
    // already started.
    bool StartHost(uint16_t port, size_t maxClients);
    // Begins joining the host at address (dotted IPv4 or a host name) and
    // port; true when the attempt has begun, not when it has succeeded.
    bool Connect(const std::string& address, uint16_t port);
    // Asks every host at broadcastAddress and port whether it has a free
    // slot; each that has answers with a one-byte ID_PONG message from its
    // own address. True when the ping has left.
    bool PingLan(const std::string& broadcastAddress, uint16_t port);
    // Tells every connected peer goodbye and waits at most
    // DISCONNECT_WAIT_MS for them to hear it; the peer is then idle again.
    // Messages already received stay waiting.
    void Disconnect();

    // A client sends to its host, a host to every client. False when nothing
    // was sent: no connected recipient, or an empty message.
    bool Send(const uint8_t* bytes, size_t size, Delivery delivery);
    // Host only: to the client at address alone, or to every client but it.
    bool SendTo(const PeerAddress& client, const uint8_t* bytes, size_t size, Delivery delivery);
    bool SendToAllBut(const PeerAddress& client, const uint8_t* bytes, size_t size, Delivery delivery);

    // The oldest received message, or nothing when none waits. An empty
    // message is never delivered.
    std::optional<Packet> Receive();

    // A client: joined to its host, which has taken it in, and knowing the
    // host's clock.
    bool Connected() const;
    // The UDP port this peer's socket is bound to; 0 before it has one.
    uint16_t LocalPort() const;

private:
    struct State;
    std::unique_ptr<State> state;
};

}  // namespace platform
