#pragma once

#include "net/messagepace.h"
#include "net/networkhandler.h"

#include <cstdint>
#include <string>
#include <vector>

class BitStream;

// The game's messages: one record, one encoder and one decoder per kind, and
// one receive queue per kind that the intake fills once per frame and the
// processing layer empties at the end of the same frame.
class NetworkPool {
public:
    // Counts, teams, rows, kills, deaths and hit points travel as 16 bits and
    // come back sign-extended; the bounty alone travels as 32 bits.
    struct CreatePlayerPacket {
        PlayerID senderId;
        double guid = 0.0;
        int chassisType = 0;
        int team = 0;
        int kills = 0;
        int deaths = 0;
        std::string name;
    };

    struct DamagePlayerPacket {
        PlayerID senderId;
        double victimGuid = 0.0;
        double attackerGuid = 0.0;
        float energyDamage = 0.0f;
        float hullDamage = 0.0f;
    };

    struct UpdatePlayerPowerPlantPacket {
        PlayerID senderId;
        double guid = 0.0;
        int powerPlantNumber = 0;
        int powerPlantNumber2 = 0;
    };

    struct UpdatePlayerWeaponPacket {
        PlayerID senderId;
        double guid = 0.0;
        int engineNumber = 0;
        int engineNumber2 = 0;
        int engineNumber3 = 0;
    };

    struct UpdatePlayerEnergyStoragePacket {
        PlayerID senderId;
        double guid = 0.0;
        int energyStorageNumber = 0;
        int energyStorageNumber2 = 0;
    };

    // The fire keys are not sent; a decoded record has them all released.
    struct PlayerControlPacket {
        PlayerID senderId;
        double guid = 0.0;
        bool forwards = false;
        bool backwards = false;
        bool turnLeft = false;
        bool turnRight = false;
        bool fireGuns = false;
        bool fireBombs = false;
        bool fireMissiles = false;
        bool fireMines = false;
        float x = 0.0f;
        float y = 0.0f;
        float heading = 0.0f;
        float vx = 0.0f;
        float vy = 0.0f;
        uint32_t ageMs = 0;
    };

    struct PlayerRawDataPacket {
        PlayerID senderId;
        double guid = 0.0;
        float x = 0.0f;
        float y = 0.0f;
        float heading = 0.0f;
        float vx = 0.0f;
        float vy = 0.0f;
        uint32_t ageMs = 0;
        int hitPoints = 0;
    };

    struct QuitPlayerPacket {
        PlayerID senderId;
        double guid = 0.0;
    };

    // A pilot's deaths and respawns come in the order he sent them; `arrival`
    // counts the two kinds together as this machine took them in.
    struct PlayerRespawnPacket {
        PlayerID senderId;
        double guid = 0.0;
        float x = 0.0f;
        float y = 0.0f;
        float heading = 0.0f;
        uint32_t arrival = 0;
    };

    struct PlayerDiedPacket {
        PlayerID senderId;
        double guid = 0.0;
        double killerGuid = 0.0;
        int bounty = 0;
        uint32_t arrival = 0;
    };

    // One block per WeaponKind: entry i of each list is weapon slot i of that
    // kind. A slot that did not fire decodes with angle 0 and weapon -1.
    struct FireBulletsPacket {
        PlayerID senderId;
        double guid = 0.0;
        int gunCount = 0;
        float x = 0.0f;
        float y = 0.0f;
        float heading = 0.0f;
        float vx = 0.0f;
        float vy = 0.0f;
        std::vector<bool> gunFired;
        std::vector<float> gunAngles;
        std::vector<int> gunWeaponNumbers;
        int bombCount = 0;
        std::vector<bool> bombFired;
        std::vector<float> bombAngles;
        std::vector<int> bombWeaponNumbers;
        int missileCount = 0;
        std::vector<bool> missileFired;
        std::vector<float> missileAngles;
        std::vector<int> missileWeaponNumbers;
        int mineCount = 0;
        std::vector<bool> mineFired;
        std::vector<float> mineAngles;
        std::vector<int> mineWeaponNumbers;
        uint32_t ageMs = 0;
    };

    struct SwitchTeamPacket {
        PlayerID senderId;
        double guid = 0.0;
        int team = 0;
    };

    struct SendStringPacket {
        PlayerID senderId;
        std::string text;
    };

    struct ServerResetPacket {
        PlayerID senderId;
    };

    struct PlayerKickPacket {
        PlayerID senderId;
        double guid = 0.0;
    };

    // Sent to a joiner alone: the pilot it announced (guid) is not taken in.
    struct JoinRefusedPacket {
        // Another pilot of the match holds that GUID or one too close to it.
        static constexpr int GUID_TAKEN = 1;
        // The match has no place left for another pilot.
        static constexpr int MATCH_FULL = 2;

        PlayerID senderId;
        double guid = 0.0;
        int reason = GUID_TAKEN;
    };

    // A flood cannot hold the game thread: what is left waits for the next frame.
    static constexpr int MAX_MESSAGES_PER_FRAME = 1024;

    void SetMyPlayerData(double guid);
    bool Hosting() const;

    // Takes in every waiting message, up to MAX_MESSAGES_PER_FRAME. A host
    // drops what a client says beyond its pace before decoding it, so a
    // flood is neither copied into records, relayed nor shown.
    void UpdateMe();
    // Decodes one received message, its identifier already read, into the
    // queue of its kind. A message that is not a game message, or does not
    // hold its whole layout with sane values, is dropped whole: false.
    bool TakeIn(int id, BitStream& message, const PlayerID& sender, uint32_t ageMs);
    // Notes the peer's word that a machine's connection has ended; its
    // pace is forgotten.
    void TakeConnectionEnd(const PlayerID& sender);
    // A new session's connections start at their full pace.
    void ForgetPaces();
    // What a host's clients were allowed to say, and what it dropped.
    const MessagePace& Paces() const { return pace; }

    std::vector<DamagePlayerPacket> ReceiveDamagePlayerUpdates() const { return damagePlayerUpdates; }
    std::vector<PlayerControlPacket> ReceiveControlUpdates() const { return controlUpdates; }
    std::vector<UpdatePlayerWeaponPacket> ReceiveWeaponUpdates() const { return weaponUpdates; }
    std::vector<UpdatePlayerPowerPlantPacket> ReceivePowerPlantUpdates() const { return powerPlantUpdates; }
    std::vector<UpdatePlayerEnergyStoragePacket> ReceiveEnergyStorageUpdates() const { return energyStorageUpdates; }
    std::vector<CreatePlayerPacket> ReceiveCreatePlayerUpdates() const { return createPlayerUpdates; }
    std::vector<PlayerRawDataPacket> ReceivePlayerRawDataUpdates() const { return playerRawDataUpdates; }
    std::vector<PlayerRespawnPacket> ReceievePlayerRespawnUpdates() const { return playerRespawnUpdates; }
    std::vector<PlayerDiedPacket> ReceivePlayerDiedUpdates() const { return playerDiedUpdates; }
    std::vector<FireBulletsPacket> ReceiveFireBulletsUpdates() const { return fireBulletsUpdates; }
    // The same, handed over instead of copied, as each record owns its slot
    // lists. The records of the frame before come back: the next frame's
    // fire is decoded into their lists, which have room for it already.
    std::vector<FireBulletsPacket> TakeFireBulletsUpdates(std::vector<FireBulletsPacket> spent);
    std::vector<SwitchTeamPacket> ReceiveSwitchTeamUpdates() const { return switchTeamUpdates; }
    std::vector<QuitPlayerPacket> ReceiveQuitPlayerUpdates() const { return quitPlayerUpdates; }
    std::vector<SendStringPacket> ReceiveMessageUpdates() const { return messageUpdates; }
    std::vector<PlayerKickPacket> ReceivePlayerKickPackets() const { return playerKickPackets; }
    std::vector<ServerResetPacket> ReceiveServerResetPackets() const { return serverResetPackets; }
    std::vector<JoinRefusedPacket> ReceiveJoinRefusals() const { return joinRefusals; }
    // The machines whose connection ended since the frame began; each came
    // after everything that machine had sent.
    std::vector<PlayerID> ReceiveEndedConnections() const { return endedConnections; }
    void DeleteIncomingPackets();

    // The encoders of messages about the local player send this machine's
    // GUID whatever the record holds.
    void SendCreatePlayerPacket(CreatePlayerPacket packet);
    void SendDamagePlayerPacket(DamagePlayerPacket packet);
    void SendPowerPlantUpdate(UpdatePlayerPowerPlantPacket packet);
    void SendWeaponUpdate(UpdatePlayerWeaponPacket packet);
    void SendEnergyStoragePacket(UpdatePlayerEnergyStoragePacket packet);
    void SendControlUpdate(PlayerControlPacket packet);
    void SendPlayerRawDataPacket(PlayerRawDataPacket packet);
    void SendPlayerQuitPacket(QuitPlayerPacket packet);
    void SendRespawnPlayerPacket(PlayerRespawnPacket packet);
    void SendPlayerDiedPacket(PlayerDiedPacket packet);
    void SendFireBulletsPacket(FireBulletsPacket packet);
    void SendSwitchTeamPacket(SwitchTeamPacket packet);
    void SendMessagePacket(SendStringPacket packet);
    void SendServerResetPacket();
    void SendPlayerKickPacket(PlayerKickPacket packet);

private:
    bool AddCPP(BitStream& message, const PlayerID& sender);
    bool AddDPP(BitStream& message, const PlayerID& sender);
    bool AddUPPPP(BitStream& message, const PlayerID& sender);
    bool AddUPWP(BitStream& message, const PlayerID& sender);
    bool AddUPESP(BitStream& message, const PlayerID& sender);
    bool AddPCP(BitStream& message, const PlayerID& sender, uint32_t ageMs);
    bool AddPRDP(BitStream& message, const PlayerID& sender, uint32_t ageMs);
    bool AddQPP(BitStream& message, const PlayerID& sender);
    bool AddPRP(BitStream& message, const PlayerID& sender);
    bool AddPDP(BitStream& message, const PlayerID& sender);
    bool AddFBP(BitStream& message, const PlayerID& sender, uint32_t ageMs);
    bool AddSTP(BitStream& message, const PlayerID& sender);
    bool AddSSP(BitStream& message, const PlayerID& sender);
    bool AddSRP(BitStream& message, const PlayerID& sender);
    bool AddPKP(BitStream& message, const PlayerID& sender);
    bool AddJRP(BitStream& message, const PlayerID& sender);

    double myGuid = 0.0;
    // How much each client may say; a host's alone.
    MessagePace pace;
    uint32_t lifeEventsTaken = 0;
    std::vector<DamagePlayerPacket> damagePlayerUpdates;
    std::vector<PlayerControlPacket> controlUpdates;
    std::vector<UpdatePlayerWeaponPacket> weaponUpdates;
    std::vector<UpdatePlayerPowerPlantPacket> powerPlantUpdates;
    std::vector<UpdatePlayerEnergyStoragePacket> energyStorageUpdates;
    std::vector<CreatePlayerPacket> createPlayerUpdates;
    std::vector<PlayerRawDataPacket> playerRawDataUpdates;
    std::vector<PlayerRespawnPacket> playerRespawnUpdates;
    std::vector<PlayerDiedPacket> playerDiedUpdates;
    std::vector<FireBulletsPacket> fireBulletsUpdates;
    std::vector<FireBulletsPacket> spentFire;
    std::vector<SwitchTeamPacket> switchTeamUpdates;
    std::vector<QuitPlayerPacket> quitPlayerUpdates;
    std::vector<SendStringPacket> messageUpdates;
    std::vector<PlayerKickPacket> playerKickPackets;
    std::vector<ServerResetPacket> serverResetPackets;
    std::vector<JoinRefusedPacket> joinRefusals;
    std::vector<PlayerID> endedConnections;
};
