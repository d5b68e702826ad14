#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/clock.h"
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
    // A wait at least this long before the next frame gives the next texture
    // still waiting its pixels; a screen-sized one takes the software
    // renderer some 15 ms.
    static constexpr uint32_t UPLOAD_WAIT_MS = 20;

    // The millisecond clock and the sleep that pace the frame loop and the
    // heartbeat loop; the machine's own unless replaced before the loops start.
    struct Pacing {
        std::function<uint32_t()> clock = platform::MillisecondClock;
        std::function<void(uint32_t)> sleep = platform::SleepMilliseconds;
    };

    void SetPacing(Pacing newPacing);

    void LoadSimulation(std::string name);

    // Main thread. False when the window could not be made.
    bool InitWindow(platform::Window* gameWindow);
    // Main thread, once the game thread draws: the display's switch to full
    // screen where InitWindow left it waiting.
    void FinishFullScreen();
    void HandleMessage(unsigned message, unsigned wParam, long lParam);

    // Game thread.
    void InitThread();
    void InitWorld();
    void Run();
    void EndMe();

    // Clock value at the start of the last frame.
    uint32_t LastFrameTime() const;

    // Heartbeat thread: announces a hosted internet match every 50 s until quit.
    void RunHeartbeat();
    int GetPlayers();

    // Start-up loading, in the fixed order that numbers every resource. The
    // images may be decoded ahead, on other threads, from any thread.
    void DecodeImagesAhead();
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
    Pacing pacing;
    uint32_t lastFrameTime = 0;
    platform::Window* window = nullptr;
    Game game;
};
