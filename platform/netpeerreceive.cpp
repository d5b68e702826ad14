// NetPeer's taking in: the network thread and its passes, the library's
// events and the bundles they bring, and what the game receives.
#include "platform/netpeerstate.h"

#include "platform/messagebundle.h"

#include <enet/enet.h>

#include <algorithm>
#include <mutex>
#include <thread>

#include <poll.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr uint32_t SERVICE_WAIT_MS = 5;
// While the game thread takes in and flushes once a frame, the network thread
// leaves the socket to it, so each frame's acknowledgements and messages
// leave together instead of a datagram per arrival. Longer than a slow
// frame; shorter than it takes a busy host's arrivals to fill the socket's
// buffer.
constexpr uint32_t FRAME_DRIVEN_MS = 50;
// A flood of messages may not keep the time exchange from running.
constexpr size_t MAX_EVENTS_PER_PASS = 512;

}  // namespace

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

NetPeer::Holdings NetPeer::Held() const
{
    const CallerLock lock(state->peerMutex, state->callersWaiting);
    return state->intake.Held();
}

}  // namespace platform
