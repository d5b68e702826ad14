#pragma once

// Reading back the text an in-match overlay draws, with the match state the
// overlays read reset before and after each test.

#include "overlaytest.h"
#include "screentext.h"

namespace overlaytest {

class OverlayTextTest : public uitest::ScreenTextTest {
protected:
    void SetUp() override
    {
        ScreenTextTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        ResetMatchState();
    }

    void TearDown() override
    {
        ResetMatchState();
        ScreenTextTest::TearDown();
    }
};

}  // namespace overlaytest
