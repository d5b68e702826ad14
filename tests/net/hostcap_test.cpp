// A host that has seen 1024 remote pilots come and go gives each newcomer
// the record of one who left, sparing the lines the scoreboard still lists.
#include "onlinematch.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace onlinematch {
namespace {

constexpr int REMOTE_CAP = 1024;
constexpr int AT_ONCE = 25;
constexpr double GUID_NEWCOMER = 9000.0;

PlayerID Sender(int i)
{
    return PlayerID{0x7F000001, static_cast<uint16_t>(20000 + i)};
}

double PilotGuid(int i)
{
    return 10000.0 + 2.0 * i;
}

int IndexOf(double guid)
{
    return Singleton<PlayerPool>::Instance().GetPlayerByGUID(guid);
}

class HostAtItsCap : public HostMatch {
protected:
    // Pilots 0 to 1023 announced and gone, AT_ONCE connections at a time.
    void SetUp() override
    {
        HostMatch::SetUp();
        for (int first = 0; first < REMOTE_CAP; first += AT_ONCE) {
            const int last = std::min(first + AT_ONCE, REMOTE_CAP);
            for (int i = first; i < last; ++i) {
                Arrive(Creation(PilotGuid(i), "Pilot"), Sender(i));
            }
            layer.UpdateMe();
            for (int i = first; i < last; ++i) {
                Singleton<NetworkPool>::Instance().TakeConnectionEnd(Sender(i));
            }
            layer.UpdateMe();
        }
        ASSERT_EQ(layer.BoundConnections(), 0u);
        ASSERT_EQ(RemoteRecords(), REMOTE_CAP);
    }

    static long RemoteRecords()
    {
        return std::count_if(Records().begin(), Records().end(),
                             [](const PlayerPool::PlayerData& record) { return record.isRemote; });
    }
};

// Only the first pilot's line is gone; the others left but are still listed.
TEST_F(HostAtItsCap, NewcomerTakesTheFirstRecordWhenOnlyItsLineIsGone)
{
    ASSERT_EQ(IndexOf(PilotGuid(0)), 1);
    Records()[1].connectionCountdown = -1;

    Arrive(Creation(GUID_NEWCOMER, "Newcomer"), Sender(REMOTE_CAP));
    layer.UpdateMe();

    EXPECT_EQ(IndexOf(GUID_NEWCOMER), 1);
    EXPECT_EQ(Records()[1].name, "Newcomer");
    EXPECT_EQ(IndexOf(PilotGuid(0)), -1);
    EXPECT_EQ(IndexOf(PilotGuid(1)), 2) << "still on the scoreboard";
    EXPECT_EQ(RemoteRecords(), REMOTE_CAP);
}

// A connected pilot whose line failed while he was quiet keeps his record:
// the next newcomer takes that of a pilot who left.
TEST_F(HostAtItsCap, NewcomerSparesTheRecordOfAQuietConnectedPilot)
{
    constexpr double GUID_SECOND = 9002.0;
    Arrive(Creation(GUID_NEWCOMER, "Newcomer"), Sender(REMOTE_CAP));
    layer.UpdateMe();
    ASSERT_EQ(IndexOf(GUID_NEWCOMER), 1);
    Records()[1].connectionCountdown = 0;

    Arrive(Creation(GUID_SECOND, "Second"), Sender(REMOTE_CAP + 1));
    layer.UpdateMe();

    EXPECT_EQ(IndexOf(GUID_NEWCOMER), 1);
    EXPECT_EQ(Records()[1].name, "Newcomer");
    EXPECT_EQ(IndexOf(GUID_SECOND), 2);
    EXPECT_EQ(Records()[2].name, "Second");
    EXPECT_EQ(IndexOf(PilotGuid(1)), -1);
    EXPECT_EQ(layer.BoundConnections(), 2u);
    EXPECT_EQ(RemoteRecords(), REMOTE_CAP);
}

// Pilots who left are still listed (a count of 400 frames); only the third
// pilot's line is gone, and his record goes to the newcomer, not the first.
TEST_F(HostAtItsCap, NewcomerTakesTheRecordWhoseLineIsGoneBeforeAnEarlierListedOne)
{
    for (PlayerPool::PlayerData& record : Records()) {
        record.connectionCountdown = 400;
    }
    ASSERT_EQ(IndexOf(PilotGuid(2)), 3);
    Records()[3].connectionCountdown = -1;

    Arrive(Creation(GUID_NEWCOMER, "Newcomer"), Sender(REMOTE_CAP));
    layer.UpdateMe();

    EXPECT_EQ(IndexOf(GUID_NEWCOMER), 3);
    EXPECT_EQ(IndexOf(PilotGuid(0)), 1) << "still on the scoreboard";
    EXPECT_EQ(IndexOf(PilotGuid(2)), -1);
    EXPECT_EQ(RemoteRecords(), REMOTE_CAP);
}

// Every pilot who left is still listed: newcomers take the records of the
// first who left, one each, though they arrive in the same frame.
TEST_F(HostAtItsCap, NewcomersOfOneFrameTakeARecordEachWhenEveryLineIsStillListed)
{
    constexpr double GUID_SECOND = 9002.0;
    for (PlayerPool::PlayerData& record : Records()) {
        record.connectionCountdown = 400;
    }

    Arrive(Creation(GUID_NEWCOMER, "Newcomer"), Sender(REMOTE_CAP));
    Arrive(Creation(GUID_SECOND, "Second"), Sender(REMOTE_CAP + 1));
    layer.UpdateMe();

    EXPECT_EQ(IndexOf(GUID_NEWCOMER), 1);
    EXPECT_EQ(IndexOf(GUID_SECOND), 2);
    EXPECT_EQ(IndexOf(PilotGuid(2)), 3) << "still on the scoreboard";
    EXPECT_EQ(layer.BoundConnections(), 2u);
    EXPECT_EQ(RemoteRecords(), REMOTE_CAP);
}

}  // namespace
}  // namespace onlinematch
