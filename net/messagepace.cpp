/*
 * Limits how fast a connection may send by charging its messages against two balances kept in
 * milliseconds. Take looks up the kind's pace, finds or makes the connection's entry, credits the
 * time passed, and then either charges both balances or counts a drop. Forget discards one
 * connection's balances and leaves the drop counts, which Clear resets too.
 */
#include "net/messagepace.h"

#include <algorithm>

std::optional<MessagePace::Pace> MessagePace::Of(int id)
{
    switch (id) {
    case MSG_SEND_STRING:
        return CHAT;
    case MSG_PLAYER_CONTROL:
    case MSG_FIRE_BULLETS:
        return EVERY_FRAME;
    case MSG_PLAYER_RAW_DATA:
        return REPORTS;
    case MSG_UPDATE_PLAYER_WEAPON:
    case MSG_UPDATE_PLAYER_POWER_PLANT:
    case MSG_UPDATE_PLAYER_ENERGY_STORAGE:
    case MSG_SWITCH_TEAM:
        return SHOP;
    case MSG_CREATE_PLAYER:
        return ANNOUNCEMENTS;
    case MSG_QUIT_PLAYER:
        return QUITS;
    default:
        return std::nullopt;
    }
}

// Both savings must pay, or neither is spent.
bool MessagePace::Take(const PlayerID& connection, int id, size_t bytes, uint32_t now)
{
    const std::optional<Pace> pace = Of(id);
    if (!pace) {
        return true;
    }
    // A kind given a pace in Of must lie within KINDS from FIRST_KIND on, since this index is not
    // checked before use.
    const auto kind = static_cast<size_t>(id - FIRST_KIND);
    Savings& savings = ConnectionOf(connection, now).kinds[kind];
    savings.messages.Earn(pace->burst * pace->everyMs, now);
    savings.bytes.Earn(pace->burstBytes * pace->byteMs, now);
    // A chat message costs 500 ms of at most 4000, and its 210 bytes would cost 420 ms of the
    // other saving. A byteMs of 0 makes this cost 0, which even an empty saving can pay.
    const auto bytesCost = static_cast<uint32_t>(std::min<size_t>(bytes, pace->longestBytes) * pace->byteMs);
    if (savings.messages.savedMs < pace->everyMs || savings.bytes.savedMs < bytesCost) {
        ++dropped[kind];
        return false;
    }
    savings.messages.savedMs -= pace->everyMs;
    savings.bytes.savedMs -= bytesCost;
    return true;
}

void MessagePace::Forget(const PlayerID& connection)
{
    connections.erase(std::remove_if(connections.begin(), connections.end(),
                                     [&connection](const Connection& entry) { return entry.address == connection; }),
                      connections.end());
}

void MessagePace::Clear()
{
    connections.clear();
    dropped = {};
}

uint64_t MessagePace::Dropped(int id) const
{
    if (id < FIRST_KIND || static_cast<size_t>(id - FIRST_KIND) >= KINDS) {
        return 0;
    }
    return dropped[static_cast<size_t>(id - FIRST_KIND)];
}

MessagePace::Connection& MessagePace::ConnectionOf(const PlayerID& address, uint32_t now)
{
    auto found = std::find_if(connections.begin(), connections.end(),
                              [&address](const Connection& entry) { return entry.address == address; });
    if (found == connections.end()) {
        if (connections.size() >= MAX_CONNECTIONS) {
            // Ages are unsigned differences, so they hold when the clock wraps: heard at
            // 0xFFFFFFFB, with now at 5, is 10 ms ago. The comparison is reversed, so the minimum
            // is the greatest age.
            connections.erase(std::min_element(
                connections.begin(), connections.end(),
                [now](const Connection& a, const Connection& b) { return now - a.lastHeard > now - b.lastHeard; }));
        }
        connections.push_back(Connection{address, now, {}});
        found = connections.end() - 1;
    }
    found->lastHeard = now;
    return *found;
}
