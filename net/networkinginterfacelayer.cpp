/*
 * Turns the game's calls into network messages: a method fills a packet structure and hands it to
 * the shared NetworkPool, while connection work goes to the shared NetworkHandler. Shots take
 * three steps: InitMe sizes the slot tables, RegisterGun marks slots, and SendGuns turns the marks
 * into one message and clears them. A host's hits are also kept aside until TakeHitsDealt collects
 * them. HostGame and JoinGame set up the peer and its intake filter before any connection is
 * opened.
 */
#include "net/networkinginterfacelayer.h"

#include "data/globalGamedata.h"
#include "engine/singleton.h"
#include "net/networkhandler.h"
#include "net/networkmessages.h"
#include "net/networkpool.h"
#include "platform/clock.h"
#include "platform/messagebox.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <utility>

namespace {

NetworkPool& Pool()
{
    return Singleton<NetworkPool>::Instance();
}

NetworkHandler& Handler()
{
    return Singleton<NetworkHandler>::Instance();
}

// The bounty goes out as a whole number cut toward zero; a value beyond the
// int range would make that cut undefined, so it is held at the range.
int WholeBounty(float bounty)
{
    // NaN would slip through both trunc and clamp and make the cast undefined, so it becomes 0, as
    // do the infinities.
    if (!std::isfinite(bounty)) {
        return 0;
    }
    // Worked in double, which holds both int limits exactly where float does not: 12.9 gives 12,
    // -3.7 gives -3, and 5e9 is held at INT_MAX.
    const double cut = std::trunc(static_cast<double>(bounty));
    return static_cast<int>(std::clamp(cut, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// The fire message's lists of one WeaponKind.
struct SlotLists {
    // References into the packet being filled, so writes land in the message itself; they must not
    // be used after that packet is gone.
    int& count;
    std::vector<bool>& fired;
    std::vector<float>& angles;
    std::vector<int>& weaponNumbers;
};

bool AnyFired(
    const std::array<std::vector<NetworkingInterfaceLayer::Gun>, NetworkingInterfaceLayer::WEAPON_KIND_COUNT>& guns)
{
    return std::any_of(guns.begin(), guns.end(), [](const std::vector<NetworkingInterfaceLayer::Gun>& list) {
        return std::any_of(list.begin(), list.end(),
                           [](const NetworkingInterfaceLayer::Gun& gun) { return gun.weaponNumber != -1; });
    });
}

}  // namespace

void NetworkingInterfaceLayer::TurnOnMasterServer()
{
    Handler().InitLobbyServerConnection();
}

void NetworkingInterfaceLayer::SendHeartbeat(int players)
{
    Handler().HeartBeat(players);
}

std::vector<nvx::net::masterServerQuery::tServerQueryItem> NetworkingInterfaceLayer::GetServers()
{
    return Handler().GetServers();
}

void NetworkingInterfaceLayer::QuitMe()
{
    if (!Handler().SetUp()) {
        return;
    }
    // The goodbye has to go out before QuitClient, which ends the connection it travels on.
    Pool().SendPlayerQuitPacket(NetworkPool::QuitPlayerPacket());
    Handler().QuitClient();
}

void NetworkingInterfaceLayer::InitMe(int gunSlots, int bombSlots, int missileSlots, int mineSlots)
{
    // The order gun, bomb, missile, mine fixes each table's index and must match the lists in
    // SendGuns.
    const int counts[WEAPON_KIND_COUNT] = {gunSlots, bombSlots, missileSlots, mineSlots};
    for (int kind = 0; kind < WEAPON_KIND_COUNT; ++kind) {
        // A negative count becomes an empty table, since the cast would turn it into a huge size.
        // Marks not yet sent are lost.
        guns[kind].assign(static_cast<size_t>(std::max(counts[kind], 0)), Gun{});
    }
}

void NetworkingInterfaceLayer::RegisterGun(float angle, int slot, int weaponNumber, int kind)
{
    // The kind is tested before the slot because the last test already indexes guns with it.
    if (kind < 0 || kind >= WEAPON_KIND_COUNT || slot < 0 || slot >= static_cast<int>(guns[kind].size())) {
        return;
    }
    // A slot registered twice before SendGuns keeps only the later angle and weapon number.
    guns[kind][slot].angle = angle;
    guns[kind][slot].weaponNumber = weaponNumber;
}

void NetworkingInterfaceLayer::SendDamage(double victimGuid, double attackerGuid, float energyDamage, float hullDamage)
{
    NetworkPool::DamagePlayerPacket packet;
    packet.victimGuid = victimGuid;
    packet.attackerGuid = attackerGuid;
    packet.energyDamage = energyDamage;
    packet.hullDamage = hullDamage;
    Pool().SendDamagePlayerPacket(packet);
    if (!Singleton<GlobalGameData>::Instance().isHost) {
        return;
    }
    // At the cap the oldest hit makes room first, so the list stays in order and never grows past
    // MAX_HITS_KEPT.
    if (hitsDealt.size() == MAX_HITS_KEPT) {
        hitsDealt.erase(hitsDealt.begin());
    }
    hitsDealt.push_back({victimGuid, attackerGuid, platform::MillisecondClock()});
}

std::vector<NetworkingInterfaceLayer::HostHit> NetworkingInterfaceLayer::TakeHitsDealt()
{
    std::vector<HostHit> taken;
    // The swap with an empty vector hands the hits over uncopied and empties the member, so no hit
    // is given out twice.
    taken.swap(hitsDealt);
    return taken;
}

void NetworkingInterfaceLayer::SendDeath(float bounty, double killerGuid)
{
    // The packet's own guid keeps its default here, as in the other reports about the own ship.
    NetworkPool::PlayerDiedPacket packet;
    packet.killerGuid = killerGuid;
    packet.bounty = WholeBounty(bounty);
    Pool().SendPlayerDiedPacket(packet);
}

// The message has three engine fields; all carry the one engine bought.
void NetworkingInterfaceLayer::SendEngine(int engineNumber)
{
    NetworkPool::UpdatePlayerWeaponPacket packet;
    packet.engineNumber = engineNumber;
    packet.engineNumber2 = engineNumber;
    packet.engineNumber3 = engineNumber;
    Pool().SendWeaponUpdate(packet);
}

void NetworkingInterfaceLayer::SendControls(bool forwards, bool backwards, bool turnLeft, bool turnRight, bool fireGuns,
                                            bool fireBombs, bool fireMissiles, bool fireMines, float x, float y,
                                            float heading, float vx, float vy)
{
    NetworkPool::PlayerControlPacket packet;
    packet.forwards = forwards;
    packet.backwards = backwards;
    packet.turnLeft = turnLeft;
    packet.turnRight = turnRight;
    packet.fireGuns = fireGuns;
    packet.fireBombs = fireBombs;
    packet.fireMissiles = fireMissiles;
    packet.fireMines = fireMines;
    packet.x = x;
    packet.y = y;
    packet.heading = heading;
    packet.vx = vx;
    packet.vy = vy;
    Pool().SendControlUpdate(packet);
}

void NetworkingInterfaceLayer::SendString(const std::string& text)
{
    NetworkPool::SendStringPacket packet;
    packet.text = text.substr(0, MAX_CHAT_LINE_BYTES);
    Pool().SendMessagePacket(packet);
}

// Every slot is listed, fired or not, so receivers see the whole hull.
void NetworkingInterfaceLayer::SendGuns(float x, float y, float heading, float vx, float vy)
{
    // Leaving here also keeps shotsSent unchanged; with no slot marked there is nothing to clear
    // either.
    if (!AnyFired(guns)) {
        return;
    }
    NetworkPool::FireBulletsPacket packet;
    packet.x = x;
    packet.y = y;
    packet.heading = heading;
    packet.vx = vx;
    packet.vy = vy;
    // Ties each kind to its own packet fields in the index order of guns, so one loop can fill
    // them all.
    const SlotLists lists[WEAPON_KIND_COUNT] = {
        {packet.gunCount, packet.gunFired, packet.gunAngles, packet.gunWeaponNumbers},
        {packet.bombCount, packet.bombFired, packet.bombAngles, packet.bombWeaponNumbers},
        {packet.missileCount, packet.missileFired, packet.missileAngles, packet.missileWeaponNumbers},
        {packet.mineCount, packet.mineFired, packet.mineAngles, packet.mineWeaponNumbers},
    };
    for (int kind = 0; kind < WEAPON_KIND_COUNT; ++kind) {
        lists[kind].count = static_cast<int>(guns[kind].size());
        for (const Gun& gun : guns[kind]) {
            // Each slot adds one entry to all three lists, so an index means the same slot in
            // each. Weapon numbers {5, -1, 7} give fired {true, false, true} and raise shotsSent
            // by 2.
            lists[kind].fired.push_back(gun.weaponNumber != -1);
            shotsSent += gun.weaponNumber != -1 ? 1 : 0;
            lists[kind].angles.push_back(gun.angle);
            lists[kind].weaponNumbers.push_back(gun.weaponNumber);
        }
    }
    // The packet is moved from, so neither it nor the references in lists may be relied on below.
    Pool().SendFireBulletsPacket(std::move(packet));

    // Without this the next call would send the same shots again. The angles may stay, since
    // Encode leaves out those of slots not fired.
    for (std::vector<Gun>& list : guns) {
        for (Gun& gun : list) {
            gun.weaponNumber = -1;
        }
    }
}

void NetworkingInterfaceLayer::SendCreation(int chassisType, int team, std::string name)
{
    NetworkPool::CreatePlayerPacket packet;
    packet.chassisType = chassisType;
    packet.team = team;
    packet.name = std::move(name);
    Pool().SendCreatePlayerPacket(std::move(packet));
}

void NetworkingInterfaceLayer::SendPositionalUpdate(float x, float y, float heading, float vx, float vy, int hitPoints)
{
    NetworkPool::PlayerRawDataPacket packet;
    packet.x = x;
    packet.y = y;
    packet.heading = heading;
    packet.vx = vx;
    packet.vy = vy;
    packet.hitPoints = hitPoints;
    Pool().SendPlayerRawDataPacket(packet);
    ++positionReportsSent;
}

void NetworkingInterfaceLayer::SendRespawn(float x, float y, float heading)
{
    NetworkPool::PlayerRespawnPacket packet;
    packet.x = x;
    packet.y = y;
    packet.heading = heading;
    Pool().SendRespawnPlayerPacket(packet);
}

void NetworkingInterfaceLayer::SendServerReset()
{
    ++resetsSent;
    Pool().SendServerResetPacket();
}

void NetworkingInterfaceLayer::KickPlayer(double guid)
{
    NetworkPool::PlayerKickPacket packet;
    packet.guid = guid;
    Pool().SendPlayerKickPacket(packet);
}

// A port that cannot be had is not reported: clients simply never hear back.
void NetworkingInterfaceLayer::HostGame()
{
    ++sessionNumber;
    // Hits left from an earlier session must not reach the network step of this one.
    hitsDealt.clear();
    NetworkHandler& handler = Handler();
    handler.InitMe(true);
    // Filter and admission deadline are set before ConnectServer, so they already hold when the
    // first client arrives.
    handler.ScreenIntake(NetworkMessages::WorthTakingInAsHost);
    handler.RequireAdmission(ANNOUNCEMENT_WAIT_MS);
    handler.ConnectServer(handler.GamePort(), MAX_CLIENTS);
}

bool NetworkingInterfaceLayer::JoinGame()
{
    ++sessionNumber;
    NetworkHandler& handler = Handler();
    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    handler.InitMe(false);
    // A client needs the damage, reset, kick and refusal messages that the host's filter turns
    // away.
    handler.ScreenIntake(NetworkMessages::WorthTakingIn);
    // The outcome of ConnectMe is not looked at, so true means that a connection was asked for,
    // not that it stands.
    if (!data.joinAddress.empty()) {
        handler.ConnectMe(data.joinAddress, NetworkHandler::GAME_PORT);
        return true;
    }

    // The first host to answer is joined; anything else heard meanwhile is dropped.
    for (int tries = 0; tries < LAN_SEARCH_TRIES; ++tries) {
        // Pings go out at tries 0, 20, 40 and so on to 800; the whole search holds the calling
        // thread for about 801 * 5 ms, some 4 seconds.
        if (tries % LAN_SEARCH_TRIES_PER_PING == 0) {
            handler.PingLAN();
        }
        platform::SleepMilliseconds(LAN_SEARCH_WAIT_MS);
        // An empty optional equals no identifier, so silence and unrelated packets both just lead
        // to the next try.
        const std::optional<int> id = handler.ReceivePacket();
        if (id == NetworkHandler::ID_PONG) {
            // The sender's address is taken while the answer is still the current packet, before
            // it is cleared.
            const std::string address = NetworkHandler::GetIP(handler.GetLastID());
            handler.ClearIncomingPacket();
            handler.ConnectMe(address, NetworkHandler::GAME_PORT);
            return true;
        }
    }

    // The peer opened by InitMe is closed and the menu state set before the box is shown.
    // sessionNumber stays raised although no match began.
    handler.QuitClient();
    data.gameState = GS_ROOT_MENU;
    platform::ShowMessageBox(NO_LAN_GAME_TEXT, NO_LAN_GAME_CAPTION);
    return false;
}
