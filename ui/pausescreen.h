#pragma once

// The notice over the frozen match of a paused single-player game. The state
// machine handles the P key that closes it.
class PauseScreen {
public:
    void RenderMe() const;
};
