/*
 * Drives a SpaceShipControl through faked input and checks what it makes of it: posted chat lines,
 * flight keys, the keys recorded as sent, mouse steering and engagement range. Chat goes in
 * through Frame, which fills the typed characters in the shared game data and calls UpdateMe, and
 * is read back from the event log and the chat fields. Flight keys come back through Read. Chat
 * state, bindings, key flags and the log live in singletons, not in the control, so a loop over
 * cases has to clear what the previous case left. InitMe comes before any other call on a control.
 */
#include "chassis_fixture.h"

#include "ships/spaceshipcontrol.h"

#include <string>
#include <vector>

namespace hulltest {
namespace {

// Windows virtual-key codes; they index the key flags of the input and are also the values stored
// in the key bindings.
constexpr int VK_BACK = 0x08;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SPACE = 0x20;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;

// GetKeys hands its answer back through eight separate bool references; gathering them in one
// array lets a test name a flag by its KEY_ constant and compare all of them at once. A new Keys
// has nothing pressed.
struct Keys {
    bool flags[KEY_ACTION_COUNT] = {};
    bool operator==(const Keys& other) const { return std::equal(flags, flags + KEY_ACTION_COUNT, other.flags); }
};

class PilotTest : public HullTest {
protected:
    void SetUp() override
    {
        HullTest::SetUp();
        Data().SetPlayerName("Pilot");
        // The position in this list is the action and the value is the key that drives it, so the
        // order must follow the KEY_ constants: the arrows steer and move, Space fires the forward
        // guns and 'N', the last, drops mines.
        Data().keyBindings = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_SPACE, 'B', 'M', 'N'};
    }

    static OrvaneInput& Input() { return Singleton<OrvaneInput>::Instance(); }

    static Keys Read(SpaceShipControl& control)
    {
        Keys k;
        bool* f = k.flags;
        control.GetKeys(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], OPEN_X, OPEN_Y, 0.0f, 0.0f, 0.0f);
        return k;
    }

    // One frame: the characters typed since the previous one, with the
    // flags of the Enter and Backspace keys that typed some of them.
    static void Frame(SpaceShipControl& control, const std::string& typed)
    {
        GlobalGameData& data = Data();
        data.typedChars = typed;
        data.charTyped = !typed.empty();
        data.typedChar = data.charTyped ? typed.back() : ' ';
        // The flag is raised along with the character, as a real key press would do, so that a
        // test can see whether the control lowered it again.
        if (typed.find('\r') != std::string::npos) {
            Input().keys[VK_RETURN] = true;
        }
        if (typed.find('\b') != std::string::npos) {
            Input().keys[VK_BACK] = true;
        }
        control.UpdateMe(OWN, 0, OPEN_X, OPEN_Y, 0.0f);
        // Without this, a later UpdateMe would take the same characters a second time.
        data.typedChars.clear();
        data.charTyped = false;
    }

    // One frame per character: 'E' is Enter, 'B' Backspace, anything else is typed.
    static void Type(SpaceShipControl& control, const std::string& script)
    {
        // Capital E and B cannot be typed as letters here: "EabBE" is Enter, a, b, Backspace,
        // Enter.
        for (const char c : script) {
            Frame(control, std::string(1, c == 'E' ? '\r' : c == 'B' ? '\b' : c));
        }
    }

    static const std::vector<std::string>& Feed() { return Singleton<EventLog>::Instance().GetLines(); }
};

TEST_F(PilotTest, ChatPostsLinesWithSomethingTypedAfterTheOpeningEnter)
{
    struct Case {
        std::string script;
        std::vector<std::string> posted;
    };
    // The opening Enter stays in the line as '\r' and counts as a character, and a line is posted
    // only from two characters up. "EE" leaves just "\r" and "EBxE" just "x", so neither is
    // posted, while "EBBxyE" posts "xy". The second Backspace there meets an empty line, which
    // neither fails nor ends the typing.
    const Case cases[] = {
        {"EhiE", {"Pilot> \rhi"}},
        {"EabBE", {"Pilot> \ra"}},
        {"EBxE", {}},
        {"EE", {}},
        {"EBBxyE", {"Pilot> xy"}},
        {"EaEEbE", {"Pilot> \ra", "Pilot> \rb"}},
    };
    Data().networkGame = true;
    for (const Case& c : cases) {
        // The log is shared by all cases, and the comparison below is with its whole content.
        Singleton<EventLog>::Instance().ClearLog();
        SpaceShipControl control;
        control.InitMe(CS_KEYBOARD_FORMATION, OWN, SHIP_FIGHTER);
        Type(control, c.script);
        EXPECT_EQ(Feed(), c.posted) << c.script;
        EXPECT_FALSE(Data().chatTyping) << c.script;
        EXPECT_TRUE(Data().chatLine.empty()) << c.script;
        EXPECT_FALSE(Input().keys[VK_RETURN]);
        EXPECT_FALSE(Input().keys[VK_BACK]);
    }
}

// Frames slower than the typing: every character of a frame is taken in
// order, Enter and Backspace in their places among the letters.
TEST_F(PilotTest, ChatTakesEveryCharacterOfAFrameInOrder)
{
    struct Case {
        std::vector<std::string> frames;
        std::vector<std::string> posted;
        std::string line;
    };
    // Characters outside an open line are dropped: "lost" comes before the opening Enter, and the
    // "wp" of "\rgg\rwp" after the closing one. In the last case a further Enter opens a new line,
    // so "\rwp" stays unfinished and typing goes on.
    const Case cases[] = {
        {{"\rhi\r"}, {"Pilot> \rhi"}, ""},
        {{"\rNewbie Pilox\bt", "!\r"}, {"Pilot> \rNewbie Pilot!"}, ""},
        {{"\rab\b\bc\r"}, {"Pilot> \rc"}, ""},
        {{"\r\b\bxy\r"}, {"Pilot> xy"}, ""},
        {{"\r\bx\r"}, {}, ""},
        {{"lost\b\ra\r\rb\r"}, {"Pilot> \ra", "Pilot> \rb"}, ""},
        {{"\rgg\rwp"}, {"Pilot> \rgg"}, ""},
        {{"\rgg\r\rwp"}, {"Pilot> \rgg"}, "\rwp"},
    };
    Data().networkGame = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.frames));
        Singleton<EventLog>::Instance().ClearLog();
        // A case that ends in the middle of a line leaves this set, and the next opening Enter
        // would then count as a closing one.
        Data().chatTyping = false;
        SpaceShipControl control;
        control.InitMe(CS_KEYBOARD_FORMATION, OWN, SHIP_FIGHTER);
        for (const std::string& frame : c.frames) {
            Frame(control, frame);
            EXPECT_FALSE(Input().keys[VK_RETURN]);
            EXPECT_FALSE(Input().keys[VK_BACK]);
        }
        EXPECT_EQ(Feed(), c.posted);
        EXPECT_EQ(Data().chatLine, c.line);
        EXPECT_EQ(Data().chatTyping, !c.line.empty());
        Data().chatLine.clear();
    }
}

TEST_F(PilotTest, SinglePlayerHasNoChatAndLeavesTheKeysAlone)
{
    SpaceShipControl control;
    control.InitMe(CS_KEYBOARD_FORMATION, OWN, SHIP_FIGHTER);
    Type(control, "EhiB");
    EXPECT_FALSE(Data().chatTyping);
    EXPECT_TRUE(Data().chatLine.empty());
    // Outside a network game the chat does not consume these keys, so their flags stay up for
    // whatever else reads them.
    EXPECT_TRUE(Input().keys[VK_RETURN]);
    EXPECT_TRUE(Input().keys[VK_BACK]);
}

// A typed line of any length a player types in practice is posted whole.
TEST_F(PilotTest, FourHundredTypedCharactersArePostedWhole)
{
    Data().networkGame = true;
    SpaceShipControl control;
    control.InitMe(CS_KEYBOARD_FORMATION, OWN, SHIP_FIGHTER);
    std::string typed;
    // Twelve copies of 34 characters make 408, cut to 400 below. The text must stay free of
    // capital E and B, which Type would turn into keys.
    while (typed.size() < 400) {
        typed += "sweep the east corridor, 7 mines; ";
    }
    typed.resize(400);
    Type(control, "E" + typed + "E");
    ASSERT_EQ(Feed().size(), 1u);
    EXPECT_EQ(Feed()[0], "Pilot> \r" + typed);
}

// Every machine passes a chat line on whole up to 4,096 bytes, so the entry
// stops where the posted line ("Pilot> " and what was typed) would pass it.
TEST_F(PilotTest, ChatLineStopsGrowingWhereThePostedLineWouldPassItsLimit)
{
    Data().networkGame = true;
    SpaceShipControl control;
    control.InitMe(CS_MOUSE_FORMATION, OWN, SHIP_FIGHTER);
    Type(control, "E" + std::string(40000, 'a'));
    // "Pilot> " takes 7 bytes, so 4,096 - 7 = 4,089 are left for the line, its opening '\r'
    // included. The remaining characters are dropped, and Backspace and Enter must still work on
    // the full line.
    EXPECT_EQ(Data().chatLine.size(), 4089u);
    Type(control, "B");
    EXPECT_EQ(Data().chatLine.size(), 4088u);
    Type(control, "E");
    ASSERT_EQ(Feed().size(), 1u);
    EXPECT_EQ(Feed()[0].size(), 4095u);
}

TEST_F(PilotTest, BoundKeysFlyTheShipAndUnusableBindingsAreNeverPressed)
{
    SpaceShipControl control;
    control.InitMe(CS_KEYBOARD_FORMATION, OWN, SHIP_FIGHTER);
    for (const int code : {VK_LEFT, VK_UP, VK_SPACE, static_cast<int>('N')}) {
        Input().keys[code] = true;
    }
    Keys expected;
    expected.flags[KEY_TURN_LEFT] = expected.flags[KEY_FORWARDS] = true;
    expected.flags[KEY_FORWARD_GUNS] = expected.flags[KEY_MINES] = true;
    EXPECT_TRUE(Read(control) == expected);

    // The keys themselves are still held; only the bindings change. A code that is no valid index,
    // whether negative, just past 255 or huge, must read as not pressed, while Space keeps firing.
    Data().keyBindings[KEY_TURN_LEFT] = -1;
    Data().keyBindings[KEY_FORWARDS] = 256;
    Data().keyBindings[KEY_MINES] = 1 << 30;
    expected.flags[KEY_TURN_LEFT] = expected.flags[KEY_FORWARDS] = expected.flags[KEY_MINES] = false;
    EXPECT_TRUE(Read(control) == expected);
}

TEST_F(PilotTest, TypingPilotCoastsWhileOtherShipsKeepTheirKeys)
{
    Data().chatTyping = true;
    Input().keys[VK_UP] = true;
    SpaceShipControl own;
    own.InitMe(CS_KEYBOARD_FORMATION, OWN, SHIP_FIGHTER);
    // The bound key is down, but an open chat line blanks every flag of the local pilot.
    EXPECT_TRUE(Read(own) == Keys{});

    // chatTyping is still set here; it must not silence a ship whose keys come from its record.
    Record(REMOTE).forwards = true;
    Record(REMOTE).turnRight = true;
    SpaceShipControl remote;
    remote.InitMe(CS_NETWORK_REMOTE, REMOTE, SHIP_FIGHTER);
    remote.UpdateMe(REMOTE, 2, OPEN_X, OPEN_Y, 0.0f);
    Keys expected;
    expected.flags[KEY_FORWARDS] = expected.flags[KEY_TURN_RIGHT] = true;
    EXPECT_TRUE(Read(remote) == expected);
}

// A remote pilot's keys come only from its registry record; GetPackets
// fetches nothing and changes nothing.
TEST_F(PilotTest, GetPacketsLeavesThePilotAndItsRecordAsTheyWere)
{
    Data().networkGame = true;
    Record(REMOTE).turnLeft = true;
    SpaceShipControl remote;
    remote.InitMe(CS_NETWORK_REMOTE, REMOTE, SHIP_SCOUT);
    const Keys before = Read(remote);

    remote.GetPackets();

    EXPECT_TRUE(Read(remote) == before);
    // Guards the comparison above, which would also hold if both readings were empty.
    EXPECT_TRUE(before.flags[KEY_TURN_LEFT]);
    EXPECT_TRUE(Record(REMOTE).turnLeft);
    EXPECT_FALSE(Record(REMOTE).forwards);
    EXPECT_EQ(Record(REMOTE).netX, POSITION_NONE);
    EXPECT_TRUE(Record(REMOTE).shots.empty());
    EXPECT_FLOAT_EQ(remote.GetEngagementRange(), 1200.0f);
    EXPECT_EQ(remote.GetScheme(), CS_NETWORK_REMOTE);
}

// In a networked match only a change of the movement keys of a living ship is reported.
TEST_F(PilotTest, MovementChangeAloneRecordsTheSentKeys)
{
    Data().networkGame = true;
    SpaceShipControl control;
    control.InitMe(CS_KEYBOARD_FORMATION, OWN, SHIP_FIGHTER);
    // Asks the control anew at each call, so it shows the state after the latest Read.
    auto sent = [&control](int action) { return control.GetSentKeys()[action]; };

    Input().keys[VK_SPACE] = true;
    Read(control);
    // Firing alone is no movement change, so nothing is recorded yet. The turn below then records
    // the whole set, the gun held since before included.
    EXPECT_FALSE(sent(KEY_FORWARD_GUNS));

    Input().keys[VK_LEFT] = true;
    Read(control);
    EXPECT_TRUE(sent(KEY_TURN_LEFT));
    EXPECT_TRUE(sent(KEY_FORWARD_GUNS));

    // The release happens while the ship is dead and is not recorded. Once it lives again, the
    // next Read still finds a difference from the keys last sent and records it, though no key
    // changed in between.
    Pool().UpdatePlayer(OWN, OPEN_X, OPEN_Y, false, 0, 0.0f, 0.0f, 0.0f);
    Input().keys[VK_LEFT] = false;
    Read(control);
    EXPECT_TRUE(sent(KEY_TURN_LEFT));

    Pool().UpdatePlayer(OWN, OPEN_X, OPEN_Y, true, 0, 0.0f, 0.0f, 0.0f);
    Read(control);
    EXPECT_FALSE(sent(KEY_TURN_LEFT));
}

TEST_F(PilotTest, EngagementRangeFollowsTheHullClass)
{
    // Indexed by the ship type itself, so the three constants have to be 0, 1 and 2 in this order.
    const float ranges[] = {300.0f, 900.0f, 1200.0f};
    for (const int type : {SHIP_FIGHTER, SHIP_BOMBER, SHIP_SCOUT}) {
        SpaceShipControl control;
        control.InitMe(CS_BOT, BOT, type);
        EXPECT_FLOAT_EQ(control.GetEngagementRange(), ranges[type]);
        EXPECT_EQ(control.GetFormationSlot(), -1);
    }
}

TEST_F(PilotTest, MouseSteersTheShorterWayOutsideFourDegrees)
{
    struct Case {
        int mouseX;
        int mouseY;
        float heading;
        bool left;
        bool right;
    };
    // The cursor right of centre wants heading 360, above it 90.
    const Case cases[] = {
        {612, 384, 0.0f, false, false},  {612, 384, 3.0f, false, false}, {612, 384, 5.0f, false, true},
        {612, 384, 355.0f, true, false}, {512, 284, 85.0f, true, false}, {512, 284, 95.0f, false, true},
        {512, 284, 88.0f, true, true},   {512, 384, 0.0f, false, false}, {412, 384, 90.0f, true, false},
    };
    SpaceShipControl control;
    control.InitMe(CS_MOUSE_FORMATION, OWN, SHIP_FIGHTER);
    // Turning left raises the heading. At 355 the way to 360 is 5 degrees to the left, at 5 it is
    // 5 to the right. Within four degrees both flags come back equal: both false at 3 against 360,
    // both true at 88 against 90. A cursor on the centre, 512,384, asks for no turn.
    for (const Case& c : cases) {
        Pool().UpdatePlayer(OWN, OPEN_X, OPEN_Y, true, 0, c.heading, 0.0f, 0.0f);
        Input().mouseX = c.mouseX;
        Input().mouseY = c.mouseY;
        bool left = false;
        bool right = false;
        control.SeekMouse(left, right);
        EXPECT_EQ(left, c.left) << c.mouseX << "," << c.mouseY << " heading " << c.heading;
        EXPECT_EQ(right, c.right) << c.mouseX << "," << c.mouseY << " heading " << c.heading;
    }
    // The last case still holds: the cursor left of the ship turns it left.
    Input().leftButton = true;
    Keys expected;
    // In the mouse scheme the left button reads as forwards and the turn comes from the cursor,
    // with no keyboard key down.
    expected.flags[KEY_TURN_LEFT] = expected.flags[KEY_FORWARDS] = true;
    EXPECT_TRUE(Read(control) == expected);
}

}  // namespace
}  // namespace hulltest
