#pragma once

// A bare peer of the library, standing in for a machine that misbehaves or
// falls silent: it answers the game peer's time exchange only when told to,
// and sends whatever bytes a test gives it on whichever channel.
#include "platform/messagebundle.h"
#include "support/waitfor.h"

#include <enet/enet.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

class RawPeer {
public:
    using Bytes = std::vector<uint8_t>;
    static constexpr uint8_t GAME_CHANNEL = 0;
    static constexpr uint8_t CLOCK_CHANNEL = 1;

    explicit RawPeer(bool listens, bool answersClock = true) : answersClock(answersClock)
    {
        ENetAddress address{ENET_HOST_ANY, 0};
        host = enet_host_create(listens ? &address : nullptr, 1, 2, 0, 0);
    }
    ~RawPeer() { enet_host_destroy(host); }
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    uint16_t Port() const
    {
        ENetAddress address{};
        enet_socket_get_address(host->socket, &address);
        return address.port;
    }

    bool Connect(uint16_t port)
    {
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = port;
        return enet_host_connect(host, &address, 2, 0) != nullptr && WaitFor([this] {
                   Service(1);
                   return link != nullptr;
               });
    }

    // Runs the library for a while, answering the other side's time exchange
    // if this peer does.
    void Service(int milliseconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        do {
            ServiceOnce(1);
        } while (std::chrono::steady_clock::now() < end);
    }

    void ServiceOnce(uint32_t waitMs = 0)
    {
        SendDueReplies();
        ENetEvent event;
        while (enet_host_service(host, &event, waitMs) > 0) {
            if (event.type == ENET_EVENT_TYPE_CONNECT) {
                link = event.peer;
                // Whatever its round trips, it sends all it is told to: the
                // library's throttle would drop its unreliable messages.
                link->packetThrottleDeceleration = 0;
            } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
                link = nullptr;
                ++ended;
            } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                AnswerClockRequest(event);
                if (event.channelID == GAME_CHANNEL) {
                    gamePackets.emplace_back(event.packet->data, event.packet->data + event.packet->dataLength);
                }
                enet_packet_destroy(event.packet);
            }
            waitMs = 0;
        }
        SendDueReplies();
    }

    // Queues bytes without sending them yet; false once the link is gone.
    // On the game channel they travel as a game peer sends a message: as a
    // bundle of one.
    bool Queue(uint8_t channel, const Bytes& bytes, enet_uint32 flags = ENET_PACKET_FLAG_RELIABLE)
    {
        if (channel != GAME_CHANNEL || bytes.empty()) {
            return QueueRaw(channel, bytes, flags);
        }
        Bytes bundle;
        platform::bundle::Append(bundle, bytes.data(), bytes.size());
        return QueueRaw(channel, bundle, flags);
    }

    // The bytes as they are, whatever they hold.
    bool QueueRaw(uint8_t channel, const Bytes& bytes, enet_uint32 flags = ENET_PACKET_FLAG_RELIABLE)
    {
        if (link == nullptr) {
            return false;
        }
        ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), flags);
        if (enet_peer_send(link, channel, packet) != 0) {
            enet_packet_destroy(packet);
            return false;
        }
        return true;
    }

    void Send(uint8_t channel, const Bytes& bytes, enet_uint32 flags = ENET_PACKET_FLAG_RELIABLE)
    {
        Queue(channel, bytes, flags);
        enet_host_flush(host);
    }

    // Says goodbye and waits for the other side to take it.
    void Leave()
    {
        if (link != nullptr) {
            enet_peer_disconnect(link, 0);
            WaitFor([this] {
                ServiceOnce(1);
                return link == nullptr;
            });
        }
    }

    // Waits this long for an acknowledgement before it sends a reliable
    // message again, so that a resend cannot make up for an acknowledgement
    // that never came. Holds for what is sent next.
    void ResendNoSoonerThan(uint32_t milliseconds)
    {
        if (link != nullptr) {
            link->roundTripTime = milliseconds;
            link->roundTripTimeVariance = 0;
        }
    }

    // Answers each time request this much later, as a slow link would.
    void DelayClockReplies(int milliseconds) { replyDelay = std::chrono::milliseconds(milliseconds); }

    bool Linked() const { return link != nullptr; }
    // Everything queued has left and every reliable message has been
    // acknowledged, or the link is gone.
    bool AllDelivered() const
    {
        return link == nullptr ||
               (enet_list_empty(&link->outgoingCommands) && enet_list_empty(&link->sentReliableCommands));
    }
    // Every packet that came in on the game channel, as it came.
    const std::vector<Bytes>& GamePackets() const { return gamePackets; }
    // How many of its connections the other side has ended.
    int Ended() const { return ended; }

private:
    void SendDueReplies()
    {
        const auto now = std::chrono::steady_clock::now();
        while (!delayedReplies.empty() && delayedReplies.front().first <= now && link != nullptr) {
            Send(CLOCK_CHANNEL, delayedReplies.front().second, ENET_PACKET_FLAG_UNSEQUENCED);
            delayedReplies.pop_front();
        }
    }

    void AnswerClockRequest(const ENetEvent& event)
    {
        const ENetPacket& packet = *event.packet;
        if (answersClock && event.channelID == CLOCK_CHANNEL && packet.dataLength == 5 && packet.data[0] == 0) {
            Bytes reply{1};
            reply.insert(reply.end(), packet.data + 1, packet.data + 5);
            reply.insert(reply.end(), packet.data + 1, packet.data + 5);
            delayedReplies.emplace_back(std::chrono::steady_clock::now() + replyDelay, reply);
        }
    }

    bool answersClock;
    std::chrono::milliseconds replyDelay{0};
    std::deque<std::pair<std::chrono::steady_clock::time_point, Bytes>> delayedReplies;
    ENetHost* host = nullptr;
    ENetPeer* link = nullptr;
    int ended = 0;
    std::vector<Bytes> gamePackets;
};
