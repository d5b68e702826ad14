#include "net/guidbindings.h"

#include "world/playerpool.h"

#include <algorithm>
#include <cmath>

namespace {

// Two GUIDs this close name the same pilot everywhere in the game.
bool SamePilot(double a, double b)
{
    return std::fabs(a - b) < PlayerPool::GUID_MATCH_DISTANCE;
}

}  // namespace

void GuidBindings::Clear()
{
    bindings.clear();
}

bool GuidBindings::Bind(const PlayerID& connection, double guid)
{
    const std::optional<double> bound = GuidOf(connection);
    if (bound) {
        return SamePilot(*bound, guid);
    }
    if (BoundElsewhere(guid, connection) || bindings.size() >= MAX_BINDINGS) {
        return false;
    }
    bindings.push_back({connection, guid});
    return true;
}

void GuidBindings::Release(const PlayerID& connection)
{
    bindings.erase(std::remove_if(bindings.begin(), bindings.end(),
                                  [&connection](const Binding& binding) { return binding.connection == connection; }),
                   bindings.end());
}

bool GuidBindings::Speaks(const PlayerID& connection, double guid) const
{
    const std::optional<double> bound = GuidOf(connection);
    return bound && SamePilot(*bound, guid);
}

bool GuidBindings::BoundElsewhere(double guid, const PlayerID& connection) const
{
    return std::any_of(bindings.begin(), bindings.end(), [&](const Binding& binding) {
        return binding.connection != connection && SamePilot(binding.guid, guid);
    });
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
