#pragma once

#include "net/networkhandler.h"
#include "net/networkinginterfacelayer.h"
#include "net/networkmessageid.h"
#include "net/timesaving.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// How often, and how many bytes, each client connection may send of each
// kind of message, on the host: the pace a player needs and little more. A
// connection's messages of a kind spend a saving of messages and one of
// bytes, each earned back on this machine's clock up to its burst and full
// at first; a message that either cannot pay for is dropped before it is
// decoded, and counted. A connection's savings are forgotten when it ends,
// and the least recently heard of MAX_CONNECTIONS give way to a newcomer.
//
// Deaths and respawns go at the pace of a pilot's lives (PilotLives);
// damage, resets, kicks and join refusals never reach a host's game.
class MessagePace {
public:
    struct Pace {
        // Messages at once, and the time each takes to come back.
        uint32_t burst;
        uint32_t everyMs;
        // Bytes at once, and the time each takes to come back; 0: bytes
        // are not counted. A longer message than longestBytes is cut to it
        // before anything is kept, so it costs no more.
        uint32_t burstBytes;
        uint32_t byteMs;
        uint32_t longestBytes;
    };

    // The longest chat line on the wire: its kind, its 16-bit length and
    // its text.
    static constexpr uint32_t LONGEST_LINE_BYTES = NetworkingInterfaceLayer::MAX_CHAT_LINE_BYTES + 3;

    // A chat line is Enter, what was typed and Enter: at a fast typist's ten
    // keys a second, three short lines a second in a spurt and far fewer for
    // long. Two come back a second, and eight at once hold those typed while
    // a link held its messages for three seconds. Typing the longest line
    // (4,099 bytes on the wire) takes minutes; two short lines a second under
    // the longest name (98 and "> ") are 210 bytes a second. 500 bytes come
    // back a second, and two of the longest lines fit at once.
    static constexpr Pace CHAT{8, 500, 2 * LONGEST_LINE_BYTES, 2, LONGEST_LINE_BYTES};
    // A ship's keys change, and its launchers fire, at most once a frame,
    // which is 31 ms at least: one comes back every 25 ms, and 100 at once
    // hold three seconds of frames that a link held and delivered together
    // (FireBudget::BURST_MS).
    static constexpr Pace EVERY_FRAME{100, 25, 0, 0, 0};
    // A ship reports its place every 35th frame, every 60th while its pilot
    // is dead, and once more at each launch; launches come a life a second
    // on the whole (PilotLives::LIFE_MS): under two reports a second. Eight
    // at once hold three seconds of them and the launches among them.
    static constexpr Pace REPORTS{8, 250, 0, 0, 0};
    // An engine bought is a click in the shop, a few a second at most, and
    // a pilot's credits pay for a handful. No client of the game sends a
    // power plant, energy store or team message (a team is the host's to
    // give); they go at the shop's pace.
    static constexpr Pace SHOP{8, 250, 0, 0, 0};
    // A joining client announces its pilot once, and again for each report
    // of a pilot it does not know until the host's roster reaches it:
    // repeats, of which the host needs one.
    static constexpr Pace ANNOUNCEMENTS{8, 250, 0, 0, 0};
    // A client quits once, and comes back on a new connection at most once
    // a second (PilotLives::LIFE_MS).
    static constexpr Pace QUITS{2, 1000, 0, 0, 0};

    // Far more than the connections a host holds at once
    // (NetworkingInterfaceLayer::MAX_CLIENTS and one place kept open), each
    // forgotten when its end arrives.
    static constexpr size_t MAX_CONNECTIONS = 64;

    // The pace of a kind of message; nothing for a kind not paced here.
    static std::optional<Pace> Of(int id);

    // Whether a message of kind id, `bytes` long with its identifier and
    // stamp, from connection fits its pace at now; one that fits is paid for.
    bool Take(const PlayerID& connection, int id, size_t bytes, uint32_t now);
    void Forget(const PlayerID& connection);
    void Clear();

    size_t Connections() const { return connections.size(); }
    // The messages of kind id dropped since the last Clear.
    uint64_t Dropped(int id) const;

private:
    static constexpr int FIRST_KIND = MSG_CREATE_PLAYER;
    static constexpr size_t KINDS = MSG_JOIN_REFUSED - MSG_CREATE_PLAYER + 1;

    struct Savings {
        TimeSaving messages;
        TimeSaving bytes;
    };
    struct Connection {
        PlayerID address;
        uint32_t lastHeard = 0;
        std::array<Savings, KINDS> kinds;
    };

    Connection& ConnectionOf(const PlayerID& address, uint32_t now);

    std::vector<Connection> connections;
    std::array<uint64_t, KINDS> dropped{};
};
