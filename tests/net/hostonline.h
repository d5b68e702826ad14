#pragma once

// This machine hosts a networked match on a free loopback port, and clients
// of the test's own (plain handlers) join it. Every wait runs the host's
// network step, as its frame loop would, until what is awaited has happened.
#include "net/networkinginterfacelayer.h"
#include "net/networkmessageid.h"
#include "onlinematch.h"
#include "platform/clock.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace onlinematch {

constexpr double GUID_A = 1001.0;
constexpr double GUID_B = 2002.0;
constexpr double GUID_C = 3003.0;

// Sends a message as a client's interface would, stamped when its kind is.
template <typename Packet> void SendFrom(NetworkHandler& client, const Packet& packet, bool unreliable = false)
{
    BitStream probe;
    NetworkMessages::Encode(probe, packet);
    client.ClearOutgoingPacket();
    if (NetworkMessages::IsStamped(static_cast<int8_t>(probe.GetData()[0]))) {
        client.TimeStampPacket();
    }
    NetworkMessages::Encode(client.outgoing, packet);
    if (unreliable) {
        client.SendUnreliable();
    } else {
        client.Send();
    }
    client.ClearOutgoingPacket();
}

// Sends as SendFrom does, but stamped as sent ageMs ago by the sender's clock.
template <typename Packet>
void SendStampedAgo(NetworkHandler& client, const Packet& packet, uint32_t ageMs, bool unreliable = false)
{
    client.ClearOutgoingPacket();
    client.WriteChar(static_cast<char>(NetworkHandler::ID_TIMESTAMP));
    client.WriteLong(static_cast<long>(static_cast<int32_t>(platform::MillisecondClock() - ageMs)));
    NetworkMessages::Encode(client.outgoing, packet);
    if (unreliable) {
        client.SendUnreliable();
    } else {
        client.Send();
    }
    client.ClearOutgoingPacket();
}

// One shot of the pilot's first gun slot, of gun row 0 at 15 degrees, fired from (x, y).
inline NetworkPool::FireBulletsPacket GunShotFrom(double guid, float x, float y)
{
    NetworkPool::FireBulletsPacket packet;
    packet.guid = guid;
    packet.x = x;
    packet.y = y;
    packet.gunCount = 1;
    packet.gunFired = {true};
    packet.gunAngles = {15.0f};
    packet.gunWeaponNumbers = {0};
    return packet;
}

class HostOnline : public HostMatch {
protected:
    void SetUp() override
    {
        HostMatch::SetUp();
        Singleton<NetworkingInterfaceLayer>::Instance().HostGame();
        port = Singleton<NetworkHandler>::Instance().LocalPort();
        ASSERT_NE(port, 0);
    }

    NetworkHandler& NewClient()
    {
        clients.push_back(std::make_unique<NetworkHandler>());
        EXPECT_TRUE(loopback::Join(*clients.back(), port));
        return *clients.back();
    }

    bool Pump(const std::function<bool()>& done, int timeoutMs = ARRIVAL_WAIT_MS)
    {
        return WaitFor(
            [&] {
                layer.UpdateMe();
                return done();
            },
            timeoutMs);
    }

    // Host frames for a moment, long enough for anything sent to have arrived.
    void PumpQuietly()
    {
        Pump([] { return false; }, loopback::QUIET_WAIT_MS);
    }

    bool Known(double guid) { return Singleton<PlayerPool>::Instance().GetPlayerByGUID(guid) != -1; }

    // A client announced and answered, its team and roster read: the host
    // and every other pilot who is there.
    NetworkHandler& Announce(double guid, const std::string& name, int chassisType = SHIP_FIGHTER)
    {
        NetworkHandler& client = NewClient();
        NetworkPool::CreatePlayerPacket creation = Creation(guid, name);
        creation.chassisType = chassisType;
        SendFrom(client, creation);
        EXPECT_TRUE(Pump([&] { return Known(guid); }));
        EXPECT_TRUE(Next<NetworkPool::SwitchTeamPacket>(client, MSG_SWITCH_TEAM));
        for (size_t i = 0; i < layer.BoundConnections(); ++i) {
            EXPECT_TRUE(Next<NetworkPool::CreatePlayerPacket>(client, MSG_CREATE_PLAYER));
        }
        return client;
    }

    // The host's hit test finds a projectile of the attacker's on the
    // victim's ship: its word on the hit goes to every client, and the
    // victim may die of it.
    static void HostHits(double victimGuid, double attackerGuid)
    {
        Singleton<NetworkingInterfaceLayer>::Instance().SendDamage(victimGuid, attackerGuid, HOST_HIT_DAMAGE,
                                                                   HOST_HIT_DAMAGE);
    }

    // The next message at a client other than the host's keep-alive reports
    // (which a host sends whenever its own have paused) and the damage of
    // the test's own HostHits, or nothing.
    std::optional<int> ReceiveGameMessage(NetworkHandler& client)
    {
        for (;;) {
            const std::optional<int> id = client.ReceivePacket();
            BitStream copy = client.incoming;
            if (id == MSG_DAMAGE_PLAYER) {
                NetworkPool::DamagePlayerPacket damage;
                if (!DecodeAny(copy, damage) || damage.hullDamage != HOST_HIT_DAMAGE) {
                    return id;
                }
                client.ClearIncomingPacket();
                continue;
            }
            if (id != MSG_PLAYER_RAW_DATA) {
                return id;
            }
            NetworkPool::PlayerRawDataPacket report;
            if (!DecodeAny(copy, report) || report.guid != Data().localGuid) {
                return id;
            }
            ++keepAlives;
        }
    }

    // The next message at a client, which must be of kind id, while the host runs.
    template <typename Packet> std::optional<Packet> Next(NetworkHandler& client, int id)
    {
        std::optional<int> received;
        Pump([&] { return (received = ReceiveGameMessage(client)).has_value(); });
        EXPECT_EQ(received, id) << "the next message at a client, awaited for " << ARRIVAL_WAIT_MS << " ms";
        Packet packet;
        const bool decoded = received == id && DecodeAny(client.incoming, packet);
        client.ClearIncomingPacket();
        if (!decoded) {
            return std::nullopt;
        }
        return packet;
    }

    // What reached a client while the host ran a moment; nothing, normally.
    std::optional<int> Stray(NetworkHandler& client)
    {
        PumpQuietly();
        const std::optional<int> stray = ReceiveGameMessage(client);
        client.ClearIncomingPacket();
        return stray;
    }

    uint16_t port = 0;
    std::vector<std::unique_ptr<NetworkHandler>> clients;
    int keepAlives = 0;

    // The amounts of the test's own hits, which no other damage has.
    static constexpr float HOST_HIT_DAMAGE = 1.25f;
};

// Alice and Bob announced and known to each other.
class AliceAndBobOnline : public HostOnline {
protected:
    void SetUp() override
    {
        HostOnline::SetUp();
        alice = &Announce(GUID_A, "Alice");
        bob = &Announce(GUID_B, "Bob");
        ASSERT_TRUE(Next<NetworkPool::CreatePlayerPacket>(*alice, MSG_CREATE_PLAYER));
    }

    // Pilots numbered from `first` join and announce themselves, each under
    // a GUID of his own; once the host knows the last of them, they all leave
    // without a quit, and the host lets them go. Alice and Bob stay.
    void ComeAndGo(int first, int count, const std::string& name)
    {
        std::vector<std::unique_ptr<NetworkHandler>> wave;
        for (int i = first; i < first + count; ++i) {
            wave.push_back(std::make_unique<NetworkHandler>());
            ASSERT_TRUE(loopback::Join(*wave.back(), port));
            SendFrom(*wave.back(), Creation(PassingGuid(i), name));
        }
        EXPECT_TRUE(Pump([&] { return Known(PassingGuid(first + count - 1)); }, WAVE_WAIT_MS)) << "session " << first;
        for (auto& client : wave) {
            client->QuitClient();
        }
        ASSERT_TRUE(Pump([&] { return layer.BoundConnections() == 2; }, WAVE_WAIT_MS));
    }

    static double PassingGuid(int number) { return 10000.0 + 2.0 * number; }

    // Messages of one sender are dealt with in order: once Alice's marker
    // line is in the feed, all she sent before has been, in this frame or earlier.
    void SendMarker()
    {
        const int markers = CountLines(ALICE_MARKER);
        SendFrom(*alice, NetworkPool::SendStringPacket{{}, ALICE_MARKER});
        ASSERT_TRUE(Pump([&] { return CountLines(ALICE_MARKER) > markers; }, MARKER_WAIT_MS));
    }

    // The kinds Bob got besides Alice's marker line, in the order of their
    // kinds: a report travels unreliably and may pass the line.
    std::vector<int> ReachedBob()
    {
        std::vector<int> kinds;
        bool marked = false;
        const auto take = [&] {
            for (std::optional<int> id; (id = ReceiveGameMessage(*bob)).has_value();) {
                bob->ClearIncomingPacket();
                if (*id == MSG_SEND_STRING) {
                    marked = true;
                } else {
                    kinds.push_back(*id);
                }
            }
        };
        EXPECT_TRUE(Pump([&] {
            take();
            return marked;
        }));
        PumpQuietly();
        take();
        std::sort(kinds.begin(), kinds.end());
        return kinds;
    }

    NetworkHandler* alice = nullptr;
    NetworkHandler* bob = nullptr;

    static constexpr const char* ALICE_MARKER = "Alice> marker line";

private:
    static constexpr int WAVE_WAIT_MS = 20000;
    static constexpr int MARKER_WAIT_MS = 20000;
};

}  // namespace onlinematch
