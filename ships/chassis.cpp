/*
 * Builds a hull from a catalogue row and runs its frame: energy, damage, lost connections, death
 * and launchers. The hull refers to its pilot by an index into the shared player pool, which
 * supplies the damage and the flags that tell bots and remote pilots apart. UpdateMe stores that
 * index and passes it down the chain of steps, each of which works on the energy, hit points and
 * alive flag the step before it left. InitMe must have succeeded before a live hull is updated,
 * since it fetches the player list that the later steps read through.
 */
#include "ships/chassis.h"

#include "engine/orvanegraphics.h"
#include "engine/singleton.h"
#include "engine/textureslots.h"
#include "net/networkinginterfacelayer.h"
#include "ships/explosionmanager.h"
#include "world/eventlog.h"

#include <algorithm>

void Chassis::InitMe(int type, bool announce)
{
    const GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    // The chassis row may come from another machine.
    if (type < 0 || type >= static_cast<int>(data.shipChassisInfo.size())) {
        // A refused row leaves the hull untouched; a new one stays dead and without its player
        // list.
        return;
    }
    alive = true;
    chassisType = type;
    players = Singleton<PlayerPool>::Instance().GetPlayersPointer();
    // The order matters: building reads chassisType, and the respawn values come from the stores
    // and maximum hit points that building sets.
    CreateShip();
    SetToRespawnValues();
    if (data.networkGame && announce) {
        Singleton<NetworkingInterfaceLayer>::Instance().InitMe(
            static_cast<int>(forwardGuns.size()), static_cast<int>(energyBombs.size()),
            static_cast<int>(missleLaunchers.size()), static_cast<int>(mineLayers.size()));
    }
}

void Chassis::CreateShip()
{
    // Indexes without a range test, so chassisType must already name a row; InitMe checks it
    // first.
    BuildFrom(Singleton<GlobalGameData>::Instance().shipChassisInfo[chassisType]);
}

void Chassis::BuildFrom(const GlobalGameData::ShipChassisInfo& row)
{
    texture = row.texture;
    // Negative slot counts become 0, because -1 cast to size_t would ask for an enormous vector.
    // resize keeps the elements in slots that remain, so rebuilding a hull does not empty them.
    energyStores.resize(static_cast<size_t>(std::max(row.energyStoreSlots, 0)));
    powerPlants.resize(static_cast<size_t>(std::max(row.powerPlantSlots, 0)));
    width = row.width;
    height = row.height;
    forwardGuns.resize(static_cast<size_t>(std::max(row.forwardGunSlots, 0)));
    energyBombs.resize(static_cast<size_t>(std::max(row.energyBombSlots, 0)));
    missleLaunchers.resize(static_cast<size_t>(std::max(row.missleLauncherSlots, 0)));
    mineLayers.resize(static_cast<size_t>(std::max(row.mineLayerSlots, 0)));

    // A mount list shorter than its slot count leaves the last slots at the centre.
    auto mount = [](auto& launchers, const std::vector<GlobalGameData::WeaponPlacement>& mounts) {
        const size_t count = std::min(launchers.size(), mounts.size());
        for (size_t i = 0; i < count; ++i) {
            launchers[i].SetPosition(mounts[i].x, mounts[i].y);
        }
    };
    mount(forwardGuns, row.forwardGunMounts);
    mount(energyBombs, row.energyBombMounts);
    mount(missleLaunchers, row.missleLauncherMounts);
    mount(mineLayers, row.mineLayerMounts);
    maxHitPoints = row.hullPoints;
}

void Chassis::SetToRespawnValues()
{
    for (EnergyStore& store : energyStores) {
        store.RespawnMe();
    }
    for (PowerPlant& plant : powerPlants) {
        plant.RespawnMe();
    }
    // Summed after the stores have respawned; this is the full pool the hull starts with.
    const float total = StoreCapacity();
    for (Weapon& gun : forwardGuns) {
        gun.ResetCooldown();
    }
    for (EnergyBomb& bomb : energyBombs) {
        bomb.ResetCooldown();
    }
    for (MissleLauncher& launcher : missleLaunchers) {
        launcher.ResetCooldown();
    }
    for (MineLayer& layer : mineLayers) {
        layer.ResetCooldown();
    }
    alive = true;
    energy = total;
    hitPoints = maxHitPoints;
}

// Ends the hull quietly: no explosion, no kill registered and no network report. Hit points and
// energy stay as they were.
void Chassis::SetToDead()
{
    alive = false;
    lastKilledBy = 1;
}

void Chassis::DeleteData()
{
    energyStores.clear();
    powerPlants.clear();
    forwardGuns.clear();
    energyBombs.clear();
    missleLaunchers.clear();
    mineLayers.clear();
    engine.Reset();
}

// A dead hull only keeps its projectiles flying: it gains no energy,
// collects no damage, counts no connection time and dies only once.
void Chassis::UpdateMe(bool engineOn, int index)
{
    playerIndex = index;
    if (alive) {
        energy += PlantGeneration();
        energy -= engine.UpdateMe(energy, engineOn);
        // Capped only after the engine has drawn its share, so a full pool can spend surplus
        // generation. With capacity 1000, 5 generated and 3 used, the pool stays at 1000; capping
        // earlier would leave 997.
        energy = std::min(energy, StoreCapacity());
        Singleton<PlayerPool>::Instance().SetPlayerSpeed(index, engine.GetAcceleration());

        // Damage comes before the death test, so a fatal hit ends the ship in the same frame.
        TakeDamage(index);
        CountDownConnection(index);
        DieIfBroken(index);
    }
    UpdateLaunchers(index);
}

void Chassis::TakeDamage(int index)
{
    float energyDamage = 0.0f;
    float hullDamage = 0.0f;
    Singleton<PlayerPool>::Instance().GetDamage(index, energyDamage, hullDamage);
    const int before = hitPoints;

    energy -= energyDamage;
    // Once the pool is overdrawn the hull takes the full damage, and the energy damage beyond zero
    // is dropped. A pool that lands on exactly 0 still counts as a shield with the low factor.
    if (energy < 0.0f) {
        energy = 0.0f;
        hitPoints -= static_cast<int>(hullDamage);
    } else {
        float factor = DAMAGE_FACTOR_FULL;
        if (energy < ENERGY_THRESHOLD_MEDIUM) {
            factor = DAMAGE_FACTOR_LOW;
        } else if (energy < ENERGY_THRESHOLD_HIGH) {
            factor = DAMAGE_FACTOR_MEDIUM;
        } else if (energy < ENERGY_THRESHOLD_FULL) {
            factor = DAMAGE_FACTOR_HIGH;
        }
        // The tier follows the energy left after the hit: 600 less 200 leaves 400, so 50 hull
        // damage costs 50 * 0.2 = 10 points. The cast drops fractions, so 30 damage at factor
        // 0.025 costs nothing.
        hitPoints -= static_cast<int>(static_cast<double>(hullDamage) * static_cast<double>(factor));
    }

    // A loss of 20 shakes by 160, and 30 or more by 240; 10 or less does not shake the screen.
    const int loss = std::min(before - hitPoints, SHAKE_MAX_LOSS);
    if (loss > SHAKE_MIN_LOSS && index == 0 && IsOwnShip()) {
        Singleton<OrvaneGraphics>::Instance().ShakeScreen(static_cast<float>(loss) * SHAKE_PER_POINT);
    }
}

void Chassis::CountDownConnection(int index)
{
    if (!Singleton<GlobalGameData>::Instance().networkGame || !(*players)[index].isRemote) {
        return;
    }
    PlayerPool::PlayerData& record = (*players)[index];
    record.connectionCountdown -= 1;
    // The message appears once, because the count passes 0 once and is then held at -1 until
    // something sets it again. DieIfBroken skips remote records, so this end brings no explosion
    // and no kill.
    if (record.connectionCountdown == 0) {
        hitPoints = CONNECTION_FAILED_HIT_POINTS;
        alive = false;
        Singleton<EventLog>::Instance().AddString(record.name + CONNECTION_FAILED_TEXT, 1.0f, 0.0f, 0.0f);
    }
    if (record.connectionCountdown < 0) {
        record.connectionCountdown = -1;
    }
}

// A remote pilot's ship dies only when its own machine reports it.
void Chassis::DieIfBroken(int index)
{
    const PlayerPool::PlayerData& record = (*players)[index];
    // Exactly 0 hit points still counts as alive; the ship breaks at -1.
    if (hitPoints >= 0 || record.isRemote) {
        return;
    }
    Singleton<ExplosionManager>::Instance().AddExplosion(record.x, record.y, width * EXPLOSION_SIZE_PER_WIDTH,
                                                         EXPLOSION_FRAMES, ANIM_SPACE_EXPLOSION);
    alive = false;

    PlayerPool& pool = Singleton<PlayerPool>::Instance();
    const bool networkGame = Singleton<GlobalGameData>::Instance().networkGame;
    // In a network game the pilot at index 0 reports his death and registers it here, and bots at
    // other indexes are only registered. Without a network, whichever ship breaks here is
    // registered.
    if (networkGame && index == 0) {
        // Without a known attacker the report names the pilot himself,
        // which the other machines take as a death without a kill.
        const int killer = pool.GetLastHit(0);
        const PlayerPool::PlayerData* killerRecord = Record(killer);
        const double killerGuid = killerRecord != nullptr ? killerRecord->guid : (*players)[0].guid;
        Singleton<NetworkingInterfaceLayer>::Instance().SendDeath(static_cast<float>((*players)[0].bounty), killerGuid);
        pool.RegisterKill(0);
    } else if (!networkGame || record.isBot) {
        pool.RegisterKill(index);
    }
    lastKilledBy = pool.GetKiller(index);
}

void Chassis::UpdateLaunchers(int index)
{
    for (Weapon& gun : forwardGuns) {
        gun.UpdateMe();
    }
    for (EnergyBomb& bomb : energyBombs) {
        bomb.UpdateMe();
    }
    for (MissleLauncher& launcher : missleLaunchers) {
        launcher.UpdateMe();
    }
    for (MineLayer& layer : mineLayers) {
        layer.UpdateMe();
    }
    if (missleLaunchers.empty()) {
        return;
    }
    const int team = Singleton<PlayerPool>::Instance().GetTeam(index);
    // A separate pass, so that missiles ending in a later launcher have left their shells before
    // the first launcher collects. In one joint loop the first would collect too early.
    for (MissleLauncher& launcher : missleLaunchers) {
        launcher.FireAdditionalShells(index, team);
    }
}

void Chassis::GetDimensions(float& w, float& h) const
{
    w = width;
    h = height;
}

// Gives fractions, not percentages: 75 of 150 points is 0.5. A broken hull gives a negative value,
// and a zero maximum gives 0 instead of a division by zero.
void Chassis::GetPercentages(float& hpFraction, float& energyFraction) const
{
    hpFraction = maxHitPoints != 0 ? static_cast<float>(hitPoints) / static_cast<float>(maxHitPoints) : 0.0f;
    const float total = StoreCapacity();
    energyFraction = total != 0.0f ? energy / total : 0.0f;
}

// False until the first update, since the index of -1 has no record.
bool Chassis::IsOwnShip() const
{
    const PlayerPool::PlayerData* record = Record(playerIndex);
    return record != nullptr && !record->isBot && !record->isRemote;
}

// The pointer leads into the player list itself, so it must not be kept across a change in that
// list's size.
const PlayerPool::PlayerData* Chassis::Record(int index) const
{
    if (players == nullptr || index < 0 || index >= static_cast<int>(players->size())) {
        return nullptr;
    }
    return &(*players)[index];
}

float Chassis::StoreCapacity() const
{
    float total = 0.0f;
    for (const EnergyStore& store : energyStores) {
        total += store.GetData();
    }
    return total;
}

float Chassis::PlantGeneration() const
{
    float total = 0.0f;
    for (const PowerPlant& plant : powerPlants) {
        total += plant.GetData();
    }
    return total;
}
