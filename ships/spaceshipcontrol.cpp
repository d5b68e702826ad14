/*
 * Turns a pilot's input, whichever scheme flies the ship, into the same eight key flags. UpdateMe
 * runs the chat for human schemes or lets a bot or wingman steer; GetKeys gathers the flags and
 * tells the network about changed movement. The two meet in the shared chat state: UpdateMe has to
 * come first for an Enter typed this frame to hold back this frame's keys. InitMe must precede
 * both, as it sets the scheme and the pointers to the records.
 */
#include "ships/spaceshipcontrol.h"

#include "data/globalGamedata.h"
#include "engine/OrvaneInput.h"
#include "engine/singleton.h"
#include "net/networkinginterfacelayer.h"
#include "world/eventlog.h"
#include "world/formationdata.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Windows virtual-key codes of the two chat keys, and the characters they type.
constexpr int VK_BACK = 0x08;
constexpr int VK_RETURN = 0x0D;
constexpr char BACKSPACE_CHAR = '\b';
constexpr char RETURN_CHAR = '\r';
constexpr const char* CHAT_SEPARATOR = "> ";
constexpr float SCREEN_CENTRE_X = 512.0f;
constexpr float SCREEN_CENTRE_Y = 384.0f;
constexpr float FULL_TURN = 360.0f;
constexpr int MOVEMENT_KEYS = 4;

// Both angles are taken to lie in 0 to 360. For wanted 350 and heading 10 the candidates are 340,
// 20 and 700, so the turn is 20.
float ShortestTurn(float wanted, float heading)
{
    return std::min({std::fabs(wanted - heading), std::fabs(wanted - FULL_TURN - heading),
                     std::fabs(wanted + FULL_TURN - heading)});
}

// What may be typed beside the name and "> ", so that the posted line
// reaches every other machine whole.
size_t ChatRoom(const std::string& name)
{
    const size_t prefix = name.size() + std::string(CHAT_SEPARATOR).size();
    const size_t limit = NetworkingInterfaceLayer::MAX_CHAT_LINE_BYTES;
    // The comparison comes first because the subtraction is unsigned: a name longer than the limit
    // would otherwise wrap to a huge room instead of giving zero.
    return prefix < limit ? limit - prefix : 0;
}

}  // namespace

void SpaceShipControl::InitMe(int newScheme, int index, int chassisType)
{
    scheme = newScheme;
    players = Singleton<PlayerPool>::Instance().GetPlayersPointer();
    capitalShips = Singleton<CapitalShipPool>::Instance().GetPlayersPointer();
    // With the sent keys cleared, a movement key already held in a network game counts as a change
    // and is reported.
    std::fill(std::begin(sentKeys), std::end(sentKeys), false);
    playerIndex = index;

    const GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    if (chassisType >= 0 && chassisType < static_cast<int>(data.shipChassisInfo.size())) {
        switch (data.shipChassisInfo[chassisType].shipClass) {
        case SHIP_FIGHTER:
            engagementRange = FIGHTER_RANGE;
            break;
        case SHIP_BOMBER:
            engagementRange = BOMBER_RANGE;
            break;
        case SHIP_SCOUT:
            engagementRange = SCOUT_RANGE;
            break;
        default:
            break;
        }
    }
    if (scheme == CS_KEYBOARD_FORMATION || scheme == CS_FORMATION_WINGMAN || scheme == CS_MOUSE_FORMATION) {
        formationSlot = Singleton<FormationData>::Instance().AddShip(chassisType, index);
    }
}

bool SpaceShipControl::IsHumanScheme() const
{
    return scheme == CS_KEYBOARD || scheme == CS_MOUSE || scheme == CS_KEYBOARD_FORMATION ||
           scheme == CS_MOUSE_FORMATION;
}

void SpaceShipControl::UpdateMe(int index, int team, float x, float y, float heading)
{
    if (IsHumanScheme()) {
        playerIndex = index;
        RunChat();
    } else if (scheme == CS_BOT) {
        SeekNearestEnemy(index, team, x, y, heading);
    } else if (scheme == CS_FORMATION_WINGMAN) {
        SeekFormation(x, y, heading);
    }
}

// Every line starts with the carriage return of the Enter that opened it,
// so a line of one character holds nothing typed and is not posted. The
// characters of a frame are taken in the order typed, so a line typed and
// sent within one slow frame arrives whole.
void SpaceShipControl::RunChat()
{
    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    if (!data.networkGame) {
        return;
    }
    OrvaneInput& input = Singleton<OrvaneInput>::Instance();
    const size_t room = ChatRoom(data.PlayerName());
    for (const char c : data.typedChars) {
        if (c == RETURN_CHAR && data.chatTyping) {
            // Released by hand so that code reading the key table later in the frame does not see
            // this Enter as well.
            input.keys[VK_RETURN] = false;
            PostChatLine();
        } else if (c == RETURN_CHAR) {
            input.keys[VK_RETURN] = false;
            data.chatTyping = true;
            data.chatLine += c;
        } else if (c == BACKSPACE_CHAR) {
            input.keys[VK_BACK] = false;
            if (!data.chatLine.empty()) {
                data.chatLine.pop_back();
            }
        } else if (data.chatTyping && data.chatLine.size() < room) {
            // A full line drops further characters, yet Enter and backspace still work because
            // they are handled above.
            data.chatLine += c;
        }
    }
}

void SpaceShipControl::PostChatLine()
{
    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    data.chatTyping = false;
    if (data.chatLine.size() > 1) {
        const std::string line = data.PlayerName() + CHAT_SEPARATOR + data.chatLine;
        Singleton<EventLog>::Instance().AddString(line);
        Singleton<NetworkingInterfaceLayer>::Instance().SendString(line);
    }
    data.chatLine.clear();
}

// A binding outside the key table is a key that is never pressed.
void SpaceShipControl::ReadBoundKeys(bool keys[KEY_ACTION_COUNT]) const
{
    const GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    const OrvaneInput& input = Singleton<OrvaneInput>::Instance();
    for (int k = 0; k < KEY_ACTION_COUNT; ++k) {
        const int code = data.keyBindings[k];
        keys[k] = GlobalGameData::KeyBindingInRange(code) && input.keys[code];
    }
}

void SpaceShipControl::GetKeys(bool& turnLeft, bool& turnRight, bool& forwards, bool& backwards, bool& fireGuns,
                               bool& fireBombs, bool& fireMissiles, bool& fireMines, float x, float y, float heading,
                               float vx, float vy)
{
    const GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    const bool recordKnown = players != nullptr && playerIndex >= 0 && playerIndex < static_cast<int>(players->size());
    // All clear from the start, so an unknown scheme or a remote ship without a record coasts and
    // holds fire.
    bool keys[KEY_ACTION_COUNT] = {};
    switch (scheme) {
    case CS_KEYBOARD:
    case CS_KEYBOARD_FORMATION:
        ReadBoundKeys(keys);
        break;
    case CS_MOUSE:
    case CS_MOUSE_FORMATION: {
        ReadBoundKeys(keys);
        const OrvaneInput& input = Singleton<OrvaneInput>::Instance();
        // ReadBoundKeys runs first for the fire keys; the cursor and the two buttons then replace
        // its movement entries.
        SeekMouse(keys[KEY_TURN_LEFT], keys[KEY_TURN_RIGHT]);
        keys[KEY_FORWARDS] = input.leftButton;
        keys[KEY_BACKWARDS] = input.rightButton;
        break;
    }
    case CS_BOT:
    case CS_FORMATION_WINGMAN:
        std::copy(std::begin(aiKeys), std::end(aiKeys), keys);
        break;
    case CS_NETWORK_REMOTE:
        if (recordKnown) {
            const PlayerPool::PlayerData& record = (*players)[playerIndex];
            // The fire flags stay clear for a remote ship: its shots are replayed from those
            // received, not driven by keys.
            keys[KEY_FORWARDS] = record.forwards;
            keys[KEY_BACKWARDS] = record.backwards;
            keys[KEY_TURN_LEFT] = record.turnLeft;
            keys[KEY_TURN_RIGHT] = record.turnRight;
        }
        break;
    default:
        break;
    }

    // The own ship coasts and holds fire while its pilot types.
    if (data.chatTyping && playerIndex == 0) {
        // This comes before the change test, so opening the chat with forwards held reports the
        // key as released and the other machines learn that the thrust has ended.
        std::fill(std::begin(keys), std::end(keys), false);
    }

    if (data.networkGame) {
        // Only the first four entries are compared: a change in a later entry alone reports
        // nothing, and the fire flags travel along when a movement entry changes.
        keysChanged = !std::equal(keys, keys + MOVEMENT_KEYS, sentKeys);
        // A dead ship records nothing, so a change is reported in its first frame alive.
        if (keysChanged && recordKnown && (*players)[playerIndex].alive) {
            std::copy(std::begin(keys), std::end(keys), sentKeys);
            if (IsHumanScheme()) {
                Singleton<NetworkingInterfaceLayer>::Instance().SendControls(
                    keys[KEY_FORWARDS], keys[KEY_BACKWARDS], keys[KEY_TURN_LEFT], keys[KEY_TURN_RIGHT],
                    keys[KEY_FORWARD_GUNS], keys[KEY_ENERGY_BOMBS], keys[KEY_MISSILES], keys[KEY_MINES], x, y, heading,
                    vx, vy);
            }
        }
    }

    turnLeft = keys[KEY_TURN_LEFT];
    turnRight = keys[KEY_TURN_RIGHT];
    forwards = keys[KEY_FORWARDS];
    backwards = keys[KEY_BACKWARDS];
    fireGuns = keys[KEY_FORWARD_GUNS];
    fireBombs = keys[KEY_ENERGY_BOMBS];
    fireMissiles = keys[KEY_MISSILES];
    fireMines = keys[KEY_MINES];
}

// Steers towards the cursor's offset from the screen centre, where the ship is drawn.
void SpaceShipControl::SeekMouse(bool& turnLeft, bool& turnRight)
{
    turnLeft = false;
    turnRight = false;
    if (players == nullptr || playerIndex < 0 || playerIndex >= static_cast<int>(players->size())) {
        return;
    }
    const PlayerPool::PlayerData& record = (*players)[playerIndex];
    const OrvaneInput& input = Singleton<OrvaneInput>::Instance();
    const float dx = static_cast<float>(input.mouseX) - SCREEN_CENTRE_X;
    const float dy = static_cast<float>(input.mouseY) - SCREEN_CENTRE_Y;

    // The first point is the ship's position less the cursor offset, so the bearing from it to the
    // ship equals the bearing from screen centre to cursor. 450 minus that gives a heading: a
    // bearing of 30 yields 420, folded below to 60.
    float wanted = 450.0f - math.FindAngleTo(record.x - dx, record.y - dy, record.x, record.y);
    if (wanted < 0.0f) {
        wanted += FULL_TURN;
    }
    if (wanted > FULL_TURN) {
        wanted -= FULL_TURN;
    }
    const float heading = record.heading;
    const float apart = ShortestTurn(wanted, heading);

    // A left turn raises the heading. From 350 to 10 the short way is 20, less than the plain
    // difference of 340, so the turn is left through 0; from 100 to 50 both are 50, so it is
    // right.
    if (heading > wanted) {
        turnLeft = apart < heading - wanted;
    }
    if (heading < wanted) {
        turnLeft = !(wanted - heading > apart);
    }
    // Inside the dead zone both flags take the same value; outside it exactly one is set.
    turnRight = apart < DEAD_ZONE ? turnLeft : !turnLeft;
}

// Sets the turn by the same rule as SeekMouse and returns the angle still to go. At 180 neither
// way is shorter: heading 270 with wanted 90 turns right, heading 90 with wanted 270 turns left.
float SpaceShipControl::TurnTowards(float wanted, float heading, bool& turnLeft, bool& turnRight)
{
    const float apart = ShortestTurn(wanted, heading);
    turnLeft = false;
    turnRight = false;
    if (heading > wanted) {
        turnLeft = apart < heading - wanted;
        turnRight = !turnLeft;
    }
    if (heading < wanted) {
        turnRight = apart < wanted - heading;
        turnLeft = !turnRight;
    }
    if (apart < DEAD_ZONE) {
        // Equal flags mark the dead zone here too; on an exact match both are clear.
        turnLeft = turnRight;
    }
    return apart;
}
