// A client that sends what costs the host the most: a flood of fire messages
// of the largest missile ring, and death reports crediting the host's pilot
// with kills of absurd bounty. Against a real host on loopback, running its
// network step and its match frame by frame, the work of each frame stays
// bounded and every sum holds at its limit.
#include "hostonline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

namespace onlinematch {
namespace {

constexpr int LARGEST_RING = 21;
constexpr int VOLLEYS = 300;

// A bomber's volley: its two missile launchers fire the largest ring from a
// corner of the arena, away from every ship; its other slots are idle.
NetworkPool::FireBulletsPacket RingVolley(double guid)
{
    NetworkPool::FireBulletsPacket packet;
    packet.guid = guid;
    packet.x = 38000.0f;
    packet.y = 38000.0f;
    packet.gunCount = 2;
    packet.gunFired = {false, false};
    packet.gunAngles = {0.0f, 0.0f};
    packet.gunWeaponNumbers = {-1, -1};
    packet.bombCount = 2;
    packet.bombFired = {false, false};
    packet.bombAngles = {0.0f, 0.0f};
    packet.bombWeaponNumbers = {-1, -1};
    packet.missileCount = 2;
    packet.missileFired = {true, true};
    packet.missileAngles = {10.0f, 190.0f};
    packet.missileWeaponNumbers = {LARGEST_RING, LARGEST_RING};
    packet.mineCount = 2;
    packet.mineFired = {false, false};
    packet.mineAngles = {0.0f, 0.0f};
    packet.mineWeaponNumbers = {-1, -1};
    return packet;
}

int Firing(const std::vector<PlayerPool::PlayerShot>& shots)
{
    return static_cast<int>(std::count_if(shots.begin(), shots.end(),
                                          [](const PlayerPool::PlayerShot& s) { return s.weaponNumber != -1; }));
}

class HostReplayFlood : public HostOnline {
protected:
    // A bomber pilot announced, and its copy flying after a report of its
    // launch where its volleys come from.
    NetworkHandler& FlyingBomber(double guid, const std::string& name)
    {
        NetworkHandler& client = NewClient();
        SendFrom(client, NetworkPool::CreatePlayerPacket{{}, guid, SHIP_BOMBER, 5, 0, 0, name});
        EXPECT_TRUE(Pump([&] { return Known(guid); }));
        SendFrom(client, NetworkPool::PlayerRespawnPacket{{}, guid, 38000.0f, 38000.0f, 0.0f});
        EXPECT_TRUE(Frames([&] { return Copy(guid) != nullptr && Copy(guid)->IsAlive() && !Copy(guid)->IsParked(); }));
        return client;
    }

    const SpaceShip* Copy(double guid) const
    {
        const int index = Singleton<PlayerPool>::Instance().GetPlayerByGUID(guid);
        for (const SpaceShip& ship : game.OnlinePlayers()) {
            if (ship.GetPlayerIndex() == index) {
                return &ship;
            }
        }
        return nullptr;
    }

    // Whole host frames, network step and match, until done.
    bool Frames(const std::function<bool()>& done)
    {
        return Pump([&] {
            game.UpdateMe();
            return done();
        });
    }
};

// "Heavy Missile Circle" waits 125 frames between shots, longer than the
// three seconds a slot may save: three hundred volleys sent at once are two
// shots per launcher from its saving and the spare it keeps in hand, and one
// more each if the volleys take three seconds to arrive. The rest is never
// replayed, nor relayed.
TEST_F(HostReplayFlood, ThreeHundredRingVolleysAtOnceReplayOnlyWhatTheLaunchersCouldFire)
{
    FlyingBomber(GUID_A, "Alice");
    NetworkHandler& alice = *clients.back();
    for (int volley = 0; volley < VOLLEYS; ++volley) {
        SendFrom(alice, RingVolley(GUID_A));
    }
    SendFrom(alice, NetworkPool::SendStringPacket{{}, "Alice> done"});

    const int index = Singleton<PlayerPool>::Instance().GetPlayerByGUID(GUID_A);
    int replayed = 0;
    int frames = 0;
    int mostAlive = 0;
    bool heardAll = false;
    // Frame by frame: the network step lays the shots on the record, the
    // match replays them.
    ASSERT_TRUE(Pump(
        [&] {
            heardAll = heardAll || CountLines("Alice> done") > 0;
            const int waiting = Firing(Records()[static_cast<size_t>(index)].shots);
            game.UpdateMe();
            const int now = Firing(Records()[static_cast<size_t>(index)].shots);
            replayed += waiting - now;
            ++frames;
            for (const MissleLauncher& launcher : Copy(GUID_A)->GetChassis().MissleLaunchers()) {
                const std::vector<Missle>& missles = launcher.Missles();
                mostAlive =
                    std::max(mostAlive, static_cast<int>(std::count_if(missles.begin(), missles.end(),
                                                                       [](const Missle& m) { return m.GetAlive(); })));
            }
            return heardAll && now == 0 && frames > 200;
        },
        60000));

    EXPECT_GE(replayed, 6);
    EXPECT_LE(replayed, 8);
    // Rings that split again and again, a launcher's pool of missiles alive
    // holds at its ceiling.
    EXPECT_LE(mostAlive, 2048);
    std::cout << "[ flood    ] " << replayed << " of " << 2 * VOLLEYS << " shots replayed; at most " << mostAlive
              << " missiles alive in one pool\n";
}

// Reports of kills worth 2,000,000,000 once wrapped the host pilot's bounty
// below zero. Such a bounty no game produces is dropped, but the kill counts;
// the largest bounty a report may carry raises the sums to the int limit and
// holds them there.
TEST_F(HostReplayFlood, KillsOfHugeBountyCountAndTheHostsSumsHoldAtTheLimit)
{
    FlyingBomber(GUID_A, "Alice");
    NetworkHandler& alice = *clients.back();
    game.RespawnPlayer();
    ASSERT_EQ(game.LocalShip().GetBounty(), 175);

    const struct {
        int bounty;
        int credits;
    } afterReport[] = {{175, 750},
                       {650000151, 287500750},
                       {1300000127, 597425748},
                       {1950000103, 929775744},
                       {2147483647, 1284550738},
                       {2147483647, 1646138914},
                       {2147483647, 2007727090},
                       {2147483647, 2147483647},
                       {2147483647, 2147483647}};
    int report = 0;
    for (const auto& expected : afterReport) {
        ++report;
        // The reporter respawns before each death it reports.
        SendFrom(alice, NetworkPool::PlayerRespawnPacket{{}, GUID_A, 5000.0f, 5000.0f, 0.0f});
        ASSERT_TRUE(Frames([&] { return Records()[Singleton<PlayerPool>::Instance().GetPlayerByGUID(GUID_A)].alive; }));
        const int bounty = report == 1 ? 2000000000 : 1000000000;
        HostHits(GUID_A, LOCAL_GUID);
        SendFrom(alice, NetworkPool::PlayerDiedPacket{{}, GUID_A, LOCAL_GUID, bounty});
        ASSERT_TRUE(Frames([&] { return game.GetKills() == report; })) << "report " << report;
        EXPECT_EQ(Records()[0].kills, report);
        EXPECT_EQ(game.LocalShip().GetBounty(), expected.bounty) << "report " << report;
        EXPECT_EQ(game.GetCredits(), expected.credits) << "report " << report;
        EXPECT_EQ(game.LocalShip().GetWorth(), expected.credits) << "report " << report;
    }
}

}  // namespace
}  // namespace onlinematch
