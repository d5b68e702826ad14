#include "net/networkprocessinglayer.h"

#include "data/globalGamedata.h"
#include "engine/singleton.h"
#include "net/networkinginterfacelayer.h"
#include "platform/messagebox.h"
#include "ships/chassis.h"
#include "world/eventlog.h"
#include "world/maingame.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

void NetworkProcessingLayer::InitMe(MainGame* game)
{
    silenceCounter = START_UP_SILENCE_FRAMES;
    gameSilenceCounter = GAME_SILENCE_FRAMES;
    hostDatagramsSeen.reset();
    hostMessagesSeen.reset();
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
    if (data.isHost) {
        EndConnections();
    } else {
        HearRefusals();
    }
    pool.DeleteIncomingPackets();
    if (data.isHost) {
        KeepClientsListening();
    }
    // What the step queued for each peer leaves together.
    Singleton<NetworkHandler>::Instance().Flush();
    CountSilence();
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
    NetworkPool& pool = Singleton<NetworkPool>::Instance();
    damagePlayerUpdates = pool.ReceiveDamagePlayerUpdates();
    controlUpdates = pool.ReceiveControlUpdates();
    weaponUpdates = pool.ReceiveWeaponUpdates();
    powerPlantUpdates = pool.ReceivePowerPlantUpdates();
    energyStorageUpdates = pool.ReceiveEnergyStorageUpdates();
    createPlayerUpdates = pool.ReceiveCreatePlayerUpdates();
    playerRawDataUpdates = pool.ReceivePlayerRawDataUpdates();
    playerRespawnUpdates = pool.ReceievePlayerRespawnUpdates();
    playerDiedUpdates = pool.ReceivePlayerDiedUpdates();
    fireBulletsUpdates = pool.TakeFireBulletsUpdates(std::move(fireBulletsUpdates));
    switchTeamUpdates = pool.ReceiveSwitchTeamUpdates();
    quitPlayerUpdates = pool.ReceiveQuitPlayerUpdates();
    messageUpdates = pool.ReceiveMessageUpdates();
    playerKickPackets = pool.ReceivePlayerKickPackets();
    serverResetPackets = pool.ReceiveServerResetPackets();
    joinRefusals = pool.ReceiveJoinRefusals();
    endedConnections = pool.ReceiveEndedConnections();
    hitsDealt = Singleton<NetworkingInterfaceLayer>::Instance().TakeHitsDealt();
    TakeBackWaitingReturns();
    returningGuids.clear();
    reusedRecords.clear();
    refusals.clear();
}

// A return that waited is announced again, unless its connection has ended,
// its client has announced itself again, or it has waited as long as a
// connection may before it announces anyone.
void NetworkProcessingLayer::TakeBackWaitingReturns()
{
    const uint32_t now = platform::MillisecondClock();
    retriedReturns.clear();
    retriedReturns.swap(waitingReturns);
    for (const WaitingReturn& entry : retriedReturns) {
        const PlayerID& sender = entry.packet.senderId;
        const bool ended =
            std::find(endedConnections.begin(), endedConnections.end(), sender) != endedConnections.end();
        const bool again = std::any_of(createPlayerUpdates.begin(), createPlayerUpdates.end(),
                                       [&sender](const auto& packet) { return packet.senderId == sender; });
        if (!ended && !again && now - entry.since < NetworkingInterfaceLayer::ANNOUNCEMENT_WAIT_MS) {
            createPlayerUpdates.push_back(entry.packet);
        }
    }
}

// Every hosting and joining starts with the start-up grace and, on a host,
// with nobody announced or bound yet and every connection at its full pace.
void NetworkProcessingLayer::StartNewSession()
{
    sessionNumber = Singleton<NetworkingInterfaceLayer>::Instance().SessionNumber();
    silenceCounter = START_UP_SILENCE_FRAMES;
    gameSilenceCounter = GAME_SILENCE_FRAMES;
    hostDatagramsSeen.reset();
    hostMessagesSeen.reset();
    announcedGuids.clear();
    bindings.Clear();
    judge.Clear();
    Singleton<NetworkPool>::Instance().ForgetPaces();
    waitingReturns.clear();
    retriedReturns.clear();
    waitingLifeEvents.clear();
    resetsSeen = Singleton<NetworkingInterfaceLayer>::Instance().ResetsSent();
    reportsSeen = Singleton<NetworkingInterfaceLayer>::Instance().PositionReportsSent();
    framesWithoutReport = 0;
}

// Whether a count has moved since the last look, which it then becomes.
bool NetworkProcessingLayer::Changed(std::optional<uint32_t> count, std::optional<uint32_t>& seen)
{
    const bool news = count && count != seen;
    seen = count;
    return news;
}

// Anything from the host's machine says it is still there: its transport
// keeps talking (acknowledgements, pings, the time exchange) on a thread of
// its own, however slow the host's frames or quiet its match, while a host's
// game messages may leave gaps longer than the short countdown, and one
// lost keep-alive doubles a gap. That its game is still there only its
// game's messages say. Only a client with a peer can time out; the host
// never does.
void NetworkProcessingLayer::CountSilence()
{
    const NetworkHandler& handler = Singleton<NetworkHandler>::Instance();
    const bool heard = Changed(handler.DatagramsFromHost(), hostDatagramsSeen);
    const bool spoke = Changed(handler.MessagesFromHost(), hostMessagesSeen);
    if (Singleton<GlobalGameData>::Instance().isHost || !handler.SetUp()) {
        return;
    }
    silenceCounter = heard ? SILENCE_FRAMES : std::max(silenceCounter - 1, 0);
    gameSilenceCounter = spoke ? GAME_SILENCE_FRAMES : std::max(gameSilenceCounter - 1, 0);
    if (silenceCounter == 0 || gameSilenceCounter == 0) {
        TimeOut();
    }
}

// A connection that ends without its pilot's quit (a crash, a pulled cable,
// a time-out) loses its pilot as silence would, with the red connection
// line: once, whether this or the copy's countdown notices first. Nothing
// is sent; each client's own countdown tells it. The GUID is free to come back.
void NetworkProcessingLayer::EndConnections()
{
    for (const PlayerID& connection : endedConnections) {
        const std::optional<double> guid = bindings.Release(connection);
        if (!guid) {
            continue;
        }
        const int index = Singleton<PlayerPool>::Instance().GetPlayerByGUID(*guid);
        if (index <= 0 || (*players)[static_cast<size_t>(index)].connectionCountdown <= 0) {
            continue;
        }
        const std::string& name = (*players)[static_cast<size_t>(index)].name;
        Singleton<EventLog>::Instance().AddString(name + Chassis::CONNECTION_FAILED_TEXT, 1.0f, 0.0f, 0.0f);
        Depart(index);
    }
}

// The host's ship reports every 35 frames, every 60 while its pilot is dead,
// and never while the match is paused: only a silence longer than the ship
// ever leaves is filled with a report of the host's own, so a running match
// sends no more reports than the ship's own.
void NetworkProcessingLayer::KeepClientsListening()
{
    const uint32_t sent = Singleton<NetworkingInterfaceLayer>::Instance().PositionReportsSent();
    if (sent != reportsSeen) {
        reportsSeen = sent;
        framesWithoutReport = 0;
        return;
    }
    if (++framesWithoutReport < KEEP_ALIVE_FRAMES || players == nullptr || players->empty() ||
        !Singleton<NetworkHandler>::Instance().SetUp()) {
        return;
    }
    // Alive: where the ship stands, the hull left as it is; dead: the
    // dead pilot's own keep-alive.
    const PlayerPool::PlayerData& me = (*players)[0];
    NetworkingInterfaceLayer& network = Singleton<NetworkingInterfaceLayer>::Instance();
    if (me.alive) {
        network.SendPositionalUpdate(me.x, me.y, me.heading, me.vx, me.vy, NET_HP_NONE);
    } else {
        network.SendPositionalUpdate(POSITION_NONE, POSITION_NONE, 0.0f, 0.0f, 0.0f, 1);
    }
    reportsSeen = network.PositionReportsSent();
    framesWithoutReport = 0;
}

// The feed is not drawn on the title, so the title says it too.
void NetworkProcessingLayer::TimeOut()
{
    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    data.gameState = GS_ROOT_MENU;
    data.titleNotice = TIMED_OUT_TEXT;
    if (mainGame != nullptr) {
        mainGame->DeleteData();
    }
    Singleton<NetworkHandler>::Instance().QuitClient();
    Singleton<EventLog>::Instance().AddString(TIMED_OUT_TEXT, 1.0f, 0.0f, 0.0f);
}

// The host refuses only this machine's announcement, under the GUID it
// holds now. A GUID another pilot holds is given up for a fresh one, under
// which the pilot is announced again; a full match is left.
void NetworkProcessingLayer::HearRefusals()
{
    for (const NetworkPool::JoinRefusedPacket& refusal : joinRefusals) {
        if (refusal.guid != Singleton<GlobalGameData>::Instance().localGuid || mainGame == nullptr ||
            !mainGame->IsRunning()) {
            continue;
        }
        if (refusal.reason == NetworkPool::JoinRefusedPacket::MATCH_FULL) {
            LeaveFullMatch();
            return;
        }
        TakeNewGuid();
    }
}

void NetworkProcessingLayer::TakeNewGuid()
{
    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    const double taken = data.localGuid;
    while (std::fabs(data.localGuid - taken) < GuidBindings::PILOT_SPACING) {
        data.localGuid = math.CreateGUID();
    }
    // Every ship of this machine carries its GUID.
    for (PlayerPool::PlayerData& record : *players) {
        if (!record.isRemote) {
            record.guid = data.localGuid;
        }
    }
    NetworkPool& pool = Singleton<NetworkPool>::Instance();
    pool.SetMyPlayerData(data.localGuid);
    const PlayerPool::PlayerData& me = (*players)[0];
    pool.SendCreatePlayerPacket({{}, 0.0, me.chassisType, me.team, 0, 0, me.name});
}

void NetworkProcessingLayer::LeaveFullMatch()
{
    Singleton<GlobalGameData>::Instance().gameState = GS_ROOT_MENU;
    mainGame->DeleteData();
    Singleton<NetworkHandler>::Instance().QuitClient();
    platform::ShowMessageBox(MATCH_FULL_TEXT, MATCH_FULL_CAPTION);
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
    const LifeEvents lives = TakeLifeEvents();
    ApplyRespawns(lives.waited);
    ApplyDeaths(lives.deaths);
    ApplyDamage();
    ApplyEngines();
    ApplyPositions();
    ApplyRespawns(lives.fresh);
    ApplyQuits();
}
