#pragma once

#include "net/bitstream.h"
#include "net/masterServerQuery.h"
#include "platform/netpeer.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// A machine in a match, named by its address and port.
using PlayerID = platform::PeerAddress;
// No particular machine.
constexpr PlayerID UNASSIGNED_PLAYER_ID{0xFFFFFFFF, 0xFFFF};

// This machine's link to the other machines and to the lobby server.
class NetworkHandler {
public:
    static constexpr const char* LOBBY_REQUEST_PATH = "/ZV3LobbyServer/request.php";
    static constexpr const char* LOBBY_SERVER_FILE = "Data/Loading Data/LobbyServer.zvs";
    static constexpr const char* DEFAULT_LOBBY_SERVER_HOST = "localhost";
    static constexpr size_t MAX_LOBBY_SERVER_HOST_BYTES = 255;
    // The port the lobby lists for a match; hosts really listen on the game port.
    static constexpr int HEARTBEAT_PORT = 9928;

    static constexpr uint16_t GAME_PORT = platform::NetPeer::DEFAULT_PORT;
    static constexpr const char* LAN_BROADCAST_ADDRESS = "255.255.255.255";
    static constexpr int ID_TIMESTAMP = platform::NetPeer::ID_TIMESTAMP;
    static constexpr int ID_PONG = platform::NetPeer::ID_PONG;
    static constexpr int ID_DISCONNECTION_NOTIFICATION = platform::NetPeer::ID_DISCONNECTION_NOTIFICATION;
    static constexpr int ID_CONNECTION_LOST = platform::NetPeer::ID_CONNECTION_LOST;

    // Makes a new, unstarted peer, a host's when server is true, and drops
    // the old one with anything it had received.
    void InitMe(bool server);
    // Host only: listens on port for up to maxPlayers clients. False when
    // this is no host or the port cannot be had.
    bool ConnectServer(unsigned short port, unsigned short maxPlayers);
    // Host only, before ConnectServer: a client the game has not admitted
    // within limitMs of its time exchange is let go, and one place beyond
    // maxPlayers stays open for joiners (see platform::NetPeer::RequireAdmission).
    void RequireAdmission(uint32_t limitMs);
    // The game takes in the client id, or lets it go again.
    void SetClientAdmitted(PlayerID id, bool admitted);
    // Begins joining the host at address on the game port; the second
    // argument is not used. True when the attempt has begun.
    bool ConnectMe(const std::string& address, int unusedPort);
    // Begins joining the host at a.b.c.d on port.
    bool ConnectMe(int a, int b, int c, int d, int port);
    // Asks the hosts on the local network for a free slot; each answers
    // with an ID_PONG message.
    void PingLAN();
    // Leaves the match: stops the lobby heartbeat, disconnects waiting at
    // most 200 ms, and drops the peer and the message being decoded.
    void QuitClient();
    bool SetUp() const;
    // Drops what screen refuses as it arrives (see
    // platform::NetPeer::ScreenMessages); the peer of the next InitMe keeps
    // everything again.
    void ScreenIntake(platform::NetPeer::Screen screen);

    // The port a host listens on and joins and the LAN search go to, and
    // where the search is sent; tests keep both on the loopback interface.
    void SetGamePort(uint16_t port);
    uint16_t GamePort() const;
    void SetLanBroadcastAddress(const std::string& address);
    // The port this machine's peer is bound to; 0 without one.
    uint16_t LocalPort() const;

    // The message in outgoing goes out as it is; outgoing keeps it. A client
    // sends to its host, a host to every client. The operations that name a
    // client, and the replies to the sender of the message being decoded,
    // send nothing on a client.
    void Send();
    // Reliable, but free to overtake or be overtaken by the other reliable
    // messages: for those stamped with their send time.
    void SendAnyOrder();
    void SendUnreliable();
    void SendOrdered();
    void SendSequenced();
    void SendToPlayer(PlayerID id);
    void SendNotTo(PlayerID id);
    void SendNotToUnreliable(PlayerID id);
    void SendServerReply();
    void SendServerReplyUnreliable();
    void SendServerReplyOrdered();
    void SendServerReplySequenced();
    void ClearOutgoingPacket();
    // Sends what the frame has queued now; the game thread calls it once a
    // frame at the end of its network step (see platform::NetPeer::Flush).
    void Flush();

    // Takes the next received message, gives the previous one back, and
    // points incoming at the new one's first field after its identifier; a
    // time stamp goes into packetTime, otherwise packetTime is now. The
    // result is the identifier as a signed byte, or nothing when no message
    // waits. A stamped message too short for its stamp yields ID_TIMESTAMP.
    std::optional<int> ReceivePacket();
    // Gives the message being decoded back; incoming then reads nothing.
    void ClearIncomingPacket();
    // The sender of the message being decoded; UNASSIGNED_PLAYER_ID without one.
    PlayerID GetLastID() const;
    static std::string GetIP(PlayerID id);

    // The message being decoded is the peer's notice that its sender's
    // connection has ended (ID_DISCONNECTION_NOTIFICATION or
    // ID_CONNECTION_LOST); false without a message.
    bool ConnectionEnded() const;

    // A client: joined to its host.
    bool ClientConnected() const;
    // A client: the datagrams of its host's connection heard since joining,
    // whatever they carried (see platform::NetPeer::DatagramsHeard); nothing on a
    // host, or before the connection is up or after it has ended.
    std::optional<uint32_t> DatagramsFromHost() const;
    // A client: the game messages received from its host since joining (see
    // platform::NetPeer::MessagesHeard); nothing where DatagramsFromHost is.
    std::optional<uint32_t> MessagesFromHost() const;
    // What the peer's socket has carried; nothing without a peer.
    platform::NetPeer::Traffic Carried() const;
    // One-way milliseconds to the sender of the message being decoded on a
    // host, to the host on a client: half the latest round trip; 0 when
    // there is none.
    int PlayerPing() const;
    // On a host the client connected the longest, on a client this machine
    // as its host sees it; UNASSIGNED_PLAYER_ID without one.
    PlayerID GetID() const;
    void SetGameStats(const std::string& unusedName, int unusedValue);

    // The bit codec: writes append to outgoing, reads take from incoming.
    void WriteChar(char value);
    void WriteCharCom(char value);
    void WriteInt(short value);
    void WriteLong(long value);
    void WriteFloat(float value);
    void WriteDouble(double value);
    void WriteBool(bool value);
    void WriteString(const std::string& value);
    // ID_TIMESTAMP and this machine's clock now.
    void TimeStampPacket();
    // ID_TIMESTAMP and the stamp of the message being decoded.
    void ReStamp();
    char ReadChar();
    char ReadCharCom();
    short ReadInt();
    long ReadLong();
    float ReadFloat();
    double ReadDouble();
    bool ReadBool();
    std::string ReadString();

    // Reads the lobby server host from its settings file (the default when
    // the file is missing, empty or refused) and points the lobby client at it.
    void InitLobbyServerConnection();
    std::string LobbyServerHost();

    // Announces this host's match; sends nothing for an unknown game mode.
    void HeartBeat(int players);

    std::vector<nvx::net::masterServerQuery::tServerQueryItem> GetServers();

    bool isServer = false;
    // The send time of the message being decoded, in this machine's clock.
    uint32_t packetTime = 0;
    // Reads the message being decoded in place; valid until it is given back.
    BitStream incoming;
    BitStream outgoing;

private:
    void SendOutgoing(platform::NetPeer::Delivery delivery);
    void SendOutgoingNotTo(PlayerID id, platform::NetPeer::Delivery delivery);
    // A client's host once the connection is up; nothing on a host.
    std::optional<PlayerID> JoinedHost() const;

    std::unique_ptr<platform::NetPeer> peer;
    std::optional<platform::NetPeer::Packet> lastPacket;
    uint16_t gamePort = GAME_PORT;
    std::string lanBroadcastAddress = LAN_BROADCAST_ADDRESS;

    // The heartbeat thread and the game thread both talk to the lobby; their
    // exchanges, and the host setting they read, are kept one at a time.
    std::mutex lobbyMutex;
    std::string lobbyServerHost = DEFAULT_LOBBY_SERVER_HOST;
    nvx::net::masterServerQuery masterServer;
};
