/*
 * Moves queued acknowledgements out of ENet's per-peer lists and later either back in or to ENet's
 * own deallocator. From Hold until Return this object owns them, and the destructor frees whatever
 * was not returned.
 */
#include "platform/heldacknowledgements.h"

namespace platform {

HeldAcknowledgements::~HeldAcknowledgements()
{
    for (const Held& entry : held) {
        enet_free(entry.acknowledgement);
    }
}

void HeldAcknowledgements::Hold(ENetHost& host)
{
    for (size_t i = 0; i < host.peerCount; ++i) {
        ENetPeer& peer = host.peers[i];
        if (peer.state != ENET_PEER_STATE_CONNECTED) {
            continue;
        }
        while (!enet_list_empty(&peer.acknowledgements)) {
            auto* acknowledgement =
                static_cast<ENetAcknowledgement*>(enet_list_remove(enet_list_begin(&peer.acknowledgements)));
            // The index finds the peer's slot again; connectID tells whether that slot still
            // serves the same connection.
            held.push_back(Held{i, peer.connectID, acknowledgement});
        }
    }
}

// Backwards, each to the head of its peer's queue, so that they keep their
// order.
void HeldAcknowledgements::Return(ENetHost& host)
{
    // With 1 and 2 held and 3 queued since, inserting 2 and then 1 at the head gives 1, 2, 3.
    for (auto entry = held.rbegin(); entry != held.rend(); ++entry) {
        ENetPeer& peer = host.peers[entry->peer];
        const bool sameConnection = peer.connectID == entry->connectId && peer.state != ENET_PEER_STATE_DISCONNECTED &&
                                    peer.state != ENET_PEER_STATE_ZOMBIE;
        if (sameConnection) {
            enet_list_insert(enet_list_begin(&peer.acknowledgements), entry->acknowledgement);
        } else {
            enet_free(entry->acknowledgement);
        }
    }
    held.clear();
}

}  // namespace platform
