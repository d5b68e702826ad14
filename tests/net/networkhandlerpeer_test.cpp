// The handler's game peer on the loopback interface: each machine of a match
// is a handler of its own, and the host listens on a free port, so suites
// running at once never meet.
#include "net/networkhandler.h"

#include "data/globalGamedata.h"
#include "engine/singleton.h"
#include "net/networkmessageid.h"
#include "platform/rawpeer.h"
#include "support/sentbetween.h"
#include "support/waitfor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <thread>

namespace {

constexpr uint32_t LOOPBACK = 0x7F000001;
// Long enough for a stray message on loopback to have shown up.
constexpr int QUIET_WAIT_MS = 150;

// Polls until a message comes or the time is up, and stops at the first one, which is then the
// message the handler is decoding. On a timeout the result is empty, and an empty optional equals
// no identifier, so a plain comparison by the caller fails as it should.
std::optional<int> ReceiveWithin(NetworkHandler& handler, int timeoutMs = ARRIVAL_WAIT_MS)
{
    std::optional<int> id;
    WaitFor([&] { return (id = handler.ReceivePacket()).has_value(); }, timeoutMs);
    return id;
}

// Hosts on a free port of the handler's own.
bool StartHosting(NetworkHandler& host)
{
    // The role has to be chosen first, since ConnectServer fails on a handler without a peer or
    // with a client's one. Port 0 asks the system for a free port, which LocalPort then reports.
    host.InitMe(true);
    return host.ConnectServer(0, 32);
}

// Builds a message of the given identifier and one number, and lets send
// take it out.
void SendNumbered(NetworkHandler& sender, char id, short number, const std::function<void()>& send)
{
    // Cleared before writing so that no leftover bytes precede the identifier, and again after
    // sending so that the next message starts empty. Only the outgoing side is touched: a host can
    // reply this way while it still decodes a message.
    sender.ClearOutgoingPacket();
    sender.WriteChar(id);
    sender.WriteInt(number);
    send();
    sender.ClearOutgoingPacket();
}

// A host and two clients joined to it, each with a handler of its own.
class NetworkHandlerMatch : public ::testing::Test {
protected:
    // Clients join one after the other, so the identity the host reads for a first message belongs
    // to the client of that pass. A failed ASSERT leaves this method, and GoogleTest then skips
    // the test body.
    void SetUp() override
    {
        ASSERT_TRUE(StartHosting(host));
        for (int i = 0; i < 2; ++i) {
            // Joining by address text goes to this port and not to the one passed to ConnectMe,
            // which is why 0 is passed there.
            clients[i].SetGamePort(host.LocalPort());
            clients[i].InitMe(false);
            ASSERT_TRUE(clients[i].ConnectMe("127.0.0.1", 0));
            ASSERT_TRUE(WaitFor([&] { return clients[i].ClientConnected(); }));

            // The host knows a client once its first message is through.
            SendNumbered(clients[i], MSG_CREATE_PLAYER, static_cast<short>(i), [&] { clients[i].Send(); });
            ASSERT_EQ(ReceiveWithin(host), MSG_CREATE_PLAYER);
            // The sender is known only while its message is being decoded, so it is taken before
            // the packet is cleared.
            clientIds[i] = host.GetLastID();
            ASSERT_EQ(clientIds[i], (PlayerID{LOOPBACK, clients[i].LocalPort()}));
            // Leaves the host with no message in hand; tests below rely on starting without a last
            // sender.
            host.ClearIncomingPacket();
        }
    }

    // Index 0 is the host, 1 is clients[0] and 2 is clients[1]. MachineId uses the same numbering,
    // so both must change together.
    NetworkHandler& Machine(int index) { return index == 0 ? host : clients[index - 1]; }

    PlayerID MachineId(int index) { return index == 0 ? PlayerID{LOOPBACK, host.LocalPort()} : clientIds[index - 1]; }

    // Every machine of the match, after a moment's quiet, holds nothing.
    void ExpectNothingWaits()
    {
        // One wait serves the three machines. It comes before the polling, because a single early
        // poll could miss a message still on its way.
        std::this_thread::sleep_for(std::chrono::milliseconds(QUIET_WAIT_MS));
        for (int i = 0; i < 3; ++i) {
            const std::optional<int> stray = Machine(i).ReceivePacket();
            EXPECT_FALSE(stray.has_value()) << "machine " << i << " got message " << stray.value_or(0);
        }
    }

    NetworkHandler host;
    NetworkHandler clients[2];
    // The clients as the host sees them, by address and port; indexed like clients, not like
    // Machine.
    PlayerID clientIds[2];
};

}  // namespace

// Each row sends one message and names the machines that must get it. The receivers are emptied
// first; the quiet check then catches wrong recipients and duplicates alike. The last three rows
// expect nothing at all, as operations that name a player do nothing when a client calls them.
TEST_F(NetworkHandlerMatch, EachSendOperationReachesItsFixedRecipients)
{
    using Operation = std::function<void(NetworkHandler&, PlayerID)>;
    // The wrappers share one signature so that a row can hold any of them; those without a named
    // recipient ignore the identity.
    const Operation send = [](NetworkHandler& h, PlayerID) { h.Send(); };
    const Operation sendUnreliable = [](NetworkHandler& h, PlayerID) { h.SendUnreliable(); };
    const Operation sendOrdered = [](NetworkHandler& h, PlayerID) { h.SendOrdered(); };
    const Operation sendSequenced = [](NetworkHandler& h, PlayerID) { h.SendSequenced(); };
    const Operation sendToPlayer = [](NetworkHandler& h, PlayerID id) { h.SendToPlayer(id); };
    const Operation sendNotTo = [](NetworkHandler& h, PlayerID id) { h.SendNotTo(id); };
    const Operation sendNotToUnreliable = [](NetworkHandler& h, PlayerID id) { h.SendNotToUnreliable(id); };
    // The values double as indexes for Machine.
    enum { HOST, CLIENT_0, CLIENT_1 };
    const struct {
        const char* operation;
        int sender;
        const Operation& send;
        // An index into clientIds, so 1 means machine 2. SendNotTo with 0 skips machine 1 and
        // leaves only machine 2, hence {false, false, true}.
        int namedClient;
        bool gets[3];
    } cases[] = {
        {"Send from a client", CLIENT_0, send, 0, {true, false, false}},
        {"SendUnreliable from a client", CLIENT_1, sendUnreliable, 0, {true, false, false}},
        {"SendOrdered from a client", CLIENT_0, sendOrdered, 0, {true, false, false}},
        {"Send from the host", HOST, send, 0, {false, true, true}},
        {"SendUnreliable from the host", HOST, sendUnreliable, 0, {false, true, true}},
        {"SendSequenced from the host", HOST, sendSequenced, 0, {false, true, true}},
        {"SendToPlayer", HOST, sendToPlayer, 1, {false, false, true}},
        {"SendNotTo", HOST, sendNotTo, 0, {false, false, true}},
        {"SendNotToUnreliable", HOST, sendNotToUnreliable, 1, {false, true, false}},
        {"SendToPlayer from a client", CLIENT_0, sendToPlayer, 1, {false, false, false}},
        {"SendNotTo from a client", CLIENT_0, sendNotTo, 1, {false, false, false}},
        {"SendNotToUnreliable from a client", CLIENT_1, sendNotToUnreliable, 0, {false, false, false}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.operation);
        NetworkHandler& sender = Machine(c.sender);
        // The row number travels as the payload, so a late message from an earlier row cannot pass
        // for this one.
        SendNumbered(sender, MSG_SEND_STRING, static_cast<short>(i), [&] { c.send(sender, clientIds[c.namedClient]); });

        for (int receiver = 0; receiver < 3; ++receiver) {
            if (!c.gets[receiver]) {
                continue;
            }
            NetworkHandler& handler = Machine(receiver);
            ASSERT_EQ(ReceiveWithin(handler), MSG_SEND_STRING) << "receiver " << receiver;
            EXPECT_EQ(handler.ReadInt(), static_cast<short>(i));
            EXPECT_EQ(handler.GetLastID(), MachineId(c.sender));
        }
        ExpectNothingWaits();
    }
}

// A reply leaves out the sender of the message the host is decoding. So the host must have
// received something before it replies, and may clear that message only afterwards.
TEST_F(NetworkHandlerMatch, ServerRepliesGoToEveryClientButTheSender)
{
    const std::function<void(NetworkHandler&)> replies[] = {
        [](NetworkHandler& h) { h.SendServerReply(); },
        [](NetworkHandler& h) { h.SendServerReplyUnreliable(); },
        [](NetworkHandler& h) { h.SendServerReplyOrdered(); },
        [](NetworkHandler& h) { h.SendServerReplySequenced(); },
    };
    for (size_t i = 0; i < std::size(replies); ++i) {
        SCOPED_TRACE(i);
        SendNumbered(clients[0], MSG_SEND_STRING, 1, [this] { clients[0].Send(); });
        ASSERT_EQ(ReceiveWithin(host), MSG_SEND_STRING);

        SendNumbered(host, MSG_SEND_STRING, static_cast<short>(i), [&] { replies[i](host); });
        // Not before the reply: clearing also forgets the sender that the reply has to leave out.
        host.ClearIncomingPacket();

        ASSERT_EQ(ReceiveWithin(clients[1]), MSG_SEND_STRING);
        EXPECT_EQ(clients[1].ReadInt(), static_cast<short>(i));
        ExpectNothingWaits();
    }
}

// An empty optional, not a reserved identifier, reports that nothing waits. A message that carries
// MSG_NO_PACKET is therefore delivered like others, with its sender, and does not hold up the one
// behind it.
TEST_F(NetworkHandlerMatch, NothingWaitingIsToldApartFromMessageEightyOne)
{
    EXPECT_FALSE(host.ReceivePacket().has_value());
    EXPECT_EQ(host.GetLastID(), UNASSIGNED_PLAYER_ID);

    SendNumbered(clients[0], MSG_NO_PACKET, 5, [this] { clients[0].Send(); });
    SendNumbered(clients[0], MSG_QUIT_PLAYER, 6, [this] { clients[0].Send(); });

    EXPECT_EQ(ReceiveWithin(host), MSG_NO_PACKET);
    EXPECT_EQ(host.GetLastID(), clientIds[0]);
    EXPECT_EQ(ReceiveWithin(host), MSG_QUIT_PLAYER) << "the message behind it waits no longer";
    EXPECT_EQ(host.ReadInt(), 6);
}

// The stamp is written ahead of the identifier. ReceivePacket takes it off, keeps the time in
// packetTime and returns the identifier behind it, so the reads start at the first field.
TEST_F(NetworkHandlerMatch, TimeStampedMessageArrivesWithAPlausibleAge)
{
    const uint32_t before = platform::MillisecondClock();
    clients[0].ClearOutgoingPacket();
    clients[0].TimeStampPacket();
    clients[0].WriteChar(MSG_FIRE_BULLETS);
    clients[0].WriteBool(true);
    clients[0].WriteFloat(2.5f);
    clients[0].SendUnreliable();

    ASSERT_EQ(ReceiveWithin(host), MSG_FIRE_BULLETS);
    EXPECT_TRUE(SentBetween(host.packetTime, before, platform::MillisecondClock()));
    EXPECT_TRUE(host.ReadBool());
    EXPECT_EQ(host.ReadFloat(), 2.5f);
    // No overrun means that the reads stayed within what was sent.
    EXPECT_FALSE(host.incoming.Overrun());
}

TEST_F(NetworkHandlerMatch, RelayCanCarryTheDecodedMessagesStampOn)
{
    clients[0].ClearOutgoingPacket();
    clients[0].TimeStampPacket();
    clients[0].WriteChar(MSG_PLAYER_RAW_DATA);
    clients[0].Send();
    ASSERT_EQ(ReceiveWithin(host), MSG_PLAYER_RAW_DATA);
    // Kept because packetTime changes with the next message. The comparison at the end subtracts
    // unsigned and then reads the result as signed, so a clock that wraps does no harm: 5 minus
    // 0xFFFFFFFB comes out as 10.
    const uint32_t stamp = host.packetTime;

    host.ClearOutgoingPacket();
    // Has to run while the host still decodes the client's message, as it passes on that message's
    // time instead of the present one.
    host.ReStamp();
    host.WriteChar(MSG_PLAYER_RAW_DATA);
    host.SendNotTo(host.GetLastID());

    ASSERT_EQ(ReceiveWithin(clients[1]), MSG_PLAYER_RAW_DATA);
    // Both clocks are this process's; the learnt offsets are off by a trip at most.
    EXPECT_LT(static_cast<uint32_t>(std::abs(static_cast<int32_t>(clients[1].packetTime - stamp))), 50u);
}

TEST_F(NetworkHandlerMatch, UnstampedMessageCountsAsSentOnReceipt)
{
    SendNumbered(host, MSG_SEND_STRING, 3, [this] { host.Send(); });

    std::optional<int> id;
    uint32_t before = 0;
    ASSERT_TRUE(WaitFor([&] {
        // Read again before every poll, so it ends up just ahead of the call that delivered the
        // message. One reading before the wait would also accept the time of sending.
        before = platform::MillisecondClock();
        return (id = clients[0].ReceivePacket()).has_value();
    }));
    EXPECT_EQ(id, MSG_SEND_STRING);
    EXPECT_GE(clients[0].packetTime, before);
    EXPECT_LE(clients[0].packetTime, platform::MillisecondClock());
}

// One byte after the stamp identifier is too short for a time. The receiver then returns the stamp
// identifier itself rather than reading on past the end.
TEST_F(NetworkHandlerMatch, StampCutShortYieldsTheStampIdentifier)
{
    clients[0].ClearOutgoingPacket();
    clients[0].WriteChar(NetworkHandler::ID_TIMESTAMP);
    clients[0].WriteChar(1);
    clients[0].Send();

    EXPECT_EQ(ReceiveWithin(host), NetworkHandler::ID_TIMESTAMP);
}

// Negative values show that signs survive, and the empty string that a length of nothing is
// handled. Fields must be read in the order they were written. Exact comparison of the
// floating-point values is right here, as their bits are meant to arrive unchanged.
TEST_F(NetworkHandlerMatch, CodecPrimitivesSurviveTheTrip)
{
    NetworkHandler& sender = clients[1];
    sender.ClearOutgoingPacket();
    sender.WriteChar(MSG_CREATE_PLAYER);
    sender.WriteChar(-5);
    sender.WriteCharCom('x');
    sender.WriteInt(static_cast<short>(-2));
    sender.WriteLong(-123456789L);
    sender.WriteFloat(-0.25f);
    sender.WriteDouble(1234.5678);
    sender.WriteBool(false);
    sender.WriteString("Kelvaner");
    sender.WriteString("");
    sender.Send();

    ASSERT_EQ(ReceiveWithin(host), MSG_CREATE_PLAYER);
    EXPECT_EQ(host.ReadChar(), -5);
    EXPECT_EQ(host.ReadCharCom(), 'x');
    EXPECT_EQ(host.ReadInt(), -2);
    EXPECT_EQ(host.ReadLong(), -123456789L);
    EXPECT_EQ(host.ReadFloat(), -0.25f);
    EXPECT_EQ(host.ReadDouble(), 1234.5678);
    EXPECT_FALSE(host.ReadBool());
    EXPECT_EQ(host.ReadString(), "Kelvaner");
    EXPECT_EQ(host.ReadString(), "");
    EXPECT_FALSE(host.incoming.Overrun());
}

// The number 9 is left unread on purpose, so that there is something for QuitClient to drop.
// Despite its name the call works on a host too, and its clients see their connections end.
TEST_F(NetworkHandlerMatch, QuitClientLeavesNoMessageBehind)
{
    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    data.lanGame = false;
    SendNumbered(clients[0], MSG_QUIT_PLAYER, 9, [this] { clients[0].Send(); });
    ASSERT_EQ(ReceiveWithin(host), MSG_QUIT_PLAYER);

    host.QuitClient();

    EXPECT_TRUE(data.lanGame);
    // This is the handler's own SetUp, which tells whether it has a peer, and not the GoogleTest
    // hook.
    EXPECT_FALSE(host.SetUp());
    EXPECT_EQ(host.GetLastID(), UNASSIGNED_PLAYER_ID);
    EXPECT_EQ(host.incoming.GetNumberOfUnreadBits(), 0u);
    EXPECT_FALSE(host.ReceivePacket().has_value());
    // Polled, because the clients learn of the end only once the host's notice has arrived.
    EXPECT_TRUE(WaitFor([this] { return !clients[0].ClientConnected() && !clients[1].ClientConnected(); }));
}

TEST_F(NetworkHandlerMatch, NewPeerDropsTheMessageBeingDecoded)
{
    SendNumbered(host, MSG_SEND_STRING, 4, [this] { host.Send(); });
    ASSERT_EQ(ReceiveWithin(clients[0]), MSG_SEND_STRING);

    // A second InitMe replaces the peer. The sender and the unread number 4 belonged to the old
    // one and must go with it.
    clients[0].InitMe(false);

    EXPECT_TRUE(clients[0].SetUp());
    EXPECT_EQ(clients[0].GetLastID(), UNASSIGNED_PLAYER_ID);
    EXPECT_EQ(clients[0].incoming.GetNumberOfUnreadBits(), 0u);
}

TEST(NetworkHandler, LanSearchThroughLoopbackFindsTheHostAndJoinsIt)
{
    NetworkHandler host;
    ASSERT_TRUE(StartHosting(host));
    NetworkHandler searcher;
    searcher.SetGamePort(host.LocalPort());
    // Sends the search to this machine instead of out to the real network.
    searcher.SetLanBroadcastAddress("127.0.0.1");
    searcher.InitMe(false);

    searcher.PingLAN();
    ASSERT_EQ(ReceiveWithin(searcher), NetworkHandler::ID_PONG);
    // The answer carries the host's address only as its sender, so it is read before the packet is
    // cleared.
    const std::string address = NetworkHandler::GetIP(searcher.GetLastID());
    EXPECT_EQ(address, "127.0.0.1");
    searcher.ClearIncomingPacket();

    ASSERT_TRUE(searcher.ConnectMe(address, 1234)) << "the port argument is not used";
    EXPECT_TRUE(WaitFor([&] { return searcher.ClientConnected(); }));
}

TEST(NetworkHandler, JoiningByFourNumbersConnectsToTheGivenPort)
{
    NetworkHandler host;
    ASSERT_TRUE(StartHosting(host));
    NetworkHandler client;
    client.InitMe(false);

    // 70000 is above the highest port, 65535, and is refused. Cut to 16 bits it would have become
    // 4464, a wrong but valid port. The refusal leaves the client able to join afterwards.
    EXPECT_FALSE(client.ConnectMe(127, 0, 0, 1, 70000));
    ASSERT_TRUE(client.ConnectMe(127, 0, 0, 1, host.LocalPort()));
    EXPECT_TRUE(WaitFor([&] { return client.ClientConnected(); }));
}

TEST(NetworkHandler, HostingOnATakenPortIsReported)
{
    NetworkHandler first;
    ASSERT_TRUE(StartHosting(first));

    NetworkHandler second;
    second.InitMe(true);
    EXPECT_FALSE(second.ConnectServer(first.LocalPort(), 32));
    // Port 0 stands for not listening.
    EXPECT_EQ(second.LocalPort(), 0);
}

// ConnectServer needs InitMe(true) first and ConnectMe needs InitMe(false). Without any InitMe
// both fail, and receiving simply finds nothing.
TEST(NetworkHandler, EachRoleStartsOnlyItsOwnWay)
{
    NetworkHandler idle;
    EXPECT_FALSE(idle.SetUp());
    EXPECT_FALSE(idle.ConnectServer(0, 32));
    EXPECT_FALSE(idle.ConnectMe("127.0.0.1", 0));
    EXPECT_FALSE(idle.ReceivePacket().has_value());

    NetworkHandler client;
    client.InitMe(false);
    EXPECT_FALSE(client.ConnectServer(0, 32));

    NetworkHandler host;
    host.InitMe(true);
    EXPECT_FALSE(host.ConnectMe("127.0.0.1", 0));
}

TEST_F(NetworkHandlerMatch, EndOfAConnectionIsTheLastMessageOfItsSender)
{
    // A client's own message of the notice's identifier is no end.
    SendNumbered(clients[0], NetworkHandler::ID_DISCONNECTION_NOTIFICATION, 1, [this] { clients[0].Send(); });
    SendNumbered(clients[0], MSG_QUIT_PLAYER, 2, [this] { clients[0].Send(); });
    // Messages sent just before leaving still arrive, and ahead of the notice that ends the
    // connection.
    clients[0].QuitClient();

    // The first 20 is the client's own message and the last is the real notice. The identifier
    // cannot tell them apart; only ConnectionEnded can, which is true for the third message alone.
    const int expected[] = {20, MSG_QUIT_PLAYER, 20};
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(ReceiveWithin(host), expected[i]);
        EXPECT_EQ(host.GetLastID(), clientIds[0]);
        EXPECT_EQ(host.ConnectionEnded(), i == 2);
    }
    host.ClearIncomingPacket();
    EXPECT_FALSE(host.ConnectionEnded()) << "no message, no end";
    ExpectNothingWaits();
}

TEST_F(NetworkHandlerMatch, ClientHearsTheEndOfItsHost)
{
    // Taken before the host quits, since it is built from LocalPort, which needs the peer.
    const PlayerID hostId = MachineId(0);
    host.QuitClient();

    for (NetworkHandler& client : clients) {
        ASSERT_EQ(ReceiveWithin(client), 20);
        EXPECT_TRUE(client.ConnectionEnded());
        EXPECT_EQ(client.GetLastID(), hostId);
    }
}

// A host measures to the sender of the message it is decoding, a client to its host. So the host
// has to receive something first, while a client can ask at any time. Where there is nobody to
// measure to, the result is 0.
TEST_F(NetworkHandlerMatch, PingIsHalfTheLatestRoundTripToTheOtherSide)
{
    NetworkHandler idle;
    EXPECT_EQ(idle.PlayerPing(), 0);
    EXPECT_EQ(host.PlayerPing(), 0) << "no message being decoded, no sender";

    SendNumbered(clients[1], MSG_PLAYER_CONTROL, 3, [this] { clients[1].Send(); });
    ASSERT_EQ(ReceiveWithin(host), MSG_PLAYER_CONTROL);
    EXPECT_GE(host.PlayerPing(), 0);
    EXPECT_LT(host.PlayerPing(), 500) << "half a loopback round trip";
    EXPECT_GE(clients[0].PlayerPing(), 0);
    EXPECT_LT(clients[0].PlayerPing(), 500);
}

TEST_F(NetworkHandlerMatch, IdIsTheFirstClientOnAHostAndThisMachineOnAClient)
{
    NetworkHandler idle;
    EXPECT_EQ(idle.GetID(), UNASSIGNED_PLAYER_ID);
    EXPECT_EQ(host.GetID(), clientIds[0]);
    EXPECT_EQ(clients[0].GetID(), clientIds[0]);
    EXPECT_EQ(clients[1].GetID(), clientIds[1]);
    clients[1].SetGameStats("anything", 7);

    clients[0].QuitClient();
    // Once the first client is gone the next one takes its place. This is polled because the host
    // has to hear of the departure first.
    EXPECT_TRUE(WaitFor([this] { return host.GetID() == clientIds[1]; }));
    EXPECT_EQ(clients[0].GetID(), UNASSIGNED_PLAYER_ID);
}

TEST(NetworkHandler, PingOfASlowHostIsHalfItsRoundTrip)
{
    RawPeer slowHost(true);
    // Set before the client joins, so that its first clock exchange is already slow.
    slowHost.DelayClockReplies(1000);
    NetworkHandler client;
    client.SetGamePort(slowHost.Port());
    client.InitMe(false);
    ASSERT_TRUE(client.ConnectMe("127.0.0.1", 0));
    ASSERT_TRUE(WaitFor(
        [&] {
            // The raw peer is served from within the wait, on this same thread; without this call
            // the client would get no replies. The limit is 10 seconds because the clock replies
            // come a second late.
            slowHost.ServiceOnce(1);
            return client.ClientConnected();
        },
        10000));

    // Every round trip takes the host's second at least.
    EXPECT_GE(client.PlayerPing(), 500);
    // The upper bound shows the halving: a whole round trip takes 1000 ms or more and would fail
    // here.
    EXPECT_LT(client.PlayerPing(), 1000);
}
