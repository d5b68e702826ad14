/*
 * Keeps a record per connected peer and turns what arrives on its link into packets, queued by
 * sender address, which Take hands out in turn. Received gives clock messages to the peer's
 * PeerClock and holds game messages back until that clock is known; Admit then rewrites their time
 * stamps and queues them. Nothing is sent or disconnected here: replies, requests and drops
 * collect in actions until the caller fetches them with TakeActions. A queue outlives its peer's
 * record, so the last messages and the closing notice can still be taken. The caller passes in the
 * time, and ages are unsigned differences that survive the clock's wrap.
 */
#include "platform/peerintake.h"

#include "platform/messagebundle.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// One id byte, then the sender's time as four little-endian bytes.
constexpr size_t TIME_STAMP_BYTES = 5;
// LAN answers are no peer's messages; they wait apart, under an address no
// peer has.
constexpr PeerAddress PONG_SENDER{0, 0};

// With a retry every 100 ms the refill may take at most 50 ms, so at least two answers come back
// for each request such a peer makes.
static_assert(2 * PeerIntake::CLOCK_ANSWER_REFILL_MS <= PeerClock::FIRST_REQUEST_RETRY_MS,
              "a peer retrying its first clock request is always answered");

uint32_t ReadLittleEndian32(const uint8_t* bytes)
{
    // Each byte is widened before its shift: as a plain int, a top byte of 128 or more would shift
    // into the sign bit.
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void WriteLittleEndian32(uint32_t value, uint8_t* bytes)
{
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

size_t Cost(size_t size)
{
    // The overhead makes a flood of tiny messages count against the byte limits too. What is added
    // to a total with this must be taken off with it, or the total drifts.
    return size + PeerIntake::MESSAGE_OVERHEAD_BYTES;
}

// A stamped message's time into this machine's clock. Without the sender's
// clock its time means nothing here, and the message counts as sent when it
// arrived.
void RewriteStamp(std::vector<uint8_t>& bytes, const PeerClock* clock, uint32_t arrival, uint32_t now)
{
    // Reading the first byte before checking the size relies on Received having turned empty
    // messages away.
    if (bytes[0] != NetPeer::ID_TIMESTAMP || bytes.size() < TIME_STAMP_BYTES) {
        return;
    }
    uint8_t* stamp = bytes.data() + 1;
    // With an offset of 500, a stamp of 1500 becomes 1000 here; if now is 990, 990 is written
    // instead.
    const uint32_t sent = clock != nullptr && clock->Known() ? clock->ToLocal(ReadLittleEndian32(stamp)) : arrival;
    // The learnt offset is good to a few milliseconds either way; a message
    // sent "later than now" would have an age of nearly 2^32.
    WriteLittleEndian32(static_cast<int32_t>(sent - now) > 0 ? now : sent, stamp);
}

}  // namespace

void PeerIntake::Connected(Link link, const PeerAddress& address, uint32_t now)
{
    // The library reuses its peer slots, and a link is a slot's address. The old record is ended
    // first, so a link has one record and the earlier peer's loss is still announced.
    if (Has(link)) {
        End(link, false, now);
    }
    Remote remote{link, address, PeerClock(now), now, now, {}, 0};
    remote.clockAnswersRefilledAt = now;
    remotes.push_back(std::move(remote));
}

void PeerIntake::Heard(Link link, uint32_t now)
{
    Remote* remote = FindRemote(link);
    if (remote != nullptr) {
        // Ended judges by this time whether the peer left or was lost.
        remote->lastHeard = now;
        ++remote->datagramsHeard;
    }
}

void PeerIntake::Received(Link link, uint8_t channel, const uint8_t* data, size_t size, bool reliable, uint32_t now)
{
    Remote* remote = FindRemote(link);
    if (remote == nullptr || size == 0) {
        return;
    }
    if (channel == CLOCK_CHANNEL) {
        HandleClockMessage(*remote, data, size, now);
        return;
    }
    if (channel != GAME_CHANNEL) {
        return;
    }
    // Counted before the message is held back or refused, so this is what arrived, not what was
    // delivered.
    ++remote->messagesHeard;
    HeldMessage message{std::vector<uint8_t>(data, data + size), reliable, now};
    if (!remote->clock.Known()) {
        // This may drop the link and erase its record, so remote must not be used afterwards.
        HoldBack(link, std::move(message));
        return;
    }
    const Admission admission = Admit(remote->address, &remote->clock, std::move(message), now);
    // A refused unreliable message is merely lost, but a missing reliable one would leave a gap in
    // the order, so the link goes.
    if (admission == Admission::OVERFLOWED) {
        Drop(link, now);
    }
}

// A link that ends soon after its peer was last heard counts as a goodbye, after a longer silence
// as a lost connection. One already dropped here has no record left and gets no second notice.
void PeerIntake::Ended(Link link, uint32_t now)
{
    const Remote* remote = FindRemote(link);
    if (remote != nullptr) {
        End(link, now - remote->lastHeard < GOODBYE_HEARD_WITHIN_MS, now);
    }
}

void PeerIntake::Pong(const PeerAddress& from)
{
    Queue& queue = QueueOf(PONG_SENDER);
    if (queue.Waiting() >= MAX_PONGS) {
        ++dropped;
        return;
    }
    queue.packets.emplace_back(from, std::vector<uint8_t>{NetPeer::ID_PONG});
    queue.bytes += Cost(1);
}

// The overThisPass marks are left alone, as EndPass still has to read and clear them.
void PeerIntake::StartPass()
{
    for (Remote& remote : remotes) {
        remote.passMessages = 0;
    }
}

// A bundle is charged whole or refused whole, and one refusal lasts for the rest of the pass. If
// the budget were 100 with 90 used, a bundle of 20 would be refused, and so would one of 5 after
// it.
bool PeerIntake::Charge(Link link, size_t messages, bool reliable, uint32_t now)
{
    Remote* remote = FindRemote(link);
    if (remote == nullptr) {
        return false;
    }
    if (!remote->overThisPass && messages <= bundle::MAX_MESSAGES && remote->passMessages + messages <= PASS_MESSAGES) {
        remote->passMessages += messages;
        return true;
    }
    dropped += messages;
    remote->overThisPass = true;
    // Losing a reliable bundle would break the order of what follows it.
    if (reliable) {
        Drop(link, now);
    }
    return false;
}

bool PeerIntake::OverBudget(Link link) const
{
    const Remote* remote = FindRemote(link);
    return remote != nullptr && remote->overThisPass;
}

void PeerIntake::EndPass(uint32_t now)
{
    // Dropping erases from remotes, so the links are collected first and dropped after the loop.
    std::vector<Link> keepGoing;
    for (Remote& remote : remotes) {
        if (!remote.overThisPass) {
            continue;
        }
        remote.overThisPass = false;
        // Passes over budget need not follow one another: a pass within budget clears nothing,
        // only a long enough time without an overrun does.
        if (now - remote.lastOverPass > OVER_BUDGET_MEMORY_MS) {
            remote.overPasses = 0;
        }
        remote.lastOverPass = now;
        if (++remote.overPasses >= OVER_BUDGET_PASSES) {
            keepGoing.push_back(remote.link);
        }
    }
    for (const Link link : keepGoing) {
        Drop(link, now);
    }
}

void PeerIntake::Tick(uint32_t now)
{
    std::vector<Link> tooSlow;
    for (Remote& remote : remotes) {
        if (!remote.clock.Known() && now - remote.connectedAt >= CLOCK_EXCHANGE_LIMIT_MS) {
            tooSlow.push_back(remote.link);
        } else if (admissionLimitMs && remote.clock.Known() && !remote.admitted &&
                   now - remote.waitingSince >= *admissionLimitMs) {
            // RequestDue counts a request as sent when it returns true, so it is asked last, only
            // for peers that stay.
            tooSlow.push_back(remote.link);
        } else if (remote.clock.RequestDue(now)) {
            std::vector<uint8_t> request(CLOCK_REQUEST_BYTES);
            // The request carries this machine's time, which the reply brings back, so no list of
            // open requests is needed.
            request[0] = CLOCK_REQUEST;
            WriteLittleEndian32(now, request.data() + 1);
            actions.push_back(Action{Action::Kind::SEND_CLOCK_MESSAGE, remote.link, std::move(request)});
        }
    }
    for (const Link link : tooSlow) {
        Drop(link, now);
    }
}

void PeerIntake::RequireAdmission(uint32_t limitMs)
{
    admissionLimitMs = limitMs;
}

void PeerIntake::SetAdmitted(Link link, bool admitted, uint32_t now)
{
    Remote* remote = FindRemote(link);
    if (remote == nullptr) {
        return;
    }
    // Withdrawing admission starts the wait afresh, or the next Tick could drop the peer at once.
    // Repeating false does not extend it.
    if (remote->admitted && !admitted) {
        remote->waitingSince = now;
    }
    remote->admitted = admitted;
}

size_t PeerIntake::AdmittedCount() const
{
    return static_cast<size_t>(
        std::count_if(remotes.begin(), remotes.end(), [](const Remote& remote) { return remote.admitted; }));
}

// Peers are kept in the order they came, so the first one found has waited longest.
void PeerIntake::MakeRoom(Link newcomer, uint32_t now)
{
    // Admitted peers are passed over, so when no other peer is waiting, nobody is dropped.
    const auto waiting = std::find_if(remotes.begin(), remotes.end(), [newcomer](const Remote& remote) {
        return !remote.admitted && remote.link != newcomer;
    });
    if (waiting != remotes.end()) {
        Drop(waiting->link, now);
    }
}

// The queues stay, so packets already waiting can still be taken. The actions go, as they name
// links that no longer have a record.
void PeerIntake::Forget()
{
    remotes.clear();
    allHeldBackBytes = 0;
    actions.clear();
}

std::optional<NetPeer::Packet> PeerIntake::Take()
{
    for (size_t looked = 0; looked < queues.size(); ++looked) {
        // With three queues and turn at 1, the order is 1, 2, 0. One packet per call keeps a busy
        // sender from starving the others.
        const size_t index = (turn + looked) % queues.size();
        Queue& queue = queues[index];
        if (queue.Waiting() == 0) {
            continue;
        }
        NetPeer::Packet packet = std::move(queue.packets[queue.taken++]);
        queue.bytes -= Cost(packet.Size());
        if (queue.Waiting() == 0) {
            queues.erase(queues.begin() + static_cast<std::ptrdiff_t>(index));
            // The next queue has slid into this place, so turn stays at index; past the end, the
            // modulo above wraps it.
            turn = index;
            return packet;
        }
        // A queue that never empties lets go of what it has handed out once
        // that is more than what still waits.
        if (queue.taken > queue.Waiting()) {
            // Of ten packets, the sixth Take finds six taken and four waiting, and moves only
            // those four.
            queue.packets.erase(queue.packets.begin(),
                                queue.packets.begin() + static_cast<std::ptrdiff_t>(queue.taken));
            queue.taken = 0;
        }
        turn = index + 1;
        return packet;
    }
    return std::nullopt;
}

std::vector<PeerIntake::Action> PeerIntake::TakeActions()
{
    std::vector<Action> taken;
    taken.swap(actions);
    return taken;
}

bool PeerIntake::Has(Link link) const
{
    return FindRemote(link) != nullptr;
}

bool PeerIntake::ClockKnown(Link link) const
{
    const Remote* remote = FindRemote(link);
    return remote != nullptr && remote->clock.Known();
}

std::optional<PeerIntake::Link> PeerIntake::Find(const PeerAddress& address) const
{
    for (const Remote& remote : remotes) {
        if (remote.address == address) {
            return remote.link;
        }
    }
    return std::nullopt;
}

std::vector<PeerIntake::Link> PeerIntake::Links() const
{
    std::vector<Link> links;
    for (const Remote& remote : remotes) {
        links.push_back(remote.link);
    }
    return links;
}

std::optional<PeerAddress> PeerIntake::FirstAddress() const
{
    if (remotes.empty()) {
        return std::nullopt;
    }
    return remotes.front().address;
}

std::optional<uint32_t> PeerIntake::LastTripMs(const PeerAddress& address) const
{
    for (const Remote& remote : remotes) {
        if (remote.address == address && remote.clock.Known()) {
            // Before the clock is known the answer is empty rather than 0, which could pass for a
            // very quick trip.
            return remote.clock.LastTripMs();
        }
    }
    return std::nullopt;
}

std::optional<uint32_t> PeerIntake::DatagramsHeard(const PeerAddress& address) const
{
    const Remote* remote = RemoteAt(address);
    return remote != nullptr ? std::optional<uint32_t>(remote->datagramsHeard) : std::nullopt;
}

std::optional<uint32_t> PeerIntake::MessagesHeard(const PeerAddress& address) const
{
    const Remote* remote = RemoteAt(address);
    return remote != nullptr ? std::optional<uint32_t>(remote->messagesHeard) : std::nullopt;
}

std::optional<uint32_t> PeerIntake::ShortestTripMs(Link link) const
{
    const Remote* remote = FindRemote(link);
    if (remote == nullptr || !remote->clock.Known()) {
        return std::nullopt;
    }
    return remote->clock.ShortestTripMs();
}

PeerIntake::Holdings PeerIntake::Held() const
{
    Holdings held;
    for (const Remote& remote : remotes) {
        held.heldBackMessages += remote.heldBack.size();
    }
    held.heldBackBytes = allHeldBackBytes;
    // This includes LAN answers and what ended peers left behind.
    for (const Queue& queue : queues) {
        held.waitingMessages += queue.Waiting();
        held.waitingBytes += queue.bytes;
    }
    return held;
}

// The pointer holds only until a record is added or erased, so look the peer up again after
// anything that may call Drop or End.
PeerIntake::Remote* PeerIntake::FindRemote(Link link)
{
    const auto found =
        std::find_if(remotes.begin(), remotes.end(), [link](const Remote& remote) { return remote.link == link; });
    return found == remotes.end() ? nullptr : &*found;
}

const PeerIntake::Remote* PeerIntake::FindRemote(Link link) const
{
    return const_cast<PeerIntake*>(this)->FindRemote(link);
}

const PeerIntake::Remote* PeerIntake::RemoteAt(const PeerAddress& address) const
{
    const auto found = std::find_if(remotes.begin(), remotes.end(),
                                    [&address](const Remote& remote) { return remote.address == address; });
    return found == remotes.end() ? nullptr : &*found;
}

void PeerIntake::HandleClockMessage(Remote& remote, const uint8_t* data, size_t size, uint32_t now)
{
    if (data[0] == CLOCK_REQUEST && size == CLOCK_REQUEST_BYTES) {
        if (!TakeClockAnswer(remote, now)) {
            ++dropped;
            return;
        }
        std::vector<uint8_t> reply(CLOCK_REPLY_BYTES);
        reply[0] = CLOCK_REPLY;
        // The requester's time goes back byte for byte, since only the requester needs to read it.
        std::memcpy(reply.data() + 1, data + 1, 4);
        WriteLittleEndian32(now, reply.data() + 5);
        actions.push_back(Action{Action::Kind::SEND_CLOCK_MESSAGE, remote.link, std::move(reply)});
        return;
    }
    if (data[0] != CLOCK_REPLY || size != CLOCK_REPLY_BYTES) {
        return;
    }
    const bool wasKnown = remote.clock.Known();
    // A request sent at 1000, answered at 5020 by the other clock and back at 1040, took 40 ms and
    // gives an offset of 4000. A reply that took too long is ignored, so the clock may still be
    // unknown afterwards.
    remote.clock.AddReply(ReadLittleEndian32(data + 1), ReadLittleEndian32(data + 5), now);
    if (!wasKnown && remote.clock.Known()) {
        // The wait for admission starts here, so the clock exchange does not use it up.
        remote.waitingSince = now;
        // This may erase the record remote refers to, so it has to come last.
        ReleaseHeldBack(remote.link, now);
    }
}

// The answers spent come back one per CLOCK_ANSWER_REFILL_MS, up to the
// burst; the time since the last one came back counts towards the next.
bool PeerIntake::TakeClockAnswer(Remote& remote, uint32_t now)
{
    const uint32_t comeBack = (now - remote.clockAnswersRefilledAt) / CLOCK_ANSWER_REFILL_MS;
    // Comparing with the gap keeps the count from passing the burst after a long quiet time. At
    // the burst, spare time is not saved up.
    if (comeBack >= CLOCK_ANSWER_BURST - remote.clockAnswers) {
        remote.clockAnswers = CLOCK_ANSWER_BURST;
        remote.clockAnswersRefilledAt = now;
    } else {
        remote.clockAnswers += comeBack;
        // Only whole steps are moved on: if a step were 50 ms, 120 ms would bring back two answers
        // and leave 20 ms towards the third.
        remote.clockAnswersRefilledAt += comeBack * CLOCK_ANSWER_REFILL_MS;
    }
    if (remote.clockAnswers == 0) {
        return false;
    }
    --remote.clockAnswers;
    return true;
}

// A peer over its own budget loses its connection; one that would take the
// whole budget of all past its limit pushes out the peer holding the most.
void PeerIntake::HoldBack(Link link, HeldMessage message)
{
    const size_t cost = Cost(message.bytes.size());
    Remote* remote = FindRemote(link);
    // Received has just found this record, so it is not checked for null.
    if (remote->heldBack.size() >= HELD_BACK_MESSAGES || remote->heldBackBytes + cost > HELD_BACK_BYTES) {
        ++dropped;
        Drop(link, message.arrival);
        return;
    }
    while (allHeldBackBytes + cost > ALL_HELD_BACK_BYTES) {
        const auto hog = std::max_element(remotes.begin(), remotes.end(), [](const Remote& a, const Remote& b) {
            return a.heldBackBytes < b.heldBackBytes;
        });
        // The link is copied out because Drop erases the record hog points to. Each round removes
        // a peer and takes its bytes off the total, so the loop ends, at the latest when link
        // itself is the one dropped.
        const Link hogLink = hog->link;
        Drop(hogLink, message.arrival);
        if (hogLink == link) {
            ++dropped;
            return;
        }
    }
    // The drops above may have moved the records, so the earlier pointer is stale.
    remote = FindRemote(link);
    remote->heldBackBytes += cost;
    allHeldBackBytes += cost;
    remote->heldBack.push_back(std::move(message));
}

void PeerIntake::ReleaseHeldBack(Link link, uint32_t now)
{
    Remote* remote = FindRemote(link);
    std::vector<HeldMessage> heldBack;
    // The messages and their bytes leave the record before any is admitted. Otherwise a drop
    // halfway would make End deliver them and subtract their bytes a second time.
    heldBack.swap(remote->heldBack);
    allHeldBackBytes -= remote->heldBackBytes;
    remote->heldBackBytes = 0;
    for (size_t i = 0; i < heldBack.size(); ++i) {
        if (Admit(remote->address, &remote->clock, std::move(heldBack[i]), now) == Admission::OVERFLOWED) {
            // Admit has already counted the refused message, so only those behind it are added: of
            // ten, a refusal at index 6 adds three.
            dropped += heldBack.size() - i - 1;
            Drop(link, now);
            return;
        }
    }
}

PeerIntake::Admission PeerIntake::Admit(const PeerAddress& sender, const PeerClock* clock, HeldMessage message,
                                        uint32_t now)
{
    Queue& queue = QueueOf(sender);
    const size_t cost = Cost(message.bytes.size());
    // Between one and two times the limit only reliable messages get in. If the limit were 100
    // messages, an unreliable one would be refused once 100 wait, a reliable one once 200 do.
    const bool overBudget = queue.Waiting() >= WAITING_MESSAGES || queue.bytes + cost > WAITING_BYTES;
    const bool farOverBudget = queue.Waiting() >= 2 * WAITING_MESSAGES || queue.bytes + cost > 2 * WAITING_BYTES;
    if (farOverBudget || (overBudget && !message.reliable)) {
        ++dropped;
        return message.reliable ? Admission::OVERFLOWED : Admission::DROPPED;
    }
    // Rewriting leaves the size as it was, so the cost worked out above still holds.
    RewriteStamp(message.bytes, clock, message.arrival, now);
    queue.packets.emplace_back(sender, std::move(message.bytes));
    queue.bytes += cost;
    return Admission::TAKEN;
}

// Queues go by address, so a peer that reconnects from the same one queues behind its earlier
// messages. The reference holds only until queues next grows or shrinks.
PeerIntake::Queue& PeerIntake::QueueOf(const PeerAddress& sender)
{
    for (Queue& queue : queues) {
        if (queue.sender == sender) {
            return queue;
        }
    }
    queues.push_back(Queue{sender, {}, 0, 0});
    return queues.back();
}

void PeerIntake::Drop(Link link, uint32_t now)
{
    // The library's connection is still open at this point; the caller closes it when it carries
    // out the action.
    actions.push_back(Action{Action::Kind::DROP_CONNECTION, link, {}});
    End(link, false, now);
}

// What the peer still held back is delivered first, so nothing it sent is
// lost, then the notice that it has gone.
void PeerIntake::End(Link link, bool goodbye, uint32_t now)
{
    const auto found =
        std::find_if(remotes.begin(), remotes.end(), [link](const Remote& remote) { return remote.link == link; });
    if (found == remotes.end()) {
        return;
    }
    // Moved out before the erase, as the held messages and the address are needed below.
    Remote remote = std::move(*found);
    remotes.erase(found);
    allHeldBackBytes -= remote.heldBackBytes;

    for (HeldMessage& message : remote.heldBack) {
        Admit(remote.address, &remote.clock, std::move(message), now);
    }
    Queue& queue = QueueOf(remote.address);
    const uint8_t notice = goodbye ? NetPeer::ID_DISCONNECTION_NOTIFICATION : NetPeer::ID_CONNECTION_LOST;
    // The notice skips Admit and its limits, so even a full queue tells the reader that the peer
    // has gone.
    queue.packets.emplace_back(remote.address, std::vector<uint8_t>{notice}, true);
    queue.bytes += Cost(1);
}

}  // namespace platform
