#pragma once

#include "data/globalGamedata.h"
#include "world/playerpool.h"

#include <vector>

// The ships that fly in formation: the first active member leads, the
// others are grouped by ship class and take the catalogue's layout for a
// group of their size. Answers each member where to fly and what velocity to match.
class FormationData {
public:
    // One member, in joining order; its position in the list is its handle.
    struct Redirecter {
        int shipIndex = 0;
        int group = 0;
        // -1 for the leader, else the place within the member's class group.
        int slot = -1;
        bool active = true;
    };

    struct FormationTarget {
        float x = 0.0f;
        float y = 0.0f;
        float vx = 0.0f;
        float vy = 0.0f;
        float heading = 0.0f;
    };

    // Formations are spaced by this many times the widest and tallest member.
    static constexpr float SPACING_FACTOR = 1.25f;

    void Reset();
    int AddShip(int chassisType, int shipIndex);
    void RemoveShip(int handle);
    FormationTarget GetFormationData(int handle) const;
    void UpdateRedirects();
    void GenerateFormations();
    void UpdateMe();

    float GetSpacingX() const { return spacingX; }
    float GetSpacingY() const { return spacingY; }
    float GetRotation() const { return rotation; }
    const std::vector<Redirecter>& GetRedirecters() const { return redirecters; }

private:
    std::vector<GlobalGameData::Formation>* GroupOffsets(int group);
    const std::vector<GlobalGameData::Formation>* GroupOffsets(int group) const;

    float spacingX = 0.0f;
    float spacingY = 0.0f;
    float rotation = 0.0f;
    std::vector<GlobalGameData::Formation> fighterOffsets;
    std::vector<GlobalGameData::Formation> scoutOffsets;
    std::vector<GlobalGameData::Formation> bomberOffsets;
    GlobalGameData::Formation blankOffset;
    std::vector<Redirecter> redirecters;
    std::vector<PlayerPool::PlayerData>* players = nullptr;
};
