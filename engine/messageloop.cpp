#include "engine/messageloop.h"

#include "data/globalGamedata.h"
#include "engine/orvaneengine.h"
#include "engine/singleton.h"
#include "platform/window.h"

namespace {

// How long the loop sleeps at most before it looks at the quit flag again;
// whoever sets the flag wakes it sooner.
constexpr int QUIT_CHECK_MS = 100;

void WndProc(const platform::Message& message)
{
    Singleton<OrvaneEngine>::Instance().HandleMessage(message.message, message.wParam, 0);
    if (message.message == platform::WM_CLOSE) {
        platform::PostQuitMessage();
    }
}

}  // namespace

void RunMessageLoop(platform::Window& window)
{
    const GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    platform::Message message;
    while (!data.quitRequested) {
        if (!window.WaitMessage(message, QUIT_CHECK_MS)) {
            continue;
        }
        if (message.message == platform::WM_QUIT) {
            return;
        }
        WndProc(message);
    }
}
