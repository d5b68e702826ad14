/*
 * Keeps a small table of connection and GUID pairs, searched from the front by each query. Bind is
 * what adds a pair, and it refuses one that would give a connection a second GUID or put two GUIDs
 * too close together. The queries rely on that, and Release frees the GUID for another connection.
 */
#include "net/guidbindings.h"

#include <algorithm>
#include <cmath>

namespace {

// GUIDs this close could be taken for one another by the game's
// "within half a unit" look-up.
bool TooClose(double a, double b)
{
    return std::fabs(a - b) < GuidBindings::PILOT_SPACING;
}

}  // namespace

void GuidBindings::Clear()
{
    bindings.clear();
}

bool GuidBindings::Bind(const PlayerID& connection, double guid)
{
    // Looked up first so that a repeated announcement succeeds even when the table is full, and
    // adds no second entry.
    const std::optional<double> bound = GuidOf(connection);
    if (bound) {
        return *bound == guid;
    }
    // With 5.0 bound elsewhere, 5.5 is refused and 6.0 accepted, as a distance of exactly
    // PILOT_SPACING is enough.
    if (BoundElsewhere(guid, connection) || bindings.size() >= MAX_BINDINGS) {
        return false;
    }
    bindings.push_back({connection, guid});
    return true;
}

std::optional<double> GuidBindings::Release(const PlayerID& connection)
{
    // Read before the erase, which would leave nothing to return.
    const std::optional<double> bound = GuidOf(connection);
    bindings.erase(std::remove_if(bindings.begin(), bindings.end(),
                                  [&connection](const Binding& binding) { return binding.connection == connection; }),
                   bindings.end());
    return bound;
}

// Exactly: an honest machine always writes its own GUID unchanged.
bool GuidBindings::Speaks(const PlayerID& connection, double guid) const
{
    const std::optional<double> bound = GuidOf(connection);
    return bound && *bound == guid;
}

bool GuidBindings::BoundElsewhere(double guid, const PlayerID& connection) const
{
    return std::any_of(bindings.begin(), bindings.end(), [&](const Binding& binding) {
        // The connection's own entry is skipped, so its GUID never clashes with itself.
        return binding.connection != connection && TooClose(binding.guid, guid);
    });
}

bool GuidBindings::Bound(double guid) const
{
    return std::any_of(bindings.begin(), bindings.end(),
                       [guid](const Binding& binding) { return binding.guid == guid; });
}

std::optional<double> GuidBindings::GuidOf(const PlayerID& connection) const
{
    for (const Binding& binding : bindings) {
        if (binding.connection == connection) {
            return binding.guid;
        }
    }
    return std::nullopt;
}
