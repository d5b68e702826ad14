// A pilot who leaves a match (the respawn menu's way out, or a time-out) and
// joins it again keeps his GUID, but may come back in another hull. Every
// machine then flies him in the hull he chose now: his record and ship copy
// take the new class, his score starts afresh, and no honest shot of the
// new hull's slots is cut, from the frame of his return on. A pilot still
// connected who announces another hull keeps the one he has.
#include "hostonline.h"

#include <gtest/gtest.h>

#include "engine/textureslots.h"
#include "net/networkmessages.h"

#include <algorithm>
#include <string>
#include <tuple>

namespace onlinematch {
namespace {

// The bomber has two energy-bomb slots and the scout none; the scout has four
// mine layers and the bomber two.
struct HullChange {
    const char* story;
    int leftAs;
    int backAs;
    int kind;
    int newSlots;
    int backTexture;
};

const HullChange HULL_CHANGES[] = {
    {"left a scout, back a bomber", SHIP_SCOUT, SHIP_BOMBER, WEAPON_ENERGY_BOMB, 2, TEX_SHIP_BOMBER},
    {"left a bomber, back a scout", SHIP_BOMBER, SHIP_SCOUT, WEAPON_MINE_LAYER, 4, TEX_SHIP_SCOUT},
};

// "High Explosive Bomb" and "High Explosive Mine".
constexpr int BOMB_ROW = 1;
constexpr int MINE_ROW = 1;

// Every slot of one kind fires at once, each at an angle of its own.
NetworkPool::FireBulletsPacket Volley(double guid, int kind, int slots)
{
    NetworkPool::FireBulletsPacket packet;
    packet.guid = guid;
    packet.x = 5000.0f;
    packet.y = 5000.0f;
    NetworkMessages::SlotBlock block = NetworkMessages::SlotBlocks(packet)[static_cast<size_t>(kind)];
    block.count = slots;
    for (int slot = 0; slot < slots; ++slot) {
        block.fired.push_back(true);
        block.angles.push_back(90.0f * static_cast<float>(slot));
        block.weaponNumbers.push_back(kind == WEAPON_ENERGY_BOMB ? BOMB_ROW : MINE_ROW);
    }
    return packet;
}

NetworkPool::CreatePlayerPacket Announcement(double guid, const std::string& name, int chassisType, int team = 5,
                                             int kills = 0, int deaths = 0)
{
    return {{}, guid, chassisType, team, kills, deaths, name};
}

// His launch where his volley comes from.
NetworkPool::PlayerRespawnPacket Launch(double guid)
{
    return {{}, guid, 5000.0f, 5000.0f, 0.0f};
}

NetworkPool::PlayerRawDataPacket Report(double guid)
{
    return {{}, guid, 5000.0f, 5000.0f, 0.0f, 0.0f, 0.0f, 0, 100};
}

// The slots of one kind that fired in a message.
int FiredSlots(NetworkPool::FireBulletsPacket packet, int kind)
{
    const NetworkMessages::SlotBlock block = NetworkMessages::SlotBlocks(packet)[static_cast<size_t>(kind)];
    int fired = 0;
    for (int slot = 0; slot < block.count && static_cast<size_t>(slot) < block.fired.size(); ++slot) {
        fired += block.fired[static_cast<size_t>(slot)] && block.weaponNumbers[static_cast<size_t>(slot)] != -1;
    }
    return fired;
}

// The shots of one kind a record holds for its copy to replay.
int ShotsToReplay(const PlayerPool::PlayerData& record, int kind)
{
    return static_cast<int>(std::count_if(record.shots.begin(), record.shots.end(), [kind](const auto& shot) {
        return shot.kind == kind && shot.weaponNumber != -1;
    }));
}

const SpaceShip* CopyAt(const MainGame& game, int index)
{
    for (const SpaceShip& copy : game.OnlinePlayers()) {
        if (copy.GetPlayerIndex() == index) {
            return &copy;
        }
    }
    return nullptr;
}

int SlotsOfKind(const SpaceShip& ship, int kind)
{
    const Chassis& chassis = ship.GetChassis();
    return static_cast<int>(kind == WEAPON_ENERGY_BOMB ? chassis.EnergyBombs().size() : chassis.MineLayers().size());
}

// The projectiles of one kind the copy has in flight.
int Flying(const SpaceShip& ship, int kind)
{
    int flying = 0;
    if (kind == WEAPON_ENERGY_BOMB) {
        for (const EnergyBomb& launcher : ship.GetChassis().EnergyBombs()) {
            flying += static_cast<int>(std::count_if(launcher.Bombs().begin(), launcher.Bombs().end(),
                                                     [](const Bomb& bomb) { return bomb.GetAlive(); }));
        }
    } else {
        for (const MineLayer& launcher : ship.GetChassis().MineLayers()) {
            flying += static_cast<int>(std::count_if(launcher.Mines().begin(), launcher.Mines().end(),
                                                     [](const Mine& mine) { return mine.GetAlive(); }));
        }
    }
    return flying;
}

// Feed lines that begin with the pilot's name: his entrance lines.
long EntrancesOf(const std::string& name)
{
    return std::count_if(FeedLines().begin(), FeedLines().end(),
                         [&name](const std::string& line) { return line.rfind(name, 0) == 0; });
}

// What this machine shows of a pilot: record and ship copy.
void ExpectFlownAs(const MainGame& game, int index, const HullChange& change, int team)
{
    const PlayerPool::PlayerData& record = Records()[static_cast<size_t>(index)];
    EXPECT_EQ(record.chassisType, change.backAs);
    EXPECT_EQ(record.team, team) << "he keeps his team";
    EXPECT_EQ(std::make_pair(record.kills, record.deaths), std::make_pair(0, 0)) << "a fresh record";
    const SpaceShip* copy = CopyAt(game, index);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetChassis().GetType(), change.backAs);
    EXPECT_EQ(copy->GetChassis().GetTexture(), change.backTexture) << "the hull drawn";
    EXPECT_EQ(SlotsOfKind(*copy, change.kind), change.newSlots);
}

// The host: the return, his launch, his position and his first volley come
// in one frame, on a new connection after his old one quit.
TEST_F(HostMatch, ReturningPilotFliesTheHullHeChoseNowWithEveryShotOfIt)
{
    for (size_t i = 0; i < std::size(HULL_CHANGES); ++i) {
        const HullChange& change = HULL_CHANGES[i];
        SCOPED_TRACE(change.story);
        const double guid = GUID_C + 10.0 * static_cast<double>(i);
        const PlayerID left{0x7F000001, static_cast<uint16_t>(41000 + i)};
        const PlayerID back{0x7F000001, static_cast<uint16_t>(42000 + i)};
        Arrive(Announcement(guid, "Carol", change.leftAs), left);
        layer.UpdateMe();
        const int index = Singleton<PlayerPool>::Instance().GetPlayerByGUID(guid);
        ASSERT_GT(index, 0);
        const int team = Records()[static_cast<size_t>(index)].team;
        Records()[static_cast<size_t>(index)].kills = 3;
        Records()[static_cast<size_t>(index)].deaths = 2;
        Arrive(NetworkPool::QuitPlayerPacket{{}, guid}, left);
        layer.UpdateMe();

        const long entrances = EntrancesOf("Carol again");
        Arrive(Announcement(guid, "Carol again", change.backAs), back);
        // Again, as a client does that hears nothing back at once.
        Arrive(Announcement(guid, "Carol again", change.backAs), back);
        Arrive(Launch(guid), back);
        Arrive(Report(guid), back);
        Arrive(Volley(guid, change.kind, change.newSlots), back);
        layer.UpdateMe();

        ASSERT_EQ(Singleton<PlayerPool>::Instance().GetPlayerByGUID(guid), index) << "his old record";
        EXPECT_EQ(EntrancesOf("Carol again") - entrances, 1) << "rebuilt once";
        EXPECT_EQ(Records()[static_cast<size_t>(index)].name, "Carol again");
        ExpectFlownAs(game, index, change, team);
        EXPECT_EQ(ShotsToReplay(Records()[static_cast<size_t>(index)], change.kind), change.newSlots);
        game.UpdateMe();
        const SpaceShip* copy = CopyAt(game, index);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(Flying(*copy, change.kind), change.newSlots) << "every shot replayed";
    }
}

// A connected pilot who announces another hull, with a volley of its slots,
// flies the hull he has: his record, his copy, his score and his fire budget
// stay as they were. A fighter has one energy-bomb slot.
TEST_F(HostMatch, ConnectedPilotAnnouncingAnotherHullKeepsHisOwn)
{
    const int index = AddRemote(GUID_A, "Alice", CLIENT_A);
    ASSERT_GT(index, 0);
    Arrive(Launch(GUID_A), CLIENT_A);
    layer.UpdateMe();
    Records()[static_cast<size_t>(index)].kills = 3;
    Arrive(Announcement(GUID_A, "Alice", SHIP_BOMBER), CLIENT_A);
    Arrive(Volley(GUID_A, WEAPON_ENERGY_BOMB, 2), CLIENT_A);
    layer.UpdateMe();

    const PlayerPool::PlayerData& record = Records()[static_cast<size_t>(index)];
    EXPECT_EQ(record.chassisType, SHIP_FIGHTER);
    EXPECT_EQ(record.kills, 3);
    const SpaceShip* copy = CopyAt(game, index);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetChassis().GetType(), SHIP_FIGHTER);
    EXPECT_EQ(ShotsToReplay(record, WEAPON_ENERGY_BOMB), 1);
}

// A client hears of a pilot it already holds only from the host, when he
// comes back: his copy is rebuilt at his record in the class and team the
// host gives, with the host's fresh score, and his volley of the same frame
// flies whole. An announcement of this machine's own GUID changes nothing.
TEST_F(ClientMatch, HostsAnnouncementOfAReturningPilotRebuildsHisCopy)
{
    for (size_t i = 0; i < std::size(HULL_CHANGES); ++i) {
        const HullChange& change = HULL_CHANGES[i];
        SCOPED_TRACE(change.story);
        const double guid = GUID_C + 10.0 * static_cast<double>(i);
        Arrive(Announcement(guid, "Carol", change.leftAs, 7, 4, 2), HOST_ID);
        layer.UpdateMe();
        const int index = Singleton<PlayerPool>::Instance().GetPlayerByGUID(guid);
        ASSERT_GT(index, 0);

        Arrive(Announcement(guid, "Carol", change.backAs, 7), HOST_ID);
        Arrive(Report(guid), HOST_ID);
        Arrive(Volley(guid, change.kind, change.newSlots), HOST_ID);
        layer.UpdateMe();

        ASSERT_EQ(Singleton<PlayerPool>::Instance().GetPlayerByGUID(guid), index);
        ExpectFlownAs(game, index, change, 7);
        EXPECT_EQ(ShotsToReplay(Records()[static_cast<size_t>(index)], change.kind), change.newSlots);
        game.UpdateMe();
        const SpaceShip* copy = CopyAt(game, index);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(Flying(*copy, change.kind), change.newSlots) << "every shot replayed";
    }

    const int ownClass = Records()[0].chassisType;
    const int otherClass = ownClass == SHIP_SCOUT ? SHIP_BOMBER : SHIP_SCOUT;
    const size_t copies = game.OnlinePlayers().size();
    Arrive(Announcement(LOCAL_GUID, "Me", otherClass), HOST_ID);
    layer.UpdateMe();
    EXPECT_EQ(Records()[0].chassisType, ownClass);
    EXPECT_EQ(game.LocalShip().GetChassis().GetType(), ownClass);
    EXPECT_EQ(game.OnlinePlayers().size(), copies);
}

// Over real UDP: Carol's game times out as a scout and comes back as a
// bomber, firing both bomb slots at once. The host flies her as a bomber
// with a fresh score, Bob is told so and gets her volley whole, and a later
// joiner's roster lists her as a bomber with 0 kills and 0 deaths.
TEST_F(AliceAndBobOnline, PilotBackInAnotherHullIsSeenInItByEveryone)
{
    NetworkHandler& carol = Announce(GUID_C, "Carol", SHIP_SCOUT);
    for (NetworkHandler* other : {alice, bob}) {
        const auto told = Next<NetworkPool::CreatePlayerPacket>(*other, MSG_CREATE_PLAYER);
        ASSERT_TRUE(told);
        EXPECT_EQ(std::make_pair(told->guid, told->chassisType), std::make_pair(GUID_C, int{SHIP_SCOUT}));
    }
    const int index = Singleton<PlayerPool>::Instance().GetPlayerByGUID(GUID_C);
    ASSERT_GT(index, 0);
    const int team = Records()[static_cast<size_t>(index)].team;
    Records()[static_cast<size_t>(index)].kills = 5;
    Records()[static_cast<size_t>(index)].deaths = 1;
    carol.QuitClient();
    ASSERT_TRUE(Pump([this] { return layer.BoundConnections() == 2; }));

    NetworkHandler& back = NewClient();
    SendFrom(back, Announcement(GUID_C, "Carol", SHIP_BOMBER));
    SendFrom(back, Launch(GUID_C));
    SendFrom(back, Volley(GUID_C, WEAPON_ENERGY_BOMB, 2));
    const auto switched = Next<NetworkPool::SwitchTeamPacket>(back, MSG_SWITCH_TEAM);
    ASSERT_TRUE(switched);
    EXPECT_EQ(switched->team, team);
    for (int entry = 0; entry < 3; ++entry) {
        ASSERT_TRUE(Next<NetworkPool::CreatePlayerPacket>(back, MSG_CREATE_PLAYER));
    }
    const std::string marker = "Carol> marker line";
    SendFrom(back, NetworkPool::SendStringPacket{{}, marker});
    ASSERT_TRUE(Pump([&] { return CountLines(marker) == 1; }, 20000));

    ASSERT_EQ(Singleton<PlayerPool>::Instance().GetPlayerByGUID(GUID_C), index);
    ExpectFlownAs(game, index, HULL_CHANGES[0], team);
    EXPECT_EQ(ShotsToReplay(Records()[static_cast<size_t>(index)], WEAPON_ENERGY_BOMB), 2);

    const auto told = Next<NetworkPool::CreatePlayerPacket>(*bob, MSG_CREATE_PLAYER);
    ASSERT_TRUE(told);
    EXPECT_EQ(std::make_tuple(told->guid, told->chassisType, told->team, told->kills, told->deaths),
              std::make_tuple(GUID_C, int{SHIP_BOMBER}, team, 0, 0));
    ASSERT_TRUE(Next<NetworkPool::PlayerRespawnPacket>(*bob, MSG_PLAYER_RESPAWN));
    const auto volley = Next<NetworkPool::FireBulletsPacket>(*bob, MSG_FIRE_BULLETS);
    ASSERT_TRUE(volley);
    EXPECT_EQ(FiredSlots(*volley, WEAPON_ENERGY_BOMB), 2);

    NetworkHandler& dave = NewClient();
    SendFrom(dave, Creation(GUID_C + 100.0, "Dave"));
    ASSERT_TRUE(Next<NetworkPool::SwitchTeamPacket>(dave, MSG_SWITCH_TEAM));
    bool listed = false;
    for (int entry = 0; entry < 4; ++entry) {
        const auto rostered = Next<NetworkPool::CreatePlayerPacket>(dave, MSG_CREATE_PLAYER);
        ASSERT_TRUE(rostered);
        if (rostered->guid == GUID_C) {
            listed = true;
            EXPECT_EQ(std::make_tuple(rostered->chassisType, rostered->kills, rostered->deaths),
                      std::make_tuple(int{SHIP_BOMBER}, 0, 0));
        }
    }
    EXPECT_TRUE(listed);
}

}  // namespace
}  // namespace onlinematch
