/*
 * Brings a ship into the match, puts it back after a death, rebuilds it and handles what it buys.
 * InitMe builds the hull, picks a free point and then registers the ship; that yields the index
 * and record pointer behind Record and IsOwnShip, so neither may be used before RegisterMe has
 * run. Hull, pilot and registry record each hold part of the ship's state, and several methods
 * write to more than one of them to keep the copies in step.
 */
#include "ships/spaceship.h"

#include "data/globalGamedata.h"
#include "engine/singleton.h"
#include "net/networkinginterfacelayer.h"
#include "platform/messagebox.h"
#include "ships/projectilecontact.h"
#include "world/eventlog.h"
#include "world/glowfx.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

const char* const REGISTRATION_ERROR_TEXT = "AMAZING REGISTRATION ERROR";
const char* const ERROR_CAPTION = "Error";
const char* const NO_MONEY_TEXT = "You don't have enough money!";

GlobalGameData& Data()
{
    return Singleton<GlobalGameData>::Instance();
}

PlayerPool& Pool()
{
    return Singleton<PlayerPool>::Instance();
}

NetworkingInterfaceLayer& Network()
{
    return Singleton<NetworkingInterfaceLayer>::Instance();
}

}  // namespace

void SpaceShip::InitMe(int newChassisType, int newScheme, int newTeam, std::string newName, int newPilotKind,
                       double guid, int recordIndex)
{
    chassisType = newChassisType;
    parked = false;
    frameCounter = RandomIndex(FRAME_COUNTER_WRAP);
    scheme = newScheme;
    name = std::move(newName);

    const bool announce = newPilotKind != PK_BOT && newScheme != CS_NETWORK_REMOTE;
    chassis.InitMe(chassisType, announce);
    chassis.MakeFlyable();
    chassis.SetToRespawnValues();

    vx = 0.0f;
    vy = 0.0f;
    heading = 0.0f;
    team = newTeam;
    // The probes ask the hull, so it has to be set up by now, and RegisterMe publishes x and y, so
    // the point must be settled before it.
    FindFreePoint(FIRST_SPAWN_MIN, FIRST_SPAWN_MAX, true);

    engineOn = false;
    zoom = 1.0f;
    pilotKind = newPilotKind;
    RegisterMe(chassisType, recordIndex);
    // Every ship this machine simulates carries this machine's GUID.
    AddGUID(scheme == CS_NETWORK_REMOTE ? guid : Data().localGuid);

    kills = 0;
    deaths = 0;
    respawnCountdown = 1;
    if (Data().networkGame) {
        credits = NETWORK_STARTING_CREDITS;
    } else {
        credits = pilotKind == PK_BOT ? BOT_STARTING_CREDITS : Data().startingCredits;
    }
    // RespawnBounty reads worth, so worth is set first: 750 credits give a bounty of 750 * 0.1 +
    // 100 = 175.
    worth = credits;
    bounty = RespawnBounty();

    // A remote pilot's copy stays dead until its pilot is heard from.
    if (pilotKind == PK_REMOTE_HUMAN) {
        KillMe();
    }
}

void SpaceShip::RegisterMe(int newChassisType, int recordIndex)
{
    float width = 0.0f;
    float height = 0.0f;
    chassis.GetDimensions(width, height);
    const bool isRemote = scheme == CS_NETWORK_REMOTE;
    isBot = pilotKind == PK_BOT;
    playerIndex = recordIndex == NEW_RECORD
                      ? Pool().AddPlayer(width, height, team, name, isBot, isRemote, newChassisType)
                      : Pool().AddPlayerAt(recordIndex, width, height, team, name, isBot, isRemote, newChassisType);

    // Record 0 belongs to the local human.
    const bool local = !isBot && !isRemote;
    // Index 0 and a local human must come together: a bot in record 0 and a local human in record
    // 3 both raise the message. Setup carries on afterwards.
    if ((playerIndex == 0) != local) {
        platform::ShowMessageBox(REGISTRATION_ERROR_TEXT, ERROR_CAPTION);
    }

    control.InitMe(scheme, playerIndex, chassis.GetType());
    Pool().UpdatePlayer(playerIndex, x, y, chassis.GetAlive(), bounty, heading, vx, vy);
    players = Pool().GetPlayersPointer();

    if (Data().networkGame && !Data().isHost && IsOwnShip()) {
        Network().SendCreation(newChassisType, team, name);
    }

    const std::vector<std::string>& entrances = Data().entranceMessages;
    if (!entrances.empty()) {
        const int pick = RandomIndex(static_cast<int>(entrances.size()));
        Singleton<EventLog>::Instance().AddString(name + entrances[pick], 0.0f, 1.0f, 1.0f);
    }
}

void SpaceShip::RespawnMe()
{
    respawnCountdown = 0;
    chassis.SetToRespawnValues();
    // The host's hits on the life that ended can reach this machine after
    // its death; the new life starts without them.
    Pool().DiscardDamage(playerIndex);
    // A respawn stays 2000 units inside the 0 to 40000 range of the first spawn and tests three
    // probes instead of seven.
    FindFreePoint(RESPAWN_MIN, RESPAWN_MAX, false);
    vx = 0.0f;
    vy = 0.0f;
    bounty = RespawnBounty();
    AddArrivalRing(false);

    if (Data().networkGame && IsOwnShip()) {
        Network().SendRespawn(x, y, heading);
        Network().SendPositionalUpdate(x, y, heading, vx, vy, chassis.GetHP());
    }
}

// Puts the ship out of play without booking a death: kills and deaths go back to zero in the ship
// and in its record alike, so the two agree.
void SpaceShip::KillMe()
{
    chassis.SetToDead();
    kills = 0;
    deaths = 0;
    PlayerPool::PlayerData& record = Record();
    record.kills = 0;
    record.deaths = 0;
    respawnCountdown = 2;
}

// Rebuilds the hull from the same chassis type and starts the economy afresh; position, team and
// registry record stay as they are. Credits come before worth and worth before the bounty, since
// each is computed from the one before.
void SpaceShip::ResetData()
{
    const PlayerPool::PlayerData& record = Record();
    chassis.DeleteData();
    chassis.InitMe(chassisType, !record.isBot && !record.isRemote);
    chassis.MakeFlyable();

    kills = 0;
    deaths = 0;
    credits = Data().networkGame ? NETWORK_STARTING_CREDITS : Data().startingCredits;
    worth = credits;
    respawnCountdown = 2;
    bounty = RespawnBounty();
}

// Ship and pilot each keep the index. Changing one alone would have the pilot read keys and
// aliveness from another ship's record.
void SpaceShip::MoveToRecord(int index)
{
    playerIndex = index;
    control.SetPlayerIndex(index);
}

void SpaceShip::DeleteData()
{
    chassis.DeleteData();
}

bool SpaceShip::IsAlive() const
{
    return chassis.GetAlive();
}

void SpaceShip::SetScheme(int newScheme)
{
    control.SetScheme(newScheme);
    scheme = newScheme;
}

void SpaceShip::AddGUID(double guid)
{
    Pool().AddGUID(playerIndex, guid);
}

void SpaceShip::InitRandomBotWeapons(int startingWorth)
{
    chassis.GiveRandomWeaponSet(startingWorth);
}

// A price equal to the credits is accepted and leaves zero. Worth is untouched, so spending does
// not lower the next respawn bounty.
void SpaceShip::BuyWeapon(int weaponKind, int catalogueRow, int slot, int price)
{
    if (credits < price) {
        Singleton<EventLog>::Instance().AddString(NO_MONEY_TEXT, 0.0f, 1.0f, 1.0f);
        return;
    }
    chassis.SetWeapon(weaponKind, catalogueRow, slot);
    credits -= price;
}

void SpaceShip::BuyItem(int itemKind, int catalogueRow, int slot, int price)
{
    if (credits < price) {
        Singleton<EventLog>::Instance().AddString(NO_MONEY_TEXT, 0.0f, 1.0f, 1.0f);
        return;
    }
    chassis.SetItem(itemKind, catalogueRow, slot);
    credits -= price;
}

void SpaceShip::SetCashIfHigher(int amount)
{
    credits = std::max(credits, amount);
}

std::vector<int> SpaceShip::GetWeapons(int weaponKind) const
{
    return chassis.GetWeapons(weaponKind);
}

std::vector<int> SpaceShip::GetItems(int itemKind) const
{
    return chassis.GetItems(itemKind);
}

void SpaceShip::GetData(float& outX, float& outY, float& width, float& height, int& outTeam) const
{
    outX = x;
    outY = y;
    chassis.GetDimensions(width, height);
    outTeam = team;
}

int SpaceShip::WhoKilledMe() const
{
    return chassis.GetLastKilledBy();
}

void SpaceShip::GetPosition(float& outX, float& outY, float& outHeading, float& outVx, float& outVy) const
{
    outX = x;
    outY = y;
    outHeading = heading;
    outVx = vx;
    outVy = vy;
}

// Usable only after RegisterMe. The reference points into the registry's vector, so it must not be
// held across a call that adds a player, which may move the records.
PlayerPool::PlayerData& SpaceShip::Record() const
{
    return (*players)[static_cast<size_t>(playerIndex)];
}

bool SpaceShip::IsOwnShip() const
{
    const PlayerPool::PlayerData& record = Record();
    return !record.isBot && !record.isRemote;
}

// A tenth of worth plus 100, with the fraction dropped: a worth of 755 gives 175.5 and so 175.
int SpaceShip::RespawnBounty() const
{
    return static_cast<int>(static_cast<double>(worth) * static_cast<double>(RESPAWN_BOUNTY_FACTOR) +
                            static_cast<double>(RESPAWN_BOUNTY_BASE));
}

// RangedRandom can return its upper bound: fold it onto the last entry.
int SpaceShip::RandomIndex(int count)
{
    const int pick = static_cast<int>(math.RangedRandom(0.0f, static_cast<float>(count)));
    // With a count of 5, a draw of 4.7 gives 4 and a draw of exactly 5.0 is brought back to 4. The
    // count must be at least 1, or clamp's bounds would cross.
    return std::clamp(pick, 0, count - 1);
}

// Tests the point and a diagonal neighbour on either side: around (5000, 5000) a player's respawn
// also tests (5250, 5250) and (4650, 4650). With allSeven the first neighbour moves out to 350 and
// four points along the axes are added.
bool SpaceShip::ProbesHit(float atX, float atY, bool allSeven) const
{
    const float d = PROBE_DISTANCE;
    const float ahead = allSeven ? PROBE_DISTANCE : RESPAWN_PROBE_AHEAD;
    if (chassis.InAnObject(atX, atY) || chassis.InAnObject(atX + ahead, atY + ahead) ||
        chassis.InAnObject(atX - d, atY - d)) {
        return true;
    }
    return allSeven && (chassis.InAnObject(atX + d, atY) || chassis.InAnObject(atX, atY + d) ||
                        chassis.InAnObject(atX - d, atY) || chassis.InAnObject(atX, atY - d));
}

// Draws straight into x and y, so when the draws run out the ship stands on the last point even
// though its probes hit.
void SpaceShip::FindFreePoint(float low, float high, bool allSeven)
{
    for (int draw = 0; draw < MAX_SPAWN_DRAWS; ++draw) {
        x = math.RangedRandom(low, high);
        y = math.RangedRandom(low, high);
        if (!ProbesHit(x, y, allSeven)) {
            return;
        }
    }
}

void SpaceShip::AddArrivalRing(bool checked)
{
    GlowFX& glows = Singleton<GlowFX>::Instance();
    for (int i = 0; i < ARRIVAL_RING_GLOWS; ++i) {
        const float a = static_cast<float>(i * DEGREES_TO_RADIANS);
        const float f = static_cast<float>(i) / 720.0f;
        // Each axis draws its own radius, so the glows scatter instead of lying on a circle: at 45
        // degrees, radii of 500 and 900 give offsets of about 354 and 636.
        const float offsetY = std::sin(a) * math.RangedRandom(ARRIVAL_RING_MIN_RADIUS, ARRIVAL_RING_MAX_RADIUS);
        const float offsetX = std::cos(a) * math.RangedRandom(ARRIVAL_RING_MIN_RADIUS, ARRIVAL_RING_MAX_RADIUS);
        if (checked) {
            glows.AddGlow(x + offsetX, y - offsetY, 36.0f, 1.0f, f, 0.0f, 1.0f - f, x, y, 4.0f, 0.3f, 1.0f - f, 0.0f, f,
                          ARRIVAL_RING_FRAMES);
        } else {
            glows.AddGlowNoCheck(x + offsetX, y - offsetY, 36.0f, 1.0f, f, 0.0f, 1.0f - f, x, y, 4.0f, 0.3f, 1.0f - f,
                                 0.0f, f, ARRIVAL_RING_FRAMES);
        }
    }
}

void SpaceShip::GiveMeGodPowers()
{
    chassis.GiveMeGodPowers();
}
