// The feed lines a client's player reads about what the network told his
// machine: each text with its whole colour, in the order the frame applies
// the kinds, and every quit text the draw can pick.
#include "onlinematch.h"

#include "engine/randomsource.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace onlinematch {
namespace {

constexpr double KICKED_GUID = 1001.0;
constexpr double CLUMSY_GUID = 2002.0;
constexpr double QUITTER_GUID = 3003.0;
constexpr double UNKNOWN_GUID = 9999.0;

struct Line {
    std::string text;
    float red;
    float green;
    float blue;
};

bool operator==(const Line& a, const Line& b)
{
    return a.text == b.text && a.red == b.red && a.green == b.green && a.blue == b.blue;
}

void PrintTo(const Line& line, std::ostream* out)
{
    *out << '"' << line.text << "\" (" << line.red << ", " << line.green << ", " << line.blue << ')';
}

// The feed's lines from the given one on, with their colours.
std::vector<Line> LinesFrom(size_t first)
{
    const std::vector<EventLog::StringColor>& colours = Singleton<EventLog>::Instance().GetColours();
    std::vector<Line> lines;
    for (size_t i = first; i < FeedLines().size(); ++i) {
        lines.push_back({FeedLines()[i], colours[i].red, colours[i].green, colours[i].blue});
    }
    return lines;
}

NetworkPool::PlayerControlPacket ControlOf(double guid)
{
    NetworkPool::PlayerControlPacket packet{};
    packet.guid = guid;
    packet.forwards = true;
    packet.x = 1000.0f;
    packet.y = 1000.0f;
    return packet;
}

}  // namespace

// The messages arrive in the reverse of the order the frame applies them.
TEST_F(ClientMatch, OneFramesEventsPostTheirLinesKindByKindInTheirColours)
{
    ASSERT_GT(AddRemote(KICKED_GUID, "Kicked", HOST_ID), 0);
    ASSERT_GT(AddRemote(CLUMSY_GUID, "Clumsy", HOST_ID), 0);
    ASSERT_GT(AddRemote(QUITTER_GUID, "Quitter", HOST_ID), 0);
    const size_t first = FeedLines().size();

    RandomSource::Script({16382});
    Arrive(NetworkPool::QuitPlayerPacket{{}, QUITTER_GUID}, HOST_ID);
    Arrive(NetworkPool::PlayerDiedPacket{{}, CLUMSY_GUID, CLUMSY_GUID, 10}, HOST_ID);
    Arrive(ControlOf(UNKNOWN_GUID), HOST_ID);
    Arrive(NetworkPool::SendStringPacket{{}, "Kicked> bye"}, HOST_ID);
    Arrive(NetworkPool::ServerResetPacket{}, HOST_ID);
    Arrive(NetworkPool::PlayerKickPacket{{}, KICKED_GUID}, HOST_ID);
    layer.UpdateMe();

    EXPECT_EQ(LinesFrom(first),
              (std::vector<Line>{
                  {"Kicked has been kicked from the server!", 0.0f, 1.0f, 1.0f},
                  {"Server is resetting...", 0.0f, 1.0f, 1.0f},
                  {"Server has been reset!", 1.0f, 0.0f, 0.0f},
                  {"Kicked> bye", 1.0f, 1.0f, 1.0f},
                  {"Update player controls failed - Player not found! ", 1.0f, 1.0f, 1.0f},
                  {"A player died due to his own computer with FF off!  What the?!", 1.0f, 1.0f, 1.0f},
                  {"Quitter has left the server.", 1.0f, 0.0f, 0.0f},
              }));
}

// RangedRandom(0, 5) over the draw's whole range: each fifth picks its text.
TEST_F(ClientMatch, EveryQuitTextCanBeDrawn)
{
    const struct {
        int draw;
        const char* line;
    } cases[] = {
        {0, "Pilot has disconnected."},
        {6553, "Pilot has disconnected."},
        {6554, "Pilot has left for the real world."},
        {9829, "Pilot has left for the real world."},
        {16382, "Pilot has left the server."},
        {22935, "Pilot has left the game."},
        {29488, "Pilot has been chased off by real life."},
        {RandomSource::RANDOM_MAX, "Pilot has been chased off by real life."},
    };
    double guid = 5000.0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.draw);
        guid += 10.0;
        ASSERT_GT(AddRemote(guid, "Pilot", HOST_ID), 0);
        const size_t first = FeedLines().size();
        RandomSource::Script({c.draw});
        Arrive(NetworkPool::QuitPlayerPacket{{}, guid}, HOST_ID);
        layer.UpdateMe();
        EXPECT_EQ(LinesFrom(first), (std::vector<Line>{{c.line, 1.0f, 0.0f, 0.0f}}));
    }
}

}  // namespace onlinematch
