// NetPeer's inner state and what its source files share; only netpeer*.cpp
// include it.
#pragma once

#include "platform/heldacknowledgements.h"
#include "platform/netpeer.h"
#include "platform/peerintake.h"

#include <enet/enet.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <sys/eventfd.h>
#include <unistd.h>

namespace platform {

// Game messages travel on one channel, the peers' own time exchange on another.
// A client's reliable bundles of messages that may come in any order take
// turns over lanes of their own besides, so that a bundle lost again and
// again holds back only those of its lane: the library delivers a channel's
// reliable messages in order, and one resent after a few losses in a row
// comes seconds late. The host keeps to one, as its clients apply what it
// relays in the order it sends it.
constexpr enet_uint8 GAME_CHANNEL = PeerIntake::GAME_CHANNEL;
constexpr enet_uint8 FIRST_LANE = PeerIntake::CLOCK_CHANNEL + 1;
constexpr size_t ANY_ORDER_LANES = 15;
constexpr size_t CHANNEL_COUNT = FIRST_LANE + ANY_ORDER_LANES;

inline PeerAddress ToPeerAddress(const ENetAddress& address)
{
    return PeerAddress{ENET_NET_TO_HOST_32(address.host), address.port};
}

inline bool SendRaw(ENetPeer* link, enet_uint8 channel, const uint8_t* bytes, size_t size, enet_uint32 flags)
{
    ENetPacket* packet = enet_packet_create(bytes, size, flags);
    if (packet == nullptr) {
        return false;
    }
    if (enet_peer_send(link, channel, packet) != 0) {
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

struct HostDeleter {
    void operator()(ENetHost* host) const { enet_host_destroy(host); }
};

inline PeerIntake::Link LinkOf(const ENetPeer* link)
{
    return reinterpret_cast<PeerIntake::Link>(link);
}

inline ENetPeer* PeerOf(PeerIntake::Link link)
{
    return reinterpret_cast<ENetPeer*>(link);
}

struct NetPeer::State {
    explicit State(Clock clock) : clock(clock), wakeFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
    ~State()
    {
        if (wakeFd >= 0) {
            close(wakeFd);
        }
    }

    static int Intercept(ENetHost* host, ENetEvent* event);

    bool MakeHost(const ENetAddress* address, size_t peerCount);
    bool MakeClientHost();
    void StartService();
    void StopService();
    void ServiceLoop();
    void GiveWay() const;
    size_t ServicePass(bool givingWay = false);
    void TakeInFrame();
    void AllowForPacedAcknowledgements();
    void KeepResendsFrequent();
    bool FrameDriven(uint32_t now) const;
    int ServiceWaitMs(uint32_t now) const;
    void Wake();
    void HandleEvent(const ENetEvent& event);
    void CarryOutActions();
    void SendWhatWaitedForTheConnection();
    std::optional<PeerAddress> LinkAddress(const ENetPeer* link) const;
    bool HasFreeSlot() const;
    bool AnyPlaceOpen() const;
    const std::vector<ENetPeer*>& LinksBut(const std::optional<PeerAddress>& except);
    bool SendToLinks(const std::vector<ENetPeer*>& links, const uint8_t* bytes, size_t size, Delivery delivery);
    void SendBundle(ENetPeer* link, std::vector<uint8_t>& bundle, Delivery delivery);
    void SendBundles();
    void ForgetBundles(const ENetPeer* link);
    void TakeInBundle(const ENetEvent& event, bool reliable, uint32_t now);
    void Queued();
    bool WaitForTheConnection(const uint8_t* bytes, size_t size, Delivery delivery);
    void FinishJoining(uint32_t start);
    void WaitForGoodbyes(uint32_t start);

    // The network thread is the one that services the host; the intercept
    // hook finds its peer through it.
    static thread_local State* servicing;

    const Clock clock;
    // Guards everything below between the game thread and the network thread.
    mutable std::mutex peerMutex;
    // Callers waiting for peerMutex; the network thread lets them go first.
    mutable std::atomic<int> callersWaiting{0};
    // Says which received messages are worth keeping; all are without one.
    Screen screen = nullptr;
    std::unique_ptr<ENetHost, HostDeleter> host;
    bool hosting = false;
    size_t maxClients = 0;
    bool admissionRequired = false;
    // A client's link to its host, from the moment it starts joining.
    ENetPeer* hostLink = nullptr;
    // What a joining client sends before its connection is up, in order.
    struct Unsent {
        std::vector<uint8_t> bytes;
        Delivery delivery;
    };
    std::deque<Unsent> unsent;
    size_t unsentBytes = 0;
    PeerIntake intake;

    // The game thread's pace, all in the real millisecond clock: when it
    // last flushed, whether a take-in is due, and since when
    // messages queued outside a flush have waited.
    bool flushedOnce = false;
    uint32_t lastFlush = 0;
    bool takeInDue = true;
    // Between the frame's take-in and its flush: what is queued meanwhile
    // leaves with the flush.
    bool inFrameStep = false;
    // While the frame takes in, what it owes acknowledgements for is held
    // out of the library's reach.
    bool holdingAcknowledgements = false;
    HeldAcknowledgements heldAcknowledgements;
    std::optional<uint32_t> queuedSince;
    // Reused by every send, so relaying allocates nothing per message here.
    std::vector<ENetPeer*> sendLinks;
    // What is queued for each connection, by its place in the library's
    // list, until the next pass sends it as one packet per kind of delivery.
    struct Bundles {
        std::vector<uint8_t> reliable;
        std::vector<uint8_t> anyOrder;
        std::vector<uint8_t> unreliable;
        size_t nextLane = 0;
    };
    std::vector<Bundles> bundles;

    std::thread serviceThread;
    std::atomic<bool> stopping{false};
    // Wakes the network thread for a first queued message or the end.
    const int wakeFd;
};

// A caller's hold of the peer. While it waits, the network thread stops
// taking in after the event in hand, so a flood keeps no caller waiting.
class CallerLock {
public:
    CallerLock(std::mutex& mutex, std::atomic<int>& waiting) : lock(Acquire(mutex, waiting)) {}

private:
    static std::unique_lock<std::mutex> Acquire(std::mutex& mutex, std::atomic<int>& waiting)
    {
        ++waiting;
        std::unique_lock<std::mutex> held(mutex);
        --waiting;
        return held;
    }

    std::unique_lock<std::mutex> lock;
};

}  // namespace platform
