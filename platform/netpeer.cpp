#include "platform/netpeer.h"

#include "platform/heldacknowledgements.h"
#include "platform/messagebundle.h"
#include "platform/peerintake.h"

#include <enet/enet.h>
#include <enet/time.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace platform {

namespace {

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

constexpr uint32_t SERVICE_WAIT_MS = 5;
// While the game thread takes in and flushes once a frame, the network thread
// leaves the socket to it, so each frame's acknowledgements and messages
// leave together instead of a datagram per arrival. Longer than a slow
// frame; shorter than it takes a busy host's arrivals to fill the socket's
// buffer.
constexpr uint32_t FRAME_DRIVEN_MS = 50;
// A paced peer acknowledges once a frame, so an acknowledgement can come up
// to a frame later than the last round trip from either side, more on a busy
// machine: the library waits two frames longer than the round trip before
// it sends a reliable message again (it adds four times the variance it
// keeps), instead of sending it twice.
constexpr enet_uint32 FRAME_MS = 30;
constexpr enet_uint32 MIN_ROUND_TRIP_VARIANCE_MS = FRAME_MS / 2;
// The library doubles the wait before each further resend of a lost
// datagram, so on a lossy link a few losses in a row hold a reliable lane
// for ten seconds and more. A lost datagram is tried again at least this
// often (or once a round trip and its spread, if that is longer), until
// the link has been silent long enough for the library to give it up.
constexpr enet_uint32 RESEND_CEILING_MS = 500;
// A flood of messages may not keep the time exchange from running.
constexpr size_t MAX_EVENTS_PER_PASS = 512;
// What a joining client may send before its connection is up.
constexpr size_t MAX_UNSENT_MESSAGES = 256;
constexpr size_t MAX_UNSENT_BYTES = 256 * 1024;

// Long enough that no datagram of the library's own protocol looks the same.
constexpr char LAN_PING[] = "Zarvoid Three! LAN ping";
constexpr char LAN_PONG[] = "Zarvoid Three! LAN pong";

std::once_flag libraryStarted;

void StartLibrary()
{
    std::call_once(libraryStarted, [] { enet_initialize(); });
}

PeerAddress ToPeerAddress(const ENetAddress& address)
{
    return PeerAddress{ENET_NET_TO_HOST_32(address.host), address.port};
}

bool IsText(const uint8_t* data, size_t size, const char* text)
{
    return size == std::strlen(text) && std::memcmp(data, text, size) == 0;
}

bool Resolve(const std::string& name, uint16_t port, ENetAddress& address)
{
    address.port = port;
    return enet_address_set_host(&address, name.c_str()) == 0;
}

bool SendRaw(ENetPeer* link, enet_uint8 channel, const uint8_t* bytes, size_t size, enet_uint32 flags)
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

bool SendText(ENetSocket socket, const ENetAddress& address, const char* text)
{
    ENetBuffer buffer;
    buffer.data = const_cast<char*>(text);
    buffer.dataLength = std::strlen(text);
    return enet_socket_send(socket, &address, &buffer, 1) > 0;
}

struct HostDeleter {
    void operator()(ENetHost* host) const { enet_host_destroy(host); }
};

PeerIntake::Link LinkOf(const ENetPeer* link)
{
    return reinterpret_cast<PeerIntake::Link>(link);
}

ENetPeer* PeerOf(PeerIntake::Link link)
{
    return reinterpret_cast<ENetPeer*>(link);
}

}  // namespace

std::string DottedAddress(const PeerAddress& address)
{
    return std::to_string(address.host >> 24) + "." + std::to_string((address.host >> 16) & 0xFF) + "." +
           std::to_string((address.host >> 8) & 0xFF) + "." + std::to_string(address.host & 0xFF);
}

NetPeer::Packet::Packet(const PeerAddress& sender, std::vector<uint8_t> bytes, bool connectionEnded)
    : sender(sender), bytes(std::move(bytes)), connectionEnded(connectionEnded)
{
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

thread_local NetPeer::State* NetPeer::State::servicing = nullptr;

namespace {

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

}  // namespace

int NetPeer::State::Intercept(ENetHost* host, ENetEvent*)
{
    State* self = servicing;
    const uint8_t* data = host->receivedData;
    const size_t size = host->receivedDataLength;
    if (self == nullptr) {
        return 0;
    }
    // The datagrams taken in before this one are owed acknowledgements by now.
    if (self->holdingAcknowledgements) {
        self->heldAcknowledgements.Hold(*host);
    }
    const PeerAddress from = ToPeerAddress(host->receivedAddress);
    self->intake.Heard(from, self->clock());
    if (IsText(data, size, LAN_PING)) {
        if (self->hosting && self->HasFreeSlot()) {
            SendText(host->socket, host->receivedAddress, LAN_PONG);
        }
        return 1;
    }
    if (IsText(data, size, LAN_PONG)) {
        if (!self->hosting) {
            self->intake.Pong(from);
        }
        return 1;
    }
    return 0;
}

// A host bound to address, or to any free port without one.
bool NetPeer::State::MakeHost(const ENetAddress* address, size_t peerCount)
{
    host.reset(enet_host_create(address, peerCount, CHANNEL_COUNT, 0, 0));
    if (!host) {
        return false;
    }
    host->mtu = MTU_BYTES;
    // A bundle of one message of the largest size, its length included.
    host->maximumPacketSize = MAX_MESSAGE_BYTES + bundle::MAX_LENGTH_BYTES;
    host->intercept = Intercept;
    bundles.assign(peerCount, Bundles{});
    return true;
}

bool NetPeer::State::MakeClientHost()
{
    if (host) {
        return !hosting;
    }
    return MakeHost(nullptr, 1);
}

void NetPeer::State::StartService()
{
    if (!serviceThread.joinable()) {
        stopping = false;
        serviceThread = std::thread(&State::ServiceLoop, this);
    }
}

void NetPeer::State::StopService()
{
    if (serviceThread.joinable()) {
        stopping = true;
        Wake();
        serviceThread.join();
    }
}

void NetPeer::State::ServiceLoop()
{
    servicing = this;
    while (!stopping) {
        bool busy = false;
        bool frameDriven = false;
        int waitMs = 0;
        {
            const std::lock_guard<std::mutex> lock(peerMutex);
            const uint32_t now = MillisecondClock();
            frameDriven = FrameDriven(now);
            if (!frameDriven || (queuedSince && now - *queuedSince >= SERVICE_WAIT_MS)) {
                busy = ServicePass(true) >= MAX_EVENTS_PER_PASS || callersWaiting > 0;
            }
            waitMs = ServiceWaitMs(MillisecondClock());
        }
        // Waiting outside the lock lets the game thread send and receive
        // meanwhile; under a flood there is no waiting, only giving way.
        if (busy) {
            GiveWay();
            continue;
        }
        pollfd waiting[2] = {{wakeFd, POLLIN, 0}, {host->socket, POLLIN, 0}};
        // Paced by the game thread, arrivals wait for its next take-in.
        if (poll(waiting, frameDriven ? 1 : 2, waitMs) > 0 && (waiting[0].revents & POLLIN) != 0) {
            uint64_t wakes = 0;
            [[maybe_unused]] const ssize_t drained = read(wakeFd, &wakes, sizeof wakes);
        }
    }
    servicing = nullptr;
}

// The callers waiting for the lock have it before the next pass.
void NetPeer::State::GiveWay() const
{
    do {
        std::this_thread::yield();
    } while (callersWaiting > 0 && !stopping);
}

// Takes in what has arrived, keeps up the time exchange, and sends
// everything queued, acknowledgements included. The caller holds the lock;
// the network thread, giving way, stops after the event in hand once
// another caller waits for it.
size_t NetPeer::State::ServicePass(bool givingWay)
{
    intake.StartPass();
    SendBundles();
    AllowForPacedAcknowledgements();
    size_t handled = 0;
    ENetEvent event;
    while (handled < MAX_EVENTS_PER_PASS && !(givingWay && callersWaiting > 0) &&
           enet_host_service(host.get(), &event, 0) > 0) {
        HandleEvent(event);
        CarryOutActions();
        ++handled;
    }
    intake.EndPass(clock());
    intake.Tick(clock());
    CarryOutActions();
    SendBundles();
    AllowForPacedAcknowledgements();
    enet_host_flush(host.get());
    queuedSince.reset();
    return handled;
}

// The frame's take-in sends none of the acknowledgements it owes but the
// last datagram's: the rest wait in the library for the frame's flush, or
// for the network thread should the flush be late, and leave at the head of
// their peer's next datagram instead of in one of their own.
void NetPeer::State::TakeInFrame()
{
    holdingAcknowledgements = true;
    ServicePass();
    holdingAcknowledgements = false;
    heldAcknowledgements.Return(*host);
}

// A round trip longer than the last is a paced or busy peer, not a congested
// link, yet the library's throttle would drop unreliable messages for it: all
// of them once the round trip has grown a few frames, for seconds on end. On
// a busy machine those are the position reports that keep clients in the
// match, and the time exchange itself, so a connection never throttles. A
// joining one keeps the library's settings, which both ends check.
void NetPeer::State::AllowForPacedAcknowledgements()
{
    KeepResendsFrequent();
    for (size_t i = 0; i < host->peerCount; ++i) {
        ENetPeer& link = host->peers[i];
        link.roundTripTimeVariance = std::max(link.roundTripTimeVariance, MIN_ROUND_TRIP_VARIANCE_MS);
        if (link.state == ENET_PEER_STATE_CONNECTED) {
            link.packetThrottleDeceleration = 0;
        }
    }
}

// Each waiting reliable datagram's wait is cut back to the ceiling, and
// the link's next look for lost ones with it. Once no acknowledgement has
// come for the library's shortest give-up time, its own doubling goes on,
// so a dead link still ends as it would.
void NetPeer::State::KeepResendsFrequent()
{
    for (size_t i = 0; i < host->peerCount; ++i) {
        ENetPeer& link = host->peers[i];
        ENetList& sent = link.sentReliableCommands;
        if (link.state != ENET_PEER_STATE_CONNECTED || enet_list_empty(&sent) ||
            (link.earliestTimeout != 0 &&
             ENET_TIME_DIFFERENCE(host->serviceTime, link.earliestTimeout) >= link.timeoutMinimum)) {
            continue;
        }
        const enet_uint32 ceiling = std::max(RESEND_CEILING_MS, link.roundTripTime + 4 * link.roundTripTimeVariance);
        for (ENetListIterator node = enet_list_begin(&sent); node != enet_list_end(&sent);
             node = enet_list_next(node)) {
            auto* command = reinterpret_cast<ENetOutgoingCommand*>(node);
            command->roundTripTimeout = std::min(command->roundTripTimeout, ceiling);
        }
        const auto* first = reinterpret_cast<ENetOutgoingCommand*>(enet_list_begin(&sent));
        const enet_uint32 due = first->sentTime + first->roundTripTimeout;
        if (ENET_TIME_LESS(due, link.nextTimeout)) {
            link.nextTimeout = due;
        }
    }
}

bool NetPeer::State::FrameDriven(uint32_t now) const
{
    return flushedOnce && now - lastFlush < FRAME_DRIVEN_MS;
}

// Until the next thing due: while the game thread paces the peer, messages
// queued outside a flush leave within SERVICE_WAIT_MS, and without its flush
// the peer runs on its own again; otherwise every SERVICE_WAIT_MS or arrival.
int NetPeer::State::ServiceWaitMs(uint32_t now) const
{
    if (!FrameDriven(now)) {
        return static_cast<int>(SERVICE_WAIT_MS);
    }
    uint32_t wait = FRAME_DRIVEN_MS - (now - lastFlush);
    if (queuedSince) {
        const uint32_t waited = now - *queuedSince;
        wait = std::min(wait, waited >= SERVICE_WAIT_MS ? 0 : SERVICE_WAIT_MS - waited);
    }
    return static_cast<int>(wait);
}

void NetPeer::State::Wake()
{
    const uint64_t one = 1;
    // Fails only with the counter full, when a wake is pending anyway.
    [[maybe_unused]] const ssize_t written = write(wakeFd, &one, sizeof one);
}

// A message waits in the library until the next pass; the first one to wait
// while the game thread paces the peer tells the network thread when that is.
void NetPeer::State::Queued()
{
    if (queuedSince) {
        return;
    }
    const uint32_t now = MillisecondClock();
    queuedSince = now;
    if (FrameDriven(now) && !inFrameStep) {
        Wake();
    }
}

void NetPeer::State::HandleEvent(const ENetEvent& event)
{
    const uint32_t now = clock();
    switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT:
        ForgetBundles(event.peer);
        intake.Connected(LinkOf(event.peer), ToPeerAddress(event.peer->address), now);
        if (admissionRequired && !AnyPlaceOpen()) {
            intake.MakeRoom(LinkOf(event.peer), now);
        }
        if (event.peer == hostLink) {
            SendWhatWaitedForTheConnection();
        }
        break;
    case ENET_EVENT_TYPE_DISCONNECT:
        ForgetBundles(event.peer);
        intake.Ended(LinkOf(event.peer), now);
        if (event.peer == hostLink) {
            hostLink = nullptr;
            unsent.clear();
            unsentBytes = 0;
        }
        break;
    case ENET_EVENT_TYPE_RECEIVE: {
        const bool reliable = (event.packet->flags & ENET_PACKET_FLAG_RELIABLE) != 0;
        if (event.channelID == GAME_CHANNEL || event.channelID >= FIRST_LANE) {
            TakeInBundle(event, reliable, now);
        } else {
            intake.Received(LinkOf(event.peer), event.channelID, event.packet->data, event.packet->dataLength, reliable,
                            now);
        }
        enet_packet_destroy(event.packet);
        break;
    }
    case ENET_EVENT_TYPE_NONE:
        break;
    }
}

void NetPeer::State::CarryOutActions()
{
    for (const PeerIntake::Action& action : intake.TakeActions()) {
        ENetPeer* link = PeerOf(action.link);
        switch (action.kind) {
        case PeerIntake::Action::Kind::SEND_CLOCK_MESSAGE:
            SendRaw(link, PeerIntake::CLOCK_CHANNEL, action.bytes.data(), action.bytes.size(),
                    ENET_PACKET_FLAG_UNSEQUENCED);
            break;
        case PeerIntake::Action::Kind::DROP_CONNECTION:
            ForgetBundles(link);
            enet_peer_disconnect_now(link, 0);
            if (link == hostLink) {
                hostLink = nullptr;
                unsent.clear();
                unsentBytes = 0;
            }
            break;
        }
    }
}

void NetPeer::State::SendWhatWaitedForTheConnection()
{
    for (const Unsent& message : unsent) {
        SendToLinks({hostLink}, message.bytes.data(), message.bytes.size(), message.delivery);
    }
    unsent.clear();
    unsentBytes = 0;
}

std::optional<PeerAddress> NetPeer::State::LinkAddress(const ENetPeer* link) const
{
    if (link == nullptr || !intake.Has(LinkOf(link))) {
        return std::nullopt;
    }
    return ToPeerAddress(link->address);
}

bool NetPeer::State::HasFreeSlot() const
{
    if (admissionRequired) {
        return intake.AdmittedCount() < maxClients;
    }
    return AnyPlaceOpen();
}

bool NetPeer::State::AnyPlaceOpen() const
{
    for (size_t i = 0; i < host->peerCount; ++i) {
        if (host->peers[i].state == ENET_PEER_STATE_DISCONNECTED) {
            return true;
        }
    }
    return false;
}

// The links to every connected peer, but the one at except when it is given.
const std::vector<ENetPeer*>& NetPeer::State::LinksBut(const std::optional<PeerAddress>& except)
{
    sendLinks.clear();
    intake.ForEachLink([&](PeerIntake::Link link) {
        if (!except || ToPeerAddress(PeerOf(link)->address) != *except) {
            sendLinks.push_back(PeerOf(link));
        }
    });
    return sendLinks;
}

bool NetPeer::State::SendToLinks(const std::vector<ENetPeer*>& links, const uint8_t* bytes, size_t size,
                                 Delivery delivery)
{
    if (size == 0 || size > MAX_MESSAGE_BYTES) {
        return false;
    }
    if (hosting && delivery == Delivery::RELIABLE_ANY_ORDER) {
        delivery = Delivery::RELIABLE;
    }
    bool sent = false;
    for (ENetPeer* link : links) {
        if (link->state != ENET_PEER_STATE_CONNECTED || GAME_CHANNEL >= link->channelCount) {
            continue;
        }
        Bundles& queued = bundles[static_cast<size_t>(link - host->peers)];
        std::vector<uint8_t>& bundle = delivery == Delivery::RELIABLE ? queued.reliable
                                       : delivery == Delivery::RELIABLE_ANY_ORDER ? queued.anyOrder
                                                                                  : queued.unreliable;
        if (!bundle.empty() && bundle.size() + bundle::BundledSize(size) > bundle::FULL_BYTES) {
            SendBundle(link, bundle, delivery);
        }
        bundle::Append(bundle, bytes, size);
        sent = true;
    }
    // Sending here on every message would cost a packet per message and
    // peer; the next pass sends each peer's bundle.
    if (sent) {
        Queued();
    }
    return sent;
}

void NetPeer::State::SendBundle(ENetPeer* link, std::vector<uint8_t>& bundle, Delivery delivery)
{
    enet_uint8 channel = GAME_CHANNEL;
    if (delivery == Delivery::RELIABLE_ANY_ORDER) {
        size_t& lane = bundles[static_cast<size_t>(link - host->peers)].nextLane;
        const size_t laneChannel = FIRST_LANE + lane;
        lane = (lane + 1) % ANY_ORDER_LANES;
        if (laneChannel < link->channelCount) {
            channel = static_cast<enet_uint8>(laneChannel);
        }
    }
    const enet_uint32 flags =
        delivery == Delivery::UNRELIABLE ? ENET_PACKET_FLAG_UNSEQUENCED : ENET_PACKET_FLAG_RELIABLE;
    SendRaw(link, channel, bundle.data(), bundle.size(), flags);
    // Keeps its room for the next frame's messages, unless one rare large
    // message made it far bigger than a frame needs.
    if (bundle.capacity() > 2 * bundle::FULL_BYTES) {
        bundle = std::vector<uint8_t>();
    } else {
        bundle.clear();
    }
}

void NetPeer::State::SendBundles()
{
    for (size_t i = 0; i < bundles.size(); ++i) {
        Bundles& queued = bundles[i];
        if (!queued.reliable.empty()) {
            SendBundle(&host->peers[i], queued.reliable, Delivery::RELIABLE);
        }
        if (!queued.anyOrder.empty()) {
            SendBundle(&host->peers[i], queued.anyOrder, Delivery::RELIABLE_ANY_ORDER);
        }
        if (!queued.unreliable.empty()) {
            SendBundle(&host->peers[i], queued.unreliable, Delivery::UNRELIABLE);
        }
    }
}

// What was queued for a connection that has ended is not for whichever
// connection takes its place next.
void NetPeer::State::ForgetBundles(const ENetPeer* link)
{
    Bundles& queued = bundles[static_cast<size_t>(link - host->peers)];
    queued.reliable.clear();
    queued.anyOrder.clear();
    queued.unreliable.clear();
}

// A malformed bundle is dropped whole, and so is one over its sender's
// budget, before anything of it is kept; a message the screen refuses costs
// no more than reading its length.
void NetPeer::State::TakeInBundle(const ENetEvent& event, bool reliable, uint32_t now)
{
    const PeerIntake::Link link = LinkOf(event.peer);
    const uint8_t* data = event.packet->data;
    const size_t size = event.packet->dataLength;
    // A sender over its budget is not even counted again in the pass.
    const size_t messages = intake.OverBudget(link)
                                ? bundle::MAX_MESSAGES + 1
                                : bundle::Count(data, size, MAX_MESSAGE_BYTES, bundle::MAX_MESSAGES);
    if (messages == 0 || !intake.Charge(link, messages, reliable, now)) {
        return;
    }
    bundle::ForEach(data, size, MAX_MESSAGE_BYTES, [&](const uint8_t* bytes, size_t length) {
        if (screen == nullptr || screen(bytes, length)) {
            intake.Received(link, GAME_CHANNEL, bytes, length, reliable, now);
        }
    });
}

// A joining client's message keeps its place until the connection is up.
bool NetPeer::State::WaitForTheConnection(const uint8_t* bytes, size_t size, Delivery delivery)
{
    if (size == 0 || size > MAX_MESSAGE_BYTES || unsent.size() >= MAX_UNSENT_MESSAGES ||
        unsentBytes + size > MAX_UNSENT_BYTES) {
        return false;
    }
    unsent.push_back(Unsent{std::vector<uint8_t>(bytes, bytes + size), delivery});
    unsentBytes += size;
    return true;
}

// A client leaving while it joins gives its connection the rest of the
// disconnect wait to come up, so what it sent meanwhile still goes out.
void NetPeer::State::FinishJoining(uint32_t start)
{
    while (hostLink != nullptr && !unsent.empty() && !intake.Has(LinkOf(hostLink))) {
        const uint32_t elapsed = MillisecondClock() - start;
        if (elapsed >= DISCONNECT_WAIT_MS) {
            return;
        }
        SendBundles();
        ENetEvent event;
        if (enet_host_service(host.get(), &event, DISCONNECT_WAIT_MS - elapsed) > 0) {
            HandleEvent(event);
            CarryOutActions();
        }
    }
}

void NetPeer::State::WaitForGoodbyes(uint32_t start)
{
    for (;;) {
        const bool anyLeft = std::any_of(host->peers, host->peers + host->peerCount, [](const ENetPeer& link) {
            return link.state != ENET_PEER_STATE_DISCONNECTED;
        });
        const uint32_t elapsed = MillisecondClock() - start;
        if (!anyLeft || elapsed >= DISCONNECT_WAIT_MS) {
            return;
        }
        ENetEvent event;
        if (enet_host_service(host.get(), &event, DISCONNECT_WAIT_MS - elapsed) > 0 &&
            event.type == ENET_EVENT_TYPE_RECEIVE) {
            enet_packet_destroy(event.packet);
        }
    }
}

NetPeer::NetPeer(Clock clock) : state(std::make_unique<State>(clock))
{
    StartLibrary();
}

NetPeer::~NetPeer()
{
    Disconnect();
}

bool NetPeer::StartHost(uint16_t port, size_t maxClients)
{
    const CallerLock lock(state->peerMutex, state->callersWaiting);
    if (state->host) {
        return false;
    }
    ENetAddress address;
    address.host = ENET_HOST_ANY;
    address.port = port;
    if (!state->MakeHost(&address, state->admissionRequired ? maxClients + 1 : maxClients)) {
        return false;
    }
    state->hosting = true;
    state->maxClients = maxClients;
    state->StartService();
    return true;
}

void NetPeer::RequireAdmission(uint32_t limitMs)
{
    const std::lock_guard<std::mutex> lock(state->peerMutex);
    if (!state->host) {
        state->admissionRequired = true;
        state->intake.RequireAdmission(limitMs);
    }
}

void NetPeer::SetAdmitted(const PeerAddress& client, bool admitted)
{
    const std::lock_guard<std::mutex> lock(state->peerMutex);
    const std::optional<PeerIntake::Link> link = state->intake.Find(client);
    if (link) {
        state->intake.SetAdmitted(*link, admitted, state->clock());
    }
}

bool NetPeer::Connect(const std::string& address, uint16_t port)
{
    ENetAddress hostAddress;
    if (!Resolve(address, port, hostAddress)) {
        return false;
    }
    const CallerLock lock(state->peerMutex, state->callersWaiting);
    if (state->hostLink != nullptr || !state->MakeClientHost()) {
        return false;
    }
    state->hostLink = enet_host_connect(state->host.get(), &hostAddress, CHANNEL_COUNT, 0);
    if (state->hostLink == nullptr) {
        return false;
    }
    enet_host_flush(state->host.get());
    state->StartService();
    return true;
}

bool NetPeer::PingLan(const std::string& broadcastAddress, uint16_t port)
{
    ENetAddress address;
    if (!Resolve(broadcastAddress, port, address)) {
        return false;
    }
    const CallerLock lock(state->peerMutex, state->callersWaiting);
    if (!state->MakeClientHost()) {
        return false;
    }
    const bool sent = SendText(state->host->socket, address, LAN_PING);
    state->StartService();
    return sent;
}

void NetPeer::Disconnect()
{
    state->StopService();
    const CallerLock lock(state->peerMutex, state->callersWaiting);
    if (!state->host) {
        return;
    }
    const uint32_t start = MillisecondClock();
    State::servicing = state.get();
    state->FinishJoining(start);
    state->SendBundles();
    // The goodbye waits for what is still queued, such as a farewell message,
    // to be delivered first.
    for (size_t i = 0; i < state->host->peerCount; ++i) {
        if (state->host->peers[i].state != ENET_PEER_STATE_DISCONNECTED) {
            enet_peer_disconnect_later(&state->host->peers[i], 0);
        }
    }
    state->WaitForGoodbyes(start);
    State::servicing = nullptr;

    state->host.reset();
    state->bundles.clear();
    state->flushedOnce = false;
    state->takeInDue = true;
    state->inFrameStep = false;
    state->queuedSince.reset();
    state->hosting = false;
    state->hostLink = nullptr;
    state->unsent.clear();
    state->unsentBytes = 0;
    state->intake.Forget();
}

bool NetPeer::Send(const uint8_t* bytes, size_t size, Delivery delivery)
{
    const CallerLock lock(state->peerMutex, state->callersWaiting);
    if (!state->hosting && state->hostLink != nullptr && !state->intake.Has(LinkOf(state->hostLink))) {
        return state->WaitForTheConnection(bytes, size, delivery);
    }
    return state->SendToLinks(state->LinksBut(std::nullopt), bytes, size, delivery);
}

bool NetPeer::SendTo(const PeerAddress& client, const uint8_t* bytes, size_t size, Delivery delivery)
{
    const CallerLock lock(state->peerMutex, state->callersWaiting);
    const std::optional<PeerIntake::Link> link = state->intake.Find(client);
    if (!state->hosting || !link) {
        return false;
    }
    state->sendLinks.assign(1, PeerOf(*link));
    return state->SendToLinks(state->sendLinks, bytes, size, delivery);
}

bool NetPeer::SendToAllBut(const PeerAddress& client, const uint8_t* bytes, size_t size, Delivery delivery)
{
    const CallerLock lock(state->peerMutex, state->callersWaiting);
    if (!state->hosting) {
        return false;
    }
    return state->SendToLinks(state->LinksBut(client), bytes, size, delivery);
}

void NetPeer::Flush()
{
    {
        const CallerLock lock(state->peerMutex, state->callersWaiting);
        if (!state->host) {
            return;
        }
        state->flushedOnce = true;
        state->lastFlush = MillisecondClock();
        state->takeInDue = true;
        state->inFrameStep = false;
        // Sent from this thread: waking the network thread for it would cost
        // more than the sending does.
        State* const previous = State::servicing;
        State::servicing = state.get();
        state->ServicePass();
        State::servicing = previous;
    }
}

void NetPeer::ScreenMessages(Screen screen)
{
    const CallerLock lock(state->peerMutex, state->callersWaiting);
    state->screen = screen;
}

std::optional<NetPeer::Packet> NetPeer::Receive()
{
    const CallerLock lock(state->peerMutex, state->callersWaiting);
    // Paced by the game thread, the network thread leaves arrivals in the
    // socket: the frame's first look takes them in.
    if (state->takeInDue && state->host && state->FrameDriven(MillisecondClock())) {
        state->takeInDue = false;
        state->inFrameStep = true;
        State* const previous = State::servicing;
        State::servicing = state.get();
        state->TakeInFrame();
        State::servicing = previous;
    }
    return state->intake.Take();
}

bool NetPeer::Connected() const
{
    const CallerLock lock(state->peerMutex, state->callersWaiting);
    // The host answers the time exchange only of a client it has taken in.
    return state->hostLink != nullptr && state->intake.ClockKnown(LinkOf(state->hostLink));
}

uint16_t NetPeer::LocalPort() const
{
    const CallerLock lock(state->peerMutex, state->callersWaiting);
    ENetAddress address;
    if (!state->host || enet_socket_get_address(state->host->socket, &address) != 0) {
        return 0;
    }
    return address.port;
}

std::optional<uint32_t> NetPeer::LastRoundTripMs(const PeerAddress& remote) const
{
    const CallerLock lock(state->peerMutex, state->callersWaiting);
    return state->intake.LastTripMs(remote);
}

std::optional<uint32_t> NetPeer::DatagramsHeard(const PeerAddress& remote) const
{
    const CallerLock lock(state->peerMutex, state->callersWaiting);
    return state->intake.DatagramsHeard(remote);
}

std::optional<PeerAddress> NetPeer::FirstRemote() const
{
    const CallerLock lock(state->peerMutex, state->callersWaiting);
    return state->intake.FirstAddress();
}

std::optional<PeerAddress> NetPeer::AddressSeenByHost() const
{
    const CallerLock lock(state->peerMutex, state->callersWaiting);
    ENetAddress local;
    if (state->hosting || !state->LinkAddress(state->hostLink) ||
        enet_socket_get_address(state->host->socket, &local) != 0) {
        return std::nullopt;
    }
    // The address this machine sends from towards its host is the one the
    // routing table picks; a datagram socket pointed at the host tells it.
    const ENetSocket probe = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    if (probe == ENET_SOCKET_NULL) {
        return std::nullopt;
    }
    ENetAddress route;
    const bool known =
        enet_socket_connect(probe, &state->hostLink->address) == 0 && enet_socket_get_address(probe, &route) == 0;
    enet_socket_destroy(probe);
    if (!known) {
        return std::nullopt;
    }
    return PeerAddress{ENET_NET_TO_HOST_32(route.host), local.port};
}

NetPeer::Holdings NetPeer::Held() const
{
    const CallerLock lock(state->peerMutex, state->callersWaiting);
    return state->intake.Held();
}

NetPeer::Traffic NetPeer::Carried() const
{
    const CallerLock lock(state->peerMutex, state->callersWaiting);
    Traffic traffic;
    if (state->host) {
        traffic.sentBytes = state->host->totalSentData;
        traffic.sentDatagrams = state->host->totalSentPackets;
        traffic.receivedBytes = state->host->totalReceivedData;
        traffic.receivedDatagrams = state->host->totalReceivedPackets;
    }
    return traffic;
}

}  // namespace platform
