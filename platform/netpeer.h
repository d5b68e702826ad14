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
// wait in one queue until the game thread takes them. What is queued for a
// peer between two sends of the library leaves as one bundle of messages
// (platform/messagebundle.h); a malformed bundle is dropped whole.
//
// A message that starts with ID_TIMESTAMP and a 32-bit time (least
// significant byte first) arrives with that time rewritten into this
// machine's clock, from the clock offset the two peers keep learning from
// their own time exchange; a time later than this machine's now arrives as
// now. Until that offset is known, a peer's messages are held back, so none
// arrives with a time from the wrong clock; a peer that does not finish the
// exchange within seconds, or holds back too much, is dropped. When a
// connection ends, what it held back arrives all the same (stamped with its
// arrival), followed by the notice of the end.
class NetPeer {
public:
    // The one-byte messages that end a connection, as Packet::ConnectionEnded
    // tells: a goodbye, or anything else (silence, a drop by this peer).
    static constexpr uint8_t ID_DISCONNECTION_NOTIFICATION = 20;
    static constexpr uint8_t ID_CONNECTION_LOST = 21;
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
        // Arrives once, but a client's may overtake, or be overtaken by,
        // its other reliable messages: for messages stamped with their send
        // time, so that one lost again and again holds back none of the
        // others. A host's keep the order sent.
        RELIABLE_ANY_ORDER,
        // May be lost; never repeated.
        UNRELIABLE,
    };

    using Clock = uint32_t (*)();

    // One received message and who sent it; the bytes live as long as the packet.
    class Packet {
    public:
        Packet(const PeerAddress& sender, std::vector<uint8_t> bytes, bool connectionEnded = false);

        const PeerAddress& Sender() const { return sender; }
        const uint8_t* Data() const { return bytes.data(); }
        size_t Size() const { return bytes.size(); }
        // This peer's own notice that the sender's connection has ended: one
        // byte, ID_DISCONNECTION_NOTIFICATION or ID_CONNECTION_LOST, after
        // every message the sender had delivered. Bytes a remote sent itself
        // never carry it, whatever they hold.
        bool ConnectionEnded() const { return connectionEnded; }

    private:
        PeerAddress sender;
        std::vector<uint8_t> bytes;
        bool connectionEnded;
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
    // Before StartHost: the host takes in only the clients the game admits.
    // A client not admitted within limitMs of its time exchange is let go;
    // one place beyond maxClients stays open, so a joiner always reaches the
    // game, and when a client takes the last open place, the one that has
    // waited longest without being admitted is let go. The LAN search is
    // answered while fewer than maxClients are admitted.
    void RequireAdmission(uint32_t limitMs);
    // The game takes in the client at address, or lets it go again; the
    // latter has the limit once more to be admitted anew.
    void SetAdmitted(const PeerAddress& client, bool admitted);
    // Begins joining the host at address (dotted IPv4 or a host name) and
    // port; true when the attempt has begun, not when it has succeeded.
    // Messages sent meanwhile go out once the connection is up.
    bool Connect(const std::string& address, uint16_t port);
    // Asks every host at broadcastAddress and port whether it has a free
    // slot; each that has answers with a one-byte ID_PONG message from its
    // own address. True when the ping has left.
    bool PingLan(const std::string& broadcastAddress, uint16_t port);
    // Tells every connected peer goodbye and waits at most
    // DISCONNECT_WAIT_MS for them to hear it; a client still joining with
    // messages waiting for its connection first gives it that long to come
    // up. The peer is then idle again. Messages already received stay
    // waiting; no notice of an end is added for this machine's own leaving.
    void Disconnect();

    // A client sends to its host, a host to every client. False when nothing
    // was sent: no connected recipient, or an empty message. A joining
    // client's message waits for the connection, up to 256 messages or
    // 256 KiB, and counts as sent.
    bool Send(const uint8_t* bytes, size_t size, Delivery delivery);
    // Sends everything queued now, from the calling thread: each peer's
    // messages as one bundle per kind of delivery, in as few datagrams as the
    // library can. A game thread that calls it once a frame, after the
    // frame's messages are queued, paces the peer: arrivals then wait in the
    // socket until its next Receive takes them in, and the network thread
    // wakes only to send what is queued outside the flush (within a few
    // milliseconds) or when the flushes stop for longer than a slow frame.
    // What the take-in owes acknowledgements for leaves with the flush.
    void Flush();
    // Host only: to the client at address alone, or to every client but it.
    bool SendTo(const PeerAddress& client, const uint8_t* bytes, size_t size, Delivery delivery);
    bool SendToAllBut(const PeerAddress& client, const uint8_t* bytes, size_t size, Delivery delivery);

    // The next received message, or nothing when none waits. An empty
    // message is never delivered. Each sender's messages come in the order
    // they arrived; senders take turns, so one that floods delays only
    // itself. No sender may keep more than its budget waiting: past it its
    // unreliable messages are dropped, and too much reliable traffic ends
    // its connection. Nor may it make one pass of the network thread read
    // more than its budget: a bundle past it, or one of more messages than
    // an honest peer puts in a bundle, is dropped whole (a reliable one ends
    // the connection), and a sender that keeps going over is cut off.
    std::optional<Packet> Receive();

    // Says whether a received message is worth keeping. It runs on the
    // network thread for every message, before anything of it is kept, and
    // must be cheap; what it refuses is dropped. Without one, every message
    // is kept.
    using Screen = bool (*)(const uint8_t* bytes, size_t size);
    void ScreenMessages(Screen screen);

    // A client: joined to its host, which has taken it in, and knowing the
    // host's clock.
    bool Connected() const;
    // The UDP port this peer's socket is bound to; 0 before it has one.
    uint16_t LocalPort() const;

    // The round trip of the latest time exchange with the connected peer at
    // remote; nothing before the first or without such a peer.
    std::optional<uint32_t> LastRoundTripMs(const PeerAddress& remote) const;
    // The datagrams received from the connected peer at remote since it
    // connected, the library's own acknowledgements and pings and the time
    // exchange included, but only those the library takes in as that
    // connection's: whatever else comes from its address counts for nothing.
    // Nothing without such a peer. It wraps around at 2^32: a change between
    // two readings says the peer was heard.
    std::optional<uint32_t> DatagramsHeard(const PeerAddress& remote) const;
    // The game's messages received from the connected peer at remote since
    // it connected, those the screen refused aside; nothing without such a
    // peer. It wraps around at 2^32.
    std::optional<uint32_t> MessagesHeard(const PeerAddress& remote) const;
    // The peer connected the longest; a client's is its host.
    std::optional<PeerAddress> FirstRemote() const;
    // A client joined to its host: its own address and port as the host
    // sees them on a network without address translation.
    std::optional<PeerAddress> AddressSeenByHost() const;

    // What this peer holds for the game, held back or waiting to be received;
    // bytes include what keeping each message costs.
    struct Holdings {
        size_t heldBackMessages = 0;
        size_t heldBackBytes = 0;
        size_t waitingMessages = 0;
        size_t waitingBytes = 0;
    };
    Holdings Held() const;

    // What this peer's socket has carried since the peer started: UDP
    // payload bytes and datagrams, the library's own traffic included. The
    // counts wrap around at 2^32; differences between two readings hold.
    struct Traffic {
        uint32_t sentBytes = 0;
        uint32_t sentDatagrams = 0;
        uint32_t receivedBytes = 0;
        uint32_t receivedDatagrams = 0;
    };
    Traffic Carried() const;

private:
    struct State;
    std::unique_ptr<State> state;
};

}  // namespace platform
