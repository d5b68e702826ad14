#include "world/maingame.h"

#include "data/globalGamedata.h"
#include "engine/OrvaneInput.h"
#include "engine/orvanegraphics.h"
#include "engine/singleton.h"
#include "engine/textureslots.h"
#include "net/networkinginterfacelayer.h"
#include "ships/explosionmanager.h"
#include "world/endingconditions.h"
#include "world/eventlog.h"
#include "world/formationdata.h"
#include "world/glowfx.h"
#include "world/glowmanager.h"
#include "world/playerpool.h"
#include "world/world.h"

#include <algorithm>

namespace {

constexpr int SHIP_CLASS_COUNT = SHIP_SCOUT + 1;

struct JunkType {
    float width;
    float height;
    int texture;
    float minDepth;
    float maxDepth;
};

constexpr JunkType JUNK_TYPES[] = {
    {1024.0f, 2048.0f, TEX_BLOCK_1, 0.5f, 1.0f}, {1024.0f, 2048.0f, TEX_BLOCK_2, 0.5f, 1.0f},
    {2048.0f, 2048.0f, TEX_BLOCK_3, 0.5f, 1.0f}, {1256.0f, 1256.0f, TEX_SPOT, 0.7f, 0.9f},
    {1256.0f, 1256.0f, TEX_SPOT_3, 0.7f, 0.9f},  {1256.0f, 1256.0f, TEX_SPOT_4, 0.7f, 0.9f},
    {1256.0f, 1256.0f, TEX_SPOT_5, 0.7f, 0.9f},  {1256.0f, 1256.0f, TEX_SPOT_6, 0.7f, 0.9f},
};

// One of count entries. The random draw can land on count itself; that
// edge folds into the last entry.
int PickOne(CommonMath& math, int count)
{
    const int drawn = static_cast<int>(math.RangedRandom(0.0f, static_cast<float>(count)));
    return std::min(drawn, count - 1);
}

// Only a hand-edited settings file holds anything but the two schemes; it flies by keyboard.
int LocalScheme(int flyingScheme)
{
    return flyingScheme == FLY_MOUSE ? CS_MOUSE_FORMATION : CS_KEYBOARD_FORMATION;
}

}  // namespace

void MainGame::InitMe()
{
    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    SetUpGraphics();
    SetUpWorld();
    if (data.networkGame) {
        SetUpNetworking();
    }
    if (data.gameState != GS_MAIN_GAME_INIT) {
        return;
    }
    SetUpPlayers();
    EndingConditions& ending = Singleton<EndingConditions>::Instance();
    ending.ResetGame();
    ending.SetKillsToWin(EndingConditions::NO_LIMIT);
    running = true;
}

void MainGame::SetUpGraphics()
{
    if (Singleton<GlobalGameData>::Instance().backgroundObjectsEnabled) {
        CreateSpaceJunk();
    }
    starfield.InitMe(STAR_COUNT, TEX_STAR);
}

void MainGame::CreateSpaceJunk()
{
    for (const JunkType& type : JUNK_TYPES) {
        junk.AddObjectType(type.width, type.height, type.texture, type.minDepth, type.maxDepth, false);
    }
    junk.CreateObjects(JUNK_HALF_EXTENT, JUNK_HALF_EXTENT, JUNK_COUNT);
}

void MainGame::SetUpWorld()
{
    World& world = Singleton<World>::Instance();
    world.InitMe();
    world.LoadWorld(MAP_FILE);
}

// A failed join has already sent the game to the title menu and said why.
void MainGame::SetUpNetworking()
{
    NetworkingInterfaceLayer& network = Singleton<NetworkingInterfaceLayer>::Instance();
    if (Singleton<GlobalGameData>::Instance().isHost) {
        network.HostGame();
    } else if (!network.JoinGame()) {
        DeleteData();
    }
}

// The draws come in a fixed order (name, then team, then chassis), so a
// seeded match always gets the same bots.
void MainGame::SetUpPlayers()
{
    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    PlayerPool& pool = Singleton<PlayerPool>::Instance();
    Singleton<FormationData>::Instance().Reset();

    const std::string name = data.PlayerName();
    const int team = pool.GetNextTeam();
    localShip.InitMe(data.startingChassis, LocalScheme(data.flyingScheme), team, name, PK_LOCAL_HUMAN, NO_GUID);

    bots.resize(static_cast<size_t>(std::max(data.botCount, 0)));
    for (SpaceShip& bot : bots) {
        const std::string botName = DrawBotName();
        const int botTeam = pool.GetNextTeam();
        const int chassis = DrawChassis();
        bot.InitMe(chassis, CS_BOT, botTeam, botName, PK_BOT, NO_GUID);
        bot.InitRandomBotWeapons(0);
    }

    wingmen.clear();
    localShip.KillMe();
}

std::string MainGame::DrawBotName()
{
    const std::vector<std::string>& names = Singleton<GlobalGameData>::Instance().botNames;
    return names[static_cast<size_t>(PickOne(math, static_cast<int>(names.size())))];
}

int MainGame::DrawChassis()
{
    return PickOne(math, SHIP_CLASS_COUNT);
}

// Between matches the registry is empty, so nothing here may run until the
// next InitMe: a client whose host falls silent leaves the match in the
// network step of the very frame that then updates and draws it.
void MainGame::UpdateMe()
{
    if (!running) {
        return;
    }
    PlayerPool& pool = Singleton<PlayerPool>::Instance();
    pool.ScrollBuckets();

    localShip.UpdateMe();
    for (size_t i = 0; i < bots.size(); ++i) {
        bots[i].UpdateMe();
    }
    for (size_t i = 0; i < wingmen.size(); ++i) {
        wingmen[i].UpdateMe();
    }
    for (size_t i = 0; i < onlinePlayers.size(); ++i) {
        onlinePlayers[i].UpdateMe();
    }
    localShip.SetCameraToMe();

    starfield.UpdateMe();
    junk.UpdateMe();
    Singleton<ExplosionManager>::Instance().UpdateMe();
    pool.UpdateMe();
    Singleton<GlowFX>::Instance().UpdateFrames();

    if (pool.resetRequested) {
        ResetAll();
        pool.resetRequested = false;
    }

    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    if (data.gameState == GS_MAIN_GAME && !localShip.IsAlive()) {
        Singleton<OrvaneInput>::Instance().leftButton = false;
        data.gameState = GS_RESPAWN_SCREEN;
        data.localPlayerSpawned = false;
    }
}

void MainGame::RenderMe()
{
    if (!running) {
        return;
    }
    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    if (!localShip.IsAlive()) {
        data.chatTyping = false;
        data.chatLine.clear();
    }

    starfield.RenderMe();
    junk.RenderMe();
    Singleton<World>::Instance().RenderMe();

    localShip.RenderMe();
    for (std::vector<SpaceShip>* ships : {&bots, &wingmen, &onlinePlayers}) {
        for (SpaceShip& ship : *ships) {
            ship.RenderMe();
            ship.PrintName();
        }
    }
    localShip.RenderBars();

    Singleton<ExplosionManager>::Instance().RenderMe();
    Singleton<GlowFX>::Instance().UpdateMe();
    Singleton<GlowManager>::Instance().RenderMe();

    localShip.RenderMiniMap();
    Singleton<EventLog>::Instance().RenderEvents();
    localShip.RenderKillsAndDeaths();

    // The heads-up counters left the font bound.
    if (!data.chatLine.empty()) {
        OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
        graphics.TransparencyOn();
        graphics.DrawTextA(0.0f, 0.0f, "> " + data.chatLine);
        graphics.TransparencyOff();
    }
}

void MainGame::CleanUp()
{
    starfield.CleanUp();
}

// The bots go; remote pilots stay, and their ships follow their records to
// the places the registry closes them up to.
void MainGame::ResetAll()
{
    if (!running) {
        return;
    }
    Singleton<EventLog>::Instance().AddString("Server has been reset!", 1.0f, 0.0f, 0.0f);
    localShip.ResetData();
    localShip.KillMe();

    PlayerPool& pool = Singleton<PlayerPool>::Instance();
    if (!bots.empty()) {
        bots.clear();
        const std::vector<int> newIndex = pool.RemoveAllBots();
        for (SpaceShip& ship : onlinePlayers) {
            ship.MoveToRecord(newIndex[static_cast<size_t>(ship.GetPlayerIndex())]);
        }
    }
    for (SpaceShip& ship : onlinePlayers) {
        ship.ResetData();
        ship.KillMe();
    }
    pool.ResetAll();
}

// The map, the star field, the feed and the formations stay: the next
// InitMe rebuilds the first and last two, and the feed lives for the run.
void MainGame::DeleteData()
{
    bots.clear();
    wingmen.clear();
    onlinePlayers.clear();
    localShip.DeleteData();
    Singleton<PlayerPool>::Instance().ResetPool();
    junk.ClearMe();
    running = false;
}

// A known GUID, this machine's own included, is a pilot already here.
void MainGame::AddOnlinePlayer(int chassisType, int team, std::string name, double guid)
{
    if (!running || Singleton<PlayerPool>::Instance().GetPlayerByGUID(guid) != -1) {
        return;
    }
    onlinePlayers.emplace_back();
    onlinePlayers.back().InitMe(chassisType, CS_NETWORK_REMOTE, team, std::move(name), PK_REMOTE_HUMAN, guid);
}

void MainGame::AddOnlinePlayerAt(int index, int chassisType, int team, std::string name, double guid)
{
    const int known = Singleton<PlayerPool>::Instance().GetPlayerByGUID(guid);
    if (!running || index <= 0 || (known != -1 && known != index)) {
        return;
    }
    for (SpaceShip& copy : onlinePlayers) {
        if (copy.GetPlayerIndex() == index) {
            copy = SpaceShip();
            copy.InitMe(chassisType, CS_NETWORK_REMOTE, team, std::move(name), PK_REMOTE_HUMAN, guid, index);
            return;
        }
    }
}

std::vector<int> MainGame::GetPlayerWeapons(int weaponKind)
{
    return localShip.GetWeapons(weaponKind);
}

std::vector<int> MainGame::GetPlayerItems(int itemKind)
{
    return localShip.GetItems(itemKind);
}

void MainGame::BuyPlayerWeapon(int weaponKind, int row, int slot, int price)
{
    localShip.BuyWeapon(weaponKind, row, slot, price);
}

void MainGame::BuyPlayerItem(int itemKind, int row, int slot, int price)
{
    localShip.BuyItem(itemKind, row, slot, price);
}

int MainGame::GetKills()
{
    return localShip.GetKills();
}

int MainGame::GetDeaths()
{
    return localShip.GetDeaths();
}

int MainGame::GetCredits()
{
    return localShip.GetCredits();
}

void MainGame::SetPlayerScheme(int controlScheme)
{
    localShip.SetScheme(controlScheme);
}

void MainGame::RespawnPlayer()
{
    if (running) {
        localShip.RespawnMe();
    }
}

void MainGame::PlayerCashUpdate(int credits)
{
    localShip.SetCashIfHigher(credits);
}
