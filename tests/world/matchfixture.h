#pragma once

// A single-player match in a game folder of its own: the shipped arena map
// copied from the data maker's output, default settings at the high detail
// level and the built catalogue, a seeded random source, a clean feed and no
// explosions or glows left by an earlier test.
// No window unless the base fixture brings a drawing surface.

#include "data/globalGamedata.h"
#include "engine/OrvaneInput.h"
#include "engine/randomsource.h"
#include "engine/singleton.h"
#include "platform/messagebox.h"
#include "support/emptyeffects.h"
#include "support/stillcamera.h"
#include "support/tempfolder.h"
#include "world/eventlog.h"
#include "world/maingame.h"
#include "world/playerpool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace matchtest {

constexpr double LOCAL_GUID = 4321.0;
constexpr uint32_t SEED = 20261214;
constexpr float ARENA_SIZE = 40000.0f;
constexpr int DEFAULT_BOTS = 45;

template <typename Base> class MatchTestOn : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        if (::testing::Test::IsSkipped()) {
            return;
        }
        // A box would wait for a click that never comes.
        platform::SetMessageBoxRecorder(
            [](const std::string& text, const std::string& caption) { ADD_FAILURE() << caption << ": " << text; });
        // Before the seed: a shake left by another test would take draws at the first camera set.
        rendertest::StillTheCamera();
        RandomSource::ClearScript();
        RandomSource::Seed(SEED);
        // Between matches the registry is empty; other suites may have left entries.
        Pool().ResetPool();
        // Effects outlive a match; an earlier test's would be drawn or counted here.
        effecttest::EmptyTheEffects();
        const std::filesystem::path map = gameFolder.Path(MainGame::MAP_FILE);
        std::filesystem::create_directories(map.parent_path());
        std::filesystem::copy_file(std::string(ZV_GAME_DIR) + "/" + MainGame::MAP_FILE, map);

        GlobalGameData& data = Data();
        data.InitMe();
        data.networkGame = false;
        data.isHost = true;
        data.lanGame = true;
        data.localGuid = LOCAL_GUID;
        data.glowsEnabled = true;
        data.backgroundObjectsEnabled = true;
        data.gameState = GS_MAIN_GAME_INIT;
        data.localPlayerSpawned = false;
        data.chatLine.clear();
        data.chatTyping = false;
        ReleaseKeys();
        Singleton<EventLog>::Instance().ClearLog();
    }

    void TearDown() override
    {
        game.DeleteData();
        ReleaseKeys();
        RandomSource::ClearScript();
        Data().chatLine.clear();
        Data().chatTyping = false;
        platform::SetMessageBoxRecorder(nullptr);
        Base::TearDown();
    }

    // InitMe as the state machine runs it, leaving the player in the shop.
    void StartMatch()
    {
        Data().gameState = GS_MAIN_GAME_INIT;
        game.InitMe();
        Data().gameState = GS_CONFIGURE_SHIP_MENU_INIT;
    }

    // The respawn menu's launch row.
    void Launch()
    {
        Data().gameState = GS_MAIN_GAME;
        game.RespawnPlayer();
        Data().localPlayerSpawned = true;
    }

    static void ReleaseKeys()
    {
        OrvaneInput& input = Singleton<OrvaneInput>::Instance();
        for (auto& key : input.keys) {
            key = false;
        }
        input.leftButton = false;
    }

    static void HoldKey(int action)
    {
        Singleton<OrvaneInput>::Instance().keys[static_cast<size_t>(Data().keyBindings[action])] = true;
    }

    static GlobalGameData& Data() { return Singleton<GlobalGameData>::Instance(); }
    static PlayerPool& Pool() { return Singleton<PlayerPool>::Instance(); }
    static std::vector<PlayerPool::PlayerData>& Records() { return *Pool().GetPlayersPointer(); }
    static const EventLog& Feed() { return Singleton<EventLog>::Instance(); }

    static bool FeedHas(const std::string& line)
    {
        for (const std::string& posted : Feed().GetLines()) {
            if (posted == line) {
                return true;
            }
        }
        return false;
    }

    TempFolder gameFolder;
    WorkingDirectory workingDirectory{gameFolder.Root()};
    MainGame game;
};

using MatchTest = MatchTestOn<::testing::Test>;

}  // namespace matchtest
