// Each client connection says each kind of message at a player's pace: a
// saving of messages and one of bytes per kind, full at first, earned back
// on the host's clock. Times are milliseconds.
#include "net/messagepace.h"
#include "net/networkmessageid.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

const PlayerID ALICE{0x7F000001, 40001};
const PlayerID BOB{0x7F000001, 40002};
// A chat line of a few words, and one of the longest: 4,096 bytes, with the
// kind and the length 4,099 on the wire.
constexpr size_t SHORT_LINE = 20;
constexpr size_t LONGEST_LINE = 4099;
constexpr uint32_t START = 1000;

// How many of `count` messages of kind id and `bytes` each, all at `now`, are taken.
int Takes(MessagePace& pace, const PlayerID& connection, int id, size_t bytes, int count, uint32_t now)
{
    int taken = 0;
    for (int i = 0; i < count; ++i) {
        taken += pace.Take(connection, id, bytes, now) ? 1 : 0;
    }
    return taken;
}

struct KindPace {
    const char* name;
    int id;
    size_t bytes;
    int burst;
    uint32_t everyMs;
};

// Every kind a client may send as often as it likes, at once and then
// one message's time later.
const std::vector<KindPace> KIND_PACES = {
    {"chat", MSG_SEND_STRING, SHORT_LINE, 8, 500},
    {"controls", MSG_PLAYER_CONTROL, 46, 100, 25},
    {"fire", MSG_FIRE_BULLETS, 60, 100, 25},
    {"reports", MSG_PLAYER_RAW_DATA, 36, 8, 250},
    {"engines", MSG_UPDATE_PLAYER_WEAPON, 15, 8, 250},
    {"power plants", MSG_UPDATE_PLAYER_POWER_PLANT, 13, 8, 250},
    {"energy stores", MSG_UPDATE_PLAYER_ENERGY_STORAGE, 13, 8, 250},
    {"announcements", MSG_CREATE_PLAYER, 30, 8, 250},
    {"quits", MSG_QUIT_PLAYER, 9, 2, 1000},
    {"team switches", MSG_SWITCH_TEAM, 11, 8, 250},
};

TEST(MessagePace, EachKindTakesItsBurstAtOnceThenOneAMessageTimeLater)
{
    for (const KindPace& kind : KIND_PACES) {
        SCOPED_TRACE(kind.name);
        MessagePace pace;
        EXPECT_EQ(Takes(pace, ALICE, kind.id, kind.bytes, kind.burst + 5, START), kind.burst);
        EXPECT_EQ(pace.Dropped(kind.id), 5u);
        EXPECT_EQ(Takes(pace, ALICE, kind.id, kind.bytes, 2, START + kind.everyMs - 1), 0);
        EXPECT_EQ(Takes(pace, ALICE, kind.id, kind.bytes, 2, START + kind.everyMs), 1);
        EXPECT_EQ(Takes(pace, ALICE, kind.id, kind.bytes, 3, START + 3 * kind.everyMs), 2);
        EXPECT_EQ(pace.Dropped(kind.id), 9u);
    }
}

// Lives, damage, resets, kicks and join refusals are no business of the
// pace, nor are kinds no game sends (just past the last, and far outside).
TEST(MessagePace, KindsPacedElsewhereAlwaysPass)
{
    MessagePace pace;
    for (const int id : std::vector<int>{MSG_PLAYER_RESPAWN, MSG_PLAYER_DIED, MSG_DAMAGE_PLAYER, MSG_SERVER_RESET,
                                         MSG_PLAYER_KICK, MSG_JOIN_REFUSED, MSG_JOIN_REFUSED + 1, 200, -1}) {
        EXPECT_EQ(Takes(pace, ALICE, id, 30, 1000, START), 1000) << id;
        EXPECT_EQ(pace.Dropped(id), 0u) << id;
    }
    EXPECT_EQ(pace.Connections(), 0u);
}

struct ChatCase {
    const char* name;
    std::vector<size_t> earlier;
    uint32_t after;
    size_t line;
    bool taken;
};

// Two of the longest lines' bytes at once, one back every 2 ms; eight lines
// at once, one back every 500 ms.
TEST(MessagePace, ChatKeepsToItsLinesAndItsBytes)
{
    const std::vector<ChatCase> cases = {
        {"the longest line on a full saving", {}, 0, LONGEST_LINE, true},
        {"a second longest line at once", {LONGEST_LINE}, 0, LONGEST_LINE, true},
        {"a third longest line at once", {LONGEST_LINE, LONGEST_LINE}, 0, LONGEST_LINE, false},
        {"short lines beside the longest", {LONGEST_LINE, SHORT_LINE, SHORT_LINE}, 0, SHORT_LINE, true},
        {"a short line beside two of the longest", {LONGEST_LINE, LONGEST_LINE}, 0, SHORT_LINE, false},
        {"a third longest line once its bytes are back", {LONGEST_LINE, LONGEST_LINE}, 8198, LONGEST_LINE, true},
        {"a third longest line 2 ms before", {LONGEST_LINE, LONGEST_LINE}, 8196, LONGEST_LINE, false},
        {"a line cut to the longest, beside one of the longest", {LONGEST_LINE}, 0, 32770, true},
        {"a line cut to the longest, beside two of the longest", {LONGEST_LINE, LONGEST_LINE}, 0, 32770, false},
        {"the ninth short line at once", std::vector<size_t>(8, SHORT_LINE), 0, SHORT_LINE, false},
        {"the ninth short line 500 ms later", std::vector<size_t>(8, SHORT_LINE), 500, SHORT_LINE, true},
        {"a line whose bytes are there but no line", std::vector<size_t>(8, SHORT_LINE), 499, SHORT_LINE, false},
    };
    for (const ChatCase& chat : cases) {
        SCOPED_TRACE(chat.name);
        MessagePace pace;
        for (const size_t earlier : chat.earlier) {
            ASSERT_TRUE(pace.Take(ALICE, MSG_SEND_STRING, earlier, START));
        }
        EXPECT_EQ(pace.Take(ALICE, MSG_SEND_STRING, chat.line, START + chat.after), chat.taken);
    }
}

// A line one saving cannot pay for spends neither.
TEST(MessagePace, ADroppedLineSpendsNothing)
{
    MessagePace pace;
    ASSERT_EQ(Takes(pace, ALICE, MSG_SEND_STRING, LONGEST_LINE, 2, START), 2);
    EXPECT_EQ(Takes(pace, ALICE, MSG_SEND_STRING, LONGEST_LINE, 20, START), 0);
    EXPECT_EQ(Takes(pace, ALICE, MSG_SEND_STRING, 2, 9, START + 1000), 8) << "every line left, and 500 bytes back";
    EXPECT_EQ(pace.Dropped(MSG_SEND_STRING), 21u);
}

TEST(MessagePace, ConnectionsAndKindsSpendSavingsOfTheirOwn)
{
    MessagePace pace;
    ASSERT_EQ(Takes(pace, ALICE, MSG_SEND_STRING, LONGEST_LINE, 3, START), 2);
    EXPECT_EQ(Takes(pace, BOB, MSG_SEND_STRING, LONGEST_LINE, 3, START), 2);
    EXPECT_EQ(Takes(pace, ALICE, MSG_UPDATE_PLAYER_WEAPON, 15, 9, START), 8);
    EXPECT_EQ(Takes(pace, ALICE, MSG_UPDATE_PLAYER_POWER_PLANT, 13, 9, START), 8);
    EXPECT_EQ(pace.Connections(), 2u);
}

TEST(MessagePace, AConnectionThatEndsIsForgotten)
{
    MessagePace pace;
    ASSERT_EQ(Takes(pace, ALICE, MSG_SEND_STRING, LONGEST_LINE, 3, START), 2);
    ASSERT_EQ(Takes(pace, BOB, MSG_SEND_STRING, LONGEST_LINE, 3, START), 2);
    pace.Forget(ALICE);
    EXPECT_EQ(pace.Connections(), 1u);
    EXPECT_EQ(Takes(pace, ALICE, MSG_SEND_STRING, LONGEST_LINE, 3, START), 2) << "a new connection's full saving";
    EXPECT_EQ(Takes(pace, BOB, MSG_SEND_STRING, LONGEST_LINE, 1, START), 0);
    EXPECT_EQ(pace.Dropped(MSG_SEND_STRING), 4u) << "what was dropped stays counted";
}

// With 64 connections known, a newcomer takes the place of the one heard
// from least recently, who starts again in full if he comes back.
TEST(MessagePace, SixtyFourConnectionsAtMostTheLeastRecentlyHeardGiveWay)
{
    MessagePace pace;
    const auto connection = [](int number) { return PlayerID{0x0A000000u + static_cast<uint32_t>(number), 5000}; };
    for (int i = 0; i < 64; ++i) {
        ASSERT_EQ(Takes(pace, connection(i), MSG_QUIT_PLAYER, 9, 3, START + static_cast<uint32_t>(i)), 2);
    }
    ASSERT_EQ(Takes(pace, connection(0), MSG_QUIT_PLAYER, 9, 1, START + 100), 0) << "heard again, so kept";
    EXPECT_EQ(pace.Connections(), 64u);

    EXPECT_EQ(Takes(pace, connection(64), MSG_QUIT_PLAYER, 9, 3, START + 101), 2);
    EXPECT_EQ(pace.Connections(), 64u);
    EXPECT_EQ(Takes(pace, connection(0), MSG_QUIT_PLAYER, 9, 1, START + 102), 0) << "still known";
    EXPECT_EQ(Takes(pace, connection(1), MSG_QUIT_PLAYER, 9, 3, START + 103), 2) << "forgotten for the newcomer";
    EXPECT_EQ(pace.Connections(), 64u);
}

TEST(MessagePace, ClearForgetsEveryConnectionAndCount)
{
    MessagePace pace;
    ASSERT_EQ(Takes(pace, ALICE, MSG_QUIT_PLAYER, 9, 3, START), 2);
    pace.Clear();
    EXPECT_EQ(pace.Connections(), 0u);
    EXPECT_EQ(pace.Dropped(MSG_QUIT_PLAYER), 0u);
    EXPECT_EQ(Takes(pace, ALICE, MSG_QUIT_PLAYER, 9, 3, START), 2);
}

// The host's clock wraps around every 49.7 days.
TEST(MessagePace, SavingsComeBackAcrossTheClocksWrap)
{
    MessagePace pace;
    const uint32_t beforeWrap = UINT32_MAX - 100;
    ASSERT_EQ(Takes(pace, ALICE, MSG_SEND_STRING, SHORT_LINE, 9, beforeWrap), 8);
    EXPECT_EQ(Takes(pace, ALICE, MSG_SEND_STRING, SHORT_LINE, 2, beforeWrap + 500), 1);
}

}  // namespace
