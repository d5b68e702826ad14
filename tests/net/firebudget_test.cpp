// A remote pilot's fire is held to what his hull's launchers could fire:
// the slots his chassis has, and one shot per slot per cooldown of the
// weapon the shot names, with up to three seconds of shots saved for a late
// bunch and one spare shot in hand. Times are this machine's milliseconds, a
// frame every 30.
#include "data/globalGamedata.h"
#include "engine/singleton.h"
#include "net/firebudget.h"
#include "support/catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr double PILOT = 77.0;
constexpr double OTHER_PILOT = 88.0;
constexpr int FRAME_MS = 30;
// Energy bomb rows: "High Explosive Bomb", cooldown 75; "Minibomb", cooldown 20.
constexpr int HIGH_EXPLOSIVE_BOMB = 1;
constexpr int MINIBOMB = 4;
// Mine layer row "Plasma Wake", cooldown 5.
constexpr int PLASMA_WAKE = 2;
// Forward gun row 0.
constexpr int FIRST_GUN = 0;

class FireBudgetTest : public ::testing::Test {
protected:
    void SetUp() override { BuildCatalogue(Singleton<GlobalGameData>::Instance()); }

    // A bomber's message with each listed slot of its bombs and mines firing.
    static NetworkPool::FireBulletsPacket Volley(double guid, std::vector<int> bombRows, std::vector<int> mineRows)
    {
        NetworkPool::FireBulletsPacket packet;
        packet.guid = guid;
        packet.bombCount = static_cast<int>(bombRows.size());
        for (int row : bombRows) {
            packet.bombFired.push_back(row != -1);
            packet.bombAngles.push_back(90.0f);
        }
        packet.bombWeaponNumbers = bombRows;
        packet.mineCount = static_cast<int>(mineRows.size());
        for (int row : mineRows) {
            packet.mineFired.push_back(row != -1);
            packet.mineAngles.push_back(270.0f);
        }
        packet.mineWeaponNumbers = mineRows;
        return packet;
    }

    static int Fired(const std::vector<int>& rows)
    {
        int fired = 0;
        for (int row : rows) {
            fired += row != -1 ? 1 : 0;
        }
        return fired;
    }

    FireBudget budget;
};

TEST_F(FireBudgetTest, ShotCostIsTheCooldownInWholeFramesAtLeastOneAndAtMostTheBurst)
{
    struct Case {
        float cooldown;
        uint32_t costMs;
    };
    for (const Case& c : std::vector<Case>{
             {0.0f, 30}, {1.0f, 30}, {2.5f, 90}, {5.0f, 150}, {75.0f, 2250}, {100.0f, 3000}, {400.0f, 3000}}) {
        EXPECT_EQ(FireBudget::ShotCostMs(c.cooldown), c.costMs) << "cooldown " << c.cooldown;
    }
}

// Every frame for ten seconds, both bomb slots fire the 75-frame bomb: each
// slot fires at 0 and 30 ms (three seconds saved beyond the first shot), at
// 60 ms (the spare in hand), at 1,500 ms (the rest of the next 2,250) and
// then every 2,250 ms: seven shots, as many as an honest pilot holding the
// key fires in 13.5 seconds, all of which may arrive within ten when the
// first ones come late in a bunch.
TEST_F(FireBudgetTest, FloodEveryFrameIsHeldToTheCooldown)
{
    std::vector<int> firedAt;
    int bombs = 0;
    for (int now = 0; now < 10000; now += FRAME_MS) {
        NetworkPool::FireBulletsPacket packet =
            Volley(PILOT, {HIGH_EXPLOSIVE_BOMB, HIGH_EXPLOSIVE_BOMB}, {PLASMA_WAKE, PLASMA_WAKE});
        budget.Screen(packet, SHIP_BOMBER, static_cast<uint32_t>(now));
        if (packet.bombWeaponNumbers[0] != -1) {
            firedAt.push_back(now);
        }
        bombs += Fired(packet.bombWeaponNumbers);
    }
    EXPECT_EQ(firedAt, (std::vector<int>{0, 30, 60, 1500, 3750, 6000, 8250}));
    EXPECT_EQ(bombs, 14);
}

// A 5-frame mine layer fired every frame: the three seconds saved beyond
// its first shot and what the frames earn meanwhile let it fire 26 frames in
// a row, the spare in hand a 27th, then it fires every fifth frame; 41 shots
// in three seconds.
TEST_F(FireBudgetTest, SavedShotsGoFirstThenOnePerCooldown)
{
    std::vector<int> firedAt;
    for (int now = 0; now < 3000; now += FRAME_MS) {
        NetworkPool::FireBulletsPacket packet = Volley(PILOT, {}, {PLASMA_WAKE, -1});
        budget.Screen(packet, SHIP_BOMBER, static_cast<uint32_t>(now));
        if (packet.mineWeaponNumbers[0] != -1) {
            firedAt.push_back(now);
        }
    }
    ASSERT_EQ(firedAt.size(), 41u);
    EXPECT_EQ(firedAt[24], 720);
    EXPECT_EQ(firedAt[25], 750);
    EXPECT_EQ(firedAt[26], 780);
    EXPECT_EQ(firedAt[27], 900);
    EXPECT_EQ(firedAt.back(), 2850);
}

// A respawn cools every launcher at once. Both slots try the 75-frame bomb
// (2,250 ms) every 100 ms, and fire at 0 and 100 ms from the saving, at
// 200 ms the spare in hand, then whenever the saving has earned 2,250 again;
// the pilot respawns at 600, 1,000 and 2,900 ms: the first respawn lets each
// slot fire one shot beyond its saving at once, the second, within 2,250 ms
// of it, gives nothing, the third does again.
TEST_F(FireBudgetTest, RespawnLetsEverySlotFireTheShotItLastTriedOncePerItsCost)
{
    const std::vector<uint32_t> respawns = {100600, 101000, 102900};
    std::vector<uint32_t> firedAt;
    for (uint32_t now = 100000; now <= 104000; now += 100) {
        if (std::find(respawns.begin(), respawns.end(), now) != respawns.end()) {
            budget.Rearm(PILOT, now);
        }
        NetworkPool::FireBulletsPacket packet = Volley(PILOT, {HIGH_EXPLOSIVE_BOMB, HIGH_EXPLOSIVE_BOMB}, {});
        budget.Screen(packet, SHIP_BOMBER, now);
        if (Fired(packet.bombWeaponNumbers) == 2) {
            firedAt.push_back(now);
        }
    }
    EXPECT_EQ(firedAt, (std::vector<uint32_t>{100000, 100100, 100200, 100600, 101500, 102900, 103800}));
    budget.Rearm(OTHER_PILOT, 104000);
    EXPECT_EQ(budget.Pilots(), 1u) << "a pilot who never fired is not made up";
}

// A relaunch's first bomb may reach the host before the respawn does, after
// the old life's bombs (sent 2,250 ms apart at 0, 2,250 and 4,500) came in
// 2,900, 700 and 0 ms late: the saving is short by then, and the spare in
// hand pays. The respawn gives it back, and one more up to two in hand.
TEST_F(FireBudgetTest, NewLifesFirstShotBeforeItsRespawnFlies)
{
    const auto bomb = [this](uint32_t at) {
        NetworkPool::FireBulletsPacket packet = Volley(PILOT, {HIGH_EXPLOSIVE_BOMB, -1}, {});
        budget.Screen(packet, SHIP_BOMBER, at);
        return packet.bombWeaponNumbers[0] == HIGH_EXPLOSIVE_BOMB;
    };
    for (const uint32_t at : {2900u, 2950u, 4500u}) {
        ASSERT_TRUE(bomb(at)) << "old life's bomb at " << at;
    }
    EXPECT_TRUE(bomb(4700)) << "the new life's first bomb, sent 200 ms after the old life's last";
    EXPECT_FALSE(bomb(4730)) << "a second bomb with no respawn yet";

    budget.Rearm(PILOT, 5000);
    EXPECT_TRUE(bomb(5000)) << "the respawn gives the spare back";
    budget.Rearm(PILOT, 8000);
    budget.Rearm(PILOT, 11000);
    budget.Rearm(PILOT, 14000);
    // By 14,000 the saving is full again: two bombs, then two spares, not three.
    int fired = 0;
    for (int shot = 0; shot < 6; ++shot) {
        fired += bomb(14000) ? 1 : 0;
    }
    EXPECT_EQ(fired, 4);
}

TEST_F(FireBudgetTest, HonestFireAtItsCooldownAllFliesLateBunchIncluded)
{
    // Minibomb every 20 frames and Plasma Wake every 5, for ten seconds.
    int sent = 0;
    int kept = 0;
    for (int frame = 0; frame < 334; ++frame) {
        const int bomb = frame % 20 == 0 ? MINIBOMB : -1;
        const int mine = frame % 5 == 0 ? PLASMA_WAKE : -1;
        NetworkPool::FireBulletsPacket packet = Volley(PILOT, {bomb, -1}, {mine, -1});
        sent += Fired(packet.bombWeaponNumbers) + Fired(packet.mineWeaponNumbers);
        budget.Screen(packet, SHIP_BOMBER, static_cast<uint32_t>(frame * FRAME_MS));
        kept += Fired(packet.bombWeaponNumbers) + Fired(packet.mineWeaponNumbers);
    }
    EXPECT_EQ(kept, sent);

    // Traffic stops for two seconds, then the two seconds of fire arrive in one frame.
    const uint32_t late = 334 * FRAME_MS + 2000;
    sent = 0;
    kept = 0;
    for (int frame = 0; frame < 66; ++frame) {
        const int mine = frame % 5 == 0 ? PLASMA_WAKE : -1;
        NetworkPool::FireBulletsPacket packet = Volley(PILOT, {-1, -1}, {mine, -1});
        sent += Fired(packet.mineWeaponNumbers);
        budget.Screen(packet, SHIP_BOMBER, late);
        kept += Fired(packet.mineWeaponNumbers);
    }
    EXPECT_EQ(sent, 14);
    EXPECT_EQ(kept, 14);
}

// A slot left idle saves three seconds of shots beyond its next and no
// more: a bunch of 60 Plasma Wake mines (150 ms each) arriving at once flies
// 22 of them (21 saved and the spare in hand), whether the slot has never
// fired or has been idle ten seconds, an hour, or for nearly all of the
// 32-bit clock's round of 49.7 days. Fire a host relays saves six seconds:
// 42 of them.
TEST_F(FireBudgetTest, IdleSlotSavesAtMostThreeSecondsOfShots)
{
    const struct {
        const char* idle;
        bool firedBefore;
        // Since the slot's one shot before the bunch.
        uint32_t idleMs;
        uint32_t burstMs;
        int kept;
    } cases[] = {
        {"never fired", false, 0, 3000, 22},
        {"ten seconds", true, 10000, 3000, 22},
        {"a minute", true, 60000, 3000, 22},
        {"an hour", true, 3600000, 3000, 22},
        {"49.7 days less a second", true, 0xFFFFFFFFu - 1000, 3000, 22},
        {"relayed, never fired", false, 0, FireBudget::RELAYED_BURST_MS, 42},
        {"relayed, an hour", true, 3600000, FireBudget::RELAYED_BURST_MS, 42},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.idle);
        FireBudget fresh;
        const uint32_t start = 5000;
        if (c.firedBefore) {
            NetworkPool::FireBulletsPacket once = Volley(PILOT, {}, {PLASMA_WAKE, -1});
            fresh.Screen(once, SHIP_BOMBER, start, c.burstMs);
            ASSERT_EQ(once.mineWeaponNumbers[0], PLASMA_WAKE);
        }
        int kept = 0;
        for (int message = 0; message < 60; ++message) {
            NetworkPool::FireBulletsPacket packet = Volley(PILOT, {}, {PLASMA_WAKE, -1});
            fresh.Screen(packet, SHIP_BOMBER, start + c.idleMs, c.burstMs);
            kept += Fired(packet.mineWeaponNumbers);
        }
        EXPECT_EQ(kept, c.kept);
    }
}

// An honest slot fires once per cooldown; its shots reach the host each up
// to three seconds late, in any order, and every one flies. "Light Piercing
// Mine" costs 1,950 ms, "High Explosive Bomb" 2,250 ms, and a refit from a
// 100-frame weapon the whole 3,000.
TEST_F(FireBudgetTest, HonestShotsDelayedUpToThreeSecondsAllFly)
{
    constexpr int LIGHT_PIERCING_MINE = 3;
    const int delaysMs[] = {3000, 0, 2999, 1, 1500, 3000, 0, 0, 2200, 700, 3000, 10, 2990, 0, 1400, 3000};
    const struct {
        const char* weapon;
        bool bomb;
        int row;
        uint32_t costMs;
    } cases[] = {
        {"Light Piercing Mine", false, LIGHT_PIERCING_MINE, 1950},
        {"High Explosive Bomb", true, HIGH_EXPLOSIVE_BOMB, 2250},
        {"Light Piercing Mine, 2,153 ms apart", false, LIGHT_PIERCING_MINE, 2153},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weapon);
        struct Arrival {
            uint32_t at;
            int shot;
        };
        std::vector<Arrival> arrivals;
        for (int shot = 0; shot < static_cast<int>(std::size(delaysMs)); ++shot) {
            arrivals.push_back(
                {50000u + static_cast<uint32_t>(shot) * c.costMs + static_cast<uint32_t>(delaysMs[shot]), shot});
        }
        std::stable_sort(arrivals.begin(), arrivals.end(),
                         [](const Arrival& a, const Arrival& b) { return a.at < b.at; });
        FireBudget fresh;
        int kept = 0;
        for (const Arrival& arrival : arrivals) {
            NetworkPool::FireBulletsPacket packet =
                c.bomb ? Volley(PILOT, {c.row, -1}, {}) : Volley(PILOT, {}, {c.row, -1});
            fresh.Screen(packet, SHIP_BOMBER, arrival.at);
            kept += Fired(c.bomb ? packet.bombWeaponNumbers : packet.mineWeaponNumbers);
        }
        EXPECT_EQ(kept, static_cast<int>(std::size(delaysMs)));
    }
}

// A slot's saving pays two bombs at once, the shot and three seconds beyond,
// and its spare a third.
TEST_F(FireBudgetTest, EachSlotAndEachPilotHasItsOwnBudget)
{
    for (int shot = 0; shot < 3; ++shot) {
        NetworkPool::FireBulletsPacket first = Volley(PILOT, {HIGH_EXPLOSIVE_BOMB, -1}, {});
        budget.Screen(first, SHIP_BOMBER, 0);
        ASSERT_EQ(first.bombWeaponNumbers[0], HIGH_EXPLOSIVE_BOMB) << "shot " << shot;
    }
    NetworkPool::FireBulletsPacket again = Volley(PILOT, {HIGH_EXPLOSIVE_BOMB, HIGH_EXPLOSIVE_BOMB}, {});
    budget.Screen(again, SHIP_BOMBER, FRAME_MS);
    EXPECT_EQ(again.bombWeaponNumbers, (std::vector<int>{-1, HIGH_EXPLOSIVE_BOMB}));
    EXPECT_EQ(again.bombFired, (std::vector<bool>{false, true}));

    NetworkPool::FireBulletsPacket other = Volley(OTHER_PILOT, {HIGH_EXPLOSIVE_BOMB, HIGH_EXPLOSIVE_BOMB}, {});
    budget.Screen(other, SHIP_BOMBER, FRAME_MS);
    EXPECT_EQ(other.bombWeaponNumbers, (std::vector<int>{HIGH_EXPLOSIVE_BOMB, HIGH_EXPLOSIVE_BOMB}));
    EXPECT_EQ(budget.Pilots(), 2u);

    budget.KeepOnly([](double guid) { return guid == OTHER_PILOT; });
    EXPECT_EQ(budget.Pilots(), 1u);
}

// The bomber has 2 guns, 2 bombs, 2 missile launchers and 2 mine layers; the
// scout 2 guns, no bombs, 1 missile launcher and 4 mine layers.
TEST_F(FireBudgetTest, SlotsBeyondThePilotsHullAreCutOff)
{
    NetworkPool::FireBulletsPacket packet =
        Volley(PILOT, {MINIBOMB, MINIBOMB}, {PLASMA_WAKE, PLASMA_WAKE, PLASMA_WAKE, PLASMA_WAKE});
    packet.gunCount = 4;
    packet.gunFired = {true, true, true, true};
    packet.gunAngles = {0.0f, 0.0f, 0.0f, 0.0f};
    packet.gunWeaponNumbers = {FIRST_GUN, FIRST_GUN, FIRST_GUN, FIRST_GUN};
    NetworkPool::FireBulletsPacket scout = packet;
    budget.Screen(packet, SHIP_BOMBER, 0);
    EXPECT_EQ(packet.gunCount, 2);
    EXPECT_EQ(packet.gunWeaponNumbers, (std::vector<int>{FIRST_GUN, FIRST_GUN}));
    EXPECT_EQ(packet.bombCount, 2);
    EXPECT_EQ(packet.mineCount, 2);
    EXPECT_EQ(packet.mineWeaponNumbers.size(), 2u);
    EXPECT_EQ(packet.mineAngles.size(), 2u);

    scout.guid = OTHER_PILOT;
    budget.Screen(scout, SHIP_SCOUT, 0);
    EXPECT_EQ(scout.gunCount, 2);
    EXPECT_EQ(scout.bombCount, 0);
    EXPECT_TRUE(scout.bombWeaponNumbers.empty());
    EXPECT_EQ(scout.mineCount, 4);
    EXPECT_EQ(Fired(scout.mineWeaponNumbers), 4);
}

// A message names each slot's weapon whether or not it fired: a slot that
// did not fire stays so and spends nothing, so the next three bombs (the
// saving and the spare) all fly.
TEST_F(FireBudgetTest, SlotThatDidNotFireSpendsNothing)
{
    for (int message = 0; message < 20; ++message) {
        NetworkPool::FireBulletsPacket idle = Volley(PILOT, {HIGH_EXPLOSIVE_BOMB, HIGH_EXPLOSIVE_BOMB}, {});
        idle.bombFired = {false, true};
        budget.Screen(idle, SHIP_BOMBER, 0);
        ASSERT_EQ(idle.bombFired, (std::vector<bool>{false, message < 3})) << "message " << message;
    }
    int fired = 0;
    for (int shot = 0; shot < 3; ++shot) {
        NetworkPool::FireBulletsPacket packet = Volley(PILOT, {HIGH_EXPLOSIVE_BOMB, -1}, {});
        budget.Screen(packet, SHIP_BOMBER, 0);
        fired += Fired(packet.bombWeaponNumbers);
    }
    EXPECT_EQ(fired, 3);
}

TEST_F(FireBudgetTest, UnknownHullOrRowFiresNothing)
{
    // No hull, and the row after the scout's, the last of three.
    for (const int hull : {-1, 3}) {
        NetworkPool::FireBulletsPacket unknownHull = Volley(PILOT, {MINIBOMB, MINIBOMB}, {PLASMA_WAKE});
        budget.Screen(unknownHull, hull, 0);
        EXPECT_EQ(unknownHull.bombCount, 0) << "hull row " << hull;
        EXPECT_EQ(unknownHull.mineCount, 0) << "hull row " << hull;
    }

    NetworkPool::FireBulletsPacket badRow = Volley(OTHER_PILOT, {99, MINIBOMB}, {PLASMA_WAKE, 99});
    budget.Screen(badRow, SHIP_BOMBER, 0);
    EXPECT_EQ(badRow.bombWeaponNumbers, (std::vector<int>{-1, MINIBOMB}));
    EXPECT_EQ(badRow.mineWeaponNumbers, (std::vector<int>{PLASMA_WAKE, -1}));
}

}  // namespace
