#pragma once

#include "engine/commonmath.h"
#include "net/guidbindings.h"
#include "net/networkpool.h"
#include "world/playerpool.h"

#include <cstddef>
#include <vector>

class MainGame;

// The network's one door back into the match. Once per frame of a networked
// match it takes the messages received since the previous frame, refuses
// what no honest machine sends, lets the host relay them and answer joining
// players, and applies them kind by kind to the player registry, the match,
// the message feed and the game state. It also gives up on a silent host.
class NetworkProcessingLayer {
public:
    static constexpr int START_UP_SILENCE_FRAMES = 200;
    static constexpr int SILENCE_FRAMES = 100;
    // Longer names and chat lines are cut to these lengths.
    static constexpr size_t MAX_NAME_BYTES = 64;
    static constexpr size_t MAX_CHAT_LINE_BYTES = 320;
    // Remote pilots one match takes at most, those who left included.
    static constexpr size_t MAX_ONLINE_PLAYERS = GuidBindings::MAX_BINDINGS;
    // Credits a joiner is raised to: JOINING_CREDITS_PER_KILL_SQUARED k² + JOINING_CREDITS_BASE.
    static constexpr int JOINING_CREDITS_BASE = 750;
    static constexpr int JOINING_CREDITS_PER_KILL_SQUARED = 5;
    static constexpr int FRAME_MS = 30;
    static constexpr const char* TIMED_OUT_TEXT = "Connection Timed Out.";

    void InitMe(MainGame* game);
    void UpdateMe();
    // The host's relay of every client's messages and its join handshake.
    void SendServerReplies();

    int SilenceCounter() const { return silenceCounter; }
    const std::vector<double>& AnnouncedGuids() const { return announcedGuids; }

    // What a joiner is raised to for a player with this many kills.
    static int JoiningCredits(int kills);
    // A message's age as whole frames; a stamp from ahead of this clock is no age.
    static int CatchUpFrames(uint32_t ageMs);

private:
    void TakeFrameMessages();
    void StartNewSession();
    void ScreenMessages();
    void ScreenAsHost();
    void ScreenAsClient();
    void ScreenRowsAndTexts();
    bool RoomForNewPilot(double guid, size_t admittedThisFrame) const;
    bool HeardFrame() const;
    void CountSilence(bool heard);
    void TimeOut();

    void RelayMessages();
    void AnswerJoiner(const NetworkPool::CreatePlayerPacket& packet);

    void ApplyMessages();
    void ApplyCreations();
    void ApplyTeamSwitches();
    void ApplyKicks();
    void ApplyResets();
    void ApplyChat();
    void ApplyControls();
    void ApplyShots();
    void ApplyDeaths();
    void ApplyDamage();
    void ApplyEngines();
    void ApplyPositions();
    void ApplyRespawns();
    void ApplyQuits();

    int silenceCounter = START_UP_SILENCE_FRAMES;
    std::vector<double> announcedGuids;
    MainGame* mainGame = nullptr;
    std::vector<PlayerPool::PlayerData>* players = nullptr;

    std::vector<NetworkPool::DamagePlayerPacket> damagePlayerUpdates;
    std::vector<NetworkPool::PlayerControlPacket> controlUpdates;
    std::vector<NetworkPool::UpdatePlayerWeaponPacket> weaponUpdates;
    std::vector<NetworkPool::UpdatePlayerPowerPlantPacket> powerPlantUpdates;
    std::vector<NetworkPool::UpdatePlayerEnergyStoragePacket> energyStorageUpdates;
    std::vector<NetworkPool::CreatePlayerPacket> createPlayerUpdates;
    std::vector<NetworkPool::PlayerRawDataPacket> playerRawDataUpdates;
    std::vector<NetworkPool::PlayerRespawnPacket> playerRespawnUpdates;
    std::vector<NetworkPool::PlayerDiedPacket> playerDiedUpdates;
    std::vector<NetworkPool::FireBulletsPacket> fireBulletsUpdates;
    std::vector<NetworkPool::SwitchTeamPacket> switchTeamUpdates;
    std::vector<NetworkPool::QuitPlayerPacket> quitPlayerUpdates;
    std::vector<NetworkPool::SendStringPacket> messageUpdates;
    std::vector<NetworkPool::PlayerKickPacket> playerKickPackets;
    std::vector<NetworkPool::ServerResetPacket> serverResetPackets;

    CommonMath math;
    // Which GUID each client connection speaks for; the host's alone.
    GuidBindings bindings;
    // The interface layer's session this layer last started afresh for.
    int sessionNumber = 0;
};
