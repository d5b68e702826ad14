// Setting up, restarting and leaving a match, and the ships of remote pilots.
#include "matchfixture.h"
#include "support/shippose.h"
#include "support/silentlansearch.h"

#include "engine/textureslots.h"
#include "net/networkhandler.h"
#include "ships/spaceshipcontrol.h"
#include "world/endingconditions.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <iterator>

namespace matchtest {
namespace {

constexpr double REMOTE_GUID = 98765.0;
const char* const RESET_LINE = "Server has been reset!";

TEST_F(MatchTest, SetUpGivesTheLocalPilotIndexZeroAndEachBotTheNextTeam)
{
    Data().SetPlayerName("Kelvan Ace");
    Singleton<EndingConditions>::Instance().SetKillsToWin(3);
    Singleton<EndingConditions>::Instance().SetDeathsToLose(3);
    StartMatch();

    ASSERT_TRUE(game.IsRunning());
    ASSERT_EQ(Records().size(), static_cast<size_t>(DEFAULT_BOTS + 1));
    EXPECT_EQ(game.Bots().size(), static_cast<size_t>(DEFAULT_BOTS));
    EXPECT_TRUE(game.Wingmen().empty());
    EXPECT_TRUE(game.OnlinePlayers().empty());
    EXPECT_EQ(Records()[0].name, "Kelvan Ace");
    EXPECT_FALSE(Records()[0].isBot);
    EXPECT_EQ(Records()[0].chassisType, Data().startingChassis);
    for (size_t i = 0; i < Records().size(); ++i) {
        EXPECT_EQ(Records()[i].team, static_cast<int>(i));
        EXPECT_EQ(Records()[i].isBot, i > 0);
        EXPECT_EQ(Records()[i].kills, 0);
        EXPECT_EQ(Records()[i].deaths, 0);
    }
    EXPECT_FALSE(game.LocalShip().IsAlive());
    EXPECT_EQ(game.GetKills(), 0);
    EXPECT_EQ(game.GetDeaths(), 0);
    EXPECT_EQ(game.Stars().StarCount(), 300);
    EXPECT_EQ(Singleton<EndingConditions>::Instance().KillsToWin(), -1);
    EXPECT_EQ(Singleton<EndingConditions>::Instance().DeathsToLose(), -1);
}

// Every bot is armed from the first entry of each purchase list as it is set
// up (a bot worth nothing): guns of row 9, bombs of row 3, missiles of row 9
// and mines of row 3 in every slot its chassis has (guns on every chassis).
TEST_F(MatchTest, EveryBotStartsWithTheLoadoutOfAPilotWorthNothing)
{
    StartMatch();
    ASSERT_EQ(game.Bots().size(), static_cast<size_t>(DEFAULT_BOTS));
    const std::pair<int, int> rows[] = {
        {WEAPON_FORWARD_GUN, 9}, {WEAPON_ENERGY_BOMB, 3}, {WEAPON_MISSLE_LAUNCHER, 9}, {WEAPON_MINE_LAYER, 3}};
    for (const SpaceShip& bot : game.Bots()) {
        EXPECT_FALSE(bot.GetWeapons(WEAPON_FORWARD_GUN).empty());
        for (const auto& [kind, row] : rows) {
            for (const int slotRow : bot.GetWeapons(kind)) {
                EXPECT_EQ(slotRow, row) << "kind " << kind;
            }
        }
    }
}

TEST_F(MatchTest, BackgroundObjectsOnlyAtHighDetail)
{
    for (const bool enabled : {false, true}) {
        Data().backgroundObjectsEnabled = enabled;
        StartMatch();
        EXPECT_EQ(game.Junk().Objects().size(), enabled ? 450u : 0u);
        EXPECT_EQ(game.Junk().ObjectTypes().size(), enabled ? 8u : 0u);
        game.DeleteData();
    }
}

TEST_F(MatchTest, SpaceJunkIsEightKindsOfBlocksAndSpotsWhateverTheDetail)
{
    struct Kind {
        float width;
        float height;
        int texture;
        float minDepth;
        float maxDepth;
    };
    const Kind kinds[] = {{1024.0f, 2048.0f, TEX_BLOCK_1, 0.5f, 1.0f}, {1024.0f, 2048.0f, TEX_BLOCK_2, 0.5f, 1.0f},
                          {2048.0f, 2048.0f, TEX_BLOCK_3, 0.5f, 1.0f}, {1256.0f, 1256.0f, TEX_SPOT, 0.7f, 0.9f},
                          {1256.0f, 1256.0f, TEX_SPOT_3, 0.7f, 0.9f},  {1256.0f, 1256.0f, TEX_SPOT_4, 0.7f, 0.9f},
                          {1256.0f, 1256.0f, TEX_SPOT_5, 0.7f, 0.9f},  {1256.0f, 1256.0f, TEX_SPOT_6, 0.7f, 0.9f}};
    Data().backgroundObjectsEnabled = false;
    StartMatch();
    game.CreateSpaceJunk();

    const auto& types = game.Junk().ObjectTypes();
    ASSERT_EQ(types.size(), std::size(kinds));
    for (size_t i = 0; i < types.size(); ++i) {
        EXPECT_EQ(types[i].width, kinds[i].width) << i;
        EXPECT_EQ(types[i].height, kinds[i].height) << i;
        EXPECT_EQ(types[i].texture, kinds[i].texture) << i;
        EXPECT_EQ(types[i].minDepth, kinds[i].minDepth) << i;
        EXPECT_EQ(types[i].maxDepth, kinds[i].maxDepth) << i;
        EXPECT_FALSE(types[i].rotates) << i;
    }
    ASSERT_EQ(game.Junk().Objects().size(), 450u);
    for (const BackGroundJunk::BackGroundObject& object : game.Junk().Objects()) {
        EXPECT_LE(std::fabs(object.x), MainGame::JUNK_HALF_EXTENT + BackGroundJunk::CLUSTER_REACH);
        EXPECT_LE(std::fabs(object.y), MainGame::JUNK_HALF_EXTENT + BackGroundJunk::CLUSTER_REACH);
    }
}

TEST_F(MatchTest, CleanUpReleasesTheStars)
{
    StartMatch();
    ASSERT_EQ(game.Stars().StarCount(), 300);
    game.CleanUp();
    EXPECT_EQ(game.Stars().StarCount(), 0);
    EXPECT_TRUE(game.Stars().Vertices().empty());
}

// Only a hand-edited settings file can hold another scheme.
TEST_F(MatchTest, LocalShipFliesByMouseOnlyWhenAskedAndByKeyboardOtherwise)
{
    struct Case {
        int flyingScheme;
        int controlScheme;
    };
    const Case cases[] = {{FLY_KEYBOARD, CS_KEYBOARD_FORMATION},
                          {FLY_MOUSE, CS_MOUSE_FORMATION},
                          {2, CS_KEYBOARD_FORMATION},
                          {-1, CS_KEYBOARD_FORMATION},
                          {1000, CS_KEYBOARD_FORMATION}};
    Data().botCount = 1;
    for (const Case& c : cases) {
        Data().flyingScheme = c.flyingScheme;
        StartMatch();
        EXPECT_EQ(game.LocalShip().GetScheme(), c.controlScheme) << c.flyingScheme;
        ASSERT_EQ(Records().size(), 2u);
        EXPECT_FALSE(Records()[0].isBot);
        EXPECT_EQ(game.LocalShip().GetPlayerIndex(), 0);
        game.DeleteData();
    }
}

// Every draw at the random source's maximum lands on the upper bound itself.
TEST_F(MatchTest, BotDrawsAtTheTopOfTheRangeStayInTheTables)
{
    Data().botCount = 2;
    Data().backgroundObjectsEnabled = false;
    RandomSource::Script(std::deque<int>(200000, RandomSource::RANDOM_MAX));
    StartMatch();
    RandomSource::ClearScript();

    ASSERT_EQ(Records().size(), 3u);
    for (int bot = 1; bot <= 2; ++bot) {
        EXPECT_EQ(Records()[bot].name, Data().botNames.back());
        EXPECT_EQ(Records()[bot].chassisType, SHIP_SCOUT);
    }
}

// A bot draws its name, takes its team and then draws its chassis, the two
// draws back to back. Scripts that count find where the name draw falls: the
// set-up's draws before the bots, then the name's place among the draws after.
TEST_F(MatchTest, ABotDrawsItsNameFirstAndItsChassisRightAfter)
{
    Data().backgroundObjectsEnabled = false;
    const std::vector<std::string>& names = Data().botNames;
    const int nameCount = static_cast<int>(names.size());
    ASSERT_GT(nameCount, 40);

    Data().botCount = 0;
    std::deque<int> counting;
    for (int i = 0; i < 30000; ++i) {
        counting.push_back(i);
    }
    RandomSource::Script(counting);
    StartMatch();
    const int drawsBeforeBots = RandomSource::Draw();
    RandomSource::ClearScript();
    game.DeleteData();
    ASSERT_GT(drawsBeforeBots, 0);
    ASSERT_LT(drawsBeforeBots, 29000);

    // The same draws again (the set-up's positions depend on them), then the draw at
    // place j after them picks name j.
    Data().botCount = 1;
    std::deque<int> placing(counting.begin(), counting.begin() + drawsBeforeBots);
    for (int j = 0; j < 40; ++j) {
        placing.push_back(j * 32767 / nameCount + 1);
    }
    RandomSource::Script(placing);
    StartMatch();
    RandomSource::ClearScript();
    ASSERT_EQ(Records().size(), 2u);
    const int namePlace = static_cast<int>(std::find(names.begin(), names.end(), Records()[1].name) - names.begin());
    ASSERT_LT(namePlace, 40);
    game.DeleteData();

    // The same draws up to the name's place; there 0 (the first name), right after it
    // 21846 of 32767 (trunc(2.0001), the scout), then 0. A chassis drawn before the name
    // would take the draw before (a fighter); one drawn after a draw for the team, the 0.
    std::deque<int> script(placing.begin(), placing.begin() + drawsBeforeBots + namePlace);
    for (const int value : {0, 21846, 0, 0}) {
        script.push_back(value);
    }
    RandomSource::Script(script);
    StartMatch();
    RandomSource::ClearScript();

    ASSERT_EQ(Records().size(), 2u);
    EXPECT_EQ(Records()[1].name, "Devastator");
    EXPECT_EQ(Records()[1].chassisType, SHIP_SCOUT);
    EXPECT_EQ(Records()[1].team, 1);
}

// A LAN search that no host answers: the title menu comes back with the
// search's message, and no ship, bot or background object stays behind.
TEST_F(MatchTest, AFailedLanSearchLeavesNoShipBehind)
{
    SilentLanSearch search;
    ASSERT_TRUE(search.Bound());
    NetworkHandler& handler = Singleton<NetworkHandler>::Instance();
    Data().botCount = 3;

    Data().gameState = GS_MAIN_GAME_INIT;
    const auto searchStart = std::chrono::steady_clock::now();
    game.InitMe();
    const auto searched = std::chrono::steady_clock::now() - searchStart;

    search.End();
    // 801 waits of 5 ms for an answer before giving up.
    EXPECT_GE(searched, std::chrono::milliseconds(4005));
    EXPECT_EQ(search.Boxes(), std::vector<std::string>{"Error: No game could be found on your LAN."});
    EXPECT_EQ(Data().gameState, GS_ROOT_MENU);
    EXPECT_FALSE(handler.SetUp());
    EXPECT_TRUE(Records().empty());
    EXPECT_EQ(Pool().CountHumanPilots(), 0);
    EXPECT_TRUE(game.Junk().Objects().empty());
    EXPECT_FALSE(game.IsRunning());
    // The frames that follow, the title menu's, move nothing of a match.
    game.UpdateMe();
    EXPECT_TRUE(Records().empty());
}

TEST_F(MatchTest, TheSameSeedBuildsTheSameBots)
{
    Data().backgroundObjectsEnabled = false;
    StartMatch();
    std::vector<std::pair<std::string, int>> first;
    for (const PlayerPool::PlayerData& record : Records()) {
        first.emplace_back(record.name, record.chassisType);
    }
    game.DeleteData();

    RandomSource::Seed(SEED);
    StartMatch();
    ASSERT_EQ(Records().size(), first.size());
    int chassisSeen[3] = {};
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(Records()[i].name, first[i].first);
        EXPECT_EQ(Records()[i].chassisType, first[i].second);
        ASSERT_GE(Records()[i].chassisType, 0);
        ASSERT_LE(Records()[i].chassisType, 2);
        ++chassisSeen[Records()[i].chassisType];
    }
    EXPECT_GT(chassisSeen[SHIP_FIGHTER] * chassisSeen[SHIP_BOMBER] * chassisSeen[SHIP_SCOUT], 0);
}

TEST_F(MatchTest, NoBotsLeavesOnlyTheLocalShip)
{
    Data().botCount = 0;
    StartMatch();
    Launch();
    for (int frame = 0; frame < 100; ++frame) {
        game.UpdateMe();
        game.RenderMe();
    }
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_TRUE(game.Bots().empty());
    EXPECT_TRUE(game.LocalShip().IsAlive());
    EXPECT_EQ(Data().gameState, GS_MAIN_GAME);
}

TEST_F(MatchTest, RestartPostsRedLineRemovesBotsAndZeroesScores)
{
    StartMatch();
    Launch();
    for (int frame = 0; frame < 5; ++frame) {
        game.UpdateMe();
    }
    for (PlayerPool::PlayerData& record : Records()) {
        record.kills = 3;
        record.deaths = 2;
    }

    game.ResetAll();

    ASSERT_FALSE(Feed().GetLines().empty());
    EXPECT_EQ(Feed().GetLines().back(), RESET_LINE);
    const EventLog::StringColor red = Feed().GetColours().back();
    EXPECT_EQ(red.red, 1.0f);
    EXPECT_EQ(red.green, 0.0f);
    EXPECT_EQ(red.blue, 0.0f);
    EXPECT_TRUE(game.Bots().empty());
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_EQ(Records()[0].kills, 0);
    EXPECT_EQ(Records()[0].deaths, 0);
    EXPECT_FALSE(game.LocalShip().IsAlive());
    EXPECT_EQ(game.GetCredits(), Data().startingCredits);

    game.UpdateMe();
    EXPECT_EQ(Data().gameState, GS_RESPAWN_SCREEN);
}

// The restart builds the local ship anew before killing it: what was bought
// goes, the credits go back to the starting sum, and the pilot is dead.
TEST_F(MatchTest, RestartRebuildsTheLocalShipWithItsStartingCreditsAndThenKillsIt)
{
    Data().botCount = 0;
    Data().startingCredits = 2400;
    StartMatch();
    const std::vector<int> newGuns = game.GetPlayerWeapons(WEAPON_FORWARD_GUN);
    const std::vector<int> newMines = game.GetPlayerWeapons(WEAPON_MINE_LAYER);
    ASSERT_EQ(game.GetCredits(), 2400);
    game.BuyPlayerWeapon(WEAPON_FORWARD_GUN, 12, 0, 135);
    game.BuyPlayerWeapon(WEAPON_MINE_LAYER, 4, 0, 55);
    ASSERT_NE(game.GetPlayerWeapons(WEAPON_FORWARD_GUN), newGuns);
    ASSERT_NE(game.GetPlayerWeapons(WEAPON_MINE_LAYER), newMines);
    ASSERT_EQ(game.GetCredits(), 2400 - 135 - 55);
    Launch();
    game.UpdateMe();
    ASSERT_TRUE(game.LocalShip().IsAlive());
    // A higher sum from the host raises the credits too; the restart drops it as well.
    game.PlayerCashUpdate(9000);
    ASSERT_EQ(game.GetCredits(), 9000);

    game.ResetAll();

    EXPECT_EQ(game.GetCredits(), 2400);
    EXPECT_EQ(game.GetPlayerWeapons(WEAPON_FORWARD_GUN), newGuns);
    EXPECT_EQ(game.GetPlayerWeapons(WEAPON_MINE_LAYER), newMines);
    EXPECT_FALSE(game.LocalShip().IsAlive());
    EXPECT_EQ(game.GetKills(), 0);
    EXPECT_EQ(game.GetDeaths(), 0);
    // Dead, and not by a death of its own: no respawn comes by itself.
    for (int frame = 0; frame < 3; ++frame) {
        game.UpdateMe();
        EXPECT_FALSE(game.LocalShip().IsAlive()) << frame;
    }
    EXPECT_EQ(game.GetDeaths(), 0);
}

TEST_F(MatchTest, RestartKeepsRemotePilotsWithZeroScores)
{
    Data().botCount = 0;
    StartMatch();
    game.AddOnlinePlayer(SHIP_BOMBER, 1, "Faraway", REMOTE_GUID);
    ASSERT_EQ(Records().size(), 2u);
    Records()[1].kills = 4;
    Records()[1].deaths = 4;

    game.ResetAll();

    ASSERT_EQ(Records().size(), 2u);
    EXPECT_EQ(game.OnlinePlayers().size(), 1u);
    EXPECT_EQ(Records()[1].kills, 0);
    EXPECT_EQ(Records()[1].deaths, 0);
    EXPECT_FALSE(game.OnlinePlayers()[0].IsAlive());
}

// Removing the bots must leave the remote pilots, their ships naming their
// own records at the places the registry closed them up to.
TEST_F(MatchTest, RestartWithBotsAndRemotePilotsRemovesOnlyTheBots)
{
    Data().botCount = 3;
    StartMatch();
    game.AddOnlinePlayer(SHIP_BOMBER, 7, "Faraway", REMOTE_GUID);
    game.AddOnlinePlayer(SHIP_SCOUT, 8, "Yonder", REMOTE_GUID + 100.0);
    ASSERT_EQ(Records().size(), 6u);
    Records()[4].kills = 2;

    game.ResetAll();

    EXPECT_TRUE(game.Bots().empty());
    ASSERT_EQ(Records().size(), 3u);
    for (const PlayerPool::PlayerData& record : Records()) {
        EXPECT_FALSE(record.isBot);
    }
    ASSERT_EQ(game.OnlinePlayers().size(), 2u);
    const std::string names[] = {"Faraway", "Yonder"};
    const double guids[] = {REMOTE_GUID, REMOTE_GUID + 100.0};
    for (size_t i = 0; i < 2; ++i) {
        const SpaceShip& ship = game.OnlinePlayers()[i];
        EXPECT_EQ(ship.GetPlayerIndex(), static_cast<int>(i) + 1);
        const PlayerPool::PlayerData& record = Records()[i + 1];
        EXPECT_EQ(record.name, names[i]);
        EXPECT_TRUE(record.isRemote);
        EXPECT_DOUBLE_EQ(record.guid, guids[i]);
        EXPECT_EQ(record.kills, 0);
        EXPECT_EQ(Singleton<PlayerPool>::Instance().GetPlayerByGUID(guids[i]), static_cast<int>(i) + 1);
    }

    // The remote ships fly on their own records: a position left on one is
    // taken by its ship alone.
    Records()[2].alive = false;
    Records()[2].netX = 7000.0f;
    Records()[2].netY = 9000.0f;
    Launch();
    game.UpdateMe();
    const shippose::Pose second = shippose::PoseOf(game.OnlinePlayers()[1]);
    EXPECT_EQ(second.x, 7000.0f);
    EXPECT_EQ(second.y, 9000.0f);
    EXPECT_TRUE(game.OnlinePlayers()[1].IsParked());
    EXPECT_FALSE(game.OnlinePlayers()[0].IsParked());
    EXPECT_EQ(Records()[2].netX, POSITION_PARKED);
    EXPECT_EQ(Records().size(), 3u);
}

TEST_F(MatchTest, RemotePilotIsAddedOnceAndNeverUnderTheLocalGuid)
{
    StartMatch();
    const size_t before = Records().size();

    game.AddOnlinePlayer(SHIP_SCOUT, 50, "Me Again", LOCAL_GUID);
    game.AddOnlinePlayer(SHIP_SCOUT, 50, "Me Again", LOCAL_GUID + 0.4);
    EXPECT_EQ(Records().size(), before);
    EXPECT_TRUE(game.OnlinePlayers().empty());

    game.AddOnlinePlayer(SHIP_SCOUT, 50, "Faraway", REMOTE_GUID);
    game.AddOnlinePlayer(SHIP_FIGHTER, 51, "Faraway Twin", REMOTE_GUID + 0.25);
    ASSERT_EQ(Records().size(), before + 1);
    ASSERT_EQ(game.OnlinePlayers().size(), 1u);
    const PlayerPool::PlayerData& remote = Records().back();
    EXPECT_EQ(remote.name, "Faraway");
    EXPECT_EQ(remote.team, 50);
    EXPECT_EQ(remote.chassisType, SHIP_SCOUT);
    EXPECT_TRUE(remote.isRemote);
    EXPECT_FALSE(remote.isBot);
    EXPECT_DOUBLE_EQ(remote.guid, REMOTE_GUID);
    EXPECT_FALSE(game.OnlinePlayers()[0].IsAlive());
}

TEST_F(MatchTest, LeavingEmptiesTheMatchButKeepsTheFeed)
{
    StartMatch();
    Launch();
    game.UpdateMe();
    const size_t feedLines = Feed().GetLines().size();

    game.DeleteData();

    EXPECT_FALSE(game.IsRunning());
    EXPECT_TRUE(Records().empty());
    EXPECT_TRUE(game.Bots().empty());
    EXPECT_TRUE(game.OnlinePlayers().empty());
    EXPECT_TRUE(game.Junk().Objects().empty());
    EXPECT_TRUE(game.Junk().ObjectTypes().empty());
    EXPECT_EQ(Feed().GetLines().size(), feedLines);
}

// A client whose host falls silent leaves in the network step and is then
// updated and drawn in the same frame.
TEST_F(MatchTest, LeftMatchStaysInertUntilTheNextSetUp)
{
    StartMatch();
    Launch();
    game.UpdateMe();
    game.DeleteData();
    const size_t feedLines = Feed().GetLines().size();
    Data().chatLine = "still typing";

    for (const int state : {GS_MAIN_GAME, GS_RESPAWN_SCREEN, GS_CONFIGURE_SHIP_MENU}) {
        Data().gameState = state;
        game.UpdateMe();
        game.RenderMe();
        EXPECT_EQ(Data().gameState, state);
    }
    game.ResetAll();
    game.RespawnPlayer();
    game.AddOnlinePlayer(SHIP_FIGHTER, 1, "Late Arrival", REMOTE_GUID);

    EXPECT_TRUE(Records().empty());
    EXPECT_TRUE(game.OnlinePlayers().empty());
    EXPECT_EQ(Feed().GetLines().size(), feedLines);
    EXPECT_EQ(Data().chatLine, "still typing");
}

TEST_F(MatchTest, SecondMatchStartsFreshWithTheFirstMatchsFeedLines)
{
    StartMatch();
    Launch();
    game.UpdateMe();
    game.ResetAll();
    game.DeleteData();

    StartMatch();
    ASSERT_EQ(Records().size(), static_cast<size_t>(DEFAULT_BOTS + 1));
    EXPECT_FALSE(Records()[0].isBot);
    EXPECT_EQ(game.LocalShip().GetPlayerIndex(), 0);
    EXPECT_EQ(game.Bots().size(), static_cast<size_t>(DEFAULT_BOTS));
    EXPECT_EQ(game.Junk().Objects().size(), 450u);
    EXPECT_TRUE(FeedHas(RESET_LINE));

    Launch();
    for (int frame = 0; frame < 10; ++frame) {
        game.UpdateMe();
    }
    EXPECT_TRUE(game.LocalShip().IsAlive());
}

TEST_F(MatchTest, ForwardsReachTheLocalShip)
{
    StartMatch();
    const int credits = game.GetCredits();
    game.PlayerCashUpdate(credits - 100);
    EXPECT_EQ(game.GetCredits(), credits);
    game.PlayerCashUpdate(credits + 5000);
    EXPECT_EQ(game.GetCredits(), credits + 5000);

    const std::vector<int> guns = game.GetPlayerWeapons(WEAPON_FORWARD_GUN);
    ASSERT_FALSE(guns.empty());
    const int row = Data().quickBattleForwardGuns.back();
    game.BuyPlayerWeapon(WEAPON_FORWARD_GUN, row, 0, 1000);
    EXPECT_EQ(game.GetPlayerWeapons(WEAPON_FORWARD_GUN)[0], row);
    EXPECT_EQ(game.GetCredits(), credits + 4000);

    ASSERT_EQ(game.GetPlayerItems(ITEM_ENGINE).size(), 1u);
    const int engine = Data().quickBattleEngines.back();
    game.BuyPlayerItem(ITEM_ENGINE, engine, 0, 4000);
    EXPECT_EQ(game.GetPlayerItems(ITEM_ENGINE)[0], engine);
    EXPECT_EQ(game.GetCredits(), credits);

    game.SetPlayerScheme(CS_MOUSE_FORMATION);
    EXPECT_EQ(game.LocalShip().GetScheme(), CS_MOUSE_FORMATION);
    game.RespawnPlayer();
    EXPECT_TRUE(game.LocalShip().IsAlive());
}

}  // namespace
}  // namespace matchtest
