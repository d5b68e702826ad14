#include "platform/netpeer.h"

#include "platform/peerclock.h"

#include <enet/enet.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

namespace platform {

namespace {

// Game messages travel on one channel, the peers' own time exchange on another.
constexpr enet_uint8 GAME_CHANNEL = 0;
constexpr enet_uint8 CLOCK_CHANNEL = 1;
constexpr size_t CHANNEL_COUNT = 2;

constexpr uint32_t SERVICE_WAIT_MS = 5;
// A peer that never completes the time exchange may not hold back without end.
constexpr size_t MAX_HELD_BACK_MESSAGES = 1024;

constexpr uint8_t CLOCK_REQUEST = 0;
constexpr uint8_t CLOCK_REPLY = 1;
constexpr size_t CLOCK_REQUEST_BYTES = 5;
constexpr size_t CLOCK_REPLY_BYTES = 9;
constexpr size_t TIME_STAMP_BYTES = 5;

// Long enough that no datagram of the library's own protocol looks the same.
constexpr char LAN_PING[] = "Zarvoid Three! LAN ping";
constexpr char LAN_PONG[] = "Zarvoid Three! LAN pong";

std::once_flag libraryStarted;

void StartLibrary()
{
    std::call_once(libraryStarted, [] { enet_initialize(); });
}

uint32_t ReadLittleEndian32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void WriteLittleEndian32(uint32_t value, uint8_t* bytes)
{
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    }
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

}  // namespace

std::string DottedAddress(const PeerAddress& address)
{
    return std::to_string(address.host >> 24) + "." + std::to_string((address.host >> 16) & 0xFF) + "." +
           std::to_string((address.host >> 8) & 0xFF) + "." + std::to_string(address.host & 0xFF);
}

NetPeer::Packet::Packet(const PeerAddress& sender, std::vector<uint8_t> bytes) : sender(sender), bytes(std::move(bytes))
{
}

struct NetPeer::State {
    // One connected peer, its clock, and its messages that wait for it.
    struct Remote {
        ENetPeer* link;
        PeerClock clock;
        std::vector<std::vector<uint8_t>> heldBack;
    };

    explicit State(Clock clock) : clock(clock) {}

    static int Intercept(ENetHost* host, ENetEvent* event);

    bool MakeHost(const ENetAddress* address, size_t peerCount);
    bool MakeClientHost();
    void StartService();
    void StopService();
    void ServiceLoop();
    void HandleEvent(const ENetEvent& event);
    void HandleClockMessage(Remote& remote, const uint8_t* data, size_t size);
    void RequestClocks();
    void Deliver(const Remote& remote, std::vector<uint8_t> bytes);
    Remote* FindRemote(const ENetPeer* link);
    Remote* FindRemote(const PeerAddress& address);
    bool HasFreeSlot() const;
    std::vector<ENetPeer*> LinksBut(const std::optional<PeerAddress>& except) const;
    bool SendToLinks(const std::vector<ENetPeer*>& links, const uint8_t* bytes, size_t size, Delivery delivery);
    void WaitForGoodbyes();

    // The network thread is the one that services the host; the intercept
    // hook finds its peer through it.
    static thread_local State* servicing;

    const Clock clock;
    // Guards everything below between the game thread and the network thread.
    mutable std::mutex peerMutex;
    std::unique_ptr<ENetHost, HostDeleter> host;
    bool hosting = false;
    // A client's link to its host, from the moment it starts joining.
    ENetPeer* hostLink = nullptr;
    std::vector<Remote> remotes;
    std::deque<Packet> waiting;

    std::thread serviceThread;
    std::atomic<bool> stopping{false};
};

thread_local NetPeer::State* NetPeer::State::servicing = nullptr;

int NetPeer::State::Intercept(ENetHost* host, ENetEvent*)
{
    State* self = servicing;
    const uint8_t* data = host->receivedData;
    const size_t size = host->receivedDataLength;
    if (self == nullptr) {
        return 0;
    }
    if (IsText(data, size, LAN_PING)) {
        if (self->hosting && self->HasFreeSlot()) {
            SendText(host->socket, host->receivedAddress, LAN_PONG);
        }
        return 1;
    }
    if (IsText(data, size, LAN_PONG)) {
        if (!self->hosting) {
            self->waiting.emplace_back(ToPeerAddress(host->receivedAddress), std::vector<uint8_t>{ID_PONG});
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
    host->maximumPacketSize = MAX_MESSAGE_BYTES;
    host->intercept = Intercept;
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
        serviceThread.join();
    }
}

void NetPeer::State::ServiceLoop()
{
    servicing = this;
    while (!stopping) {
        {
            const std::lock_guard<std::mutex> lock(peerMutex);
            ENetEvent event;
            while (enet_host_service(host.get(), &event, 0) > 0) {
                HandleEvent(event);
            }
            RequestClocks();
            enet_host_flush(host.get());
        }
        // Waiting outside the lock lets the game thread send meanwhile.
        enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
        enet_socket_wait(host->socket, &condition, SERVICE_WAIT_MS);
    }
    servicing = nullptr;
}

void NetPeer::State::HandleEvent(const ENetEvent& event)
{
    switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT:
        remotes.push_back(Remote{event.peer, PeerClock(clock()), {}});
        break;
    case ENET_EVENT_TYPE_DISCONNECT:
        remotes.erase(std::remove_if(remotes.begin(), remotes.end(),
                                     [&event](const Remote& remote) { return remote.link == event.peer; }),
                      remotes.end());
        if (event.peer == hostLink) {
            hostLink = nullptr;
        }
        break;
    case ENET_EVENT_TYPE_RECEIVE: {
        Remote* remote = FindRemote(event.peer);
        const uint8_t* data = event.packet->data;
        const size_t size = event.packet->dataLength;
        if (remote != nullptr && size > 0) {
            if (event.channelID == CLOCK_CHANNEL) {
                HandleClockMessage(*remote, data, size);
            } else if (event.channelID == GAME_CHANNEL) {
                std::vector<uint8_t> bytes(data, data + size);
                if (remote->clock.Known()) {
                    Deliver(*remote, std::move(bytes));
                } else if (remote->heldBack.size() < MAX_HELD_BACK_MESSAGES) {
                    remote->heldBack.push_back(std::move(bytes));
                }
            }
        }
        enet_packet_destroy(event.packet);
        break;
    }
    case ENET_EVENT_TYPE_NONE:
        break;
    }
}

void NetPeer::State::HandleClockMessage(Remote& remote, const uint8_t* data, size_t size)
{
    const uint32_t now = clock();
    if (data[0] == CLOCK_REQUEST && size == CLOCK_REQUEST_BYTES) {
        uint8_t reply[CLOCK_REPLY_BYTES] = {CLOCK_REPLY};
        std::memcpy(reply + 1, data + 1, 4);
        WriteLittleEndian32(now, reply + 5);
        SendRaw(remote.link, CLOCK_CHANNEL, reply, sizeof(reply), ENET_PACKET_FLAG_UNSEQUENCED);
        return;
    }
    if (data[0] != CLOCK_REPLY || size != CLOCK_REPLY_BYTES) {
        return;
    }
    remote.clock.AddReply(ReadLittleEndian32(data + 1), ReadLittleEndian32(data + 5), now);
    if (remote.clock.Known()) {
        for (std::vector<uint8_t>& bytes : remote.heldBack) {
            Deliver(remote, std::move(bytes));
        }
        remote.heldBack.clear();
    }
}

void NetPeer::State::RequestClocks()
{
    const uint32_t now = clock();
    for (Remote& remote : remotes) {
        if (remote.clock.RequestDue(now)) {
            uint8_t request[CLOCK_REQUEST_BYTES] = {CLOCK_REQUEST};
            WriteLittleEndian32(now, request + 1);
            SendRaw(remote.link, CLOCK_CHANNEL, request, sizeof(request), ENET_PACKET_FLAG_UNSEQUENCED);
        }
    }
}

void NetPeer::State::Deliver(const Remote& remote, std::vector<uint8_t> bytes)
{
    if (bytes[0] == ID_TIMESTAMP && bytes.size() >= TIME_STAMP_BYTES) {
        uint8_t* stamp = bytes.data() + 1;
        const uint32_t now = clock();
        const uint32_t sent = remote.clock.ToLocal(ReadLittleEndian32(stamp));
        // The learnt offset is good to a few milliseconds either way; a
        // message sent "later than now" would have an age of nearly 2^32.
        WriteLittleEndian32(static_cast<int32_t>(sent - now) > 0 ? now : sent, stamp);
    }
    waiting.emplace_back(ToPeerAddress(remote.link->address), std::move(bytes));
}

NetPeer::State::Remote* NetPeer::State::FindRemote(const ENetPeer* link)
{
    for (Remote& remote : remotes) {
        if (remote.link == link) {
            return &remote;
        }
    }
    return nullptr;
}

NetPeer::State::Remote* NetPeer::State::FindRemote(const PeerAddress& address)
{
    for (Remote& remote : remotes) {
        if (ToPeerAddress(remote.link->address) == address) {
            return &remote;
        }
    }
    return nullptr;
}

bool NetPeer::State::HasFreeSlot() const
{
    for (size_t i = 0; i < host->peerCount; ++i) {
        if (host->peers[i].state == ENET_PEER_STATE_DISCONNECTED) {
            return true;
        }
    }
    return false;
}

// The links to every connected peer, but the one at except when it is given.
std::vector<ENetPeer*> NetPeer::State::LinksBut(const std::optional<PeerAddress>& except) const
{
    std::vector<ENetPeer*> links;
    for (const Remote& remote : remotes) {
        if (!except || ToPeerAddress(remote.link->address) != *except) {
            links.push_back(remote.link);
        }
    }
    return links;
}

bool NetPeer::State::SendToLinks(const std::vector<ENetPeer*>& links, const uint8_t* bytes, size_t size,
                                 Delivery delivery)
{
    if (links.empty() || size == 0) {
        return false;
    }
    const enet_uint32 flags = delivery == Delivery::RELIABLE ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED;
    ENetPacket* packet = enet_packet_create(bytes, size, flags);
    if (packet == nullptr) {
        return false;
    }
    bool sent = false;
    for (ENetPeer* link : links) {
        sent = enet_peer_send(link, GAME_CHANNEL, packet) == 0 || sent;
    }
    if (packet->referenceCount == 0) {
        enet_packet_destroy(packet);
    }
    // The service thread flushes within a few milliseconds; flushing here on
    // every send would cost a datagram per message and peer.
    return sent;
}

void NetPeer::State::WaitForGoodbyes()
{
    const uint32_t start = MillisecondClock();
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
    const std::lock_guard<std::mutex> lock(state->peerMutex);
    if (state->host) {
        return false;
    }
    ENetAddress address;
    address.host = ENET_HOST_ANY;
    address.port = port;
    if (!state->MakeHost(&address, maxClients)) {
        return false;
    }
    state->hosting = true;
    state->StartService();
    return true;
}

bool NetPeer::Connect(const std::string& address, uint16_t port)
{
    ENetAddress hostAddress;
    if (!Resolve(address, port, hostAddress)) {
        return false;
    }
    const std::lock_guard<std::mutex> lock(state->peerMutex);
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
    const std::lock_guard<std::mutex> lock(state->peerMutex);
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
    const std::lock_guard<std::mutex> lock(state->peerMutex);
    if (!state->host) {
        return;
    }
    // The goodbye waits for what is still queued, such as a farewell message,
    // to be delivered first.
    for (size_t i = 0; i < state->host->peerCount; ++i) {
        if (state->host->peers[i].state != ENET_PEER_STATE_DISCONNECTED) {
            enet_peer_disconnect_later(&state->host->peers[i], 0);
        }
    }
    State::servicing = state.get();
    state->WaitForGoodbyes();
    State::servicing = nullptr;

    state->host.reset();
    state->hosting = false;
    state->hostLink = nullptr;
    state->remotes.clear();
}

bool NetPeer::Send(const uint8_t* bytes, size_t size, Delivery delivery)
{
    const std::lock_guard<std::mutex> lock(state->peerMutex);
    return state->SendToLinks(state->LinksBut(std::nullopt), bytes, size, delivery);
}

bool NetPeer::SendTo(const PeerAddress& client, const uint8_t* bytes, size_t size, Delivery delivery)
{
    const std::lock_guard<std::mutex> lock(state->peerMutex);
    const State::Remote* remote = state->FindRemote(client);
    if (!state->hosting || remote == nullptr) {
        return false;
    }
    return state->SendToLinks({remote->link}, bytes, size, delivery);
}

bool NetPeer::SendToAllBut(const PeerAddress& client, const uint8_t* bytes, size_t size, Delivery delivery)
{
    const std::lock_guard<std::mutex> lock(state->peerMutex);
    if (!state->hosting) {
        return false;
    }
    return state->SendToLinks(state->LinksBut(client), bytes, size, delivery);
}

std::optional<NetPeer::Packet> NetPeer::Receive()
{
    const std::lock_guard<std::mutex> lock(state->peerMutex);
    if (state->waiting.empty()) {
        return std::nullopt;
    }
    Packet packet = std::move(state->waiting.front());
    state->waiting.pop_front();
    return packet;
}

bool NetPeer::Connected() const
{
    const std::lock_guard<std::mutex> lock(state->peerMutex);
    // The host answers the time exchange only of a client it has taken in.
    return std::any_of(state->remotes.begin(), state->remotes.end(), [this](const State::Remote& remote) {
        return remote.link == state->hostLink && remote.clock.Known();
    });
}

uint16_t NetPeer::LocalPort() const
{
    const std::lock_guard<std::mutex> lock(state->peerMutex);
    ENetAddress address;
    if (!state->host || enet_socket_get_address(state->host->socket, &address) != 0) {
        return 0;
    }
    return address.port;
}

}  // namespace platform
