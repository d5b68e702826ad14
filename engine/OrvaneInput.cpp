/*
 * Turns window input into what the game polls: flags, a cursor in virtual-screen units and a queue
 * of typed characters. AddTyped and TakeTyped share the queue under one mutex, and swapping in an
 * empty string hands each character out once. InitMe uses the same path to empty it.
 */
#include "engine/OrvaneInput.h"

#include "data/globalGamedata.h"
#include "engine/singleton.h"
#include "platform/window.h"

// What was typed before the game could show anything is dropped.
void OrvaneInput::InitMe()
{
    TakeTyped();
    for (std::atomic<bool>& key : keys) {
        key = false;
    }
    leftButton = false;
    rightButton = false;
    mouseX = 0;
    mouseY = 0;
}

void OrvaneInput::UpdateMe()
{
    int pixelX = 0;
    int pixelY = 0;
    platform::CursorPosition(pixelX, pixelY);
    const GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    SetMouseFromPixel(pixelX, pixelY, data.screenWidth, data.screenHeight);
}

// In a 2048 by 1536 window both scales are 0.5, so pixel (1000, 300) becomes (500, 150). Fractions
// are cut off; neither screen size may be zero.
void OrvaneInput::SetMouseFromPixel(int pixelX, int pixelY, float screenWidth, float screenHeight)
{
    const float scaleX = VIRTUAL_SCREEN_WIDTH / screenWidth;
    const float scaleY = VIRTUAL_SCREEN_HEIGHT / screenHeight;
    mouseX = static_cast<int>(pixelX * static_cast<double>(scaleX));
    mouseY = static_cast<int>(pixelY * static_cast<double>(scaleY));
}

void OrvaneInput::AddTyped(char c)
{
    const std::lock_guard<std::mutex> lock(typedMutex);
    if (typed.size() < TYPED_QUEUE_LIMIT) {
        typed += c;
    }
}

std::string OrvaneInput::TakeTyped()
{
    const std::lock_guard<std::mutex> lock(typedMutex);
    std::string taken;
    taken.swap(typed);
    return taken;
}
