#pragma once

// The ship world of the match drawn through the game's renderer, read back
// from the screen.

#include "spaceship_fixture.h"
#include "world/worldrendertest.h"

namespace shiptest {

class ShipRenderTest : public worldtest::WorldRenderTest, public ShipWorld {
protected:
    void SetUp() override
    {
        WorldRenderTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        PrepareMatch(folder);
    }

    void TearDown() override
    {
        EndMatch();
        WorldRenderTest::TearDown();
    }
};

}  // namespace shiptest
