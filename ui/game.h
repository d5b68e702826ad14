#pragma once

// The state machine of the screens and the match: once per frame it runs
// what the current game state asks for.
class Game {
public:
    static constexpr int GAME_STATE_COUNT = 19;

    void InitMe();
    void UpdateMe();
    void CleanUp();

private:
    void TakeTypedCharacter();

    int previousState = 0;
};
