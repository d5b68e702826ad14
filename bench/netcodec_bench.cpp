// The bit codec on the two messages a match sends most: the positional
// update every few frames per ship and a fire message with every slot of the
// widest hull fired, each encoded and then taken into the receive queues.
#include "data/globalGamedata.h"
#include "engine/singleton.h"
#include "net/bitstream.h"
#include "net/networkmessages.h"
#include "net/networkpool.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Builds each packet once, outside the timed loop, and passes it to a shared template that encodes
// it, reads it back and hands it to a pool local to that run. No network or second thread takes
// part, so the sender and age are fixed values passed straight to the pool.
const PlayerID SENDER{0x7F000001, 50000};
constexpr uint32_t AGE_MS = 30;

NetworkPool::PlayerRawDataPacket Position()
{
    NetworkPool::PlayerRawDataPacket packet;
    packet.guid = 1234.5678;
    packet.x = 3500.5f;
    packet.y = 1200.25f;
    packet.heading = 271.0f;
    packet.vx = 1.5f;
    packet.vy = -2.25f;
    packet.hitPoints = 149;
    return packet;
}

// Assign replaces old contents and gives the three lists the same length, matching the count the
// caller stored in the packet. A count of 0 leaves them empty; a negative one would become a huge
// size_t.
void FireAll(int count, std::vector<bool>& fired, std::vector<float>& angles, std::vector<int>& numbers)
{
    fired.assign(static_cast<size_t>(count), true);
    angles.assign(static_cast<size_t>(count), 33.75f);
    numbers.assign(static_cast<size_t>(count), 2);
}

NetworkPool::FireBulletsPacket Volley(const NetworkMessages::SlotLimits& limits)
{
    NetworkPool::FireBulletsPacket packet;
    packet.guid = 1234.5678;
    packet.gunCount = limits[WEAPON_FORWARD_GUN];
    packet.bombCount = limits[WEAPON_ENERGY_BOMB];
    packet.missileCount = limits[WEAPON_MISSLE_LAUNCHER];
    packet.mineCount = limits[WEAPON_MINE_LAYER];
    FireAll(packet.gunCount, packet.gunFired, packet.gunAngles, packet.gunWeaponNumbers);
    FireAll(packet.bombCount, packet.bombFired, packet.bombAngles, packet.bombWeaponNumbers);
    FireAll(packet.missileCount, packet.missileFired, packet.missileAngles, packet.missileWeaponNumbers);
    FireAll(packet.mineCount, packet.mineFired, packet.mineAngles, packet.mineWeaponNumbers);
    return packet;
}

template <typename Packet> void EncodeAndTakeIn(benchmark::State& state, const Packet& packet)
{
    NetworkPool pool;
    BitStream out;
    for (auto _ : state) {
        // The stream is reused across iterations, so it must be emptied or each message would be
        // appended to the last.
        out.Reset();
        NetworkMessages::Encode(out, packet);
        BitStream in(out.GetData(), out.GetNumberOfBytesUsed());
        // The id is the first byte written, so it has to be read off before TakeIn gets the
        // stream, which then stands at the fields.
        const int id = in.ReadChar();
        benchmark::DoNotOptimize(pool.TakeIn(id, in, SENDER, AGE_MS));
        // Emptied within the timed loop, so the cost of clearing counts too and messages don't
        // pile up from one iteration to the next.
        pool.DeleteIncomingPackets();
    }
    state.SetItemsProcessed(state.iterations());
    // Every iteration encodes the same packet, so the last size stands for all: 1000 iterations of
    // a 40-byte message would count 40000 bytes.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(out.GetNumberOfBytesUsed()));
}

void BM_PositionalUpdate(benchmark::State& state)
{
    EncodeAndTakeIn(state, Position());
}
BENCHMARK(BM_PositionalUpdate);

void BM_FireEverySlot(benchmark::State& state)
{
    GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    // Must come before MaxSlotsPerKind, which works out the slot limits from this record.
    data.CreateShipChassisInfo();
    EncodeAndTakeIn(state, Volley(NetworkMessages::MaxSlotsPerKind(data)));
}
BENCHMARK(BM_FireEverySlot);

}  // namespace
