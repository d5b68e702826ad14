// The lines a departing pilot leaves in the message feed: a quit shows its
// quit text, a lost connection the red "<name>'s connection has failed!",
// and each of them once, however long the match runs on afterwards.
#include "onlinematch.h"

#include "engine/orvanegraphics.h"
#include "engine/randomsource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace onlinematch {
namespace {

const PlayerID CLIENT_C{0x7F000001, 40003};
// Past the 400 silent frames after which a remote pilot's connection fails.
constexpr int PAST_THE_COUNTDOWN = 450;

const char* const QUIT_TEXTS[] = {" has disconnected.", " has left for the real world.", " has left the server.",
                                  " has left the game.", " has been chased off by real life."};

struct Line {
    std::string text;
    EventLog::StringColor colour;
};

bool operator==(const Line& a, const Line& b)
{
    return a.text == b.text && a.colour.red == b.colour.red && a.colour.green == b.colour.green &&
           a.colour.blue == b.colour.blue;
}

void PrintTo(const Line& line, std::ostream* out)
{
    *out << '"' << line.text << "\" (" << line.colour.red << ", " << line.colour.green << ", " << line.colour.blue
         << ')';
}

const EventLog::StringColor RED{1.0f, 0.0f, 0.0f};

// Every line of the feed that tells of the pilot's going.
std::vector<Line> DepartureLines(const std::string& name)
{
    std::vector<Line> found;
    const std::vector<EventLog::StringColor>& colours = Singleton<EventLog>::Instance().GetColours();
    for (size_t i = 0; i < FeedLines().size(); ++i) {
        const std::string& line = FeedLines()[i];
        bool departure = line == name + "'s connection has failed!";
        for (const char* text : QUIT_TEXTS) {
            departure = departure || line == name + text;
        }
        if (departure) {
            found.push_back({line, colours[i]});
        }
    }
    return found;
}

// Frames as the state machine runs them: the network step, then the match.
class Departures {
public:
    Departures(NetworkProcessingLayer& layer, MainGame& game) : layer(layer), game(game) {}
    ~Departures() { Singleton<OrvaneGraphics>::Instance().SetCamera(0.0f, 0.0f, 0.0f, 0.0f); }

    void Play(int frames)
    {
        for (int frame = 0; frame < frames; ++frame) {
            layer.UpdateMe();
            game.UpdateMe();
        }
    }

private:
    NetworkProcessingLayer& layer;
    MainGame& game;
};

void EndConnection(const PlayerID& connection)
{
    Singleton<NetworkPool>::Instance().TakeConnectionEnd(connection);
}

// One pilot's connection ends with no quit; one's countdown runs out before
// his connection's end is noticed; one quits, and his connection ends as a
// quitting machine's does, right after.
TEST_F(HostMatch, EachDepartureLeavesOneLine)
{
    ASSERT_GT(AddRemote(1001.0, "Lost", CLIENT_A), 0);
    ASSERT_GT(AddRemote(2002.0, "Silent", CLIENT_B), 0);
    ASSERT_GT(AddRemote(3003.0, "Quitter", CLIENT_C), 0);
    Departures match(layer, game);

    EndConnection(CLIENT_A);
    RandomSource::Script({RandomSource::RANDOM_MAX});
    Arrive(NetworkPool::QuitPlayerPacket{{}, 3003.0}, CLIENT_C);
    EndConnection(CLIENT_C);
    match.Play(1);
    EXPECT_EQ(DepartureLines("Lost"), (std::vector<Line>{{"Lost's connection has failed!", RED}})) << "at once";
    match.Play(PAST_THE_COUNTDOWN);
    EXPECT_EQ(DepartureLines("Silent"), (std::vector<Line>{{"Silent's connection has failed!", RED}}));
    EndConnection(CLIENT_B);
    match.Play(PAST_THE_COUNTDOWN);

    EXPECT_EQ(DepartureLines("Lost"), (std::vector<Line>{{"Lost's connection has failed!", RED}}));
    EXPECT_EQ(DepartureLines("Silent"), (std::vector<Line>{{"Silent's connection has failed!", RED}}));
    EXPECT_EQ(DepartureLines("Quitter"), (std::vector<Line>{{"Quitter has been chased off by real life.", RED}}));
    EXPECT_EQ(layer.BoundConnections(), 0u);
}

// A client hears of a quit from the host, and of a lost pilot only through
// that pilot's silence.
TEST_F(ClientMatch, EachDepartureLeavesOneLine)
{
    ASSERT_GT(AddRemote(2002.0, "Silent", HOST_ID), 0);
    ASSERT_GT(AddRemote(3003.0, "Quitter", HOST_ID), 0);
    Departures match(layer, game);

    RandomSource::Script({0});
    Arrive(NetworkPool::QuitPlayerPacket{{}, 3003.0}, HOST_ID);
    match.Play(2 * PAST_THE_COUNTDOWN);

    EXPECT_EQ(DepartureLines("Silent"), (std::vector<Line>{{"Silent's connection has failed!", RED}}));
    EXPECT_EQ(DepartureLines("Quitter"), (std::vector<Line>{{"Quitter has disconnected.", RED}}));
}

}  // namespace
}  // namespace onlinematch
