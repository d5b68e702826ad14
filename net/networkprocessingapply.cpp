// How each kind of received message changes this machine: the remote
// pilots' records in the player registry, which their ship copies pick up in
// their own updates, the match, the message feed and the game state.
#include "net/networkprocessinglayer.h"

#include "data/globalGamedata.h"
#include "engine/singleton.h"
#include "engine/textureslots.h"
#include "net/wraparound.h"
#include "platform/window.h"
#include "ships/explosionmanager.h"
#include "world/eventlog.h"
#include "world/maingame.h"

#include <algorithm>

namespace {

constexpr float EXPLOSION_SIZE_PER_WIDTH = 8.0f;

PlayerPool& Pool()
{
    return Singleton<PlayerPool>::Instance();
}

EventLog& Feed()
{
    return Singleton<EventLog>::Instance();
}

void PostRed(const std::string& text)
{
    Feed().AddString(text, 1.0f, 0.0f, 0.0f);
}

void PostCyan(const std::string& text)
{
    Feed().AddString(text, 0.0f, 1.0f, 1.0f);
}

// The registry index of a GUID; posts the line and gives -1 when this
// machine has no such player.
int FindOrPost(double guid, const char* notFoundLine)
{
    const int index = Pool().GetPlayerByGUID(guid);
    if (index == -1) {
        Feed().AddString(notFoundLine);
    }
    return index;
}

void AppendShots(std::vector<PlayerPool::PlayerShot>& shots, const NetworkPool::FireBulletsPacket& packet, int kind,
                 int count, const std::vector<float>& angles, const std::vector<int>& weaponNumbers, int catchUpFrames)
{
    for (int slot = 0; slot < count; ++slot) {
        const auto entry = static_cast<size_t>(slot);
        PlayerPool::PlayerShot shot;
        shot.kind = kind;
        shot.slot = slot;
        shot.weaponNumber = entry < weaponNumbers.size() ? weaponNumbers[entry] : -1;
        shot.angle = entry < angles.size() ? angles[entry] : 0.0f;
        shot.x = packet.x;
        shot.y = packet.y;
        shot.heading = packet.heading;
        shot.vx = packet.vx;
        shot.vy = packet.vy;
        shot.catchUpFrames = catchUpFrames;
        shots.push_back(shot);
    }
}

}  // namespace

// A remote pilot in the registry announced again under his record's own
// GUID, whose copy is rebuilt: on the host one who left and has come back on
// a new connection; on a client any, as the host announces a known pilot
// only when he comes back.
bool NetworkProcessingLayer::Returns(const NetworkPool::CreatePlayerPacket& packet) const
{
    const int known = Pool().GetPlayerByGUID(packet.guid);
    if (known <= 0 || (*players)[static_cast<size_t>(known)].guid != packet.guid) {
        return false;
    }
    return !Singleton<GlobalGameData>::Instance().isHost || Returning(packet.guid);
}

// The host gives each newcomer the next team of its own rule; a client takes
// the roster's team and score and, while it has neither killed nor died, the
// credits the newcomer's score would have earned it.
//
// A returning pilot flies the hull he chose now: his copy is rebuilt at his
// old record, in his old team. The record starts afresh, scores 0 and 0, as
// his own machine starts him afresh, so every leaderboard agrees; no joining
// credits are paid for him. The frame's first announcement of him is the one
// the host answered.
void NetworkProcessingLayer::ApplyCreations()
{
    const bool host = Singleton<GlobalGameData>::Instance().isHost;
    std::vector<double> rebuilt;
    for (const NetworkPool::CreatePlayerPacket& packet : createPlayerUpdates) {
        const int known = Pool().GetPlayerByGUID(packet.guid);
        if (mainGame != nullptr && Returns(packet)) {
            if (std::find(rebuilt.begin(), rebuilt.end(), packet.guid) != rebuilt.end()) {
                continue;
            }
            rebuilt.push_back(packet.guid);
            const int team = host ? (*players)[static_cast<size_t>(known)].team : packet.team;
            mainGame->AddOnlinePlayerAt(known, packet.chassisType, team, packet.name, packet.guid);
            continue;
        }
        if (known != -1 || mainGame == nullptr) {
            continue;
        }
        if (host) {
            const int place = ReusedRecord(packet.guid);
            if (place == SpaceShip::NEW_RECORD) {
                mainGame->AddOnlinePlayer(packet.chassisType, Pool().GetNextTeam(), packet.name, packet.guid);
            } else {
                mainGame->AddOnlinePlayerAt(place, packet.chassisType, (*players)[place].team, packet.name,
                                            packet.guid);
            }
            continue;
        }
        const std::optional<int> place = PlaceForAnnouncedPilot();
        if (!place) {
            continue;
        }
        if (*place == SpaceShip::NEW_RECORD) {
            mainGame->AddOnlinePlayer(packet.chassisType, packet.team, packet.name, packet.guid);
        } else {
            mainGame->AddOnlinePlayerAt(*place, packet.chassisType, packet.team, packet.name, packet.guid);
        }
        if (!players->empty() && (*players)[0].kills == 0 && (*players)[0].deaths == 0 &&
            mainGame->GetCredits() >= JOINING_CREDITS_BASE) {
            mainGame->PlayerCashUpdate(JoiningCredits(packet.kills));
        }
        const int index = Pool().GetPlayerByGUID(packet.guid);
        if (index > 0) {
            (*players)[index].kills = packet.kills;
            (*players)[index].deaths = packet.deaths;
        }
    }
}

void NetworkProcessingLayer::ApplyTeamSwitches()
{
    for (const NetworkPool::SwitchTeamPacket& packet : switchTeamUpdates) {
        const int index = FindOrPost(packet.guid, "Switch player team failed - Player not found! ");
        if (index != -1) {
            (*players)[index].team = packet.team;
        }
    }
}

void NetworkProcessingLayer::ApplyKicks()
{
    for (const NetworkPool::PlayerKickPacket& packet : playerKickPackets) {
        const int index = Pool().GetPlayerByGUID(packet.guid);
        if (index == -1) {
            continue;
        }
        if (index == 0) {
            Singleton<GlobalGameData>::Instance().quitRequested = true;
            platform::ShowSystemCursor(true);
            platform::PostQuitMessage();
        }
        PostCyan((*players)[index].name + " has been kicked from the server!");
        (*players)[index].connectionCountdown = 1;
    }
}

void NetworkProcessingLayer::ApplyResets()
{
    for (size_t i = 0; i < serverResetPackets.size(); ++i) {
        PostCyan("Server is resetting...");
        if (mainGame != nullptr) {
            mainGame->ResetAll();
        }
    }
}

// The line already starts with its sender's name.
void NetworkProcessingLayer::ApplyChat()
{
    for (const NetworkPool::SendStringPacket& packet : messageUpdates) {
        Feed().AddString(packet.text);
    }
}

// A dead pilot's keys and pending position stay as they were.
void NetworkProcessingLayer::ApplyControls()
{
    for (const NetworkPool::PlayerControlPacket& packet : controlUpdates) {
        const int index = FindOrPost(packet.guid, "Update player controls failed - Player not found! ");
        if (index == -1) {
            continue;
        }
        PlayerPool::PlayerData& record = (*players)[index];
        if (record.alive) {
            Pool().StoreOldKeys(index);
            record.forwards = packet.forwards;
            record.backwards = packet.backwards;
            record.turnLeft = packet.turnLeft;
            record.turnRight = packet.turnRight;
            record.fireGuns = packet.fireGuns;
            record.fireBombs = packet.fireBombs;
            record.fireMissiles = packet.fireMissiles;
            record.fireMines = packet.fireMines;
            record.netX = packet.x;
            record.netY = packet.y;
            record.netHeading = packet.heading;
            record.netVx = packet.vx;
            record.netVy = packet.vy;
            record.netHitPoints = NET_HP_NONE;
            record.catchUpFrames = CatchUpFrames(packet.ageMs);
        }
        Pool().UpdateCountDown(index);
    }
}

// Every slot becomes a shot record; the replay passes over those that did not fire.
void NetworkProcessingLayer::ApplyShots()
{
    for (const NetworkPool::FireBulletsPacket& packet : fireBulletsUpdates) {
        const int index = FindOrPost(packet.guid, "Add player bullet failed - Player not found! ");
        if (index == -1) {
            continue;
        }
        std::vector<PlayerPool::PlayerShot>& shots = (*players)[index].shots;
        const int catchUp = CatchUpFrames(packet.ageMs);
        AppendShots(shots, packet, WEAPON_FORWARD_GUN, packet.gunCount, packet.gunAngles, packet.gunWeaponNumbers,
                    catchUp);
        AppendShots(shots, packet, WEAPON_ENERGY_BOMB, packet.bombCount, packet.bombAngles, packet.bombWeaponNumbers,
                    catchUp);
        AppendShots(shots, packet, WEAPON_MISSLE_LAUNCHER, packet.missileCount, packet.missileAngles,
                    packet.missileWeaponNumbers, catchUp);
        AppendShots(shots, packet, WEAPON_MINE_LAYER, packet.mineCount, packet.mineAngles, packet.mineWeaponNumbers,
                    catchUp);
    }
}

void NetworkProcessingLayer::ApplyDeaths(const std::vector<NetworkPool::PlayerDiedPacket>& deaths)
{
    for (const NetworkPool::PlayerDiedPacket& packet : deaths) {
        const int dead = Pool().GetPlayerByGUID(packet.guid);
        if (dead != -1) {
            (*players)[dead].alive = false;
            (*players)[dead].knownDead = true;
        }
        const int killer = Pool().GetPlayerByGUID(packet.killerGuid);
        if (dead == -1 || killer == -1) {
            Feed().AddString("Player death update failed - killing or dying player not found!");
            continue;
        }
        if (packet.killerGuid == packet.guid) {
            Feed().AddString("A player died due to his own computer with FF off!  What the?!");
            continue;
        }

        PlayerPool::PlayerData& record = (*players)[dead];
        Singleton<ExplosionManager>::Instance().AddExplosion(
            record.x, record.y, EXPLOSION_SIZE_PER_WIDTH * record.width, EXPLOSION_FRAMES, ANIM_SPACE_EXPLOSION);
        // A killer who has left books no kill.
        const PlayerPool::PlayerData& killerRecord = (*players)[killer];
        if (!killerRecord.isRemote || killerRecord.connectionCountdown > 0) {
            (*players)[killer].netKills.push_back({packet.guid, static_cast<float>(packet.bounty)});
        }
        record.alive = false;
        record.netX = POSITION_DEAD;
        record.netY = POSITION_DEAD;
        record.netVx = 0.0f;
        record.netVy = 0.0f;
        record.netHeading = 0.0f;
        record.netHitPoints = NET_HP_KILL;
        record.catchUpFrames = 0;
    }
}

void NetworkProcessingLayer::ApplyDamage()
{
    for (const NetworkPool::DamagePlayerPacket& packet : damagePlayerUpdates) {
        const int victim = Pool().GetPlayerByGUID(packet.victimGuid);
        const int attacker = Pool().GetPlayerByGUID(packet.attackerGuid);
        if (victim == -1 || attacker == -1) {
            Feed().AddString("Damaged or Damaging player not found!");
            continue;
        }
        Pool().DamagePlayer(victim, packet.energyDamage, packet.hullDamage, attacker, false);
    }
}

void NetworkProcessingLayer::ApplyEngines()
{
    for (const NetworkPool::UpdatePlayerWeaponPacket& packet : weaponUpdates) {
        const int index = FindOrPost(packet.guid, "Internet player engine buy failed.");
        if (index != -1) {
            (*players)[index].pendingEngineNumber = packet.engineNumber;
        }
    }
}

// A host ignores reports of pilots it does not know; a client takes them as
// a sign that the host does not know it either, and announces itself again.
// Once a pilot is known dead only his respawn brings him back: a report that
// follows (his keep-alive, or one he sent before he died) raises no notice.
void NetworkProcessingLayer::ApplyPositions()
{
    const bool host = Singleton<GlobalGameData>::Instance().isHost;
    for (const NetworkPool::PlayerRawDataPacket& packet : playerRawDataUpdates) {
        const int index = Pool().GetPlayerByGUID(packet.guid);
        if (index == -1) {
            if (!host && !players->empty()) {
                const PlayerPool::PlayerData& me = (*players)[0];
                Singleton<NetworkPool>::Instance().SendCreatePlayerPacket(
                    {{}, 0.0, me.chassisType, me.team, 0, 0, me.name});
            }
            continue;
        }
        PlayerPool::PlayerData& record = (*players)[index];
        if (packet.x == POSITION_DEAD) {
            record.alive = false;
            record.knownDead = true;
        } else if (!record.alive && !record.knownDead) {
            record.respawnNotice = true;
        }
        if (packet.hitPoints == -1) {
            record.alive = false;
            record.knownDead = true;
        }
        record.netX = packet.x;
        record.netY = packet.y;
        record.netHeading = packet.heading;
        record.netVx = packet.vx;
        record.netVy = packet.vy;
        record.netHitPoints = packet.hitPoints;
        record.catchUpFrames = CatchUpFrames(packet.ageMs);
        Pool().UpdateCountDown(index);
    }
}

// A respawn that follows a death of the same frame waits for the next, so
// the pilot's copy goes down before it comes back; it is then applied first
// of all, before that frame's deaths.
// The frame's deaths and respawns join those waiting, each pilot's in turn:
// on a client in the order they came, as the host took them; on the host,
// which takes a pilot's death and respawn in one frame only as a death and
// the respawn after it, a death first unless his copy is down or his last
// waiting event is a death. Each pilot's first waiting one is applied this
// frame and the rest wait their turns, so that every copy is seen dead, and
// launched, for a frame at least: a death and a respawn of one frame end
// respawned in the next (otherwise the copy stays parked off the map), and
// a respawn and the next death end dead in the next. Those of a pilot past
// LIFE_EVENTS_WAITING are dropped.
NetworkProcessingLayer::LifeEvents NetworkProcessingLayer::TakeLifeEvents()
{
    const size_t firstFresh = waitingLifeEvents.size();
    const bool host = Singleton<GlobalGameData>::Instance().isHost;
    std::vector<double> pilots;
    for (const NetworkPool::PlayerDiedPacket& packet : playerDiedUpdates) {
        if (std::find(pilots.begin(), pilots.end(), packet.guid) == pilots.end()) {
            pilots.push_back(packet.guid);
        }
    }
    for (const NetworkPool::PlayerRespawnPacket& packet : playerRespawnUpdates) {
        if (std::find(pilots.begin(), pilots.end(), packet.guid) == pilots.end()) {
            pilots.push_back(packet.guid);
        }
    }
    for (const double guid : pilots) {
        std::ptrdiff_t waiting = 0;
        const LifeEvent* last = nullptr;
        for (const LifeEvent& event : waitingLifeEvents) {
            if (event.guid == guid) {
                ++waiting;
                last = &event;
            }
        }
        const int index = Pool().GetPlayerByGUID(guid);
        bool deathNext = last != nullptr ? !last->death.has_value() : index == -1 || !(*players)[index].knownDead;
        auto death = playerDiedUpdates.begin();
        auto respawn = playerRespawnUpdates.begin();
        const auto nextOf = [guid](auto from, auto end) {
            return std::find_if(from, end, [guid](const auto& packet) { return packet.guid == guid; });
        };
        death = nextOf(death, playerDiedUpdates.end());
        respawn = nextOf(respawn, playerRespawnUpdates.end());
        while ((death != playerDiedUpdates.end() || respawn != playerRespawnUpdates.end()) &&
               waiting < LIFE_EVENTS_WAITING) {
            const bool takeDeath = respawn == playerRespawnUpdates.end() ||
                                   (death != playerDiedUpdates.end() &&
                                    (host ? deathNext : Before(death->arrival, respawn->arrival)));
            if (takeDeath) {
                waitingLifeEvents.push_back({guid, *death, std::nullopt});
                death = nextOf(death + 1, playerDiedUpdates.end());
            } else {
                waitingLifeEvents.push_back({guid, std::nullopt, *respawn});
                respawn = nextOf(respawn + 1, playerRespawnUpdates.end());
            }
            deathNext = !takeDeath;
            ++waiting;
        }
    }
    LifeEvents due;
    std::vector<double> taken;
    std::vector<LifeEvent> still;
    for (size_t i = 0; i < waitingLifeEvents.size(); ++i) {
        LifeEvent& event = waitingLifeEvents[i];
        if (std::find(taken.begin(), taken.end(), event.guid) != taken.end()) {
            still.push_back(std::move(event));
            continue;
        }
        taken.push_back(event.guid);
        if (event.death) {
            due.deaths.push_back(*event.death);
        } else {
            (i < firstFresh ? due.waited : due.fresh).push_back(*event.respawn);
        }
    }
    waitingLifeEvents.swap(still);
    return due;
}

void NetworkProcessingLayer::ApplyRespawns(const std::vector<NetworkPool::PlayerRespawnPacket>& respawns)
{
    for (const NetworkPool::PlayerRespawnPacket& packet : respawns) {
        const int index = FindOrPost(packet.guid, "Player respawn didn't work.");
        if (index == -1) {
            continue;
        }
        PlayerPool::PlayerData& record = (*players)[index];
        record.respawnNotice = true;
        record.netX = packet.x;
        record.netY = packet.y;
        record.netHeading = packet.heading;
        record.netVx = 0.0f;
        record.netVy = 0.0f;
    }
}

void NetworkProcessingLayer::ApplyQuits()
{
    for (const NetworkPool::QuitPlayerPacket& packet : quitPlayerUpdates) {
        ApplyQuit(packet);
    }
}

void NetworkProcessingLayer::ApplyQuit(const NetworkPool::QuitPlayerPacket& packet)
{
    const std::vector<std::string>& texts = Singleton<GlobalGameData>::Instance().quitMessages;
    const int index = FindOrPost(packet.guid, "Odd, a quitting player doesn't exist on this computer?");
    if (index == -1) {
        return;
    }
    std::string text;
    if (!texts.empty()) {
        const int count = static_cast<int>(texts.size());
        const int pick = std::min(static_cast<int>(math.RangedRandom(0.0f, static_cast<float>(count))), count - 1);
        text = texts[static_cast<size_t>(pick)];
    }
    PostRed((*players)[index].name + text);
    Depart(index);
}

// The departed pilot's record stays, no longer alive and no longer counted
// as connected, so its copy's countdown adds no second departure line.
void NetworkProcessingLayer::Depart(int index)
{
    Pool().ErasePlayer(index);
    (*players)[static_cast<size_t>(index)].connectionCountdown = 0;
}
