/*
 * Talks to a lobby over HTTP: it builds a GET query, sends it, cuts the headers off the reply and
 * turns the XML body into a list of matches. Heartbeats and list requests both go through
 * sendRequestToMasterserver; a heartbeat drops the body, a list request hands it to
 * readServerList. setMasterserver has to come first, because without a host name no connection is
 * tried. A failed exchange gives an empty body, so requestServers returns an empty list, just as
 * for a lobby without matches.
 */
#include "net/masterServerQuery.h"

#include "net/xmlnestingguard.h"
#include "platform/tcpclient.h"

#include <iostream>
#include <tinyxml.h>

namespace nvx::net {

namespace {

constexpr uint16_t LOBBY_PORT = 80;
constexpr size_t MAX_16_BIT_DIGITS = 5;
constexpr unsigned long MAX_16_BIT = 65535;

// Longer texts in a list entry are not a match the lobby made; the entry is dropped.
constexpr size_t MAX_ITEM_TEXT_BYTES = 255;

// The length is checked first, so the sum cannot overflow: five digits give at most 99999, and the
// last check refuses 65536 and up. Leading zeros count as digits: 00080 reads as 80, 000080 is
// refused. value is written on success alone.
bool ReadDecimal16(const std::string& text, uint16_t& value)
{
    if (text.empty() || text.size() > MAX_16_BIT_DIGITS) {
        return false;
    }
    unsigned long number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        number = number * 10 + static_cast<unsigned long>(c - '0');
    }
    if (number > MAX_16_BIT) {
        return false;
    }
    value = static_cast<uint16_t>(number);
    return true;
}

// "name" or "name:port"; the port must be a plain decimal from 1 to 65535.
bool SplitHostAndPort(const std::string& host, std::string& name, uint16_t& port)
{
    // Without a colon, substr gets npos as its length and name is the whole text. "lobby:8080"
    // gives lobby and 8080; "lobby:" and "lobby:0" are refused, and so is ":80" for its empty
    // name.
    const size_t colon = host.rfind(':');
    name = host.substr(0, colon);
    port = LOBBY_PORT;
    if (colon != std::string::npos && (!ReadDecimal16(host.substr(colon + 1), port) || port == 0)) {
        return false;
    }
    return !name.empty();
}

std::string TextAttribute(const TiXmlElement& element, const char* name)
{
    const char* value = element.Attribute(name);
    return value != nullptr ? std::string(value) : std::string();
}

// A number that is missing, or no plain decimal that fits in 16 bits, reads
// as 0; the game uses neither number for joining, so the match is still listed.
uint16_t NumberAttribute(const TiXmlElement& element, const char* name)
{
    const char* text = element.Attribute(name);
    uint16_t value = 0;
    if (text == nullptr || !ReadDecimal16(text, value)) {
        return 0;
    }
    return value;
}

bool ReadServerItem(const TiXmlElement& element, masterServerQuery::tServerQueryItem& item)
{
    item.name = TextAttribute(element, "name");
    item.map = TextAttribute(element, "map");
    item.ip = TextAttribute(element, "ip");
    item.game = TextAttribute(element, "game");
    for (const std::string* text : {&item.name, &item.map, &item.ip, &item.game}) {
        if (text->size() > MAX_ITEM_TEXT_BYTES) {
            return false;
        }
    }
    item.port = NumberAttribute(element, "port");
    item.maxPlayers = NumberAttribute(element, "maxplayers");
    return true;
}

}  // namespace

void masterServerQuery::setMasterserver(const std::string& host, const std::string& path)
{
    requestPath = path;
    masterServerHost = host;
}

std::string masterServerQuery::strURLEncode(const std::string& s) const
{
    static const char HEX_DIGITS[] = "0123456789abcdef";
    std::string encoded;
    encoded.reserve(s.size() * 3);
    for (const char c : s) {
        // Where char is signed, a byte such as 0xe9 would be negative and its shifted value would
        // index before the table; as unsigned it gives e and 9.
        const auto byte = static_cast<unsigned char>(c);
        encoded += '%';
        encoded += HEX_DIGITS[byte >> 4];
        encoded += HEX_DIGITS[byte & 0x0f];
    }
    return encoded;
}

void masterServerQuery::sendHeartbeat(int port, int maxPlayers, const std::string& name, const std::string& game,
                                      const std::string& map)
{
    // The texts are encoded so that an & or = inside a name cannot start another parameter; the
    // two numbers are plain decimal and need no encoding.
    const std::string query = "request=heartbeat&port=" + std::to_string(port) +
                              "&maxplayers=" + std::to_string(maxPlayers) + "&game=" + strURLEncode(game) +
                              "&map=" + strURLEncode(map) + "&name=" + strURLEncode(name);
    sendRequestToMasterserver(query);
}

std::vector<masterServerQuery::tServerQueryItem> masterServerQuery::requestServers()
{
    return readServerList(sendRequestToMasterserver("request=servers"));
}

std::vector<masterServerQuery::tServerQueryItem> masterServerQuery::readServerList(const std::string& body) const
{
    // Parse errors are not looked at: the entries read before one still count.
    TiXmlDocument document;
    const TiXmlElement* root = nullptr;
    // The guard has to see the raw text before TinyXML parses it. A refused body leaves root null
    // and takes the same way out as one without an element.
    if (XmlNestingGuard(body).WithinLimit()) {
        document.Parse(body.c_str());
        root = document.FirstChildElement();
    }
    if (root == nullptr) {
        std::cerr << "Error: Couldn't parse the masterserver response" << std::endl;
        return {};
    }

    std::vector<tServerQueryItem> servers;
    // The root's own name is not checked, and only its direct children are looked at. A root
    // without server children gives an empty list and no diagnostic.
    for (const TiXmlElement* element = root->FirstChildElement("server"); element != nullptr;
         element = element->NextSiblingElement("server")) {
        tServerQueryItem item;
        if (ReadServerItem(*element, item)) {
            servers.push_back(item);
        }
    }
    return servers;
}

std::string masterServerQuery::sendRequestToMasterserver(const std::string& query)
{
    std::string hostName;
    uint16_t port = LOBBY_PORT;
    if (!SplitHostAndPort(masterServerHost, hostName, port)) {
        return {};
    }

    const std::string request = "GET " + requestPath + "?" + query + " HTTP/1.0\r\nHost: " + masterServerHost +
                                "\r\nAccept: text/html, image/jpeg, image/gif, */*\r\n\r\n";
    std::string reply;
    platform::TcpClient client;
    switch (client.Exchange(hostName, port, request, reply)) {
    case platform::TcpClient::Result::OK:
        break;
    case platform::TcpClient::Result::UNRESOLVED:
    case platform::TcpClient::Result::NO_SOCKET:
    case platform::TcpClient::Result::NOT_CONNECTED:
        return {};
    case platform::TcpClient::Result::SEND_FAILED:
    case platform::TcpClient::Result::RECEIVE_FAILED:
    case platform::TcpClient::Result::TIMED_OUT:
    case platform::TcpClient::Result::REPLY_TOO_LARGE:
        std::cout << "Error in answer receive" << std::flush;
        return {};
    }

    // The first empty line ends the headers; later ones belong to the body. The 4 steps over the
    // two line ends, and a reply that stops before them counts as having no body.
    const size_t blankLine = reply.find("\r\n\r\n");
    return blankLine == std::string::npos ? std::string() : reply.substr(blankLine + 4);
}

}  // namespace nvx::net
