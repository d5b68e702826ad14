/*
 * Joins the game's message code to a network peer and to the lobby. InitMe comes before any play:
 * it makes the peer and sets the role, and without a peer the sends do nothing. A message is built
 * in outgoing and handed to the peer by one of the sends; a received one is held in lastPacket
 * while incoming reads its bytes in place. Lobby calls need no peer; they share a mutex that is
 * held for a whole exchange, so a slow lobby makes the next caller wait.
 */
#include "net/networkhandler.h"

#include "data/globalGamedata.h"
#include "engine/singleton.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <limits>

namespace {

const char* const MATCH_NAME_SUFFIX = "'s game";
const char* const MAP_TEXT = "Default Map";

const char* GameModeText(int gameMode)
{
    switch (gameMode) {
    case GM_FREE_FOR_ALL:
        return "Free For All Deathmatch";
    case GM_TWO_TEAMS:
        return "Two Teams Deathmatch";
    case GM_FOUR_TEAMS:
        return "Four Teams Deathmatch";
    default:
        return nullptr;
    }
}

// The name-entry screen keeps the Enter key's carriage return at the end of
// the name; the announcement drops the last character to lose it.
std::string MatchName(const std::string& playerName)
{
    // "Ace" and a carriage return become "Ace's game". An empty name has no last character to drop
    // and gives the suffix alone.
    const std::string base = playerName.empty() ? playerName : playerName.substr(0, playerName.size() - 1);
    return base + MATCH_NAME_SUFFIX;
}

// The host is copied as it stands into the request's Host header, where a line end would start
// another header, so control bytes and spaces are refused. The bytes are compared as unsigned;
// where char is signed, those above 0x7f would otherwise be negative and fail the first test.
bool UsableHostText(const std::string& host)
{
    if (host.empty() || host.size() > NetworkHandler::MAX_LOBBY_SERVER_HOST_BYTES) {
        return false;
    }
    for (const char c : host) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= ' ' || byte == 0x7f) {
            return false;
        }
    }
    return true;
}

// The first line of the settings file, read no further than a usable host
// could reach; a line end of either kind is not part of it.
std::string ReadLobbyServerHost()
{
    std::ifstream file(NetworkHandler::LOBBY_SERVER_FILE, std::ios::binary);
    if (!file) {
        return NetworkHandler::DEFAULT_LOBBY_SERVER_HOST;
    }
    // Two bytes more than the longest host leave room for its line end. A line of 256 characters
    // still shows up as longer than 255 after the trimming below, so it is refused and not
    // silently shortened.
    std::string line(NetworkHandler::MAX_LOBBY_SERVER_HOST_BYTES + 2, '\0');
    file.read(line.data(), static_cast<std::streamsize>(line.size()));
    line.resize(static_cast<size_t>(file.gcount()));
    // find gives npos when no line end was read, and erase throws for a position past the end; min
    // turns that into erasing nothing.
    line.erase(std::min(line.find('\n'), line.size()));
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }

    if (line.empty()) {
        return NetworkHandler::DEFAULT_LOBBY_SERVER_HOST;
    }
    if (!UsableHostText(line)) {
        std::cerr << "Ignoring the lobby server in " << NetworkHandler::LOBBY_SERVER_FILE << std::endl;
        return NetworkHandler::DEFAULT_LOBBY_SERVER_HOST;
    }
    return line;
}

}  // namespace

void NetworkHandler::InitLobbyServerConnection()
{
    // The file is read before the lock is taken, so a lobby exchange on another thread is not held
    // up by the disk.
    const std::string host = ReadLobbyServerHost();
    const std::lock_guard<std::mutex> lock(lobbyMutex);
    lobbyServerHost = host;
    masterServer.setMasterserver(lobbyServerHost, LOBBY_REQUEST_PATH);
}

std::string NetworkHandler::LobbyServerHost()
{
    const std::lock_guard<std::mutex> lock(lobbyMutex);
    return lobbyServerHost;
}

void NetworkHandler::HeartBeat(int players)
{
    const GlobalGameData& data = Singleton<GlobalGameData>::Instance();
    const char* gameText = GameModeText(data.gameMode);
    if (gameText == nullptr) {
        return;
    }
    const std::string matchName = MatchName(data.PlayerName());

    const std::lock_guard<std::mutex> lock(lobbyMutex);
    // players goes out as the maxplayers value of the announcement. Until
    // InitLobbyServerConnection or GetServers has set the host in masterServer, the request ends
    // before any connection is made.
    masterServer.sendHeartbeat(HEARTBEAT_PORT, players, matchName, gameText, MAP_TEXT);
}

std::vector<nvx::net::masterServerQuery::tServerQueryItem> NetworkHandler::GetServers()
{
    const std::lock_guard<std::mutex> lock(lobbyMutex);
    // Setting the host again makes this work before InitLobbyServerConnection too, with the
    // default held in lobbyServerHost.
    masterServer.setMasterserver(lobbyServerHost, LOBBY_REQUEST_PATH);
    return masterServer.requestServers();
}

void NetworkHandler::InitMe(bool server)
{
    // The message is given back while the peer it came from still exists. The old peer is then
    // destroyed before the new one is built; assigning directly would have both alive for a
    // moment.
    ClearIncomingPacket();
    peer.reset();
    peer = std::make_unique<platform::NetPeer>();
    isServer = server;
}

bool NetworkHandler::ConnectServer(unsigned short port, unsigned short maxPlayers)
{
    return peer && isServer && peer->StartHost(port, maxPlayers);
}

void NetworkHandler::RequireAdmission(uint32_t limitMs)
{
    if (peer && isServer) {
        peer->RequireAdmission(limitMs);
    }
}

void NetworkHandler::SetClientAdmitted(PlayerID id, bool admitted)
{
    if (peer && isServer) {
        peer->SetAdmitted(id, admitted);
    }
}

bool NetworkHandler::ConnectMe(const std::string& address, int)
{
    return peer && !isServer && peer->Connect(address, gamePort);
}

bool NetworkHandler::ConnectMe(int a, int b, int c, int d, int port)
{
    // The range is checked before the cast, which would otherwise wrap: 70000 would become port
    // 4464.
    if (port < 0 || port > std::numeric_limits<uint16_t>::max()) {
        return false;
    }
    const std::string address =
        std::to_string(a) + "." + std::to_string(b) + "." + std::to_string(c) + "." + std::to_string(d);
    return peer && !isServer && peer->Connect(address, static_cast<uint16_t>(port));
}

void NetworkHandler::PingLAN()
{
    if (peer && !isServer) {
        peer->PingLan(lanBroadcastAddress, gamePort);
    }
}

void NetworkHandler::QuitClient()
{
    Singleton<GlobalGameData>::Instance().lanGame = true;
    // As in InitMe, the message goes before its peer. isServer keeps its value, but SetUp is false
    // from here on and the sends do nothing until the next InitMe.
    ClearIncomingPacket();
    peer.reset();
}

bool NetworkHandler::SetUp() const
{
    return peer != nullptr;
}

void NetworkHandler::ScreenIntake(platform::NetPeer::Screen screen)
{
    if (peer) {
        peer->ScreenMessages(screen);
    }
}

void NetworkHandler::SetGamePort(uint16_t port)
{
    gamePort = port;
}

uint16_t NetworkHandler::GamePort() const
{
    return gamePort;
}

void NetworkHandler::SetLanBroadcastAddress(const std::string& address)
{
    lanBroadcastAddress = address;
}

uint16_t NetworkHandler::LocalPort() const
{
    return peer ? peer->LocalPort() : 0;
}

// outgoing is not emptied here, so one message can be sent several times. ClearOutgoingPacket has
// to be called before the next message is written, or its fields are appended to this one.
void NetworkHandler::SendOutgoing(platform::NetPeer::Delivery delivery)
{
    if (peer) {
        peer->Send(outgoing.GetData(), outgoing.GetNumberOfBytesUsed(), delivery);
    }
}

void NetworkHandler::SendOutgoingNotTo(PlayerID id, platform::NetPeer::Delivery delivery)
{
    if (peer && isServer) {
        peer->SendToAllBut(id, outgoing.GetData(), outgoing.GetNumberOfBytesUsed(), delivery);
    }
}

void NetworkHandler::Send()
{
    SendOutgoing(platform::NetPeer::Delivery::RELIABLE);
}

void NetworkHandler::SendAnyOrder()
{
    SendOutgoing(platform::NetPeer::Delivery::RELIABLE_ANY_ORDER);
}

void NetworkHandler::SendUnreliable()
{
    SendOutgoing(platform::NetPeer::Delivery::UNRELIABLE);
}

// Reliable delivery keeps the order of sending, which is all that ordered and
// sequenced delivery ask for.
void NetworkHandler::SendOrdered()
{
    SendOutgoing(platform::NetPeer::Delivery::RELIABLE);
}

void NetworkHandler::SendSequenced()
{
    SendOutgoing(platform::NetPeer::Delivery::RELIABLE);
}

void NetworkHandler::SendToPlayer(PlayerID id)
{
    if (peer && isServer) {
        peer->SendTo(id, outgoing.GetData(), outgoing.GetNumberOfBytesUsed(), platform::NetPeer::Delivery::RELIABLE);
    }
}

void NetworkHandler::SendNotTo(PlayerID id)
{
    SendOutgoingNotTo(id, platform::NetPeer::Delivery::RELIABLE);
}

void NetworkHandler::SendNotToUnreliable(PlayerID id)
{
    SendOutgoingNotTo(id, platform::NetPeer::Delivery::UNRELIABLE);
}

// Goes to every client except the sender of the message being decoded, which is how a host relays
// it. It must run before ClearIncomingPacket or the next ReceivePacket, since both forget that
// sender.
void NetworkHandler::SendServerReply()
{
    if (lastPacket) {
        SendOutgoingNotTo(lastPacket->Sender(), platform::NetPeer::Delivery::RELIABLE);
    }
}

void NetworkHandler::SendServerReplyUnreliable()
{
    if (lastPacket) {
        SendOutgoingNotTo(lastPacket->Sender(), platform::NetPeer::Delivery::UNRELIABLE);
    }
}

void NetworkHandler::SendServerReplyOrdered()
{
    SendServerReply();
}

void NetworkHandler::SendServerReplySequenced()
{
    SendServerReply();
}

void NetworkHandler::ClearOutgoingPacket()
{
    outgoing.Reset();
}

void NetworkHandler::Flush()
{
    if (peer) {
        peer->Flush();
    }
}

std::optional<int> NetworkHandler::ReceivePacket()
{
    // Done even when no peer exists or nothing waits, so after an empty result GetLastID gives
    // UNASSIGNED_PLAYER_ID and the server replies send nothing.
    ClearIncomingPacket();
    if (!peer) {
        return std::nullopt;
    }
    lastPacket = peer->Receive();
    if (!lastPacket) {
        return std::nullopt;
    }
    // incoming refers to the bytes held by lastPacket, so lastPacket has to stay untouched while
    // fields are being read.
    incoming.SetData(lastPacket->Data(), lastPacket->Size());

    packetTime = platform::MillisecondClock();
    const int id = incoming.ReadChar();
    if (id != ID_TIMESTAMP) {
        return id;
    }
    const auto stamp = static_cast<uint32_t>(incoming.ReadLong());
    const int stampedId = incoming.ReadChar();
    // Checked after both reads, so a message cut off in its stamp or before its second identifier
    // is caught. packetTime then keeps the local clock and the partial stamp is not used.
    if (incoming.Overrun()) {
        return ID_TIMESTAMP;
    }
    packetTime = stamp;
    return stampedId;
}

void NetworkHandler::ClearIncomingPacket()
{
    // incoming lets go of the bytes before the packet that holds them is released; the other order
    // would leave it pointing at memory given back.
    incoming.Reset();
    lastPacket.reset();
}

PlayerID NetworkHandler::GetLastID() const
{
    return lastPacket ? lastPacket->Sender() : UNASSIGNED_PLAYER_ID;
}

std::string NetworkHandler::GetIP(PlayerID id)
{
    return platform::DottedAddress(id);
}

bool NetworkHandler::ConnectionEnded() const
{
    return lastPacket && lastPacket->ConnectionEnded();
}

bool NetworkHandler::ClientConnected() const
{
    return peer && !isServer && peer->Connected();
}

std::optional<PlayerID> NetworkHandler::JoinedHost() const
{
    return !peer || isServer ? std::nullopt : peer->FirstRemote();
}

std::optional<uint32_t> NetworkHandler::DatagramsFromHost() const
{
    const std::optional<PlayerID> host = JoinedHost();
    // JoinedHost gives a value only when peer exists, so peer needs no check of its own here or in
    // MessagesFromHost.
    return host ? peer->DatagramsHeard(*host) : std::nullopt;
}

std::optional<uint32_t> NetworkHandler::MessagesFromHost() const
{
    const std::optional<PlayerID> host = JoinedHost();
    return host ? peer->MessagesHeard(*host) : std::nullopt;
}

platform::NetPeer::Traffic NetworkHandler::Carried() const
{
    return peer ? peer->Carried() : platform::NetPeer::Traffic{};
}

int NetworkHandler::PlayerPing() const
{
    if (!peer) {
        return 0;
    }
    // On a host the answer depends on the message being decoded, so it has to be asked for before
    // that message is cleared. A round trip of 85 ms gives 42.
    const std::optional<PlayerID> other = isServer ? std::optional<PlayerID>(GetLastID()) : peer->FirstRemote();
    const std::optional<uint32_t> trip = other ? peer->LastRoundTripMs(*other) : std::nullopt;
    return trip ? static_cast<int>(*trip / 2) : 0;
}

PlayerID NetworkHandler::GetID() const
{
    if (!peer) {
        return UNASSIGNED_PLAYER_ID;
    }
    return (isServer ? peer->FirstRemote() : peer->AddressSeenByHost()).value_or(UNASSIGNED_PLAYER_ID);
}

void NetworkHandler::SetGameStats(const std::string&, int) {}

void NetworkHandler::WriteChar(char value)
{
    outgoing.WriteChar(static_cast<int8_t>(value));
}

void NetworkHandler::WriteCharCom(char value)
{
    WriteChar(value);
}

void NetworkHandler::WriteInt(short value)
{
    outgoing.WriteInt(value);
}

// The wire carries 32 bits, while long has 64 on some platforms; a value outside the 32-bit range
// does not arrive intact.
void NetworkHandler::WriteLong(long value)
{
    outgoing.WriteLong(static_cast<int32_t>(value));
}

void NetworkHandler::WriteFloat(float value)
{
    outgoing.WriteFloat(value);
}

void NetworkHandler::WriteDouble(double value)
{
    outgoing.WriteDouble(value);
}

void NetworkHandler::WriteBool(bool value)
{
    outgoing.WriteBool(value);
}

void NetworkHandler::WriteString(const std::string& value)
{
    outgoing.WriteString(value);
}

// Has to be written before the message's own identifier, because ReceivePacket expects the marker,
// the stamp and then the identifier.
void NetworkHandler::TimeStampPacket()
{
    outgoing.WriteChar(static_cast<int8_t>(ID_TIMESTAMP));
    outgoing.WriteLong(static_cast<int32_t>(platform::MillisecondClock()));
}

// Lets a relayed message keep its first send time. If the message being decoded had no stamp,
// packetTime is the moment it was received, and that is what goes out. Like TimeStampPacket, it
// comes before the identifier.
void NetworkHandler::ReStamp()
{
    outgoing.WriteChar(static_cast<int8_t>(ID_TIMESTAMP));
    outgoing.WriteLong(static_cast<int32_t>(packetTime));
}

// The reads use up incoming from the first field after the identifier, so they have to follow the
// order and types of the sender's writes.
char NetworkHandler::ReadChar()
{
    return static_cast<char>(incoming.ReadChar());
}

char NetworkHandler::ReadCharCom()
{
    return ReadChar();
}

short NetworkHandler::ReadInt()
{
    return incoming.ReadInt();
}

long NetworkHandler::ReadLong()
{
    return incoming.ReadLong();
}

float NetworkHandler::ReadFloat()
{
    return incoming.ReadFloat();
}

double NetworkHandler::ReadDouble()
{
    return incoming.ReadDouble();
}

bool NetworkHandler::ReadBool()
{
    return incoming.ReadBool();
}

std::string NetworkHandler::ReadString()
{
    return incoming.ReadString();
}
