/*
 * Connects the window, input, graphics, sound, network and game, and paces the loops. The main
 * thread calls InitWindow and then feeds HandleMessage, which records input state that Run picks
 * up once a frame. The game thread goes through InitThread, InitWorld and Run in that order, as
 * each relies on what the one before set up. Run and RunHeartbeat both end on the shared
 * quitRequested flag. Their timing decisions are static functions of two clock values.
 */
#include "engine/orvaneengine.h"

#include "data/globalGamedata.h"
#include "engine/OrvaneInput.h"
#include "engine/commonmath.h"
#include "engine/orvaneaudio.h"
#include "engine/orvanegraphics.h"
#include "engine/singleton.h"
#include "engine/textureslots.h"
#include "net/networkinginterfacelayer.h"
#include "platform/window.h"
#include "world/playerpool.h"

#include <initializer_list>
#include <utility>

namespace {

bool QuitRequested()
{
    return Singleton<GlobalGameData>::Instance().quitRequested;
}

// Runs the loading steps in order, stopping as soon as the program is asked to quit.
void RunUnlessQuitting(std::initializer_list<void (*)(OrvaneEngine&)> steps, OrvaneEngine& engine)
{
    for (auto step : steps) {
        // The flag is read before each step, so a quit during loading waits only for the step in
        // progress.
        if (QuitRequested()) {
            return;
        }
        step(engine);
    }
}

}  // namespace

void OrvaneEngine::SetPacing(Pacing newPacing)
{
    pacing = std::move(newPacing);
}

void OrvaneEngine::LoadSimulation(std::string)
{
}

bool OrvaneEngine::InitWindow(platform::Window* gameWindow)
{
    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    // This comes before the screen size is read from the same object for the window.
    data.InitMe();
    window = gameWindow;

    // The display is switched through the window, which SDL needs for it.
    const bool created = window->Create("ZVthree", "Zarvoid Three!", static_cast<int>(data.screenWidth),
                                        static_cast<int>(data.screenHeight));
    if (created) {
        Singleton<OrvaneGraphics>::Instance().FullScreen(*window);
    }
    // The screens draw their own crosshair.
    platform::ShowSystemCursor(false);
    return created;
}

void OrvaneEngine::FinishFullScreen()
{
    Singleton<OrvaneGraphics>::Instance().FinishFullScreen(*window);
}

void OrvaneEngine::HandleMessage(unsigned message, unsigned wParam, long)
{
    OrvaneInput& input = Singleton<OrvaneInput>::Instance();
    // Guards the keys array; wParam is unsigned, so only the upper end needs a check.
    const bool keyInRange = wParam < static_cast<unsigned>(OrvaneInput::KEY_COUNT);
    switch (message) {
    case platform::WM_KEY_DOWN:
        if (keyInRange) {
            input.keys[wParam] = true;
        }
        break;
    case platform::WM_KEY_UP:
        if (keyInRange) {
            input.keys[wParam] = false;
        }
        break;
    case platform::WM_CHAR:
        // Only the low byte is kept: a code of 0x141 is added as 0x41.
        input.AddTyped(static_cast<char>(wParam & 0xFF));
        break;
    case platform::WM_LEFT_BUTTON_DOWN:
        input.leftButton = true;
        break;
    case platform::WM_LEFT_BUTTON_UP:
        input.leftButton = false;
        break;
    case platform::WM_RIGHT_BUTTON_DOWN:
        input.rightButton = true;
        break;
    case platform::WM_RIGHT_BUTTON_UP:
        input.rightButton = false;
        break;
    default:
        break;
    }
}

void OrvaneEngine::InitThread()
{
    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
    // GL calls act on the calling thread's current context, so the context is made here, on the
    // thread that draws, and before ReadyRenderer issues any.
    graphics.ResetToThisWindow(*window);
    graphics.ReadyRenderer();
    // The sound system has to be started before music is loaded, and the music loaded before
    // InitWorld plays MUS_MAIN.
    Singleton<OrvaneAudio>::Instance().InitMe();
    LoadMusic();
    Singleton<NetworkingInterfaceLayer>::Instance().TurnOnMasterServer();
}

void OrvaneEngine::InitWorld()
{
    RunUnlessQuitting(
        {
            [](OrvaneEngine&) { Singleton<OrvaneInput>::Instance().InitMe(); },
            [](OrvaneEngine&) { Singleton<OrvaneAudio>::Instance().PlayMusic(MUS_MAIN); },
            [](OrvaneEngine&) { CommonMath().NewRandoms(); },
            [](OrvaneEngine& engine) { engine.LoadOpeningGraphic(); },
            [](OrvaneEngine& engine) { engine.ShowLoadingScreen(); },
            [](OrvaneEngine& engine) { engine.LoadTextures(); },
            [](OrvaneEngine& engine) { engine.LoadSounds(); },
            [](OrvaneEngine&) { Singleton<GlobalGameData>::Instance().localGuid = CommonMath().CreateGUID(); },
            [](OrvaneEngine&) { Singleton<OrvaneGraphics>::Instance().SetUpText(); },
            [](OrvaneEngine& engine) { engine.LoadAnimations(); },
            [](OrvaneEngine& engine) { engine.game.InitMe(); },
        },
        *this);
    // Restarts the frame clock so that loading time does not count towards the first frame.
    lastFrameTime = pacing.clock();
}

void OrvaneEngine::Run()
{
    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
    while (true) {
        // Checked on every pass, so a quit takes effect between frames and never halfway through
        // one. The network is told before the game is cleaned up.
        if (QuitRequested()) {
            EndMe();
            game.CleanUp();
            return;
        }

        if (FrameDue(pacing.clock(), lastFrameTime)) {
            // Counting from now drops missed frames instead of catching up: after a 100 ms stall
            // one frame runs, not three.
            lastFrameTime = pacing.clock();
            // Nothing is drawn into a window another program destroyed; its close is on the way.
            if (window->DestroyedFromOutside()) {
                // lastFrameTime is already set, so these passes still wait out the interval
                // instead of spinning.
                continue;
            }
            Singleton<OrvaneInput>::Instance().UpdateMe();
            graphics.ClearScreen();
            game.UpdateMe();
            graphics.FinalizeDraw(*window);
            // Uploading after the swap keeps the finished frame from being held back.
            graphics.UploadWaitingTextures();
            continue;
        }

        const uint32_t wait = FrameWait(pacing.clock(), lastFrameTime);
        // Time to spare before a frame goes to the textures still waiting for
        // their pixels: after the loading, the title's background gets them
        // before the first frame, which would otherwise upload it itself.
        if (wait >= UPLOAD_WAIT_MS && graphics.UploadNextWaitingTexture()) {
            // Going round again rereads the clock, so another texture follows only if 20 ms are
            // still left.
            continue;
        }
        if (wait > 0) {
            pacing.sleep(wait);
        }
    }
}

uint32_t OrvaneEngine::LastFrameTime() const
{
    return lastFrameTime;
}

void OrvaneEngine::RunHeartbeat()
{
    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    // Starting from the current time puts the first check a full interval after the thread starts.
    uint32_t lastCheckTime = pacing.clock();
    while (!data.quitRequested) {
        if (HeartbeatDue(pacing.clock(), lastCheckTime)) {
            // A check that finds nothing to announce still starts a new period.
            lastCheckTime = pacing.clock();
            if (HeartbeatWanted(data)) {
                Singleton<NetworkingInterfaceLayer>::Instance().SendHeartbeat(GetPlayers());
            }
            continue;
        }
        // Sleeping in short polls lets the loop notice a quit after about 200 ms rather than at
        // the end of the 50 s interval.
        if (HeartbeatPollSleeps(pacing.clock(), lastCheckTime)) {
            pacing.sleep(HEARTBEAT_POLL_MS);
        }
    }
}

void OrvaneEngine::EndMe()
{
    if (Singleton<GlobalGameData>::Instance().networkGame) {
        Singleton<NetworkingInterfaceLayer>::Instance().QuitMe();
    }
}

int OrvaneEngine::GetPlayers()
{
    return Singleton<PlayerPool>::Instance().CountHumanPilots();
}

// The unsigned difference survives the clock's wrap: from 4294967290 to 25 is 31 ms, which is due.
// Exactly 30 ms is not yet due.
bool OrvaneEngine::FrameDue(uint32_t now, uint32_t lastFrame)
{
    return static_cast<uint32_t>(now - lastFrame) > FRAME_INTERVAL_MS;
}

uint32_t OrvaneEngine::FrameWait(uint32_t now, uint32_t lastFrame)
{
    // Signed 64-bit arithmetic lets a late frame come out negative instead of wrapping to a huge
    // wait. 10 ms after a frame the result is 20; at 0 ms, and from 30 ms on, it is 0 and Run
    // loops without sleeping.
    const int64_t wait = static_cast<int64_t>(FRAME_INTERVAL_MS) - static_cast<uint32_t>(now - lastFrame);
    if (wait >= 1 && wait < static_cast<int64_t>(FRAME_INTERVAL_MS)) {
        return static_cast<uint32_t>(wait);
    }
    return 0;
}

bool OrvaneEngine::HeartbeatDue(uint32_t now, uint32_t lastCheck)
{
    return static_cast<uint32_t>(now - lastCheck) > HEARTBEAT_INTERVAL_MS;
}

bool OrvaneEngine::HeartbeatPollSleeps(uint32_t now, uint32_t lastCheck)
{
    // The same range test as in FrameWait: no sleep right after a check, when the full interval
    // remains, nor once it has run out.
    const int64_t remaining = static_cast<int64_t>(HEARTBEAT_INTERVAL_MS) - static_cast<uint32_t>(now - lastCheck);
    return remaining > 0 && remaining < static_cast<int64_t>(HEARTBEAT_INTERVAL_MS);
}

bool OrvaneEngine::HeartbeatWanted(const GlobalGameData& data)
{
    // Only the host of a network game that is not a LAN game is announced, and not while still in
    // the main or set-up menu.
    const int state = data.gameState;
    return !data.lanGame && data.isHost && data.networkGame && state != GS_SET_UP_GAME_MENU &&
           state != GS_MAIN_MENU;
}
