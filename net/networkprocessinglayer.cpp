#include "net/networkprocessinglayer.h"

#include "data/globalGamedata.h"
#include "engine/singleton.h"
#include "net/networkinginterfacelayer.h"
#include "world/eventlog.h"
#include "world/maingame.h"

#include <algorithm>
#include <climits>
#include <cstdint>

void NetworkProcessingLayer::InitMe(MainGame* game)
{
    silenceCounter = START_UP_SILENCE_FRAMES;
    mainGame = game;
    players = Singleton<PlayerPool>::Instance().GetPlayersPointer();
    Singleton<NetworkPool>::Instance().SetMyPlayerData(Singleton<GlobalGameData>::Instance().localGuid);
    sessionNumber = Singleton<NetworkingInterfaceLayer>::Instance().SessionNumber();
}

void NetworkProcessingLayer::UpdateMe()
{
    const GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    if (!data.networkGame) {
        return;
    }
    if (Singleton<NetworkingInterfaceLayer>::Instance().SessionNumber() != sessionNumber) {
        StartNewSession();
    }

    NetworkPool& pool = Singleton<NetworkPool>::Instance();
    pool.UpdateMe();
    TakeFrameMessages();
    ScreenMessages();
    if (data.isHost) {
        SendServerReplies();
    }
    ApplyMessages();
    pool.DeleteIncomingPackets();
    CountSilence(HeardFrame());
}

int NetworkProcessingLayer::JoiningCredits(int kills)
{
    const int64_t k = kills;
    const int64_t credits = JOINING_CREDITS_PER_KILL_SQUARED * k * k + JOINING_CREDITS_BASE;
    return static_cast<int>(std::min<int64_t>(credits, INT_MAX));
}

int NetworkProcessingLayer::CatchUpFrames(uint32_t ageMs)
{
    if (static_cast<int32_t>(ageMs) < 0) {
        return 0;
    }
    return static_cast<int>(ageMs / FRAME_MS);
}

void NetworkProcessingLayer::TakeFrameMessages()
{
    const NetworkPool& pool = Singleton<NetworkPool>::Instance();
    damagePlayerUpdates = pool.ReceiveDamagePlayerUpdates();
    controlUpdates = pool.ReceiveControlUpdates();
    weaponUpdates = pool.ReceiveWeaponUpdates();
    powerPlantUpdates = pool.ReceivePowerPlantUpdates();
    energyStorageUpdates = pool.ReceiveEnergyStorageUpdates();
    createPlayerUpdates = pool.ReceiveCreatePlayerUpdates();
    playerRawDataUpdates = pool.ReceivePlayerRawDataUpdates();
    playerRespawnUpdates = pool.ReceievePlayerRespawnUpdates();
    playerDiedUpdates = pool.ReceivePlayerDiedUpdates();
    fireBulletsUpdates = pool.ReceiveFireBulletsUpdates();
    switchTeamUpdates = pool.ReceiveSwitchTeamUpdates();
    quitPlayerUpdates = pool.ReceiveQuitPlayerUpdates();
    messageUpdates = pool.ReceiveMessageUpdates();
    playerKickPackets = pool.ReceivePlayerKickPackets();
    serverResetPackets = pool.ReceiveServerResetPackets();
}

// Every hosting and joining starts with the start-up grace and, on a host,
// with nobody announced or bound yet.
void NetworkProcessingLayer::StartNewSession()
{
    sessionNumber = Singleton<NetworkingInterfaceLayer>::Instance().SessionNumber();
    silenceCounter = START_UP_SILENCE_FRAMES;
    announcedGuids.clear();
    bindings.Clear();
}

// Kick, reset, power-plant and energy-store messages say nothing about
// whether the host is still there.
bool NetworkProcessingLayer::HeardFrame() const
{
    return !createPlayerUpdates.empty() || !switchTeamUpdates.empty() || !messageUpdates.empty() ||
           !controlUpdates.empty() || !fireBulletsUpdates.empty() || !playerDiedUpdates.empty() ||
           !damagePlayerUpdates.empty() || !weaponUpdates.empty() || !playerRawDataUpdates.empty() ||
           !playerRespawnUpdates.empty() || !quitPlayerUpdates.empty();
}

// Only a client with a peer can time out; the host never does.
void NetworkProcessingLayer::CountSilence(bool heard)
{
    if (heard) {
        silenceCounter = SILENCE_FRAMES;
        return;
    }
    if (Singleton<GlobalGameData>::Instance().isHost || !Singleton<NetworkHandler>::Instance().SetUp()) {
        return;
    }
    silenceCounter = std::max(silenceCounter - 1, 0);
    if (silenceCounter == 0) {
        TimeOut();
    }
}

void NetworkProcessingLayer::TimeOut()
{
    Singleton<GlobalGameData>::Instance().gameState = GS_ROOT_MENU;
    if (mainGame != nullptr) {
        mainGame->DeleteData();
    }
    Singleton<NetworkHandler>::Instance().QuitClient();
    Singleton<EventLog>::Instance().AddString(TIMED_OUT_TEXT, 1.0f, 0.0f, 0.0f);
}

void NetworkProcessingLayer::ApplyMessages()
{
    ApplyCreations();
    ApplyTeamSwitches();
    ApplyKicks();
    ApplyResets();
    ApplyChat();
    ApplyControls();
    ApplyShots();
    ApplyDeaths();
    ApplyDamage();
    ApplyEngines();
    ApplyPositions();
    ApplyRespawns();
    ApplyQuits();
}
