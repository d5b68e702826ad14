// NetPeer's life cycle: hosting and admitting, joining a host, the LAN
// search, leaving, and what the peer tells of itself and its connections.
#include "platform/netpeerstate.h"

#include "platform/messagebundle.h"

#include <enet/enet.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

namespace platform {

namespace {

// Long enough that no datagram of the library's own protocol looks the same.
constexpr char LAN_PING[] = "Zarvoid Three! LAN ping";
// Sent and compared without its terminating zero, so a datagram must match the text byte for byte
// and in length.
constexpr char LAN_PONG[] = "Zarvoid Three! LAN pong";

// Shared by the peers of the whole process, since the library is initialised per process and not
// per host.
std::once_flag libraryStarted;

void StartLibrary()
{
    std::call_once(libraryStarted, [] { enet_initialize(); });
}

// The length is compared first, so memcmp never reads past a shorter datagram, and a longer one
// that merely begins with the text is no match.
bool IsText(const uint8_t* data, size_t size, const char* text)
{
    return size == std::strlen(text) && std::memcmp(data, text, size) == 0;
}

// Fills in address for the library: the port stays in host byte order, while the library stores
// the looked-up host in network byte order. The lookup may block on a name server, so callers do
// it before taking the lock.
bool Resolve(const std::string& name, uint16_t port, ENetAddress& address)
{
    address.port = port;
    return enet_address_set_host(&address, name.c_str()) == 0;
}

bool SendText(ENetSocket socket, const ENetAddress& address, const char* text)
{
    ENetBuffer buffer;
    // The library's buffer type has no const form; sending only reads the text.
    buffer.data = const_cast<char*>(text);
    buffer.dataLength = std::strlen(text);
    // The library returns the bytes sent, 0 when the socket would block and a negative number on
    // failure, so only a positive result means the datagram left.
    return enet_socket_send(socket, &address, &buffer, 1) > 0;
}

// The connection a datagram belongs to, by the same test the library makes
// before it takes one in: a header naming a connected peer by its number
// and session, with nothing compressed, from that peer's address. Anything
// else the library drops, whoever sent it.
const ENetPeer* OwnLink(const ENetHost& host, const PeerAddress& from)
{
    enet_uint16 header = 0;
    if (host.receivedDataLength < sizeof header) {
        return nullptr;
    }
    // Copied rather than cast, because the received bytes need not be aligned for a 16-bit read.
    std::memcpy(&header, host.receivedData, sizeof header);
    header = ENET_NET_TO_HOST_16(header);
    // The header packs flags, session and peer number into 16 bits: 0x9003 is the sent-time flag,
    // session 1 and peer 3.
    const unsigned number = header & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
    const unsigned session = (header & ENET_PROTOCOL_HEADER_SESSION_MASK) >> ENET_PROTOCOL_HEADER_SESSION_SHIFT;
    // The bound must be checked before peers is indexed. A newcomer's connect request carries the
    // library's highest number, which is no slot, so it belongs to no connection.
    if ((header & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) != 0 || number >= host.peerCount) {
        return nullptr;
    }
    const ENetPeer& link = host.peers[number];
    // Until the handshake has told the remote's number, outgoingPeerID holds the library's maximum
    // and the sessions are not settled, so the session is compared only afterwards.
    const bool sessionKnown = link.outgoingPeerID < ENET_PROTOCOL_MAXIMUM_PEER_ID;
    if (link.state == ENET_PEER_STATE_DISCONNECTED || link.state == ENET_PEER_STATE_ZOMBIE ||
        ToPeerAddress(link.address) != from || (sessionKnown && session != link.incomingSessionID)) {
        return nullptr;
    }
    return &link;
}

}  // namespace

std::string DottedAddress(const PeerAddress& address)
{
    // The host is in host byte order with the first part in the top byte: 0x7F000001 yields 127,
    // 0, 0 and 1.
    return std::to_string(address.host >> 24) + "." + std::to_string((address.host >> 16) & 0xFF) + "." +
           std::to_string((address.host >> 8) & 0xFF) + "." + std::to_string(address.host & 0xFF);
}

NetPeer::Packet::Packet(const PeerAddress& sender, std::vector<uint8_t> bytes, bool connectionEnded)
    : sender(sender), bytes(std::move(bytes)), connectionEnded(connectionEnded)
{
}

// The library's intercept callback gets only the host, so the thread about to service it leaves
// its State here. ServiceLoop, Receive and Disconnect set it; it is per thread, so peers serviced
// on different threads don't mix.
thread_local NetPeer::State* NetPeer::State::servicing = nullptr;

// Runs inside enet_host_service for each datagram, before the library parses it, with the
// servicing thread holding peerMutex. Returning 1 consumes the datagram, 0 passes it on to the
// library.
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
    if (const ENetPeer* link = OwnLink(*host, from)) {
        self->intake.Heard(LinkOf(link), self->clock());
    }
    if (IsText(data, size, LAN_PING)) {
        // A full host stays silent, yet the ping is consumed all the same.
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
    // One entry for each peer slot of the new host, so the two counts must stay equal.
    bundles.assign(peerCount, Bundles{});
    return true;
}

// Reuses the host a LAN search or an earlier attempt has made, so pinging and then connecting
// share one socket. Its single slot allows one connection; a hosting peer gets false.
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
        // StopService leaves this true, so it must be cleared before the thread starts or the loop
        // would end at once.
        stopping = false;
        serviceThread = std::thread(&State::ServiceLoop, this);
    }
}

void NetPeer::State::StopService()
{
    // Call without peerMutex: the thread takes it on each round, and join would wait forever. The
    // flag is set before the wake, so the thread finds it when poll returns.
    if (serviceThread.joinable()) {
        stopping = true;
        Wake();
        serviceThread.join();
    }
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
    // With admission there is one slot more than maxClients, so open slots say nothing: with
    // maxClients 4 and four admitted, the fifth slot may be open but the answer is no.
    if (admissionRequired) {
        return intake.AdmittedCount() < maxClients;
    }
    return AnyPlaceOpen();
}

bool NetPeer::State::AnyPlaceOpen() const
{
    for (size_t i = 0; i < host->peerCount; ++i) {
        // Slots still connecting or saying goodbye count as taken, since the library reuses only
        // disconnected ones. The caller must have a host.
        if (host->peers[i].state == ENET_PEER_STATE_DISCONNECTED) {
            return true;
        }
    }
    return false;
}

// A client leaving while it joins gives its connection the rest of the
// disconnect wait to come up, so what it sent meanwhile still goes out.
void NetPeer::State::FinishJoining(uint32_t start)
{
    // Ends when the connection is up, whose event sends the waiting messages, or when it fails,
    // which clears hostLink and unsent.
    while (hostLink != nullptr && !unsent.empty() && !intake.Has(LinkOf(hostLink))) {
        // Unsigned subtraction stays right when the clock wraps: from 4294967290 to 10 is 16 ms.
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
    // Shares its start with FinishJoining, so the two waits together stay within
    // DISCONNECT_WAIT_MS: after 150 ms of joining, 50 are left here. Events bypass HandleEvent, so
    // no notice of an end reaches the game.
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
            // The receiver of an event owns its packet; what arrives during the goodbye is
            // discarded.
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
    // A peer that has only searched the LAN also has a host, and must Disconnect before it can
    // host.
    if (state->host) {
        return false;
    }
    ENetAddress address;
    address.host = ENET_HOST_ANY;
    address.port = port;
    // With admission required, maxClients 4 makes five slots, the extra one for a joiner still
    // waiting to be admitted.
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
    // Once a host exists its slot count is fixed, so a later call changes nothing.
    if (!state->host) {
        state->admissionRequired = true;
        state->intake.RequireAdmission(limitMs);
    }
}

void NetPeer::SetAdmitted(const PeerAddress& client, bool admitted)
{
    const std::lock_guard<std::mutex> lock(state->peerMutex);
    // An address without a connection is ignored, as the client may have left since the game last
    // heard of it.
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
    // Takes the host's only slot; null means the library had none free.
    state->hostLink = enet_host_connect(state->host.get(), &hostAddress, CHANNEL_COUNT, 0);
    if (state->hostLink == nullptr) {
        return false;
    }
    // Sends the connect request now instead of at the network thread's first pass.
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
    // Sent from the host's own socket, so the answers come back to where Intercept sees them.
    const bool sent = SendText(state->host->socket, address, LAN_PING);
    state->StartService();
    return sent;
}

void NetPeer::Disconnect()
{
    // Must come before the lock, which the network thread needs to finish its round. From here on
    // only this thread services the host.
    state->StopService();
    const CallerLock lock(state->peerMutex, state->callersWaiting);
    if (!state->host) {
        return;
    }
    const uint32_t start = MillisecondClock();
    // The waits below service the host on this thread, and Intercept needs the State to recognise
    // datagrams meanwhile.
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

    // From here everything tied to the old host returns to its idle value, so that StartHost or
    // Connect can begin anew. hostLink pointed into the destroyed host and must not outlive it.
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
    // The library gives the port in host byte order, so it needs no conversion, unlike the host
    // part.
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

std::optional<uint32_t> NetPeer::MessagesHeard(const PeerAddress& remote) const
{
    const CallerLock lock(state->peerMutex, state->callersWaiting);
    return state->intake.MessagesHeard(remote);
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
    // A known link implies a host, so the socket may be read after this test.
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
    // Connecting a datagram socket sends nothing; it only makes the system choose the route and
    // with it the local address.
    const bool known =
        enet_socket_connect(probe, &state->hostLink->address) == 0 && enet_socket_get_address(probe, &route) == 0;
    enet_socket_destroy(probe);
    if (!known) {
        return std::nullopt;
    }
    // The address comes from the probe but the port from the peer's real socket, as the probe has
    // a port of its own.
    return PeerAddress{ENET_NET_TO_HOST_32(route.host), local.port};
}

NetPeer::Traffic NetPeer::Carried() const
{
    const CallerLock lock(state->peerMutex, state->callersWaiting);
    Traffic traffic;
    // Without a host all counts stay 0, and a new host starts them from 0 again.
    if (state->host) {
        traffic.sentBytes = state->host->totalSentData;
        traffic.sentDatagrams = state->host->totalSentPackets;
        traffic.receivedBytes = state->host->totalReceivedData;
        traffic.receivedDatagrams = state->host->totalReceivedPackets;
    }
    return traffic;
}

}  // namespace platform
