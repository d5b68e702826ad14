#pragma once

#include "net/networkhandler.h"

#include <cstddef>
#include <optional>
#include <vector>

// The host's record of which player each client connection speaks for: a
// connection is bound to the GUID of its first accepted announcement, and a
// GUID is spoken for by one connection at a time.
class GuidBindings {
public:
    // Far above the clients a host takes at once; a host that has seen this
    // many announce themselves takes no more.
    static constexpr size_t MAX_BINDINGS = 256;

    void Clear();
    // False when the connection already speaks for another GUID, another
    // connection speaks for this one, or the table is full.
    bool Bind(const PlayerID& connection, double guid);
    // A departing connection gives its GUID back.
    void Release(const PlayerID& connection);

    // The connection is bound, and to this GUID.
    bool Speaks(const PlayerID& connection, double guid) const;
    bool BoundElsewhere(double guid, const PlayerID& connection) const;
    std::optional<double> GuidOf(const PlayerID& connection) const;

private:
    struct Binding {
        PlayerID connection;
        double guid = 0.0;
    };

    std::vector<Binding> bindings;
};
