#pragma once

// Honest battles for weighing the effects they keep and draw: the default
// single-player match with the view taken where its fighting is densest, and
// a small battle of a few pilots at one place where remote pilots fire every
// weapon kind's heaviest rows at their cooldowns (replayed shots cost no
// energy, so nothing honest fires more), with the tally of the explosions
// and glows each frame keeps, is offered and draws.

#include "data/globalGamedata.h"
#include "engine/singleton.h"
#include "ships/explosionmanager.h"
#include "ships/projectilecontact.h"
#include "ships/spaceship.h"
#include "world/glowfx.h"
#include "world/glowmanager.h"
#include "world/maingame.h"
#include "world/playerpool.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace honestbattles {

// Ships this close to one another fight one fight.
constexpr float FIGHT_RADIUS = 1500.0f;
// The view moves on to the densest fight this often.
constexpr int FOLLOW_FIGHT_FRAMES = 50;
constexpr float HERD_SPACING = 220.0f;
constexpr int HERD_COLUMNS = 3;
constexpr float REMOTE_RING_RADIUS = 400.0f;
constexpr float FULL_TURN = 360.0f;
constexpr double FIRST_REMOTE_GUID = 9000.0;
constexpr int BOMBER_SLOTS = 2;

// The rows each remote bomber fires, by kind and slot: the largest explosions
// (nuclear missile, heaviest bomb, high explosive mines), the children-laden
// rings and showers, and the last two guns.
struct Loadout {
    int bombs[BOMBER_SLOTS];
    int missiles[BOMBER_SLOTS];
    int mines[BOMBER_SLOTS];
};
constexpr Loadout LOADOUTS[] = {
    {{14, 13}, {20, 21}, {1, 13}},
    {{14, 11}, {22, 19}, {1, 10}},
    {{13, 2}, {21, 16}, {13, 11}},
};

inline std::vector<PlayerPool::PlayerData>& Records()
{
    return *Singleton<PlayerPool>::Instance().GetPlayersPointer();
}

inline void Place(PlayerPool::PlayerData& record, float x, float y, float heading)
{
    record.netX = x;
    record.netY = y;
    record.netHeading = heading;
    record.netVx = 0.0f;
    record.netVy = 0.0f;
}

// The local ship is taken to the living ship with the most living ships near it.
inline void TakeLocalShipToDensestFight()
{
    std::vector<PlayerPool::PlayerData>& records = Records();
    size_t best = 0;
    int mostNear = -1;
    for (size_t i = 1; i < records.size(); ++i) {
        if (!records[i].alive) {
            continue;
        }
        int near = 0;
        for (const PlayerPool::PlayerData& other : records) {
            near += other.alive && std::hypot(other.x - records[i].x, other.y - records[i].y) < FIGHT_RADIUS ? 1 : 0;
        }
        if (near > mostNear) {
            mostNear = near;
            best = i;
        }
    }
    if (best != 0) {
        Place(records[0], records[best].x, records[best].y, records[0].heading);
    }
}

// A few bots in a tight grid around the local ship and remote bombers in a
// ring around it, every one of them firing.
class SmallBattle {
public:
    void Join(MainGame& game, int pilots)
    {
        for (int i = 0; i < pilots; ++i) {
            const double guid = FIRST_REMOTE_GUID + static_cast<double>(i);
            game.AddOnlinePlayer(SHIP_BOMBER, Singleton<PlayerPool>::Instance().GetNextTeam(),
                                 "Remote " + std::to_string(i), guid);
            remotes.push_back(Singleton<PlayerPool>::Instance().GetPlayerByGUID(guid));
        }
    }

    // Before each match step.
    void Frame()
    {
        std::vector<PlayerPool::PlayerData>& records = Records();
        const float centreX = records[0].x;
        const float centreY = records[0].y;
        if (frame % FOLLOW_FIGHT_FRAMES == 0) {
            HerdBots(records, centreX, centreY);
        }
        for (size_t i = 0; i < remotes.size(); ++i) {
            PlayerPool::PlayerData& record = records[static_cast<size_t>(remotes[i])];
            const float angle = FULL_TURN * static_cast<float>(i) / static_cast<float>(remotes.size());
            const float radians = static_cast<float>(angle * DEGREES_TO_RADIANS);
            const float x = centreX + REMOTE_RING_RADIUS * std::cos(radians);
            const float y = centreY - REMOTE_RING_RADIUS * std::sin(radians);
            // Facing the centre of the battle.
            const float heading = std::fmod(angle + FULL_TURN / 2, FULL_TURN);
            Place(record, x, y, heading);
            Singleton<PlayerPool>::Instance().UpdateCountDown(remotes[i]);
            FireDueSlots(record, LOADOUTS[i % std::size(LOADOUTS)], x, y, heading);
        }
        ++frame;
    }

private:
    static void HerdBots(std::vector<PlayerPool::PlayerData>& records, float centreX, float centreY)
    {
        int place = 0;
        for (PlayerPool::PlayerData& record : records) {
            if (!record.isBot || !record.alive) {
                continue;
            }
            const float column = static_cast<float>(place % HERD_COLUMNS - HERD_COLUMNS / 2);
            const float row = static_cast<float>(place / HERD_COLUMNS - HERD_COLUMNS / 2);
            Place(record, centreX + HERD_SPACING * column, centreY + HERD_SPACING * row,
                  std::fmod(static_cast<float>(place) * 47.0f, FULL_TURN));
            ++place;
        }
    }

    void FireDueSlots(PlayerPool::PlayerData& record, const Loadout& loadout, float x, float y, float heading)
    {
        const GlobalGameData& data = Singleton<GlobalGameData>::Instance();
        const int lastGun = static_cast<int>(data.forwardWeaponsInfo.size()) - 1;
        for (int slot = 0; slot < BOMBER_SLOTS; ++slot) {
            Fire(record, WEAPON_FORWARD_GUN, slot, lastGun - slot, data.forwardWeaponsInfo[lastGun - slot].cooldown, x,
                 y, heading);
            Fire(record, WEAPON_ENERGY_BOMB, slot, loadout.bombs[slot],
                 data.energyBombsInfo[loadout.bombs[slot]].cooldown, x, y, heading);
            Fire(record, WEAPON_MISSLE_LAUNCHER, slot, loadout.missiles[slot],
                 data.missleLaunchersInfo[loadout.missiles[slot]].cooldown, x, y, heading);
            Fire(record, WEAPON_MINE_LAYER, slot, loadout.mines[slot],
                 data.mineLayersInfo[loadout.mines[slot]].cooldown, x, y, heading);
        }
    }

    void Fire(PlayerPool::PlayerData& record, int kind, int slot, int row, float cooldown, float x, float y,
              float heading)
    {
        const int every = std::max(1, static_cast<int>(std::ceil(cooldown)));
        if (frame % every != 0) {
            return;
        }
        PlayerPool::PlayerShot shot;
        shot.kind = kind;
        shot.slot = slot;
        shot.weaponNumber = row;
        shot.angle = heading;
        shot.x = x;
        shot.y = y;
        shot.heading = heading;
        record.shots.push_back(shot);
    }

    std::vector<int> remotes;
    int frame = 0;
};

// What the explosions and glows of one frame kept, were offered and drew,
// read after the frame's drawing; the peaks over the frames seen.
struct EffectTally {
    size_t keptExplosions = 0;
    DrawTally explosions;
    size_t glowRecords = 0;
    size_t runningGlows = 0;
    DrawTally glows;

    static EffectTally OfLastFrame()
    {
        EffectTally tally;
        const ExplosionManager& explosionManager = Singleton<ExplosionManager>::Instance();
        for (const ExplosionManager::Explosion& explosion : explosionManager.Explosions()) {
            tally.keptExplosions += explosion.active ? 1 : 0;
        }
        tally.explosions = explosionManager.LastDrawing();
        const GlowFX& fx = Singleton<GlowFX>::Instance();
        tally.glowRecords = fx.Glows().size();
        for (const GlowFX::Glow& glow : fx.Glows()) {
            tally.runningGlows += glow.frames > glow.frame ? 1 : 0;
        }
        tally.glows = Singleton<GlowManager>::Instance().LastDrawing();
        return tally;
    }

    void TakePeaks(const EffectTally& frame)
    {
        keptExplosions = std::max(keptExplosions, frame.keptExplosions);
        explosions.offered = std::max(explosions.offered, frame.explosions.offered);
        explosions.drawn = std::max(explosions.drawn, frame.explosions.drawn);
        explosions.offeredViews = std::max(explosions.offeredViews, frame.explosions.offeredViews);
        explosions.drawnViews = std::max(explosions.drawnViews, frame.explosions.drawnViews);
        glowRecords = std::max(glowRecords, frame.glowRecords);
        runningGlows = std::max(runningGlows, frame.runningGlows);
        glows.offered = std::max(glows.offered, frame.glows.offered);
        glows.drawn = std::max(glows.drawn, frame.glows.drawn);
        glows.offeredViews = std::max(glows.offeredViews, frame.glows.offeredViews);
        glows.drawnViews = std::max(glows.drawnViews, frame.glows.drawnViews);
    }
};

}  // namespace honestbattles
