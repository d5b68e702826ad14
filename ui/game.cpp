#include "ui/game.h"

#include "data/globalGamedata.h"
#include "engine/OrvaneInput.h"
#include "engine/singleton.h"

void Game::InitMe()
{
    previousState = Singleton<GlobalGameData>::Instance().gameState;
}

void Game::UpdateMe()
{
    TakeTypedCharacter();

    const int state = Singleton<GlobalGameData>::Instance().gameState;
    if (static_cast<unsigned>(state) >= static_cast<unsigned>(GAME_STATE_COUNT)) {
        return;
    }
    previousState = state;
}

void Game::CleanUp()
{
}

// Every screen sees the character typed since the previous frame, or a blank.
void Game::TakeTypedCharacter()
{
    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    OrvaneInput& input = Singleton<OrvaneInput>::Instance();
    data.charTyped = input.GetTyped();
    data.typedChar = data.charTyped ? static_cast<char>(input.GetTyping()) : ' ';
}
