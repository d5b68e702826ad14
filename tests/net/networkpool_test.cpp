/*
 * Checks how the message pool sorts arriving messages into queues by kind. The fixture turns a
 * packet into bytes, reads off the identifier and passes the rest to TakeIn with a fixed sender
 * and age; the queues are then read back by their getters. Getters leave the records in place,
 * while DeleteIncomingPackets empties the pool and TakeFireBulletsUpdates moves the fire records
 * out. A refused message makes TakeIn return false and must leave no record in the queues. Hull
 * data is set up before each fixture test, because the slot counts of fire messages are held
 * against it.
 */
#include "net/networkpool.h"

#include "engine/singleton.h"
#include "net/networkmessageid.h"
#include "packetsamples.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

namespace {

// Works on any record type with a senderId, so queues of different types can be compared and
// counted alike.
template <typename Packet> std::vector<PlayerID> Senders(const std::vector<Packet>& queue)
{
    std::vector<PlayerID> senders;
    for (const Packet& packet : queue) {
        senders.push_back(packet.senderId);
    }
    return senders;
}

std::vector<unsigned char> BytesOf(const BitStream& message)
{
    // The byte count rounds up, so a control message of 236 bits yields 30 bytes with four padding
    // bits.
    return {message.GetData(), message.GetData() + message.GetNumberOfBytesUsed()};
}

const PlayerID SENDER{0x7F000001, 41234};
constexpr uint32_t AGE_MS = 45;

class ReceiveQueues : public ::testing::Test {
protected:
    void SetUp() override { Singleton<GlobalGameData>::Instance().CreateShipChassisInfo(); }

    // Hands the pool a message as the intake does: identifier read, fields next.
    bool DeliverBytes(const std::vector<unsigned char>& bytes)
    {
        // TakeIn needs the stream just past the identifier. No stamp stands in front here, so the
        // age is handed in as a constant like the sender.
        BitStream in(bytes.data(), bytes.size());
        const int id = in.ReadChar();
        return pool.TakeIn(id, in, SENDER, AGE_MS);
    }

    bool Deliver(const BitStream& message) { return DeliverBytes(BytesOf(message)); }

    // The senders of every queue's records, one list per queue.
    std::vector<std::vector<PlayerID>> SendersByQueue() const
    {
        // One getter for each of the fifteen queues. A new queue must be added here too, or
        // records in it escape QueuedRecords and the tests that expect nothing queued.
        return {Senders(pool.ReceiveDamagePlayerUpdates()),  Senders(pool.ReceiveControlUpdates()),
                Senders(pool.ReceiveWeaponUpdates()),        Senders(pool.ReceivePowerPlantUpdates()),
                Senders(pool.ReceiveEnergyStorageUpdates()), Senders(pool.ReceiveCreatePlayerUpdates()),
                Senders(pool.ReceivePlayerRawDataUpdates()), Senders(pool.ReceievePlayerRespawnUpdates()),
                Senders(pool.ReceivePlayerDiedUpdates()),    Senders(pool.ReceiveFireBulletsUpdates()),
                Senders(pool.ReceiveSwitchTeamUpdates()),    Senders(pool.ReceiveQuitPlayerUpdates()),
                Senders(pool.ReceiveMessageUpdates()),       Senders(pool.ReceivePlayerKickPackets()),
                Senders(pool.ReceiveServerResetPackets())};
    }

    size_t QueuedRecords() const
    {
        size_t records = 0;
        for (const std::vector<PlayerID>& senders : SendersByQueue()) {
            records += senders.size();
        }
        return records;
    }

    NetworkPool pool;
};

// One encoded sample of every kind.
std::vector<BitStream> EveryKind()
{
    // Each kind has to appear exactly once, since the first test expects a single record in each
    // queue.
    return {Encoded(SampleCreate()),
            Encoded(SampleDamage()),
            Encoded(SamplePowerPlant()),
            Encoded(SampleWeapon()),
            Encoded(SampleEnergyStore()),
            Encoded(SampleControl()),
            Encoded(SampleRawData()),
            Encoded(SampleQuit()),
            Encoded(SampleRespawn()),
            Encoded(SampleDied()),
            Encoded(SampleFire()),
            Encoded(SampleSwitchTeam()),
            Encoded(NetworkPool::SendStringPacket{{}, "Kelvaner> hi"}),
            Encoded(NetworkPool::ServerResetPacket{}),
            Encoded(SampleKick())};
}

}  // namespace

TEST_F(ReceiveQueues, EveryKindLandsInItsOwnQueueWithItsSender)
{
    for (const BitStream& message : EveryKind()) {
        EXPECT_TRUE(Deliver(message)) << int(message.GetData()[0]);
    }

    // A record type fits one queue only, so one record in each means each
    // kind found its own.
    for (const std::vector<PlayerID>& senders : SendersByQueue()) {
        EXPECT_EQ(senders, std::vector<PlayerID>{SENDER});
    }
}

TEST_F(ReceiveQueues, StampedKindsCarryTheirAge)
{
    Deliver(Encoded(SampleControl()));
    Deliver(Encoded(SampleRawData()));
    Deliver(Encoded(SampleFire()));

    // at(0) throws on an empty queue, so a dropped message shows as a failed test and not as a
    // read past the end.
    EXPECT_EQ(pool.ReceiveControlUpdates().at(0).ageMs, AGE_MS);
    EXPECT_EQ(pool.ReceivePlayerRawDataUpdates().at(0).ageMs, AGE_MS);
    EXPECT_EQ(pool.ReceiveFireBulletsUpdates().at(0).ageMs, AGE_MS);
}

TEST_F(ReceiveQueues, QueuesKeepArrivalOrderUntilDeleted)
{
    for (float x : {1.0f, 2.0f, 3.0f}) {
        NetworkPool::PlayerControlPacket control = SampleControl();
        control.x = x;
        Deliver(Encoded(control));
    }
    Deliver(Encoded(SampleFire()));

    const auto controls = pool.ReceiveControlUpdates();
    ASSERT_EQ(controls.size(), 3u);
    EXPECT_EQ(controls[0].x, 1.0f);
    EXPECT_EQ(controls[2].x, 3.0f);
    // Reading again finds the same three, so a getter does not consume, and the next arrival joins
    // the records already read.
    EXPECT_EQ(pool.ReceiveControlUpdates().size(), 3u);
    EXPECT_EQ(QueuedRecords(), 4u);

    Deliver(Encoded(SampleControl()));
    EXPECT_EQ(pool.ReceiveControlUpdates().size(), 4u);

    pool.DeleteIncomingPackets();
    EXPECT_EQ(QueuedRecords(), 0u);
}

TEST_F(ReceiveQueues, TakenFireLeavesThePoolWholeAndInOrder)
{
    NetworkPool::FireBulletsPacket later = SampleFire();
    later.x = 11.0f;
    Deliver(Encoded(SampleFire()));
    Deliver(Encoded(later));

    // The empty list handed in is what the pool keeps for the next fire messages, in exchange for
    // its two records.
    const std::vector<NetworkPool::FireBulletsPacket> taken = pool.TakeFireBulletsUpdates({});
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].x, 10.0f);
    EXPECT_EQ(taken[1].x, 11.0f);
    EXPECT_EQ(taken[1].missileFired, (std::vector<bool>{false, true}));
    EXPECT_EQ(taken[1].missileAngles, (std::vector<float>{0.0f, -12.0f}));
    EXPECT_EQ(taken[1].missileWeaponNumbers, (std::vector<int>{-1, 1}));
    EXPECT_EQ(taken[1].senderId, SENDER);
    EXPECT_EQ(QueuedRecords(), 0u);
}

// Next frame's fire is decoded into the records handed back, and keeps
// nothing of what they held.
TEST_F(ReceiveQueues, FireDecodedIntoSpentRecordsKeepsNothingOfThem)
{
    Deliver(Encoded(SampleFire()));
    std::vector<NetworkPool::FireBulletsPacket> spent = pool.TakeFireBulletsUpdates({});
    // Gives the old record an age and a sender that the next delivery has to overwrite.
    spent[0].ageMs = 999;
    spent[0].senderId = PlayerID{0x0A000001, 1};
    NetworkPool::FireBulletsPacket narrower;
    narrower.guid = 77.0;
    narrower.gunCount = 1;
    narrower.gunFired = {true};
    narrower.gunAngles = {5.0f};
    narrower.gunWeaponNumbers = {3};
    narrower.missileCount = 0;
    // The pool holds no fire now, so the list this call returns is empty and can be ignored; the
    // call is there to hand the spent record back. The next message has one gun and no missiles,
    // while that record held two missile slots, so leftover entries would show up in the missile
    // lists.
    pool.TakeFireBulletsUpdates(std::move(spent));
    Deliver(Encoded(narrower));

    const std::vector<NetworkPool::FireBulletsPacket> taken = pool.TakeFireBulletsUpdates({});
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].guid, 77.0);
    EXPECT_EQ(taken[0].gunFired, std::vector<bool>{true});
    EXPECT_EQ(taken[0].gunAngles, std::vector<float>{5.0f});
    EXPECT_EQ(taken[0].gunWeaponNumbers, std::vector<int>{3});
    EXPECT_EQ(taken[0].bombCount, 0);
    EXPECT_TRUE(taken[0].bombFired.empty());
    EXPECT_TRUE(taken[0].missileFired.empty());
    EXPECT_TRUE(taken[0].missileAngles.empty());
    EXPECT_TRUE(taken[0].missileWeaponNumbers.empty());
    EXPECT_EQ(taken[0].ageMs, AGE_MS);
    EXPECT_EQ(taken[0].senderId, SENDER);
}

TEST_F(ReceiveQueues, IdentifiersOutsideTheGameKindsAreDropped)
{
    // 26 opens a time stamp, not a game message; TakeIn wants the identifier that follows a stamp.
    // The -1 is delivered as the byte 0xFF.
    for (int id : {0, 16, 20, 21, 26, 27, int(MSG_NO_PACKET), 98, 127, -1}) {
        const std::vector<unsigned char> bytes = {static_cast<unsigned char>(id), 0, 0, 0, 0, 0, 0, 0, 0};
        EXPECT_FALSE(DeliverBytes(bytes)) << id;
    }
    EXPECT_EQ(QueuedRecords(), 0u);
}

TEST_F(ReceiveQueues, MessageCutShortAnywhereIsDroppedWhole)
{
    for (const BitStream& message : EveryKind()) {
        const std::vector<unsigned char> whole = BytesOf(message);
        // Starts at one byte because DeliverBytes reads an identifier first, and ends one short of
        // the whole. Control is the tight case: 29 bytes hold 232 of its 236 bits. A reset is a
        // single byte and so gives no cuts.
        for (size_t length = 1; length < whole.size(); ++length) {
            EXPECT_FALSE(DeliverBytes(std::vector<unsigned char>(whole.begin(), whole.begin() + length)))
                << int(whole[0]) << " cut to " << length << " bytes";
        }
    }
    EXPECT_EQ(QueuedRecords(), 0u);
}

TEST_F(ReceiveQueues, StringLongerThanTheMessageDropsIt)
{
    // The length 0x0010, low byte first, claims 16 characters where 2 follow.
    std::vector<unsigned char> chat = {MSG_SEND_STRING, 0x10, 0x00, 'h', 'i'};
    EXPECT_FALSE(DeliverBytes(chat));

    NetworkPool::CreatePlayerPacket create = SampleCreate();
    create.name = "ab";
    std::vector<unsigned char> bytes = BytesOf(Encoded(create));
    // Identifier, guid and two 16-bit fields come before the name length, so its low byte is byte
    // 13. Setting it to 0x7F claims 127 characters where the two of the name and four bytes of
    // scores remain.
    const size_t nameLengthByte = 1 + 8 + 2 + 2;
    bytes[nameLengthByte] = 0x7F;
    EXPECT_FALSE(DeliverBytes(bytes));

    EXPECT_EQ(QueuedRecords(), 0u);
}

TEST_F(ReceiveQueues, FireClaimingMoreSlotsThanAnyHullIsDropped)
{
    const std::vector<std::function<void(NetworkPool::FireBulletsPacket&)>> claims = {
        [](NetworkPool::FireBulletsPacket& p) { p.gunCount = 32767; },
        [](NetworkPool::FireBulletsPacket& p) { p.gunCount = 5; },
        [](NetworkPool::FireBulletsPacket& p) { p.bombCount = 3; },
        [](NetworkPool::FireBulletsPacket& p) { p.missileCount = 3; },
        [](NetworkPool::FireBulletsPacket& p) { p.mineCount = 5; },
    };
    for (const auto& claim : claims) {
        // The lists stay empty, so the encoder writes each claimed slot as one unfired bit. The
        // message is thus complete for its count, and the count alone gets it refused: 5 guns
        // against a limit of 4, 3 bombs against 2.
        NetworkPool::FireBulletsPacket fire;
        claim(fire);
        EXPECT_FALSE(Deliver(Encoded(fire)));
    }
    EXPECT_EQ(QueuedRecords(), 0u);

    NetworkPool::FireBulletsPacket widest;
    widest.gunCount = 4;
    widest.bombCount = 2;
    widest.missileCount = 2;
    widest.mineCount = 4;
    EXPECT_TRUE(Deliver(Encoded(widest)));
    // The limit itself is allowed, and the decoder makes an entry for each of the four unfired
    // mine slots.
    EXPECT_EQ(pool.ReceiveFireBulletsUpdates().at(0).mineFired.size(), 4u);
}

TEST_F(ReceiveQueues, NegativeSlotCountDecodesAsAnEmptyBlock)
{
    NetworkPool::FireBulletsPacket fire;
    // A negative count is taken as no slots; unlike an oversized one it does not drop the message.
    fire.gunCount = -5;

    ASSERT_TRUE(Deliver(Encoded(fire)));
    EXPECT_TRUE(pool.ReceiveFireBulletsUpdates().at(0).gunFired.empty());
}

TEST_F(ReceiveQueues, NonFiniteNumbersDropTheMessage)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    NetworkPool::DamagePlayerPacket damage = SampleDamage();
    damage.hullDamage = inf;
    NetworkPool::DamagePlayerPacket damageGuid = SampleDamage();
    damageGuid.attackerGuid = std::numeric_limits<double>::quiet_NaN();
    NetworkPool::PlayerControlPacket control = SampleControl();
    control.vy = -inf;
    NetworkPool::PlayerRawDataPacket raw = SampleRawData();
    raw.heading = nan;
    NetworkPool::PlayerRespawnPacket respawn = SampleRespawn();
    respawn.x = nan;
    NetworkPool::FireBulletsPacket fireShip = SampleFire();
    fireShip.vx = inf;
    NetworkPool::FireBulletsPacket fireAngle = SampleFire();
    // Slot 1 is the sample's fired missile slot. The angle of an unfired slot is not sent, so a
    // bad number there would not arrive.
    fireAngle.missileAngles[1] = nan;
    NetworkPool::CreatePlayerPacket create = SampleCreate();
    create.guid = std::numeric_limits<double>::infinity();

    const std::vector<BitStream> messages = {Encoded(damage),    Encoded(damageGuid), Encoded(control),
                                             Encoded(raw),       Encoded(respawn),    Encoded(fireShip),
                                             Encoded(fireAngle), Encoded(create)};
    for (const BitStream& message : messages) {
        EXPECT_FALSE(Deliver(message)) << int(message.GetData()[0]);
    }
    EXPECT_EQ(QueuedRecords(), 0u);
}

TEST_F(ReceiveQueues, TrailingBitsAfterTheLayoutAreLeftUnread)
{
    BitStream message = Encoded(SampleQuit());
    // Adds 32 bits after the 72 of the quit message; a message longer than its kind needs is still
    // taken.
    message.WriteLong(12345);

    EXPECT_TRUE(Deliver(message));
    EXPECT_EQ(pool.ReceiveQuitPlayerUpdates().at(0).guid, SampleQuit().guid);
}

TEST_F(ReceiveQueues, HostingIsTrueOnTheHostAndFalseOnAClient)
{
    NetworkHandler& handler = Singleton<NetworkHandler>::Instance();
    // The pool answers from the role last given to the handler. That handler is a singleton and
    // outlives the test, so the role is ended with QuitClient.
    handler.InitMe(true);
    EXPECT_TRUE(pool.Hosting());
    handler.InitMe(false);
    EXPECT_FALSE(pool.Hosting());
    handler.QuitClient();
}
