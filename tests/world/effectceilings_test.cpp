// Honest battles never meet the ceilings on explosions and glows: frame by
// frame, every effect in view is drawn, as it was before the ceilings, and
// no record is given up.
#include "matchfixture.h"
#include "worldrendertest.h"

#include "support/honestbattles.h"

namespace matchtest {
namespace {

using honestbattles::EffectTally;

constexpr int DEFAULT_MATCH_FRAMES = 3000;
constexpr int SMALL_BATTLE_FRAMES = 1000;
constexpr int SMALL_BATTLE_BOTS = 4;
constexpr int SMALL_BATTLE_PILOTS = 3;

class HonestEffects : public MatchTestOn<worldtest::WorldRenderTest> {
protected:
    // One frame as the game runs it, the respawn menu's launch included.
    EffectTally Frame()
    {
        const bool inRespawnMenu = Data().gameState == GS_RESPAWN_SCREEN;
        game.UpdateMe();
        if (inRespawnMenu) {
            Launch();
        }
        graphics.ClearScreen();
        game.RenderMe();
        return EffectTally::OfLastFrame();
    }

    // Nothing held back from the drawing, no record given up.
    static void ExpectEverythingDrawn(const EffectTally& tally, int frame)
    {
        ASSERT_EQ(tally.explosions.drawn, tally.explosions.offered) << "frame " << frame;
        ASSERT_EQ(tally.glows.drawn, tally.glows.offered) << "frame " << frame;
        ASSERT_LT(Singleton<ExplosionManager>::Instance().Explosions().size(), 1024u) << "frame " << frame;
        ASSERT_LT(tally.glows.offered, 2048u) << "frame " << frame;
        ASSERT_LT(tally.glowRecords, 8192u) << "frame " << frame;
    }

    void Report(const EffectTally& peaks)
    {
        RecordProperty("explosionsInView", static_cast<int>(peaks.explosions.offered));
        RecordProperty("explosionViewsPercent", static_cast<int>(100.0f * peaks.explosions.offeredViews));
        RecordProperty("keptExplosions", static_cast<int>(peaks.keptExplosions));
        RecordProperty("glowsQueued", static_cast<int>(peaks.glows.offered));
        RecordProperty("glowViewsPercent", static_cast<int>(100.0f * peaks.glows.offeredViews));
        RecordProperty("runningGlows", static_cast<int>(peaks.runningGlows));
    }
};

TEST_F(HonestEffects, DefaultMatchDrawsEveryEffectWhereItsFightingIsDensest)
{
    Data().botCount = DEFAULT_BOTS;
    StartMatch();
    Launch();
    EffectTally peaks;
    for (int frame = 0; frame < DEFAULT_MATCH_FRAMES; ++frame) {
        if (frame % honestbattles::FOLLOW_FIGHT_FRAMES == 0) {
            honestbattles::TakeLocalShipToDensestFight();
        }
        const EffectTally tally = Frame();
        ExpectEverythingDrawn(tally, frame);
        if (HasFatalFailure()) {
            return;
        }
        peaks.TakePeaks(tally);
    }
    Report(peaks);
    // The view was where ships died and shot.
    EXPECT_GT(peaks.explosions.offered, 0u);
    EXPECT_GT(peaks.glows.offered, 100u);
}

TEST_F(HonestEffects, SmallBattleOfEveryWeaponKindDrawsEveryEffect)
{
    Data().botCount = SMALL_BATTLE_BOTS;
    StartMatch();
    Launch();
    honestbattles::SmallBattle battle;
    battle.Join(game, SMALL_BATTLE_PILOTS);
    EffectTally peaks;
    for (int frame = 0; frame < SMALL_BATTLE_FRAMES; ++frame) {
        battle.Frame();
        const EffectTally tally = Frame();
        ExpectEverythingDrawn(tally, frame);
        if (HasFatalFailure()) {
            return;
        }
        peaks.TakePeaks(tally);
    }
    Report(peaks);
    EXPECT_GT(peaks.explosions.offeredViews, 1.0f);
    EXPECT_GT(peaks.glows.offered, 100u);
}

}  // namespace
}  // namespace matchtest
