#pragma once

#include <atomic>

// The keyboard and mouse as flags the game polls. The main thread writes the
// key, button and character fields; the game thread reads them and clears a
// flag it acts on, so one press triggers one action.
class OrvaneInput {
public:
    static constexpr int KEY_COUNT = 256;
    static constexpr int VIRTUAL_SCREEN_WIDTH = 1024;
    static constexpr int VIRTUAL_SCREEN_HEIGHT = 768;

    void InitMe();
    void UpdateMe();
    bool GetTyped();
    int GetTyping() const;

    // The cursor's window pixel scaled into the virtual screen.
    void SetMouseFromPixel(int pixelX, int pixelY, float screenWidth, float screenHeight);

    std::atomic<bool> keys[KEY_COUNT] = {};
    std::atomic<bool> leftButton{false};
    std::atomic<bool> rightButton{false};
    int mouseX = 0;
    int mouseY = 0;
    std::atomic<char> typedChar{0};
    std::atomic<bool> typedFlag{false};
};
