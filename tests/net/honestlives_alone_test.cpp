// Honest pilots who die often over bad links lose nothing. One match of
// machines, each a process of its own running the game's library without a
// window, in a network of the test's own: the host, a second client on a
// clean link, and honest pilots (livespilot.h) of every class, each behind a
// relay that impairs his link its own way: datagrams delayed from 20 to
// 250 ms (so they overtake one another), 10 to 30 % of them lost and some
// doubled; on such a link, a silence of nearly two seconds over each death
// and relaunch, or his reliable stream held from each death until a second
// after the relaunch while his unreliable datagrams pass; and one on a
// clean link, to show what a link that does nothing to the game gives. Each
// of their lives ends by a hit of the host's, as honest lives do. The host
// drops none of their claims, fire, respawns or deaths, and every shot they
// fire, every death and every launch reaches the host and the second
// client. The host also tells the longest a claim came after its life had
// ended and was sent before its life's respawn arrived: what ShipReach's
// bounds on late claims and early lives rest on.
#include "delayingrelay.h"
#include "forkedmachines.h"
#include "hitcue.h"
#include "linkcue.h"
#include "livespilot.h"
#include "liveswatch.h"
#include "net/bitstream.h"
#include "net/networkmessageid.h"
#include "net/networkmessages.h"
#include "platform/netpeer.h"
#include "sniffingrelay.h"
#include "support/privatenetwork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using forked::Machine;

constexpr uint32_t WAIT_MS = LivesPilot::DEADLINE_MS + 10000;
// More slots of a kind than any hull has.
constexpr NetworkMessages::SlotLimits ANY_HULL = {16, 16, 16, 16};
const char* const KIND_NAMES[] = {"guns", "bombs", "missiles", "mines"};
// A time stamp's identifier and 32-bit time.
constexpr size_t STAMP_BYTES = 5;

const Machine HOST{111.0, "Host pilot"};
const Machine OTHER{333.0, "Other pilot"};

LinkImpairment Jitter(double lossPercent, double duplicatePercent, uint32_t seed)
{
    LinkImpairment link;
    link.minDelayMs = 20;
    link.maxDelayMs = 250;
    link.lossPercent = lossPercent;
    link.duplicatePercent = duplicatePercent;
    link.seed = seed;
    return link;
}

LinkImpairment AskedSilences(double lossPercent)
{
    LinkImpairment link = Jitter(lossPercent, 0.0, 3);
    link.silenceMinMs = 1700;
    link.silenceMaxMs = 2000;
    return link;
}

// Engines 13, 11, 12 and 8 of the catalogue are four of its fastest.
const LivesProfile PROFILES[] = {
    {"jitter, 10 % loss, 3 % doubled", {201.0, "Scout on a jittery link"}, SHIP_SCOUT, 13, Jitter(10.0, 3.0, 1)},
    {"jitter, 20 % loss, 3 % doubled", {202.0, "Fighter on a lossy link"}, SHIP_FIGHTER, 11, Jitter(20.0, 3.0, 2)},
    {"jitter, 30 % loss, 3 % doubled", {203.0, "Scout on a very lossy link"}, SHIP_SCOUT, 12, Jitter(30.0, 3.0, 4)},
    {"jitter, 20 % loss, silent over each death",
     {204.0, "Bomber on a silent link"},
     SHIP_BOMBER,
     12,
     AskedSilences(20.0),
     DeathCue::SILENCE},
    {"jitter, 10 % loss, reliable stream held over each death",
     {205.0, "Scout on a held link"},
     SHIP_SCOUT,
     8,
     Jitter(10.0, 0.0, 5),
     DeathCue::HOLD_RELIABLE},
    {"clean", {206.0, "Fighter on a clean link"}, SHIP_FIGHTER, 13, {}},
};
constexpr size_t PILOTS = std::size(PROFILES);

std::vector<Machine> HonestPilots()
{
    std::vector<Machine> pilots;
    for (const LivesProfile& profile : PROFILES) {
        pilots.push_back(profile.pilot);
    }
    return pilots;
}

std::vector<Machine> Plus(std::vector<Machine> machines, std::initializer_list<Machine> more)
{
    machines.insert(machines.end(), more);
    return machines;
}

// Lines "key value"; -1 for a key the machine did not write.
class MachineReport {
public:
    explicit MachineReport(const TempFolder& folder)
    {
        std::istringstream lines(forked::ReadReport(folder));
        std::string key;
        double value = 0.0;
        while (lines >> key >> value) {
            values[key] = value;
        }
    }
    double operator[](const std::string& key) const
    {
        const auto found = values.find(key);
        return found != values.end() ? found->second : -1.0;
    }

private:
    std::map<std::string, double> values;
};

// Every machine flies in the arena the game ships.
bool CopyMap(const TempFolder& folder)
{
    const std::filesystem::path map = folder.Root() / MainGame::MAP_FILE;
    std::error_code error;
    std::filesystem::create_directories(map.parent_path(), error);
    return std::filesystem::copy_file(std::filesystem::path(ZV_GAME_DIR) / MainGame::MAP_FILE, map, error);
}

// The fired slots of each kind in the fire messages a client sent, each
// message once however often the link carried it.
ShotsByKind ShotsOnTheWire(SniffingRelay& wire)
{
    ShotsByKind fired{};
    for (const SniffingRelay::Sent& sent : wire.Seen()) {
        const std::vector<uint8_t>& bytes = sent.payload;
        const size_t at = !bytes.empty() && bytes[0] == platform::NetPeer::ID_TIMESTAMP ? STAMP_BYTES : 0;
        if (!sent.toHost || bytes.size() <= at || bytes[at] != MSG_FIRE_BULLETS) {
            continue;
        }
        BitStream in(bytes.data() + at, bytes.size() - at);
        in.ReadChar();
        NetworkPool::FireBulletsPacket packet;
        if (!NetworkMessages::Decode(in, packet, ANY_HULL)) {
            continue;
        }
        const auto blocks = NetworkMessages::SlotBlocks(packet);
        for (size_t kind = 0; kind < fired.size(); ++kind) {
            fired[kind] += static_cast<int>(std::count(blocks[kind].fired.begin(), blocks[kind].fired.end(), true));
        }
    }
    return fired;
}

// What the test process saw of a match: the host's port (0 when it never
// told it), each machine's exit code (-1 for one ended or never run: the
// host, the second client, then the honest pilots), and of each honest
// pilot the shots he sent and what his link did.
struct Match {
    uint16_t port = 0;
    std::array<int, 2 + PILOTS> results{};
    std::array<ShotsByKind, PILOTS> sent{};
    std::array<DelayingRelay::Tally, PILOTS> links{};
};

Match PlayMatch(const TempFolder (&folders)[2 + PILOTS], std::array<LinkCue, PILOTS>& cues,
                std::array<HitCue, PILOTS>& hitCues)
{
    Match match;
    match.results.fill(-1);
    const std::vector<Machine> honest = HonestPilots();
    int portPipe[2];
    if (pipe(portPipe) != 0) {
        return match;
    }
    std::vector<const HitCue*> asked;
    for (const HitCue& hitCue : hitCues) {
        asked.push_back(&hitCue);
    }
    const pid_t host = forked::StartMachine(
        folders[0],
        [&] { return LivesWatch(HOST, true, honest, Plus(honest, {OTHER}), portPipe[1], asked).Play(0, WAIT_MS); },
        {portPipe[0]});
    match.port = forked::ReadPort(portPipe, host);
    if (match.port != 0) {
        // Each client's wire sees what he sent before his link impairs it.
        std::vector<std::unique_ptr<DelayingRelay>> impaired;
        std::vector<std::unique_ptr<SniffingRelay>> wires;
        for (size_t pilot = 0; pilot < PILOTS; ++pilot) {
            LinkImpairment link = PROFILES[pilot].link;
            link.cue = &cues[pilot];
            impaired.push_back(std::make_unique<DelayingRelay>(match.port, link));
            wires.push_back(std::make_unique<SniffingRelay>(impaired.back()->Port()));
        }
        std::vector<pid_t> clients{forked::StartMachine(
            folders[1], [&] { return LivesWatch(OTHER, false, honest, honest, -1).Play(match.port, WAIT_MS); })};
        for (size_t pilot = 0; pilot < PILOTS; ++pilot) {
            clients.push_back(forked::StartMachine(folders[2 + pilot], [&] {
                return LivesPilot(PROFILES[pilot], 2 * pilot, Plus(honest, {HOST, OTHER}), cues[pilot], hitCues[pilot])
                    .Play(wires[pilot]->Port());
            }));
        }
        for (size_t client = 0; client < clients.size(); ++client) {
            match.results[1 + client] = forked::WaitForMachine(clients[client], WAIT_MS);
        }
        for (size_t pilot = 0; pilot < PILOTS; ++pilot) {
            match.sent[pilot] = ShotsOnTheWire(*wires[pilot]);
            match.links[pilot] = impaired[pilot]->Counts();
        }
    }
    match.results[0] = forked::WaitForMachine(host, WAIT_MS);
    return match;
}

}  // namespace

TEST(HonestLives, PilotsDyingOftenOverImpairedLinksLoseNothing)
{
#if defined(__SANITIZE_ADDRESS__)
    // Seven whole games at a sanitizer's pace cannot keep the match's timings.
    GTEST_SKIP() << "a whole match's timings do not hold under the sanitizer";
#endif
    PrivateNetwork network;
    if (!network.IsUp()) {
        GTEST_SKIP() << network.Failure();
    }
    // The host, the second client, then the honest pilots.
    const TempFolder folders[2 + PILOTS];
    for (const TempFolder& folder : folders) {
        ASSERT_TRUE(CopyMap(folder)) << "no map at " << ZV_GAME_DIR;
    }
    std::array<LinkCue, PILOTS> cues;
    for (const LinkCue& cue : cues) {
        ASSERT_TRUE(cue.IsUp());
    }
    std::array<HitCue, PILOTS> hitCues;
    for (const HitCue& hitCue : hitCues) {
        ASSERT_TRUE(hitCue.IsUp());
    }

    const Match match = PlayMatch(folders, cues, hitCues);

    ASSERT_NE(match.port, 0);
    EXPECT_EQ(match.results[0], 0) << "host";
    EXPECT_EQ(match.results[1], 0) << "other pilot";
    const MachineReport onHost(folders[0]);
    const MachineReport onOther(folders[1]);

    const char* const judged[] = {"claims",          "reportsDropped", "fireDropped",        "shotsUnfired",
                                  "respawnsDropped", "deathsDropped",  "peakReserveMs",      "peakHeld",
                                  "heldAtLeaving",   "peakAfterEndMs", "peakBeforeRespawnMs"};
    std::cout << "honest lives, on the host:";
    for (const char* key : judged) {
        std::cout << ' ' << key << ' ' << onHost[key];
        RecordProperty(key, std::to_string(onHost[key]));
    }
    std::cout << std::endl;
    EXPECT_GT(onHost["claims"], 1000);
    for (const char* dropped :
         {"reportsDropped", "fireDropped", "shotsUnfired", "respawnsDropped", "deathsDropped", "heldAtLeaving"}) {
        EXPECT_EQ(onHost[dropped], 0) << dropped;
    }
    EXPECT_EQ(onOther["shotsUnfired"], 0) << "relayed shots the other client did not replay";

    for (size_t pilot = 0; pilot < PILOTS; ++pilot) {
        const char* const name = PROFILES[pilot].pilot.name;
        const MachineReport own(folders[2 + pilot]);
        const std::string place = std::to_string(pilot);
        const DelayingRelay::Tally& link = match.links[pilot];
        const ShotsByKind& sent = match.sent[pilot];
        std::cout << name << " (" << PROFILES[pilot].name << "): launches " << own["launches"] << ", deaths "
                  << own["deaths"] << ", bounces " << own["bounces"] << ", peak speed " << own["peakSpeed"]
                  << "; seen on the host " << onHost["launches." + place] << " launches, " << onHost["deaths." + place]
                  << " deaths; on the other client " << onOther["launches." + place] << " launches, "
                  << onOther["deaths." + place] << " deaths; link: " << link.datagrams << " datagrams, " << link.lost
                  << " lost, " << link.duplicated << " doubled, " << link.silences << " silences, " << link.reliableHeld
                  << " held back; relayed shots he did not replay " << own["shotsUnfired"] << std::endl;
        EXPECT_EQ(match.results[2 + pilot], 0) << name;
        EXPECT_EQ(own["launches"], LivesPilot::LIVES) << name;
        EXPECT_EQ(own["deaths"], LivesPilot::LIVES) << name;
        EXPECT_GT(own["bounces"], 0) << name;
        EXPECT_EQ(own["shotsUnfired"], 0) << name << ": relayed shots of the others not replayed";
        for (const MachineReport* receiver : {&onHost, &onOther}) {
            EXPECT_EQ((*receiver)["launches." + place], LivesPilot::LIVES) << name;
            EXPECT_EQ((*receiver)["deaths." + place], LivesPilot::LIVES) << name;
        }

        int sentInAll = 0;
        for (size_t kind = 0; kind < sent.size(); ++kind) {
            const std::string key = "shots." + place + "." + std::to_string(kind);
            std::cout << "  " << KIND_NAMES[kind] << ": sent " << sent[kind] << ", on the host " << onHost[key]
                      << ", on the other client " << onOther[key] << std::endl;
            RecordProperty(std::string(name) + ", " + KIND_NAMES[kind],
                           std::to_string(sent[kind]) + " sent, " + std::to_string(onHost[key]) + " on the host, " +
                               std::to_string(onOther[key]) + " on the other client");
            EXPECT_EQ(onHost[key], sent[kind]) << name << ", " << KIND_NAMES[kind];
            EXPECT_EQ(onOther[key], sent[kind]) << name << ", " << KIND_NAMES[kind];
            sentInAll += sent[kind];
        }
        EXPECT_GT(sentInAll, 0) << name;
        EXPECT_EQ(own["shotsSent"], sentInAll) << name;
    }
}
