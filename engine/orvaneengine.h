#pragma once

#include <cstdint>
#include <string>

#include "ui/game.h"

class GlobalGameData;

namespace platform {
class Window;
}

// The program's shell: owns the frame loop on the game thread and the
// start-up of everything the game loads.
class OrvaneEngine {
public:
    static constexpr uint32_t FRAME_INTERVAL_MS = 30;
    static constexpr uint32_t HEARTBEAT_INTERVAL_MS = 50000;
    static constexpr uint32_t HEARTBEAT_POLL_MS = 200;

    void LoadSimulation(std::string name);

    // Main thread. False when the window could not be made.
    bool InitWindow(platform::Window* gameWindow);
    void HandleMessage(unsigned message, unsigned wParam, long lParam);

    // Game thread.
    void InitThread();
    void InitWorld();
    void Run();
    void EndMe();

    // Heartbeat thread.
    int GetPlayers();

    // Start-up loading, in the fixed order that numbers every resource.
    void LoadOpeningGraphic();
    void ShowLoadingScreen();
    void LoadTextures();
    void LoadMusic();
    void LoadSounds();
    void LoadAnimations();

    // Frame pacing on the wrapping millisecond clock.
    static bool FrameDue(uint32_t now, uint32_t lastFrameTime);
    static uint32_t FrameWait(uint32_t now, uint32_t lastFrameTime);
    static bool HeartbeatDue(uint32_t now, uint32_t lastCheckTime);
    static bool HeartbeatPollSleeps(uint32_t now, uint32_t lastCheckTime);
    static bool HeartbeatWanted(const GlobalGameData& data);

private:
    uint32_t lastFrameTime = 0;
    platform::Window* window = nullptr;
    Game game;
};
