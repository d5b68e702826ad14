#pragma once

#include "engine/commonmath.h"
#include "ships/spaceship.h"
#include "world/backgroundjunk.h"
#include "world/lightningfx.h"
#include "world/starfield.h"
#include "world/staticcapitalship.h"

#include <string>
#include <vector>

// The match: owns every ship of the running match, the star field and the
// background objects, and fixes the order in which one match step updates
// and draws the arena. Reused for every match; screens and the network reach
// the local ship only through the forwards below. Between matches (before
// InitMe has set up the players, after DeleteData) the registry is empty and
// the update, draw, restart, respawn and new remote pilots do nothing.
class MainGame {
public:
    static constexpr int STAR_COUNT = 300;
    static constexpr float JUNK_HALF_EXTENT = 60000.0f;
    static constexpr int JUNK_COUNT = 450;
    static constexpr const char* MAP_FILE = "Data/Maps/map2.zvmap";
    // Handed to the ships of this machine, which take the local GUID instead.
    static constexpr double NO_GUID = -100000.0;

    // Match control.
    void InitMe();
    void UpdateMe();
    void RenderMe();
    void CleanUp();
    void ResetAll();
    void DeleteData();
    void AddOnlinePlayer(int chassisType, int team, std::string name, double guid);
    // A remote pilot in the registry entry of one who left: the departed
    // pilot's ship copy gives way to the newcomer's, or to the same pilot's
    // back in the hull he flies now.
    void AddOnlinePlayerAt(int index, int chassisType, int team, std::string name, double guid);
    void CreateSpaceJunk();

    // Forwards to the local ship.
    std::vector<int> GetPlayerWeapons(int weaponKind);
    std::vector<int> GetPlayerItems(int itemKind);
    void BuyPlayerWeapon(int weaponKind, int row, int slot, int price);
    void BuyPlayerItem(int itemKind, int row, int slot, int price);
    int GetKills();
    int GetDeaths();
    int GetCredits();
    void SetPlayerScheme(int controlScheme);
    void RespawnPlayer();
    void PlayerCashUpdate(int credits);

    // A match is running: set up by InitMe and not yet left with DeleteData.
    bool IsRunning() const { return running; }
    const SpaceShip& LocalShip() const { return localShip; }
    const std::vector<SpaceShip>& Bots() const { return bots; }
    const std::vector<SpaceShip>& Wingmen() const { return wingmen; }
    const std::vector<SpaceShip>& OnlinePlayers() const { return onlinePlayers; }
    const BackGroundJunk& Junk() const { return junk; }
    const Starfield& Stars() const { return starfield; }

private:
    void SetUpGraphics();
    void SetUpWorld();
    void SetUpNetworking();
    void SetUpPlayers();
    std::string DrawBotName();
    int DrawChassis();

    CommonMath math;
    LightningFX lightning;
    BackGroundJunk junk;
    Starfield starfield;
    SpaceShip localShip;
    StaticCapitalShip capitalShip;
    std::vector<SpaceShip> bots;
    std::vector<SpaceShip> wingmen;
    std::vector<SpaceShip> onlinePlayers;
    bool running = false;
};
