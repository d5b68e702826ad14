/*
 * Runs a stationary warship from setup to drawing. InitMe copies a ship row, sizes the equipment
 * lists and registers the ship in the CapitalShipPool; DebugInit then fits equipment into those
 * slots. Each UpdateMe publishes the ship's state, settles energy and damage, moves the shared aim
 * point, turns and fires the turrets, and lastly advances the projectiles. Launchers and their
 * angles sit in paired vectors, where one index names the same turret in both.
 */
#include "world/staticcapitalship.h"

#include "data/globalGamedata.h"
#include "engine/OrvaneInput.h"
#include "engine/orvanegraphics.h"
#include "engine/singleton.h"
#include "engine/textureslots.h"
#include "ships/explosionmanager.h"
#include "ships/projectilecontact.h"
#include "world/capitalshippool.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr float FULL_TURN = 360.0f;
// Subtracting from 450, a full turn plus 90 degrees, converts between a bearing or drawing
// rotation and a heading, and the same subtraction converts back. Bearing 30 gives 420, which
// WithinTurn brings to heading 60; 450 - 60 is 390, the same direction as 30.
constexpr float HEADING_FROM_BEARING = 450.0f;
constexpr float FRESH_TURRET_ANGLE = 1.0f;
// Also the limit of the search: AIUpdate takes only ships strictly nearer than this.
constexpr double NO_TARGET_DISTANCE = 100000000.0;

// Every store and plant of a capital ship is the sixth of the shop's list.
constexpr size_t FITTED_LIST_ENTRY = 5;
constexpr int CAPITAL_GUN_ROW = 23;
constexpr int CAPITAL_BOMB_ROW = 14;
constexpr int CAPITAL_MISSLE_ROW = 15;

constexpr float EXPLOSION_SIZE_PER_WIDTH = 8.0f;
// The two factors keep the view at 4:3: a side of 1000 gives 2000 by 1500.
constexpr float CAMERA_WIDTH_PER_SIDE = 2.0f;
constexpr float CAMERA_HEIGHT_PER_SIDE = 1.5f;

// The more energy the pool holds, the less of a hit reaches the hull.
struct HullShare {
    float energyBelow;
    double share;
};
// Must stay in ascending order, because HullLoss takes the first step whose limit lies above the
// energy. The limits are exclusive: energy of exactly 1500 falls to the 0.05 step, and 5000 to the
// full pool's share.
constexpr HullShare HULL_SHARES[] = {{500.0f, 0.2}, {1500.0f, 0.1}, {5000.0f, 0.05}};
constexpr double HULL_SHARE_FULL_POOL = 0.025;

// Corrects by one turn at most, so the input must lie between -360 and 720. For example -10
// becomes 350 and 365 becomes 5, while 0 and 360 both stay as they are.
float WithinTurn(float angle)
{
    if (angle < 0.0f) {
        angle += FULL_TURN;
    }
    if (angle > FULL_TURN) {
        angle -= FULL_TURN;
    }
    return angle;
}

// Replaces both lists together, which keeps them equally long for TurnTurrets and DrawTurrets.
// Slots beyond the listed mounts keep a launcher's default position, and surplus mounts are
// ignored. The slot count must not be negative, since the cast would turn it into a huge size.
template <typename Launcher>
void PlaceOnMounts(std::vector<Launcher>& launchers, std::vector<float>& angles, int slots,
                   const std::vector<GlobalGameData::WeaponPlacement>& mounts)
{
    launchers.assign(static_cast<size_t>(slots), Launcher());
    angles.assign(launchers.size(), FRESH_TURRET_ANGLE);
    for (size_t i = 0; i < launchers.size() && i < mounts.size(); ++i) {
        launchers[i].SetPosition(mounts[i].x, mounts[i].y);
    }
}

template <typename Launcher> void FitLaunchers(std::vector<Launcher>& launchers, int row)
{
    for (size_t slot = 0; slot < launchers.size(); ++slot) {
        launchers[slot].InitMe(row, static_cast<int>(slot), true);
    }
}

}  // namespace

// The type must be a valid index into staticCapitalShips. The aim point and the control scheme are
// not reset here, so a reused ship keeps them.
void StaticCapitalShip::InitMe(int type, float heading, int team, float x, float y, std::string name)
{
    const GlobalGameData::StaticCapitalInfo& row = Singleton<GlobalGameData>::Instance().staticCapitalShips[type];

    players = Singleton<PlayerPool>::Instance().GetPlayersPointer();
    alive = true;
    this->x = x;
    this->y = y;
    this->heading = heading;

    width = row.width;
    height = row.height;
    // The parameter is moved from here, so later code must read this->name, as the AddPlayer call
    // below does.
    this->name = std::move(name);
    energy = STARTING_ENERGY;
    hitPoints = row.hullPoints;
    maxHitPoints = row.hullPoints;

    energyStores.assign(static_cast<size_t>(row.energyStoreSlots), EnergyStore());
    powerPlants.assign(static_cast<size_t>(row.powerPlantSlots), PowerPlant());
    PlaceOnMounts(forwardGuns, gunAngles, row.forwardGunSlots, row.forwardGunMounts);
    PlaceOnMounts(energyBombs, bombAngles, row.energyBombSlots, row.energyBombMounts);
    PlaceOnMounts(missleLaunchers, launcherAngles, row.missleLauncherSlots, row.missleLauncherMounts);

    this->team = team;
    hullTiles = row.hullTiles;

    // This index identifies the ship in the later pool calls for state, damage and kills, and goes
    // along with each FireMe call.
    poolIndex = Singleton<CapitalShipPool>::Instance().AddPlayer(width, height, x, y, team, this->name, true);
}

// Fits the slots that InitMe created, so it has to run after InitMe; before that the lists are
// empty and nothing is fitted.
void StaticCapitalShip::DebugInit()
{
    const GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    for (EnergyStore& store : energyStores) {
        store.InitMe(data.quickBattleEnergyStores[FITTED_LIST_ENTRY]);
        store.RespawnMe();
    }
    for (PowerPlant& plant : powerPlants) {
        plant.InitMe(data.quickBattlePowerPlants[FITTED_LIST_ENTRY]);
        plant.RespawnMe();
    }
    FitLaunchers(forwardGuns, CAPITAL_GUN_ROW);
    FitLaunchers(energyBombs, CAPITAL_BOMB_ROW);
    FitLaunchers(missleLaunchers, CAPITAL_MISSLE_ROW);
}

// In the frame of its destruction the ship still aims and fires; from then
// on only its projectiles in flight move.
void StaticCapitalShip::UpdateMe()
{
    // A ship never prepared has no registry entry to publish to.
    if (players == nullptr) {
        return;
    }
    CapitalShipPool& pool = Singleton<CapitalShipPool>::Instance();
    // Published before damage is taken, so the frame of destruction still reports the ship alive,
    // and the next update reports it dead.
    pool.UpdatePlayer(poolIndex, alive, heading);

    if (alive) {
        TakeEnergyAndDamage();
        // A ship at exactly 0 hit points lives on. Since alive turns false in here, the explosion
        // and the kill are registered once.
        if (hitPoints < 0) {
            Singleton<ExplosionManager>::Instance().AddExplosion(x, y, EXPLOSION_SIZE_PER_WIDTH * width,
                                                                 EXPLOSION_FRAMES, ANIM_SPACE_EXPLOSION);
            alive = false;
            pool.RegisterKill(poolIndex);
        }

        // With any other scheme the aim point stays where it was, and the turrets still turn
        // toward it and fire.
        if (controlScheme == AIM_BY_MOUSE) {
            AimByMouse();
        } else if (controlScheme == AIM_BY_AI) {
            AIUpdate();
        }

        // Turning comes before firing, so the shots leave at this frame's angle.
        TurnTurrets(forwardGuns, gunAngles);
        for (size_t i = 0; i < forwardGuns.size(); ++i) {
            forwardGuns[i].FireMe(x, y, gunAngles[i], energy, team, poolIndex, 0.0f, 0.0f, heading, 0);
        }
        TurnTurrets(energyBombs, bombAngles);
        for (size_t i = 0; i < energyBombs.size(); ++i) {
            // Bombs and missiles take the two zeros before team and poolIndex, the guns after
            // them. Numbers convert silently between int and float, so a mixed-up order could
            // compile unnoticed.
            energyBombs[i].FireMe(x, y, bombAngles[i], energy, 0.0f, 0.0f, team, poolIndex, heading, 0);
        }
        TurnTurrets(missleLaunchers, launcherAngles);
        for (size_t i = 0; i < missleLaunchers.size(); ++i) {
            missleLaunchers[i].FireMe(x, y, launcherAngles[i], energy, 0.0f, 0.0f, team, poolIndex, heading, 0);
        }
    }

    for (Weapon& gun : forwardGuns) {
        gun.UpdateMe();
    }
    for (EnergyBomb& launcher : energyBombs) {
        launcher.UpdateMe();
    }
    for (MissleLauncher& launcher : missleLaunchers) {
        launcher.UpdateMe();
    }
}

// Aims at the nearest living ship of another team, but 650 units short of
// it: a target closer than that puts the aim point behind the capital ship.
void StaticCapitalShip::AIUpdate()
{
    // This method is public, so it makes the same check as UpdateMe for a call that comes before
    // InitMe.
    if (players == nullptr) {
        return;
    }
    const PlayerPool::PlayerData* target = nullptr;
    double nearest = NO_TARGET_DISTANCE;
    for (const PlayerPool::PlayerData& record : *players) {
        if (record.team == team || !record.alive) {
            continue;
        }
        const double dx = static_cast<double>(record.x) - x;
        const double dy = static_cast<double>(record.y) - y;
        const double distance = std::sqrt(dx * dx + dy * dy);
        // The strict comparison lets the earlier record win when two ships are equally far away.
        if (distance < nearest) {
            nearest = distance;
            target = &record;
        }
    }
    // Without an enemy the last aim point stays in force.
    if (target == nullptr) {
        return;
    }

    // The converted angle counts counterclockwise with y growing downward, hence the plus on cos
    // and the minus on sin below.
    const double toward = (HEADING_FROM_BEARING - math.FindAngleTo(x, y, target->x, target->y)) * DEGREES_TO_RADIANS;
    // A target 2000 units away gives a reach of 1350; one 400 away gives -250, which puts the aim
    // point 250 units on the opposite side of the ship.
    const double reach = nearest - AIM_SHORT_OF_TARGET;
    aimX = static_cast<float>(x + std::cos(toward) * reach);
    aimY = static_cast<float>(y - std::sin(toward) * reach);
}

void StaticCapitalShip::RenderMe()
{
    if (!alive) {
        return;
    }
    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
    graphics.TransparencyOn();

    const float rotation = HEADING_FROM_BEARING - heading;
    // Columns share the width equally, while each column divides the full height by its own tile
    // count, so columns may hold different numbers of tiles.
    const float columnWidth = width / static_cast<float>(hullTiles.size());
    for (size_t column = 0; column < hullTiles.size(); ++column) {
        const std::vector<int>& tiles = hullTiles[column];
        const float tileHeight = height / static_cast<float>(tiles.size());
        // Offset of the column's middle from the hull's centre: a width of 300 in three columns
        // gives -100, 0 and 100. The tile's offset along the height works the same way.
        const float shiftX = (static_cast<float>(column) + 0.5f) * columnWidth - width / 2.0f;
        for (size_t tile = 0; tile < tiles.size(); ++tile) {
            graphics.BindTexture(tiles[tile]);
            graphics.DrawMovedQuad(x, y, columnWidth, tileHeight, rotation, shiftX,
                                   (static_cast<float>(tile) + 0.5f) * tileHeight - height / 2.0f);
        }
    }

    // Projectiles are drawn after the hull and before the turrets, the order in which the blended
    // quads are laid over each other.
    for (Weapon& gun : forwardGuns) {
        gun.RenderBullets();
    }
    for (EnergyBomb& launcher : energyBombs) {
        launcher.RenderBullets();
    }
    for (MissleLauncher& launcher : missleLaunchers) {
        launcher.RenderBullets();
    }

    DrawTurrets(forwardGuns, gunAngles, TEX_CAPITAL_GUN_TURRET);
    DrawTurrets(energyBombs, bombAngles, TEX_CAPITAL_LAUNCHER_TURRET);
    DrawTurrets(missleLaunchers, launcherAngles, TEX_CAPITAL_LAUNCHER_TURRET);
    graphics.TransparencyOff();
}

void StaticCapitalShip::SetCameraToMe()
{
    // Using the longer side leaves room for any heading: even a square hull's diagonal, about 1.41
    // sides, fits into the view height of 1.5 sides.
    const float side = std::max(width, height);
    Singleton<OrvaneGraphics>::Instance().SetCamera(x, y, CAMERA_WIDTH_PER_SIDE * side, CAMERA_HEIGHT_PER_SIDE * side);
}

void StaticCapitalShip::SetControlScheme(int scheme)
{
    controlScheme = scheme;
}

float StaticCapitalShip::TrackTurret(float angle, float wanted)
{
    // The three candidates are the direct way and the ways across 0 in either direction. From 350
    // to 10 they are 340, 700 and 20, so the gap is 20.
    const float gap = std::min(
        {std::fabs(wanted - angle), std::fabs(wanted - FULL_TURN - angle), std::fabs(wanted + FULL_TURN - angle)});
    // The dead zone is wider than one step of 3.5, so a turret cannot overshoot its wanted angle
    // and swing back and forth.
    if (gap < TURRET_DEAD_ZONE) {
        return angle;
    }
    // Turn the shorter way: straight toward the wanted angle unless the way across 0 is shorter.
    float turn = 0.0f;
    // The exact comparison works because gap is a copy of one of these same differences. From 350
    // to 10 the direct 340 is not the gap of 20, so the turret turns up to 353.5. At exactly 180
    // degrees apart the direct way wins.
    if (angle > wanted) {
        turn = angle - wanted == gap ? -TURRET_TURN : TURRET_TURN;
    } else {
        turn = wanted - angle == gap ? TURRET_TURN : -TURRET_TURN;
    }
    return WithinTurn(angle + turn);
}

int StaticCapitalShip::HullLoss(float energy, float hullDamage)
{
    // An empty pool lets the whole hit through.
    if (energy < 0.0f) {
        return static_cast<int>(std::trunc(hullDamage));
    }
    // A hull damage of 1000 costs 200 at energy 0, 100 at 1000, 50 at 3000 and 25 from 5000 up.
    // The unreduced hit needs energy below zero; exactly 0 still counts as the first step.
    double share = HULL_SHARE_FULL_POOL;
    for (const HullShare& step : HULL_SHARES) {
        if (energy < step.energyBelow) {
            share = step.share;
            break;
        }
    }
    // Truncation makes small hits free: 39 damage against a full pool is 0.975 and costs nothing.
    return static_cast<int>(std::trunc(static_cast<double>(hullDamage) * share));
}

void StaticCapitalShip::TakeEnergyAndDamage()
{
    float capacity = 0.0f;
    for (const PowerPlant& plant : powerPlants) {
        energy += plant.GetData();
    }
    for (const EnergyStore& store : energyStores) {
        capacity += store.GetData();
    }
    // Capped before the damage is taken, so the starting energy shrinks to what the stores hold in
    // the first update.
    energy = std::min(energy, capacity);

    float energyDamage = 0.0f;
    float hullDamage = 0.0f;
    Singleton<CapitalShipPool>::Instance().GetDamage(poolIndex, energyDamage, hullDamage);
    // The pool may dip below zero here, and HullLoss must see that. With 300 energy and 400 energy
    // damage it gets -100 and lets the whole hull damage through; clamping first would give 0 and
    // only a fifth of it. Hence the clamp comes last.
    energy -= energyDamage;
    hitPoints -= HullLoss(energy, hullDamage);
    energy = std::max(energy, 0.0f);
}

// The aim point under the mouse, for a camera centred on the ship.
void StaticCapitalShip::AimByMouse()
{
    const OrvaneInput& input = Singleton<OrvaneInput>::Instance();
    float cameraWidth = 0.0f;
    float cameraHeight = 0.0f;
    Singleton<OrvaneGraphics>::Instance().GetCameraSize(cameraWidth, cameraHeight);
    const float screenWidth = static_cast<float>(OrvaneInput::VIRTUAL_SCREEN_WIDTH);
    const float screenHeight = static_cast<float>(OrvaneInput::VIRTUAL_SCREEN_HEIGHT);
    // The mouse's distance from the screen centre, as a fraction of the screen, is scaled to the
    // camera's size. A mouse three quarters of the way across lands a quarter of the camera width
    // right of the ship.
    aimX = x + (static_cast<float>(input.mouseX) - screenWidth / 2.0f) / screenWidth * cameraWidth;
    aimY = y + (static_cast<float>(input.mouseY) - screenHeight / 2.0f) / screenHeight * cameraHeight;
}

template <typename Launcher>
void StaticCapitalShip::TurnTurrets(const std::vector<Launcher>& launchers, std::vector<float>& angles)
{
    for (size_t i = 0; i < launchers.size(); ++i) {
        float mountX = 0.0f;
        float mountY = 0.0f;
        // From origin 0, 0 this yields the mount's offset turned with the hull, to be added to the
        // ship's position.
        launchers[i].GetRotatedPosition(0.0f, 0.0f, heading, mountX, mountY);
        // Measured from the mount and not from the ship's centre, so the turrets converge on the
        // aim point. TrackTurret expects 0 to 360, hence WithinTurn.
        const float wanted = WithinTurn(HEADING_FROM_BEARING - math.FindAngleTo(x + mountX, y + mountY, aimX, aimY));
        angles[i] = TrackTurret(angles[i], wanted);
    }
}

template <typename Launcher>
void StaticCapitalShip::DrawTurrets(const std::vector<Launcher>& launchers, const std::vector<float>& angles,
                                    int texture)
{
    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
    graphics.BindTexture(texture);
    for (size_t i = 0; i < launchers.size(); ++i) {
        float mountX = 0.0f;
        float mountY = 0.0f;
        // The mount follows the hull's heading, while the image below is rotated by the turret's
        // own angle.
        launchers[i].GetRotatedPosition(0.0f, 0.0f, heading, mountX, mountY);
        graphics.DrawQuad(x + mountX, y + mountY, TURRET_SIZE, TURRET_SIZE, HEADING_FROM_BEARING - angles[i]);
    }
}
