#include "ships/spaceship.h"

#include "data/globalGamedata.h"
#include "engine/singleton.h"
#include "net/networkinginterfacelayer.h"
#include "world/endingconditions.h"
#include "world/eventlog.h"
#include "world/scoresums.h"

#include <algorithm>
#include <cmath>

namespace {

const char* const TEAM_SWITCH_TEXT = "Your team has been switched by the game.";
const char* const WINNER_TEXT = " is the winner!";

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

// Single-precision factors, products in double, truncated toward zero; a
// result beyond an int holds at its limit.
int Truncated(double value)
{
    return SaturatingTruncation(value);
}

double Wide(float value)
{
    return static_cast<double>(value);
}

// A place on the map, not one of the marks of a ship off it.
bool RealPlace(float coordinate)
{
    return coordinate != POSITION_NONE && coordinate != POSITION_PARKED && coordinate != POSITION_DEAD;
}

// The pilot flies where his latest report or keys put him.
bool FliesAtReportedPlace(const PlayerPool::PlayerData& record)
{
    return !record.knownDead && RealPlace(record.netX) && RealPlace(record.netY);
}

}  // namespace

void SpaceShip::UpdateMe()
{
    CheckForWin();
    ParkDeadCopy();
    AdvanceFrameCounter();
    FollowTeam();
    ApplyNetHitPoints();
    HideIfDead();
    FitPendingEngine();
    AdoptNetPosition();
    HandleRespawnNotice();
    SendPosition();
    CollectKills();
    EaseZoom();

    if (chassis.GetAlive()) {
        FlyLivingHull();
    } else {
        // Projectiles already in flight go on.
        chassis.UpdateMe(false, playerIndex);
        DropShotsBeyondWaitingLimit();
        CountDeath();
    }
    CountDownBot();

    Pool().UpdatePlayer(playerIndex, x, y, chassis.GetAlive(), bounty, heading, vx, vy);
}

void SpaceShip::CheckForWin()
{
    if (!Singleton<EndingConditions>::Instance().DoIWin(kills) || !Data().isHost) {
        return;
    }
    if (Data().networkGame) {
        Network().SendServerReset();
    }
    Pool().resetRequested = true;
    Singleton<EventLog>::Instance().AddString(name + WINNER_TEXT);
}

// A dead remote pilot's copy is held off the map, alive and out of reach,
// until its pilot respawns. But a copy out of play whose pilot is not known
// dead and reports a real place belongs to a pilot in flight, as those met by
// a joining machine are: it comes into play, and the adoption of the network
// position takes it to that place in this same frame.
void SpaceShip::ParkDeadCopy()
{
    PlayerPool::PlayerData& record = Record();
    if (!record.isRemote) {
        return;
    }
    if ((parked || !chassis.GetAlive()) && FliesAtReportedPlace(record)) {
        ComeIntoPlay();
        return;
    }
    if (!record.alive) {
        RespawnAtNetworkPosition(record);
        parked = true;
    }
}

void SpaceShip::ComeIntoPlay()
{
    if (!chassis.GetAlive()) {
        respawnCountdown = 0;
        chassis.SetToRespawnValues();
        bounty = RespawnBounty();
    }
    parked = false;
}

// A new life at the position the network left in the record, which is then
// marked as taken.
void SpaceShip::RespawnAtNetworkPosition(PlayerPool::PlayerData& record)
{
    respawnCountdown = 0;
    chassis.SetToRespawnValues();
    bounty = RespawnBounty();
    x = record.netX;
    y = record.netY;
    record.netX = POSITION_PARKED;
    vx = 0.0f;
    vy = 0.0f;
}

void SpaceShip::AdvanceFrameCounter()
{
    ++frameCounter;
    if (frameCounter > FRAME_COUNTER_WRAP) {
        frameCounter = 0;
    }
}

void SpaceShip::FollowTeam()
{
    const int recordTeam = Record().team;
    if (team != recordTeam && IsOwnShip()) {
        Singleton<EventLog>::Instance().AddString(TEAM_SWITCH_TEXT, 0.0f, 1.0f, 1.0f);
    }
    team = recordTeam;
}

void SpaceShip::ApplyNetHitPoints()
{
    PlayerPool::PlayerData& record = Record();
    if (record.netHitPoints == NET_HP_KILL) {
        chassis.SetToDead();
    } else if (record.netHitPoints != NET_HP_NONE) {
        chassis.SetHP(record.netHitPoints);
    }
    record.netHitPoints = NET_HP_NONE;
}

void SpaceShip::HideIfDead()
{
    if (Data().networkGame && !Record().alive && playerIndex != 0) {
        x = POSITION_PARKED;
        y = POSITION_PARKED;
    }
}

void SpaceShip::FitPendingEngine()
{
    PlayerPool::PlayerData& record = Record();
    if (record.pendingEngineNumber == -1) {
        return;
    }
    // A row outside the engine table is refused by the hull.
    chassis.SetItem(ITEM_ENGINE, record.pendingEngineNumber, 0);
    record.pendingEngineNumber = -1;
}

void SpaceShip::AdoptNetPosition()
{
    PlayerPool::PlayerData& record = Record();
    if (record.netX == POSITION_NONE || parked) {
        return;
    }
    x = record.netX;
    y = record.netY;
    vx = record.netVx;
    vy = record.netVy;
    heading = record.netHeading;
    record.netX = POSITION_NONE;

    if (record.alive) {
        const int catchUp = std::min(record.catchUpFrames, MAX_CATCH_UP_FRAMES);
        for (int frame = 0; frame < catchUp; ++frame) {
            bool keys[KEY_ACTION_COUNT] = {};
            control.UpdateMe(playerIndex, team, x, y, heading);
            control.GetKeys(keys[KEY_TURN_LEFT], keys[KEY_TURN_RIGHT], keys[KEY_FORWARDS], keys[KEY_BACKWARDS],
                            keys[KEY_FORWARD_GUNS], keys[KEY_ENERGY_BOMBS], keys[KEY_MISSILES], keys[KEY_MINES], x, y,
                            heading, vx, vy);
            chassis.Fly(x, y, heading, vx, vy, engineOn, keys[KEY_TURN_LEFT], keys[KEY_TURN_RIGHT], keys[KEY_FORWARDS],
                        keys[KEY_BACKWARDS]);
        }
    }
    Record().catchUpFrames = 0;
}

void SpaceShip::HandleRespawnNotice()
{
    PlayerPool::PlayerData& record = Record();
    if (!record.respawnNotice) {
        return;
    }
    if (record.isRemote) {
        parked = false;
        record.knownDead = false;
        record.respawnNotice = false;
        return;
    }
    if (chassis.GetAlive()) {
        return;
    }
    RespawnAtNetworkPosition(record);
    record.respawnNotice = false;
}

void SpaceShip::SendPosition()
{
    if (!Data().networkGame || !IsOwnShip()) {
        return;
    }
    if (chassis.GetAlive() && frameCounter % POSITION_CADENCE_ALIVE == 0) {
        Network().SendPositionalUpdate(x, y, heading, vx, vy, chassis.GetHP());
    } else if (!chassis.GetAlive() && frameCounter % POSITION_CADENCE_DEAD == 0) {
        // The keep-alive of a dead pilot: no position, and receivers do not take it for a death.
        Network().SendPositionalUpdate(POSITION_NONE, POSITION_NONE, 0.0f, 0.0f, 0.0f, 1);
    }
}

// The first kill of a frame collects the whole bounty; the others collect nothing.
// Bots earn nothing while the local player is dead or has not launched yet.
void SpaceShip::CollectKills()
{
    const std::vector<int> victims = Pool().GetKills(playerIndex);
    for (size_t victim = 0; victim < victims.size(); ++victim) {
        kills = SaturatingAdd(kills, 1);
        const int collected = Pool().GetBounty(playerIndex);
        if (collected <= 0 || (isBot && !Data().localPlayerSpawned)) {
            continue;
        }
        const double fromCollected = Wide(REWARD_FROM_COLLECTED) * collected;
        const double fromOwnBounty = Wide(REWARD_FROM_OWN_BOUNTY) * bounty;
        int reward = 0;
        if (Data().networkGame) {
            reward = Truncated((fromCollected + fromOwnBounty) * Wide(NETWORK_REWARD_BONUS));
            bounty = Truncated(bounty + Wide(NETWORK_BOUNTY_GAIN) * collected);
        } else {
            reward = Truncated(fromCollected + fromOwnBounty);
            bounty = Truncated(bounty + Wide(OFFLINE_BOUNTY_GAIN) * collected);
        }
        credits = SaturatingAdd(credits, reward);
        worth = SaturatingAdd(worth, reward);
    }
}

// Rising waits for a gap; falling follows at once.
void SpaceShip::EaseZoom()
{
    float width = 0.0f;
    float height = 0.0f;
    chassis.GetDimensions(width, height);
    const float target =
        (chassis.GetTopSpeedPercentage(vx, vy) * ZOOM_SPEED_WEIGHT + std::sqrt(width / SIZE_REFERENCE_WIDTH)) *
        ZOOM_SCALE;
    if (target - zoom > ZOOM_RISE_GAP) {
        zoom = std::min(zoom + ZOOM_STEP, target);
    }
    if (zoom > target) {
        zoom = std::max(zoom - ZOOM_STEP, target);
    }
}

void SpaceShip::FlyLivingHull()
{
    bool keys[KEY_ACTION_COUNT] = {};
    control.UpdateMe(playerIndex, team, x, y, heading);
    control.GetKeys(keys[KEY_TURN_LEFT], keys[KEY_TURN_RIGHT], keys[KEY_FORWARDS], keys[KEY_BACKWARDS],
                    keys[KEY_FORWARD_GUNS], keys[KEY_ENERGY_BOMBS], keys[KEY_MISSILES], keys[KEY_MINES], x, y, heading,
                    vx, vy);

    // Turning draws engine power too.
    engineOn = keys[KEY_TURN_LEFT] || keys[KEY_TURN_RIGHT] || keys[KEY_FORWARDS] || keys[KEY_BACKWARDS];
    chassis.UpdateMe(engineOn, playerIndex);

    if (keys[KEY_FORWARD_GUNS]) {
        chassis.FireForwardGuns(x, y, heading, team, playerIndex, vx, vy);
    }
    if (keys[KEY_ENERGY_BOMBS]) {
        chassis.FireEnergyBombs(x, y, heading, vx, vy, team, playerIndex);
    }
    if (keys[KEY_MISSILES]) {
        chassis.FireMissleLaunchers(x, y, heading, vx, vy, team, playerIndex);
    }
    if (keys[KEY_MINES]) {
        chassis.FireMineLayers(x, y, heading, vx, vy, team, playerIndex);
    }
    ReplayShots();
    if (Data().networkGame && IsOwnShip()) {
        Network().SendGuns(x, y, heading, vx, vy);
    }

    chassis.Fly(x, y, heading, vx, vy, engineOn, keys[KEY_TURN_LEFT], keys[KEY_TURN_RIGHT], keys[KEY_FORWARDS],
                keys[KEY_BACKWARDS]);
}

// A shot naming a slot or kind this hull does not have is skipped by the hull.
// Replays fire without energy or cooldown, so however many shots arrive a
// frame replays only so many; the rest wait a frame and are then flown one
// frame further, so that they still fly where they would have.
void SpaceShip::ReplayShots()
{
    std::vector<PlayerPool::PlayerShot> shots;
    shots.swap(Record().shots);
    std::vector<PlayerPool::PlayerShot> waiting;
    int replayed = 0;
    for (PlayerPool::PlayerShot& shot : shots) {
        if (shot.weaponNumber == -1) {
            continue;
        }
        if (replayed == MAX_SHOTS_REPLAYED_PER_FRAME) {
            shot.catchUpFrames = LauncherRules::CatchUpSteps(shot.catchUpFrames) + 1;
            waiting.push_back(shot);
            continue;
        }
        chassis.FireGunFree(shot.slot, shot.kind, shot.weaponNumber, shot.angle, shot.x, shot.y, shot.heading, shot.vx,
                            shot.vy, team, playerIndex, shot.catchUpFrames);
        ++replayed;
    }
    std::vector<PlayerPool::PlayerShot>& record = Record().shots;
    record.insert(record.begin(), waiting.begin(), waiting.end());
    DropShotsBeyondWaitingLimit();
}

// Shots wait on the record while the hull is dead or the frame's replays are
// used up; the newest beyond the limit are dropped.
void SpaceShip::DropShotsBeyondWaitingLimit()
{
    std::vector<PlayerPool::PlayerShot>& shots = Record().shots;
    if (shots.size() > static_cast<size_t>(MAX_SHOTS_WAITING)) {
        shots.resize(static_cast<size_t>(MAX_SHOTS_WAITING));
    }
}

void SpaceShip::CountDeath()
{
    if (respawnCountdown == 0) {
        deaths = SaturatingAdd(deaths, 1);
        respawnCountdown = BOT_RESPAWN_DELAY;
    }
}

void SpaceShip::CountDownBot()
{
    if (respawnCountdown <= 0 || pilotKind != PK_BOT) {
        return;
    }
    --respawnCountdown;
    if (respawnCountdown == 0) {
        RespawnBot();
    }
}

void SpaceShip::RespawnBot()
{
    chassis.GiveRandomWeaponSet(worth);
    chassis.SetToRespawnValues();
    vx = 0.0f;
    vy = 0.0f;
    bounty = RespawnBounty();
    FindFreePoint(RESPAWN_MIN, RESPAWN_MAX, true);
    AddArrivalRing(true);
}
