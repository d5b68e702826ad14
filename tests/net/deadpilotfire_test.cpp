// A pilot fires only while his ship flies, on a real host on loopback, as
// modified clients that build every message by hand find it. A shot of a
// life that has ended is taken only within five seconds of the death, the
// longest an honest link holds one with margin; a life begins no sooner
// than five seconds before its respawn arrived, so fire sent while dead, or
// before a first launch, fits no life once the respawn comes later than
// that. What does not fit is neither replayed nor relayed, and is counted.
// Everyone flies a fighter: 4,373 units a second at most.
#include "hostonline.h"

#include <gtest/gtest.h>

#include "platform/clock.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace onlinematch {
namespace {

class DeadPilotFire : public AliceAndBobOnline {
protected:
    struct Pilot {
        double guid;
        NetworkHandler* link;
        float x;
        float y;
    };

    // Alice, and more pilots announced under GUIDs of their own, each at a
    // place of his own.
    std::vector<Pilot> Pilots(int count)
    {
        std::vector<Pilot> pilots{{GUID_A, alice, 10000.0f, 10000.0f}};
        for (int i = 1; i < count; ++i) {
            const double guid = 5001.0 + 2.0 * i;
            pilots.push_back({guid, &Announce(guid, "Pilot " + std::to_string(i)), 10000.0f + 5000.0f * i, 20000.0f});
        }
        return pilots;
    }

    static void RespawnAt(const Pilot& pilot, float x, float y)
    {
        SendFrom(*pilot.link, NetworkPool::PlayerRespawnPacket{{}, pilot.guid, x, y, 0.0f});
    }

    static void Fire(const Pilot& pilot, float x, float y, uint32_t ageMs = 0)
    {
        SendStampedAgo(*pilot.link, GunShotFrom(pilot.guid, x, y), ageMs);
    }

    static PlayerPool::PlayerData& Record(double guid)
    {
        return Records()[static_cast<size_t>(Singleton<PlayerPool>::Instance().GetPlayerByGUID(guid))];
    }

    // Shots the host replays for the pilot; a slot the budget cut has no weapon.
    static long ShotsOf(double guid)
    {
        const auto& shots = Record(guid).shots;
        return std::count_if(shots.begin(), shots.end(),
                             [](const PlayerPool::PlayerShot& shot) { return shot.weaponNumber != -1; });
    }

    // Each pilot launched where he stands, then ended by Bob's hit; when
    // the deaths were sent.
    uint32_t LaunchAndDie(const std::vector<Pilot>& pilots)
    {
        for (const Pilot& pilot : pilots) {
            RespawnAt(pilot, pilot.x, pilot.y);
        }
        EXPECT_TRUE(Pump([&] {
            return std::all_of(pilots.begin(), pilots.end(),
                               [](const Pilot& pilot) { return Record(pilot.guid).respawnNotice; });
        }));
        for (const Pilot& pilot : pilots) {
            HostHits(pilot.guid, GUID_B);
        }
        const uint32_t sent = platform::MillisecondClock();
        for (const Pilot& pilot : pilots) {
            SendFrom(*pilot.link, NetworkPool::PlayerDiedPacket{{}, pilot.guid, GUID_B, 0});
        }
        EXPECT_TRUE(Pump([&] {
            return std::all_of(pilots.begin(), pilots.end(),
                               [](const Pilot& pilot) { return Record(pilot.guid).knownDead; });
        }));
        return sent;
    }

    // The host runs until the clock reaches `ms`.
    void RunUntil(uint32_t ms)
    {
        const auto reached = [ms] { return static_cast<int32_t>(platform::MillisecondClock() - ms) >= 0; };
        ASSERT_TRUE(Pump(reached, static_cast<int>(std::max<int32_t>(ms - platform::MillisecondClock(), 0)) + 5000));
    }

    // The host runs until it has judged a claim more than `claims`; when.
    uint32_t Judged(uint64_t claims)
    {
        EXPECT_TRUE(Pump([&] { return layer.Places().claims > claims; }));
        return platform::MillisecondClock();
    }

    // Fire messages that reached Bob, by pilot.
    std::map<double, int> FireAtBob()
    {
        std::map<double, int> fire;
        PumpQuietly();
        for (std::optional<int> id; (id = ReceiveGameMessage(*bob)).has_value();) {
            NetworkPool::FireBulletsPacket packet;
            if (*id == MSG_FIRE_BULLETS && DecodeAny(bob->incoming, packet)) {
                ++fire[packet.guid];
            }
            bob->ClearIncomingPacket();
        }
        return fire;
    }
};

// Five pilots really killed by Bob each send one volley stamped 200 ms
// before the death, from where they died, 1, 2, 4, 6 or 9 s after the
// deaths were taken. Within five seconds an honest shot resent after losses
// comes as late, and the volley flies from where its pilot was; beyond, it
// is dropped. A volley the host judged too late on a slow machine to tell
// is left out.
TEST_F(DeadPilotFire, VolleyOfADeadPilotFliesOnlyWithinFiveSecondsOfHisDeath)
{
    const struct {
        uint32_t afterMs;
        bool flies;
    } cases[] = {{1000, true}, {2000, true}, {4000, true}, {6000, false}, {9000, false}};
    const std::vector<Pilot> pilots = Pilots(static_cast<int>(std::size(cases)));
    const uint32_t deathsSent = LaunchAndDie(pilots);
    const uint32_t taken = platform::MillisecondClock();
    FireAtBob();

    std::vector<uint32_t> judgedAfter;
    for (size_t i = 0; i < std::size(cases); ++i) {
        RunUntil(taken + cases[i].afterMs);
        const uint64_t claims = layer.Places().claims;
        Fire(pilots[i], pilots[i].x, pilots[i].y, platform::MillisecondClock() - (deathsSent - 200));
        judgedAfter.push_back(Judged(claims) - deathsSent);
    }

    std::map<double, int> atBob = FireAtBob();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(testing::Message() << cases[i].afterMs << " ms after the death, judged " << judgedAfter[i]
                                        << " ms after it was sent");
        if (cases[i].flies && judgedAfter[i] >= 4900) {
            continue;
        }
        const int expected = cases[i].flies ? 1 : 0;
        EXPECT_EQ(ShotsOf(pilots[i].guid), expected);
        EXPECT_EQ(atBob[pilots[i].guid], expected);
    }
    EXPECT_EQ(layer.Places().fireDropped, 2u);
}

// Alice, dead, fires from where she died 400, 700 and 1,000 ms after her
// death, and respawns 5,000 units away six seconds later. Carol, taken in
// but not launched, fires and launches there six seconds later; Dave does
// the same but launches two seconds later, as an honest launch the link
// held that long would come: only his shot flies.
TEST_F(DeadPilotFire, FireSentWhileDeadOrBeforeALaunchFliesOnlyWithALaunchSoonAfter)
{
    const Pilot dead{GUID_A, alice, 10000.0f, 10000.0f};
    const Pilot carol{GUID_C, &Announce(GUID_C, "Carol"), 30000.0f, 30000.0f};
    const Pilot dave{7007.0, &Announce(7007.0, "Dave"), 20000.0f, 30000.0f};
    LaunchAndDie({dead});
    const uint32_t taken = platform::MillisecondClock();
    FireAtBob();

    Fire(carol, carol.x, carol.y);
    Fire(dave, dave.x, dave.y);
    const uint32_t daveFired = platform::MillisecondClock();
    for (const uint32_t afterMs : {400u, 700u, 1000u}) {
        RunUntil(taken + afterMs);
        Fire(dead, dead.x, dead.y);
    }
    RunUntil(taken + 2000);
    RespawnAt(dave, dave.x, dave.y);
    const uint32_t daveLaunched = platform::MillisecondClock();
    RunUntil(taken + 6000);
    RespawnAt(carol, carol.x, carol.y);
    RunUntil(taken + 7000);
    RespawnAt(dead, dead.x + 5000.0f, dead.y);
    ASSERT_TRUE(Pump([&] { return Record(GUID_A).respawnNotice && Record(GUID_C).respawnNotice; }));

    std::map<double, int> atBob = FireAtBob();
    EXPECT_EQ(ShotsOf(GUID_A), 0);
    EXPECT_EQ(atBob[GUID_A], 0);
    EXPECT_EQ(ShotsOf(GUID_C), 0);
    EXPECT_EQ(atBob[GUID_C], 0);
    EXPECT_EQ(layer.Places().fireDropped, 4u);
    if (daveLaunched - daveFired < 4500) {
        EXPECT_EQ(ShotsOf(dave.guid), 1);
        EXPECT_EQ(atBob[dave.guid], 1);
    }
}

}  // namespace
}  // namespace onlinematch
