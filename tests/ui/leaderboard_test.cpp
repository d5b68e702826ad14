// The leaderboard: every connected pilot, most kills first, equal kills in
// the order the pilots registered, at most 24 lines drawn.
#include "overlaytext.h"
#include "ui/leaderboard.h"

#include <climits>
#include <string>
#include <vector>

namespace overlaytest {
namespace {

// Checks the leaderboard from the pilot registry to the screen. Tests register pilots, UpdateMe
// rebuilds the sorted rows from the registry and handles the back button, and RenderMe draws those
// rows, so it follows UpdateMe. The logic tests read GetRows and the game state; the drawing and
// text tests look at pixels and at strings read back. The registry and the game data are shared
// between tests, so the fixtures reset the match state before use.
constexpr float FIRST_ROW_Y = 648.0f;
constexpr float ROW_SPACING = 20.0f;
// The centre of the back button in window pixels, with y counted down; the row positions above are
// in text space, with y counted up.
constexpr int BACK_X = 102;
constexpr int BACK_Y = 635;

// Reduces the rows to their names, so that a whole ranking is compared in one expectation and a
// missing or extra row fails it too.
std::vector<std::string> Names(const std::vector<LeaderBoard::PlayerStats>& rows)
{
    std::vector<std::string> names;
    for (const LeaderBoard::PlayerStats& row : rows) {
        names.push_back(row.name);
    }
    return names;
}

class LeaderBoardTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        overlaytest::ResetMatchState();
        // The back button test needs a state to leave, and the missed clicks one to stay in.
        Data().gameState = GS_LEADER_BOARD;
        board.InitMe();
    }

    void AddPilots(const std::vector<Pilot>& pilots)
    {
        for (const Pilot& pilot : pilots) {
            AddPilot(pilot);
        }
    }

    LeaderBoard board;
};

struct OrderCase {
    const char* what;
    std::vector<Pilot> pilots;
    std::vector<std::string> expected;
};

TEST_F(LeaderBoardTest, RanksByKillsKeepingRegistryOrderAmongEquals)
{
    // The extreme values catch two slips: a search for the best that starts from a fixed low
    // number, which would pass over pilots at or below it, and a comparison by subtraction, which
    // overflows between INT_MIN and INT_MAX.
    const std::vector<OrderCase> cases = {
        {"most kills first", {{"a", 1}, {"b", 7}, {"c", 3}}, {"b", "c", "a"}},
        {"equal kills by registry order, deaths aside",
         {{"a", 2, 9}, {"b", 5, 0}, {"c", 2, 0}, {"d", 2, 4}},
         {"b", "a", "c", "d"}},
        {"everyone on zero", {{"a"}, {"b"}, {"c"}}, {"a", "b", "c"}},
        {"kills the network can deliver far below zero",
         {{"a", -10000}, {"b", -10001}, {"c", 0}, {"d", INT_MIN}, {"e", -20000}, {"f", INT_MAX}},
         {"f", "c", "a", "b", "e", "d"}},
        {"only very negative kills", {{"a", -10000}, {"b", -10000}}, {"a", "b"}},
    };
    for (const OrderCase& c : cases) {
        // Empties the registry, or the pilots of the case before would join this ranking.
        overlaytest::Pool().ResetPool();
        AddPilots(c.pilots);

        board.UpdateMe();

        EXPECT_EQ(Names(board.GetRows()), c.expected) << c.what;
    }
}

TEST_F(LeaderBoardTest, LinesCarryEachPilotsOwnScores)
{
    // Registered in the opposite order to their ranking, so scores that failed to move with their
    // names would show.
    AddPilots({{"Vex", 1, 8}, {"Oru", 4, 2}});

    board.UpdateMe();

    const std::vector<LeaderBoard::PlayerStats>& rows = board.GetRows();
    // An assertion that stops the test, because the lines below index both rows.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "Oru");
    EXPECT_EQ(rows[0].kills, 4);
    EXPECT_EQ(rows[0].deaths, 2);
    EXPECT_EQ(rows[1].name, "Vex");
    EXPECT_EQ(rows[1].kills, 1);
    EXPECT_EQ(rows[1].deaths, 8);
}

TEST_F(LeaderBoardTest, PilotsWhoseConnectionRanOutAreLeftOff)
{
    // The last number is the connection countdown: 0 and -1 drop a pilot, while 1 still counts.
    // The dropped ones have 9 kills, so they would rank at the top if they were kept.
    AddPilots({{"local"},
               {"bot", 0, 0, true},
               {"failed", 9, 0, false, true, 0},
               {"gone", 9, 0, false, true, -1},
               {"kicked", 9, 0, false, true, 1},
               {"remote", 1, 0, false, true}});

    board.UpdateMe();

    EXPECT_EQ(Names(board.GetRows()), (std::vector<std::string>{"kicked", "remote", "local", "bot"}));
}

TEST_F(LeaderBoardTest, FollowsTheRegistryEveryFrame)
{
    const int late = AddPilot({"late"});
    AddPilot({"early", 2});
    board.UpdateMe();
    ASSERT_EQ(Names(board.GetRows()), (std::vector<std::string>{"early", "late"}));

    // Three kills now beat the other pilot's two, so the order must turn round on the next update.
    overlaytest::Record(late).kills = 3;
    board.UpdateMe();
    EXPECT_EQ(Names(board.GetRows()), (std::vector<std::string>{"late", "early"}));

    overlaytest::Pool().ResetPool();
    board.UpdateMe();
    EXPECT_TRUE(board.GetRows().empty());
}

TEST_F(LeaderBoardTest, BackButtonReturnsToTheRespawnMenu)
{
    // The button reaches 99 pixels sideways and 15.5 up and down from its centre, so this point,
    // 90 and 10 away, is inside.
    PointAt(BACK_X + 90, BACK_Y + 10);
    input.leftButton = true;

    board.UpdateMe();

    EXPECT_EQ(Data().gameState, GS_RESPAWN_SCREEN);
    // The click is used up, so the screen that follows does not see the same press.
    EXPECT_FALSE(input.leftButton);
}

TEST_F(LeaderBoardTest, ClickBesideTheBackButtonStays)
{
    // The first two points are just past the right and lower edges, 100 against 99 and 16 against
    // 15.5; the third is far away. A missed click stays set for other controls.
    for (const auto& [x, y] : {std::pair{BACK_X + 100, BACK_Y}, std::pair{BACK_X, BACK_Y + 16}, std::pair{600, 300}}) {
        PointAt(x, y);
        input.leftButton = true;

        board.UpdateMe();

        EXPECT_EQ(Data().gameState, GS_LEADER_BOARD) << x << ", " << y;
        EXPECT_TRUE(input.leftButton) << x << ", " << y;
    }
}

class LeaderBoardDrawing : public WidgetRenderTest {
protected:
    void SetUp() override
    {
        WidgetRenderTest::SetUp();
        overlaytest::ResetMatchState();
        board.InitMe();
        // Gives the veil something bright to darken: bare background then reads as VEILED_WHITE
        // and is told apart from the pure white of the text.
        overlaytest::LightTheScreen(graphics);
    }

    static int LineRow(int line) { return GlyphRow(FIRST_ROW_Y - ROW_SPACING * line); }

    LeaderBoard board;
};

TEST_F(LeaderBoardDrawing, DrawsAtMostTwentyFourLinesBestFirst)
{
    for (int pilot = 0; pilot < 30; ++pilot) {
        AddPilot({"p" + std::to_string(pilot), pilot});
    }

    board.UpdateMe();
    board.RenderMe();

    // The limit of 24 belongs to drawing; the rows still hold all 30 pilots.
    ASSERT_EQ(board.GetRows().size(), 30u);
    // "p29: 29 kills, 0 deaths." is the first line: 24 glyphs long.
    EXPECT_TRUE(rendertest::NearColour(Pixel(24 * GLYPH_ADVANCE - 4, LineRow(0)), WHITE));
    EXPECT_TRUE(rendertest::NearColour(Pixel(24 * GLYPH_ADVANCE + 4, LineRow(0)), VEILED_WHITE));
    EXPECT_TRUE(rendertest::NearColour(Pixel(4, LineRow(23)), WHITE));
    EXPECT_TRUE(rendertest::NearColour(Pixel(4, LineRow(24)), VEILED_WHITE));
    EXPECT_TRUE(rendertest::NearColour(Pixel(4, LineRow(29)), VEILED_WHITE));
    EXPECT_FALSE(overlaytest::BlendingIsOn());
}

TEST_F(LeaderBoardDrawing, LineTextSpellsNameKillsAndDeaths)
{
    // The minus sign takes a glyph of its own, so a lost sign would make the line one glyph
    // shorter and fail the check at its end.
    AddPilot({"Tam", -3, 12});

    board.UpdateMe();
    board.RenderMe();

    // "Tam: -3 kills, 12 deaths." is 25 glyphs long.
    const int length = static_cast<int>(std::string("Tam: -3 kills, 12 deaths.").size());
    EXPECT_TRUE(rendertest::NearColour(Pixel(length * GLYPH_ADVANCE - 4, LineRow(0)), WHITE));
    EXPECT_TRUE(rendertest::NearColour(Pixel(length * GLYPH_ADVANCE + 4, LineRow(0)), VEILED_WHITE));
    EXPECT_TRUE(rendertest::NearColour(Pixel(4, LineRow(1)), VEILED_WHITE));
}

TEST_F(LeaderBoardDrawing, BackButtonShowsItsImageOverTheVeil)
{
    board.UpdateMe();
    board.RenderMe();

    // The button spans 198 by 31 round its centre; the return image is grey.
    EXPECT_TRUE(rendertest::NearColour(Pixel(BACK_X, BACK_Y), GREY));
    // 97 and 14 are just inside the half sizes of 99 and 15.5; the 101 and 17 below are just
    // outside.
    EXPECT_TRUE(rendertest::NearColour(Pixel(BACK_X + 97, BACK_Y + 14), GREY));
    EXPECT_TRUE(rendertest::NearColour(Pixel(BACK_X + 101, BACK_Y), VEILED_WHITE));
    EXPECT_TRUE(rendertest::NearColour(Pixel(BACK_X, BACK_Y + 17), VEILED_WHITE));
}

class LeaderBoardText : public overlaytest::OverlayTextTest {
protected:
    void SetUp() override
    {
        OverlayTextTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone, so this
        // one has to check before it touches the board.
        if (!IsSkipped() && !HasFatalFailure()) {
            board.InitMe();
        }
    }

    LeaderBoard board;
};

// Each line names its own pilot's kills and deaths, best first, 20 units
// apart from (0, 648); a dropped pilot has no line; the back button stands at its place.
TEST_F(LeaderBoardText, LinesNameEachPilotsOwnScoresBestFirst)
{
    AddPilot({"Ada", 5, 2});
    AddPilot({"Bo", 9, 0, true});
    // With 50 kills this pilot would head the list; the countdown of 0 keeps it off.
    AddPilot({"Gone", 50, 1, false, true, 0, overlaytest::REMOTE_GUID});
    AddPilot({"Cy", 5, 7, false, true, CONNECTION_COUNTDOWN, overlaytest::REMOTE_GUID + 1});

    board.UpdateMe();
    board.RenderMe();

    EXPECT_TRUE(ShowsText(0, 648, "Bo: 9 kills, 0 deaths.", WHITE));
    EXPECT_TRUE(ShowsText(0, 628, "Ada: 5 kills, 2 deaths.", WHITE));
    EXPECT_TRUE(ShowsText(0, 608, "Cy: 5 kills, 7 deaths.", WHITE));
    // A fourth line would have its pen here, at 648 - 3 * 20 = 588.
    EXPECT_EQ(TextAt(0, 588).text, "");
    EXPECT_TRUE(ShowsImage(102, 635, TEX_BTN_RETURN));
}

// Over a running match the camera follows the ship far from the screen's own
// corner; the back button still stands at its place on the screen.
TEST_F(LeaderBoardDrawing, BackButtonStaysOnTheScreenWhateverTheMatchCamera)
{
    // The same pixels as in the test without a match camera must be grey, so drawing cannot depend
    // on the camera left behind by the match.
    graphics.SetCamera(9000.0f, 9000.0f, 2048.0f, 1536.0f);
    board.UpdateMe();
    board.RenderMe();

    EXPECT_TRUE(rendertest::NearColour(Pixel(BACK_X, BACK_Y), GREY));
    EXPECT_TRUE(rendertest::NearColour(Pixel(BACK_X + 97, BACK_Y + 14), GREY));
}

}  // namespace
}  // namespace overlaytest
