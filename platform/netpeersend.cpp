// NetPeer's sending: messages bundled per connection and kind of delivery,
// what a joining client sends before its connection is up, the flush, and
// the pace of the library's resends.
#include "platform/netpeerstate.h"

#include "platform/messagebundle.h"

#include <enet/enet.h>
#include <enet/time.h>

#include <algorithm>
#include <optional>

namespace platform {

namespace {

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
// often, or at twice the link's quickest recent round trip when that is
// longer, so a slow link gets each datagram once, for as long as the link
// lives. Not at the library's estimate of the round trip: a link that falls
// silent for seconds and then delivers what it held raises it to seconds.
constexpr enet_uint32 RESEND_CEILING_MS = 500;
// A link, joining or connected, is given up once nothing sent on it has
// been acknowledged for this long: far longer than an honest link's
// silences (3 s) and the losses around them, shorter than the host's
// countdown of a silent client's ship (400 frames, 12 s). The library's own
// shortest give-up time, 5 s, ends links that still carry most of their
// datagrams; a client's game leaves a host it has not heard for 100 frames
// (200 while it joins) sooner anyway.
constexpr enet_uint32 LINK_GIVE_UP_MS = 10000;
// What a joining client may send before its connection is up.
constexpr size_t MAX_UNSENT_MESSAGES = 256;
constexpr size_t MAX_UNSENT_BYTES = 256 * 1024;

bool UpOrJoining(const ENetPeer& link)
{
    return link.state == ENET_PEER_STATE_CONNECTED || link.state == ENET_PEER_STATE_CONNECTING ||
           link.state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT;
}

}  // namespace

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
// the link's next look for lost ones with it, the handshake's own included:
// a host whose answer to a joining client was lost a few times would
// otherwise answer again only seconds later, long after the client has
// given up waiting to learn its clock. The library gives a link up when
// its waits have doubled far enough, which they no longer do, or after its
// longest give-up time, here LINK_GIVE_UP_MS, so a dead link still ends.
void NetPeer::State::KeepResendsFrequent()
{
    for (size_t i = 0; i < host->peerCount; ++i) {
        ENetPeer& link = host->peers[i];
        ENetList& sent = link.sentReliableCommands;
        if (!UpOrJoining(link)) {
            continue;
        }
        link.timeoutMinimum = LINK_GIVE_UP_MS;
        link.timeoutMaximum = LINK_GIVE_UP_MS;
        if (enet_list_empty(&sent)) {
            continue;
        }
        const std::optional<uint32_t> trip = intake.ShortestTripMs(LinkOf(&link));
        const enet_uint32 ceiling = std::max(RESEND_CEILING_MS, trip ? 2 * *trip : 0);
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

void NetPeer::State::SendWhatWaitedForTheConnection()
{
    for (const Unsent& message : unsent) {
        SendToLinks({hostLink}, message.bytes.data(), message.bytes.size(), message.delivery);
    }
    unsent.clear();
    unsentBytes = 0;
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
        std::vector<uint8_t>& bundle = delivery == Delivery::RELIABLE             ? queued.reliable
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

}  // namespace platform
