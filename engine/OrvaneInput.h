#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>

// The keyboard and mouse as flags the game polls. The main thread writes the
// key and button flags; the game thread reads them and clears a flag it acts
// on, so one press triggers one action. Typed characters queue instead, since
// a slow frame may come after several of them.
class OrvaneInput {
public:
    static constexpr int KEY_COUNT = 256;
    static constexpr int VIRTUAL_SCREEN_WIDTH = 1024;
    static constexpr int VIRTUAL_SCREEN_HEIGHT = 768;
    // Far more than anyone types between two frames, however slow; a flood
    // of key messages beyond it is dropped rather than held.
    static constexpr size_t TYPED_QUEUE_LIMIT = 1024;

    void InitMe();
    void UpdateMe();

    // Main thread: one character message.
    void AddTyped(char c);
    // Game thread: every character typed since the last call, oldest first.
    std::string TakeTyped();

    // The cursor's window pixel scaled into the virtual screen.
    void SetMouseFromPixel(int pixelX, int pixelY, float screenWidth, float screenHeight);

    std::atomic<bool> keys[KEY_COUNT] = {};
    std::atomic<bool> leftButton{false};
    std::atomic<bool> rightButton{false};
    int mouseX = 0;
    int mouseY = 0;

private:
    std::mutex typedMutex;
    std::string typed;
};
