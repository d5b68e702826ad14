#include "data/globalGamedata.h"
#include "engine/messageloop.h"
#include "engine/orvaneengine.h"
#include "engine/singleton.h"
#include "platform/displayguard.h"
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

void HeartBeatProc()
{
    Singleton<OrvaneEngine>::Instance().RunHeartbeat();
}

void RunGameThread()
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

void GameProc()
{
    RunGameThread();
    // The main thread sleeps on the window's events; the quit flag is news to it.
    platform::WakeMessageWait();
}

}  // namespace

int main()
{
    // Both fork before any thread starts: the guard its watcher, the video
    // system a session bus's launcher when none is known. A child forked
    // while other threads run may find a lock one of them held, such as the
    // allocator's, taken for good, and the game would wait for it forever.
    platform::GuardDisplayMode();
    platform::VideoSystem video;
    OrvaneEngine& engine = Singleton<OrvaneEngine>::Instance();
    engine.LoadSimulation("default");
    Data().quitRequested = false;
    // The images of the loading decode on other threads while the window opens.
    engine.DecodeImagesAhead();

    if (!engine.InitWindow(&gameWindow)) {
        platform::ShowMessageBox("Could not open the game window.", ERROR_CAPTION);
        return 1;
    }

    std::thread gameThread;
    if (!StartThread(gameThread, GameProc)) {
        gameWindow.Destroy();
        return 0;
    }
    // Where no window manager answers the full-screen request, the game
    // thread loads while this one sits out SDL's wait for the answer.
    engine.FinishFullScreen();

    RunMessageLoop(gameWindow);

    // The window outlives both threads: the game thread may still be drawing into it.
    Data().quitRequested = true;
    gameThread.join();
    if (heartbeatThread.joinable()) {
        heartbeatThread.join();
    }
    gameWindow.Destroy();
    return 0;
}
