#pragma once

#include "platform/netpeer.h"
#include "platform/peerclock.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

// What a peer makes of the events on its connections, without the sockets:
// the connected peers and their clocks, the messages held back until a
// peer's clock is known, and the messages waiting for the game. The network
// library feeds it events; what it wants sent or dropped it leaves in a list
// of actions. All times are this machine's milliseconds, given with each call.
//
// No peer can make it hold more than its budgets. A peer whose clock is
// unknown may hold back a little, all of them together a little more, and a
// peer that has not finished the time exchange after CLOCK_EXCHANGE_LIMIT_MS
// is dropped. Waiting messages are budgeted per sender address: beyond the
// budget an unreliable message is dropped, and a reliable one beyond twice
// the budget drops its connection, since losing it would break the order.
// Senders take turns in the waiting queue, so one that floods only delays
// itself. Each peer's clock requests are answered within a budget of its own;
// those beyond it go unanswered. A host that requires admission lets go of a
// peer the game has not admitted within its limit of finishing the time
// exchange.
class PeerIntake {
public:
    // Names a connection of the library; a connection's name may be reused
    // once it has ended.
    using Link = uintptr_t;

    static constexpr uint8_t GAME_CHANNEL = 0;
    static constexpr uint8_t CLOCK_CHANNEL = 1;
    static constexpr uint8_t CLOCK_REQUEST = 0;
    static constexpr uint8_t CLOCK_REPLY = 1;
    static constexpr size_t CLOCK_REQUEST_BYTES = 5;
    static constexpr size_t CLOCK_REPLY_BYTES = 9;

    static constexpr uint32_t CLOCK_EXCHANGE_LIMIT_MS = 5000;
    // Clock answers one peer may have at once, and the time each one takes
    // to come back, so a flood of requests cannot use this machine as a
    // reflector. An honest peer asks once a second, or every
    // PeerClock::FIRST_REQUEST_RETRY_MS until its first answer; the budget
    // comes back twice as fast, and the burst covers retries the network
    // held up and delivered together.
    static constexpr uint32_t CLOCK_ANSWER_BURST = 4;
    static constexpr uint32_t CLOCK_ANSWER_REFILL_MS = 50;
    // What keeping one message costs besides its bytes, so a flood of tiny
    // messages is counted at its real weight.
    static constexpr size_t MESSAGE_OVERHEAD_BYTES = 64;
    // Room for a few of the largest messages, and for what a busy host
    // relays to a joining client over a slow first round trip; far more than
    // a joining client sends in its own.
    static constexpr size_t HELD_BACK_MESSAGES = 1024;
    static constexpr size_t HELD_BACK_BYTES = 256 * 1024;
    static constexpr size_t ALL_HELD_BACK_BYTES = 1024 * 1024;
    // Seconds of a host's honest relay to a client.
    static constexpr size_t WAITING_MESSAGES = 4096;
    static constexpr size_t WAITING_BYTES = 512 * 1024;
    static constexpr size_t MAX_PONGS = 64;
    // Messages one sender may have read in a pass: far more than a host
    // relays to a client in a frame, or a joiner's roster.
    static constexpr size_t PASS_MESSAGES = 4096;
    // A sender over its budget in this many passes, each within
    // OVER_BUDGET_MEMORY_MS of the one before, keeps going over it; an
    // honest one never goes over at all.
    static constexpr int OVER_BUDGET_PASSES = 2;
    static constexpr uint32_t OVER_BUDGET_MEMORY_MS = 1000;
    // A connection that ends this soon after its peer was last heard ended
    // with a goodbye; one that times out has been silent for seconds.
    static constexpr uint32_t GOODBYE_HEARD_WITHIN_MS = 1000;

    struct Action {
        enum class Kind {
            SEND_CLOCK_MESSAGE,
            DROP_CONNECTION,
        };
        Kind kind;
        Link link;
        std::vector<uint8_t> bytes;
    };

    using Holdings = NetPeer::Holdings;

    void Connected(Link link, const PeerAddress& address, uint32_t now);
    // A datagram the library takes in as link's, of whatever kind.
    void Heard(Link link, uint32_t now);
    void Received(Link link, uint8_t channel, const uint8_t* data, size_t size, bool reliable, uint32_t now);
    // The library has ended the connection: a goodbye, or a time-out.
    void Ended(Link link, uint32_t now);
    // A LAN host's answer to a search.
    void Pong(const PeerAddress& from);
    // A pass of the library begins: every sender's budget is whole again.
    void StartPass();
    // A bundle of messages from link is about to be read. False when it must
    // be dropped whole: it holds more than bundle::MAX_MESSAGES, or more than
    // is left of its sender's budget in this pass.
    bool Charge(Link link, size_t messages, bool reliable, uint32_t now);
    // The sender at link has gone over its budget in this pass, which reads
    // nothing more of it.
    bool OverBudget(Link link) const;
    // The pass has ended: a sender that keeps going over its budget is cut off.
    void EndPass(uint32_t now);
    // Sends due time requests and drops peers too slow to answer them, or,
    // when admission is required, too slow to be admitted.
    void Tick(uint32_t now);
    // From now on a peer must be admitted within limitMs of its clock
    // becoming known, or of being let go again by the game.
    void RequireAdmission(uint32_t limitMs);
    void SetAdmitted(Link link, bool admitted, uint32_t now);
    size_t AdmittedCount() const;
    // Lets go of the peer that has waited longest without being admitted,
    // the newcomer aside; nothing when every other peer is admitted.
    void MakeRoom(Link newcomer, uint32_t now);
    // This machine leaves: every connection is forgotten without a notice;
    // what already waits for the game stays.
    void Forget();

    std::optional<NetPeer::Packet> Take();
    std::vector<Action> TakeActions();

    bool Has(Link link) const;
    bool ClockKnown(Link link) const;
    std::optional<Link> Find(const PeerAddress& address) const;
    std::vector<Link> Links() const;
    // Calls visit with each connected peer's link, in the order Links gives.
    template <typename Visit> void ForEachLink(Visit visit) const
    {
        for (const Remote& remote : remotes) {
            visit(remote.link);
        }
    }
    // The longest-connected peer.
    std::optional<PeerAddress> FirstAddress() const;
    std::optional<uint32_t> LastTripMs(const PeerAddress& address) const;
    // The datagrams heard from the connected peer at address since it
    // connected, of whatever kind; wraps around at 2^32.
    std::optional<uint32_t> DatagramsHeard(const PeerAddress& address) const;
    // The game's messages received from the connected peer at address since
    // it connected; wraps around at 2^32.
    std::optional<uint32_t> MessagesHeard(const PeerAddress& address) const;
    // The quickest recent round trip of link's time exchange; nothing before
    // its first.
    std::optional<uint32_t> ShortestTripMs(Link link) const;
    Holdings Held() const;
    // Messages this machine has thrown away over its budgets.
    size_t Dropped() const { return dropped; }

private:
    struct HeldMessage {
        std::vector<uint8_t> bytes;
        bool reliable;
        uint32_t arrival;
    };
    struct Remote {
        Link link;
        PeerAddress address;
        PeerClock clock;
        uint32_t connectedAt;
        uint32_t lastHeard;
        std::vector<HeldMessage> heldBack;
        size_t heldBackBytes = 0;
        size_t passMessages = 0;
        bool overThisPass = false;
        int overPasses = 0;
        uint32_t lastOverPass = 0;
        // Since when the peer waits to be admitted, once its clock is known.
        uint32_t waitingSince = 0;
        bool admitted = false;
        // Clock answers left, and when the last one came back.
        uint32_t clockAnswers = CLOCK_ANSWER_BURST;
        uint32_t clockAnswersRefilledAt = 0;
        uint32_t datagramsHeard = 0;
        uint32_t messagesHeard = 0;
    };
    // The waiting messages of one sender address, oldest first; those before
    // `taken` have been handed out. Unlike a deque, a vector moves without
    // allocating, and queues come and go every frame.
    struct Queue {
        PeerAddress sender;
        std::vector<NetPeer::Packet> packets;
        size_t taken = 0;
        size_t bytes = 0;

        size_t Waiting() const { return packets.size() - taken; }
    };

    enum class Admission {
        TAKEN,
        DROPPED,
        // A reliable message far over its sender's budget.
        OVERFLOWED,
    };

    Remote* FindRemote(Link link);
    const Remote* FindRemote(Link link) const;
    const Remote* RemoteAt(const PeerAddress& address) const;
    void HandleClockMessage(Remote& remote, const uint8_t* data, size_t size, uint32_t now);
    static bool TakeClockAnswer(Remote& remote, uint32_t now);
    void HoldBack(Link link, HeldMessage message);
    void ReleaseHeldBack(Link link, uint32_t now);
    Admission Admit(const PeerAddress& sender, const PeerClock* clock, HeldMessage message, uint32_t now);
    Queue& QueueOf(const PeerAddress& sender);
    void Drop(Link link, uint32_t now);
    void End(Link link, bool goodbye, uint32_t now);

    std::vector<Remote> remotes;
    std::vector<Queue> queues;
    // The queue whose turn is next.
    size_t turn = 0;
    size_t allHeldBackBytes = 0;
    std::optional<uint32_t> admissionLimitMs;
    std::vector<Action> actions;
    size_t dropped = 0;
};

}  // namespace platform
