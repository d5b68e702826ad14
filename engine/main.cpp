#include "data/globalGamedata.h"
#include "engine/orvaneengine.h"
#include "engine/singleton.h"
#include "platform/messagebox.h"
#include "platform/window.h"

#include <system_error>
#include <thread>

namespace {

const char* const THREAD_FAILED_TEXT = "Create Game Thread Failed!";
const char* const ERROR_CAPTION = "Error";

platform::Window gameWindow;
std::thread heartbeatThread;

GlobalGameData& Data()
{
    return Singleton<GlobalGameData>::Instance();
}

// Starts a thread; false, after telling the player, when the system refuses one.
bool StartThread(std::thread& thread, void (*body)())
{
    try {
        thread = std::thread(body);
    } catch (const std::system_error&) {
        platform::ShowMessageBox(THREAD_FAILED_TEXT, ERROR_CAPTION);
        return false;
    }
    return true;
}

void WndProc(const platform::Message& message)
{
    Singleton<OrvaneEngine>::Instance().HandleMessage(message.message, message.wParam, 0);
    if (message.message == platform::WM_CLOSE) {
        platform::PostQuitMessage();
    }
}

void HeartBeatProc()
{
    Singleton<OrvaneEngine>::Instance().RunHeartbeat();
}

void GameProc()
{
    OrvaneEngine& engine = Singleton<OrvaneEngine>::Instance();
    engine.InitThread();
    engine.InitWorld();
    if (Data().quitRequested) {
        return;
    }
    if (!StartThread(heartbeatThread, HeartBeatProc)) {
        Data().quitRequested = true;
        return;
    }
    engine.Run();
    Data().quitRequested = true;
}

void RunMessageLoop()
{
    platform::Message message;
    while (!Data().quitRequested) {
        if (!gameWindow.PeekMessage(message)) {
            continue;
        }
        if (message.message == platform::WM_QUIT) {
            return;
        }
        WndProc(message);
    }
}

}  // namespace

int main()
{
    OrvaneEngine& engine = Singleton<OrvaneEngine>::Instance();
    engine.LoadSimulation("default");
    Data().quitRequested = false;

    platform::VideoSystem video;
    if (!engine.InitWindow(&gameWindow)) {
        platform::ShowMessageBox("Could not open the game window.", ERROR_CAPTION);
        return 1;
    }

    std::thread gameThread;
    if (!StartThread(gameThread, GameProc)) {
        gameWindow.Destroy();
        return 0;
    }

    RunMessageLoop();

    // The window outlives both threads: the game thread may still be drawing into it.
    Data().quitRequested = true;
    gameThread.join();
    if (heartbeatThread.joinable()) {
        heartbeatThread.join();
    }
    gameWindow.Destroy();
    return 0;
}
