#pragma once

// A lobby server on an ephemeral 127.0.0.1 port that behaves as the real
// one does: a heartbeat enters (or refreshes) its sender's match, listed
// under the address the heartbeat came from, and a list request is answered
// with every match announced so far. It answers only once Open has started
// its thread (see LoopbackHttpListener).
#include "support/loopbackhttplistener.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class AnnouncingLobby {
public:
    struct Match {
        std::string ip;
        std::string name;
        std::string game;
        std::string map;
        int players = 0;
    };

    AnnouncingLobby() = default;
    AnnouncingLobby(const AnnouncingLobby&) = delete;
    AnnouncingLobby& operator=(const AnnouncingLobby&) = delete;

    void Open()
    {
        listener.Open(
            [this](const std::string& request, const std::string& peerIp) { return Answer(request, peerIp); });
    }

    // "127.0.0.1:<port>", the form the lobby server setting takes.
    std::string HostSetting() const { return "127.0.0.1:" + std::to_string(listener.Port()); }

    std::vector<Match> Matches()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return matches;
    }

    int ListRequests()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return listRequests;
    }

private:
    static std::string Decoded(const std::string& text)
    {
        std::string plain;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '%' && i + 2 < text.size()) {
                plain += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
                i += 2;
            } else {
                plain += text[i] == '+' ? ' ' : text[i];
            }
        }
        return plain;
    }

    // The query of the request line, split into its decoded fields.
    static std::map<std::string, std::string> Fields(const std::string& request)
    {
        std::map<std::string, std::string> fields;
        const size_t start = request.find('?');
        const size_t end = request.find(' ', start == std::string::npos ? 0 : start);
        if (start == std::string::npos || end == std::string::npos) {
            return fields;
        }
        const std::string query = request.substr(start + 1, end - start - 1);
        size_t at = 0;
        while (at <= query.size()) {
            const size_t next = std::min(query.find('&', at), query.size());
            const std::string pair = query.substr(at, next - at);
            const size_t equals = pair.find('=');
            if (equals != std::string::npos) {
                fields[pair.substr(0, equals)] = Decoded(pair.substr(equals + 1));
            }
            at = next + 1;
        }
        return fields;
    }

    std::string Answer(const std::string& received, const std::string& peerIp)
    {
        std::map<std::string, std::string> fields = Fields(received.substr(0, received.find("\r\n")));
        std::string body;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            if (fields["request"] == "heartbeat") {
                Enter({peerIp, fields["name"], fields["game"], fields["map"], std::atoi(fields["maxplayers"].c_str())});
            } else if (fields["request"] == "servers") {
                ++listRequests;
                body = ServerList();
            }
        }
        return "HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\n\r\n" + body;
    }

    // One entry per address and name; a later heartbeat refreshes it.
    void Enter(const Match& match)
    {
        for (Match& known : matches) {
            if (known.ip == match.ip && known.name == match.name) {
                known = match;
                return;
            }
        }
        matches.push_back(match);
    }

    std::string ServerList() const
    {
        std::string body = "<?xml version=\"1.0\"?>\n<servers>";
        for (const Match& m : matches) {
            body += "<server ip=\"" + m.ip + "\" port=\"9928\" name=\"" + m.name + "\" game=\"" + m.game + "\" map=\"" +
                    m.map + "\" maxplayers=\"" + std::to_string(m.players) + "\"/>";
        }
        return body + "</servers>";
    }

    std::mutex mutex;
    std::vector<Match> matches;
    int listRequests = 0;
    // Last, so its thread stops before the state it answers from goes.
    LoopbackHttpListener listener;
};
