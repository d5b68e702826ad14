/*
 * A box goes to the recorder if one is set, otherwise to SDL, and to standard error when SDL is
 * bypassed or fails to show it. One mutex guards the recorder.
 */
#include "platform/messagebox.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace platform {

namespace {

std::mutex recorderMutex;
MessageBoxRecorder recorder;

bool BoxesGoToStandardError()
{
    return std::getenv("ZARVOID_MESSAGES_TO_STDERR") != nullptr;
}

}  // namespace

void ShowMessageBox(const std::string& text, const std::string& caption)
{
    {
        std::lock_guard<std::mutex> lock(recorderMutex);
        // The recorder runs with the mutex held, so it must not call back into either function
        // here.
        if (recorder) {
            recorder(text, caption);
            return;
        }
    }
    if (!BoxesGoToStandardError() &&
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr) == 0) {
        return;
    }
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

void SetMessageBoxRecorder(MessageBoxRecorder newRecorder)
{
    std::lock_guard<std::mutex> lock(recorderMutex);
    recorder = std::move(newRecorder);
}

}  // namespace platform
