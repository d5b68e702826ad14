#pragma once

#include "data/linereader.h"
#include "engine/commonmath.h"
#include "net/guidbindings.h"
#include "net/networkinginterfacelayer.h"
#include "net/networkpool.h"
#include "net/peerjudge.h"
#include "ships/spaceship.h"
#include "world/playerpool.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class MainGame;

// The network's one door back into the match. Once per frame of a networked
// match it takes the messages received since the previous frame, refuses
// what no honest machine sends, lets the host relay them and answer joining
// players, and applies them kind by kind to the player registry, the match,
// the message feed and the game state. It also gives up on a silent host.
class NetworkProcessingLayer {
public:
    // A client gives up on a host from whose machine it has heard nothing,
    // not a single datagram of the host's own connection, for this many of
    // its own frames; a join gives the host START_UP_SILENCE_FRAMES to be
    // heard first.
    static constexpr int START_UP_SILENCE_FRAMES = 200;
    static constexpr int SILENCE_FRAMES = 100;
    // Longer names are cut to the longest the settings file keeps (the name
    // screen takes one less), so no name a player's machine can hold is ever
    // cut; chat lines to NetworkingInterfaceLayer::MAX_CHAT_LINE_BYTES.
    static constexpr size_t MAX_NAME_BYTES = LineReader::MAX_FIELD_LENGTH;
    static constexpr const char* CHAT_NAME_SEPARATOR = "> ";
    // Remote pilots' records one match keeps at most, those who left
    // included; once a host has this many, a newcomer takes over the record
    // of a pilot who left. The pilots connected at once are far fewer.
    static constexpr size_t MAX_ONLINE_PLAYERS = PeerJudge::MAX_PILOTS;
    // A pilot's deaths and respawns that may wait for their frames at once.
    static constexpr std::ptrdiff_t LIFE_EVENTS_WAITING = 8;
    // The ship's own reports leave at most this gap (every 60 frames while
    // its pilot is dead), well inside the countdown of its copies on the
    // clients; a host whose reports have stopped for longer (the match
    // paused) sends one itself.
    static constexpr int KEEP_ALIVE_FRAMES = SpaceShip::POSITION_CADENCE_DEAD;
    // A client also gives up on a host whose game has sent it no message for
    // this many of its frames, whatever the host's transport still sends: a
    // hung game, or one that keeps its link up and says nothing. As long as
    // a host waits for a silent client's ship: 12 s at the game's pace, more
    // than six keep-alive gaps, room for five lost in a row, or for a host
    // at half the client's frame rate and two lost.
    static constexpr int GAME_SILENCE_FRAMES = CONNECTION_COUNTDOWN;
    // A death report's bounty outside 0 to this no game produces: the kill
    // counts, the bounty does not.
    static constexpr int MAX_REPORTED_BOUNTY = 1000000000;
    // How far outside the arena's 0 to 40000 a ship may stand, and the
    // largest heading or shot angle taken, in degrees either way.
    static constexpr float ARENA_MARGIN = 2000.0f;
    static constexpr float MAX_ANGLE_DEGREES = 1440.0f;
    // Credits a joiner is raised to: JOINING_CREDITS_PER_KILL_SQUARED k² + JOINING_CREDITS_BASE.
    static constexpr int JOINING_CREDITS_BASE = 750;
    static constexpr int JOINING_CREDITS_PER_KILL_SQUARED = 5;
    static constexpr int FRAME_MS = 30;
    static constexpr const char* TIMED_OUT_TEXT = "Connection Timed Out.";
    // Shown where the player lands when the host has no place for him.
    static constexpr const char* MATCH_FULL_TEXT = "The game is full: no more pilots can join it.";
    static constexpr const char* MATCH_FULL_CAPTION = "Error";

    void InitMe(MainGame* game);
    void UpdateMe();
    // The host's relay of every client's messages and its join handshake.
    void SendServerReplies();

    int SilenceCounter() const { return silenceCounter; }
    int GameSilenceCounter() const { return gameSilenceCounter; }
    const std::vector<double>& AnnouncedGuids() const { return announcedGuids; }
    // Client connections a host has bound to a pilot.
    size_t BoundConnections() const { return bindings.Size(); }
    // What a host has judged of what its pilots say of their own ships.
    using PlaceTally = PeerJudge::Tally;
    PlaceTally Places() const { return judge.Tallied(); }

    // What a joiner is raised to for a player with this many kills.
    static int JoiningCredits(int kills);
    // A message's age as whole frames; a stamp from ahead of this clock is no age.
    static int CatchUpFrames(uint32_t ageMs);

private:
    void TakeFrameMessages();
    void TakeBackWaitingReturns();
    void HoldReturn(const NetworkPool::CreatePlayerPacket& packet);
    void StartNewSession();
    void ScreenMessages();
    void ScreenAsHost();
    void ScreenAsClient();
    void ScreenRowsAndTexts();
    bool RoomForNewPilot(double guid, size_t admittedThisFrame) const;
    bool AdmitAnnouncement(const NetworkPool::CreatePlayerPacket& packet, size_t& admitted);
    bool Refuse(const NetworkPool::CreatePlayerPacket& packet, int reason);
    std::optional<int> PlaceForNewcomer(size_t admittedThisFrame) const;
    std::optional<int> PlaceForAnnouncedPilot() const;
    size_t RemoteRecords() const;
    int ReusedRecord(double guid) const;
    bool Present(size_t index) const;
    void ScreenChatAsHost();
    void ScreenRanges();
    void JudgeClaims();
    int ChassisOfRemotePilot(double guid) const;
    void EndConnections();
    void KeepClientsListening();
    static bool Changed(std::optional<uint32_t> count, std::optional<uint32_t>& seen);
    void CountSilence();
    void TimeOut();
    void HearRefusals();
    void TakeNewGuid();
    void LeaveFullMatch();

    void AnswerJoiners();
    void AnswerJoiner(const NetworkPool::CreatePlayerPacket& packet);
    void AnswerReturningPilot(const NetworkPool::CreatePlayerPacket& packet);
    void SendRoster(size_t leftOut, const PlayerID& joiner);
    void AnswerRefusals();
    bool Returning(double guid) const;
    bool Returns(const NetworkPool::CreatePlayerPacket& packet) const;

    void ApplyMessages();
    void ApplyCreations();
    void ApplyTeamSwitches();
    void ApplyKicks();
    void ApplyResets();
    void ApplyChat();
    void ApplyControls();
    void ApplyShots();
    void ApplyDeaths(const std::vector<NetworkPool::PlayerDiedPacket>& deaths);
    void ApplyDamage();
    void ApplyEngines();
    void ApplyPositions();
    struct LifeEvents {
        std::vector<NetworkPool::PlayerDiedPacket> deaths;
        // Respawns that waited for a frame, and those of this frame.
        std::vector<NetworkPool::PlayerRespawnPacket> waited;
        std::vector<NetworkPool::PlayerRespawnPacket> fresh;
    };
    LifeEvents TakeLifeEvents();
    void ApplyRespawns(const std::vector<NetworkPool::PlayerRespawnPacket>& respawns);
    void ApplyQuits();
    void ApplyQuit(const NetworkPool::QuitPlayerPacket& packet);
    void Depart(int index);

    // Frames left before a client gives up on its host: counted down in each
    // frame that hears nothing from the host's machine.
    int silenceCounter = START_UP_SILENCE_FRAMES;
    // Likewise in each frame that has no message from the host's game.
    int gameSilenceCounter = GAME_SILENCE_FRAMES;
    // The datagrams and game messages from the host at the last look.
    std::optional<uint32_t> hostDatagramsSeen;
    std::optional<uint32_t> hostMessagesSeen;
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
    std::vector<NetworkPool::JoinRefusedPacket> joinRefusals;
    std::vector<PlayerID> endedConnections;
    // The hits this host dealt since its last frame.
    std::vector<NetworkingInterfaceLayer::HostHit> hitsDealt;

    CommonMath math;
    // Which GUID each client connection speaks for; the host's alone.
    GuidBindings bindings;
    // What peers say of their own ships, believed only as far as they could.
    PeerJudge judge;
    // Deaths and respawns waiting for a later frame, in the order they came.
    struct LifeEvent {
        double guid = 0.0;
        std::optional<NetworkPool::PlayerDiedPacket> death;
        std::optional<NetworkPool::PlayerRespawnPacket> respawn;
    };
    std::vector<LifeEvent> waitingLifeEvents;
    // Returning pilots' announcements that came too soon, and since when
    // each has waited; the host's alone.
    struct WaitingReturn {
        NetworkPool::CreatePlayerPacket packet;
        uint32_t since = 0;
    };
    std::vector<WaitingReturn> waitingReturns;
    std::vector<WaitingReturn> retriedReturns;
    // The restarts the interface had sent at the last look.
    uint32_t resetsSeen = 0;
    // The interface layer's session this layer last started afresh for.
    int sessionNumber = 0;
    // This frame's announcements of pilots who left and come back under
    // their old GUID on a new connection: their records are taken up again.
    std::vector<double> returningGuids;
    // This frame's newcomers who take over a departed pilot's record: GUID
    // and record index.
    std::vector<std::pair<double, int>> reusedRecords;
    // This frame's announcements the host cannot take: each refusal goes to
    // its senderId.
    std::vector<NetworkPool::JoinRefusedPacket> refusals;
    // The host's own position reports: how many the interface had sent at
    // the last look, and the frames since the count last grew.
    uint32_t reportsSeen = 0;
    int framesWithoutReport = 0;
};
