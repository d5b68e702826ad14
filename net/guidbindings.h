#pragma once

#include "net/networkhandler.h"

#include <cstddef>
#include <optional>
#include <vector>

// The host's record of which player each client connection speaks for: a
// connection is bound to the exact GUID of its first accepted announcement,
// and no two bound GUIDs lie close enough for the game to take one for the
// other. A binding lasts as long as its connection.
class GuidBindings {
public:
    // Far above the clients a host takes at once; bindings end with their
    // connections, so only that many connections at once could fill it.
    static constexpr size_t MAX_BINDINGS = 256;
    // Two GUIDs name the same pilot when they lie within half of this, so
    // two pilots need this much between them to stay apart.
    static constexpr double PILOT_SPACING = 1.0;

    void Clear();
    // False when the connection already speaks for another GUID, another
    // connection speaks for this one or one too close to it, or the table
    // is full.
    bool Bind(const PlayerID& connection, double guid);
    // A departing connection gives its GUID back; the GUID it held, if any.
    std::optional<double> Release(const PlayerID& connection);

    // The connection is bound, and to exactly this GUID.
    bool Speaks(const PlayerID& connection, double guid) const;
    // Another connection is bound to a GUID too close to this one.
    bool BoundElsewhere(double guid, const PlayerID& connection) const;
    // Some connection is bound to exactly this GUID.
    bool Bound(double guid) const;
    std::optional<double> GuidOf(const PlayerID& connection) const;
    size_t Size() const { return bindings.size(); }

private:
    struct Binding {
        PlayerID connection;
        double guid = 0.0;
    };

    std::vector<Binding> bindings;
};
