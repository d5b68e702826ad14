/*
 * Each update copies the connected pilots' scores into rows and sorts them; drawing then works
 * from that copy alone. InitMe has to run first, as it supplies the records and places the button.
 * The button's click sends the game to the respawn menu on the next frame.
 */
#include "ui/leaderboard.h"

#include "data/globalGamedata.h"
#include "engine/orvanegraphics.h"
#include "engine/singleton.h"
#include "engine/textureslots.h"
#include "ui/overlayveil.h"

#include <algorithm>

namespace {

constexpr float FIRST_ROW_Y = 648.0f;
constexpr float ROW_SPACING = 20.0f;
constexpr float BACK_X = 102.0f;
constexpr float BACK_Y = 635.0f;
constexpr float BACK_WIDTH = 198.0f;
constexpr float BACK_HEIGHT = 31.0f;

}  // namespace

void LeaderBoard::InitMe()
{
    // Keeps the address of the registry's vector, not a copy, so pilots who join later appear too.
    players = Singleton<PlayerPool>::Instance().GetPlayersPointer();
    backButton.InitMe(BACK_X, BACK_Y, BACK_WIDTH, BACK_HEIGHT, TEX_BTN_RETURN);
}

void LeaderBoard::UpdateMe()
{
    BuildRows();
    if (backButton.Clicked()) {
        Singleton<GlobalGameData>::Instance().gameState = GS_RESPAWN_SCREEN;
    }
}

void LeaderBoard::RenderMe()
{
    OverlayVeil::RenderMe();

    // With 24 rows the last line sits at 648 - 20 * 23 = 188; further pilots stay in rows but are
    // not drawn.
    const size_t shown = std::min(rows.size(), static_cast<size_t>(MAX_SHOWN_ROWS));
    for (size_t i = 0; i < shown; ++i) {
        const PlayerStats& line = rows[i];
        rowLabel.InitMe(0.0f, FIRST_ROW_Y - ROW_SPACING * i,
                        line.name + ": " + std::to_string(line.kills) + " kills, " + std::to_string(line.deaths) +
                            " deaths.");
        rowLabel.RenderMe();
    }

    OrvaneGraphics& graphics = Singleton<OrvaneGraphics>::Instance();
    // The button is drawn in the virtual screen's coordinates, so the camera is set for it and
    // reset straight after.
    graphics.SpecialCameraSet(OrvaneGraphics::VIRTUAL_WIDTH / 2, OrvaneGraphics::VIRTUAL_HEIGHT / 2,
                              OrvaneGraphics::VIRTUAL_WIDTH, OrvaneGraphics::VIRTUAL_HEIGHT);
    backButton.RenderMe();
    graphics.ResetCamera();
    graphics.TransparencyOff();
}

const std::vector<LeaderBoard::PlayerStats>& LeaderBoard::GetRows() const
{
    return rows;
}

// Any kill count the network delivers is ranked, and equal kills keep the
// order in which the pilots registered.
void LeaderBoard::BuildRows()
{
    // Cleared before the null test, so a board without records is empty, not stale.
    rows.clear();
    if (players == nullptr) {
        return;
    }
    for (const PlayerPool::PlayerData& record : *players) {
        if (record.connectionCountdown > 0) {
            rows.push_back({record.name, record.kills, record.deaths});
        }
    }
    // Kills of 3, 5, 3 become 5, 3, 3, with the earlier 3 still ahead.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const PlayerStats& a, const PlayerStats& b) { return a.kills > b.kills; });
}
