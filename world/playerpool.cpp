#include "world/playerpool.h"

#include <algorithm>

int PlayerPool::AddPlayer(float width, float height, int team, std::string name, bool isBot, bool isRemote,
                          int chassisType)
{
    PlayerData record;
    record.width = width;
    record.height = height;
    record.team = team;
    record.name = std::move(name);
    record.isBot = isBot;
    record.isRemote = isRemote;
    record.chassisType = chassisType;

    std::lock_guard<std::mutex> lock(recordListMutex);
    players.push_back(std::move(record));
    return static_cast<int>(players.size()) - 1;
}

std::vector<PlayerPool::PlayerData>* PlayerPool::GetPlayersPointer()
{
    return &players;
}

int PlayerPool::CountHumanPilots()
{
    std::lock_guard<std::mutex> lock(recordListMutex);
    return static_cast<int>(std::count_if(players.begin(), players.end(),
                                          [](const PlayerData& record) { return !record.isBot; }));
}
