#pragma once

#include <array>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

enum GameState {
    GS_MAIN_GAME = 0,
    GS_MAIN_MENU = 1,
    GS_MAIN_GAME_INIT = 2,
    GS_UNUSED_3 = 3,
    GS_UNUSED_4 = 4,
    GS_RESPAWN_SCREEN = 5,
    GS_ROOT_MENU = 6,
    GS_OPTIONS_MENU = 7,
    GS_NAME_CHANGE_SCREEN = 8,
    GS_NAME_CHANGE_SCREEN_INIT = 9,
    GS_CONFIGURE_SHIP_MENU = 10,
    GS_CONFIGURE_SHIP_MENU_INIT = 11,
    GS_PAUSE_SCREEN = 12,
    GS_LEADER_BOARD = 13,
    GS_SET_UP_GAME_MENU = 14,
    GS_SERVER_LIST = 15,
    GS_ESCAPE_MENU = 16,
    GS_KICK_PLAYER_MENU = 17,
    GS_RESET_KEYS_MENU = 18,
};

enum GameMode {
    GM_FREE_FOR_ALL = 0,
    GM_TWO_TEAMS = 1,
    GM_FOUR_TEAMS = 2,
};

enum DetailLevel {
    DETAIL_LOW = 0,
    DETAIL_MEDIUM = 1,
    DETAIL_HIGH = 2,
};

enum FlyingScheme {
    FLY_KEYBOARD = 0,
    FLY_MOUSE = 1,
};

// The order of the key bindings and of a pilot's inputs.
enum KeyAction {
    KEY_TURN_LEFT = 0,
    KEY_TURN_RIGHT = 1,
    KEY_FORWARDS = 2,
    KEY_BACKWARDS = 3,
    KEY_FORWARD_GUNS = 4,
    KEY_ENERGY_BOMBS = 5,
    KEY_MISSILES = 6,
    KEY_MINES = 7,
};

constexpr int KEY_ACTION_COUNT = 8;

// A mounted weapon is named by (kind, slot, catalogue row); -1 marks an empty slot.
enum WeaponKind {
    WEAPON_FORWARD_GUN = 0,
    WEAPON_ENERGY_BOMB = 1,
    WEAPON_MISSLE_LAUNCHER = 2,
    WEAPON_MINE_LAYER = 3,
};

// A component is named by (kind, catalogue row); -1 marks an empty slot.
enum ItemKind {
    ITEM_POWER_PLANT = 0,
    ITEM_ENERGY_STORE = 1,
    ITEM_ENGINE = 2,
};

// A hull's class is its chassis row.
enum ShipClass {
    SHIP_FIGHTER = 0,
    SHIP_BOMBER = 1,
    SHIP_SCOUT = 2,
};

// The one process-wide record of settings, run-time state, match flags,
// the equipment catalogue and the game's texts. Construction leaves every
// number and flag zero and every text and list empty; InitMe fills it.
class GlobalGameData {
public:
    static constexpr int KEY_CODE_COUNT = 256;
    static constexpr int FONT_CHARACTER_COUNT = 256;

    // Mount point of one weapon slot, relative to the hull centre.
    struct WeaponPlacement {
        float x = 0.0f;
        float y = 0.0f;
    };

    struct ShipChassisInfo {
        int forwardGunSlots = 0;
        int energyBombSlots = 0;
        int mineLayerSlots = 0;
        int missleLauncherSlots = 0;
        int powerPlantSlots = 0;
        int energyStoreSlots = 0;
        int texture = 0;
        float width = 0.0f;
        float height = 0.0f;
        int hullPoints = 0;
        int shipClass = 0;
        // The slot counts name mine layers before missile launchers, but the
        // mount lists follow WeaponKind order, as the shop indexes them.
        std::vector<WeaponPlacement> forwardGunMounts;
        std::vector<WeaponPlacement> energyBombMounts;
        std::vector<WeaponPlacement> missleLauncherMounts;
        std::vector<WeaponPlacement> mineLayerMounts;
        std::string name;
        std::string sizeLabel;
        std::string description;
        std::string unusedText;
        int unusedValue = 0;
    };

    struct StaticCapitalInfo {
        int forwardGunSlots = 0;
        int energyBombSlots = 0;
        int mineLayerSlots = 0;
        int missleLauncherSlots = 0;
        int powerPlantSlots = 0;
        int energyStoreSlots = 0;
        std::vector<std::vector<int>> hullTiles;
        float width = 0.0f;
        float height = 0.0f;
        int hullPoints = 0;
        std::vector<WeaponPlacement> forwardGunMounts;
        std::vector<WeaponPlacement> energyBombMounts;
        std::vector<WeaponPlacement> missleLauncherMounts;
    };

    struct EnergyStorageInfo {
        float capacity = 0.0f;
        float shipHitDamage = 0.0f;
        float shipHitChance = 0.0f;
        float shipHitRange = 0.0f;
        int price = 0;
        std::string name;
        std::string hoverText;
        std::string description;
    };

    struct PowerPlantInfo {
        float energyGeneration = 0.0f;
        float shipHitDamage = 0.0f;
        float shipHitChance = 0.0f;
        float shipHitRange = 0.0f;
        int price = 0;
        std::string name;
        std::string hoverText;
        std::string description;
    };

    struct EngineInfo {
        float energyDraw = 0.0f;
        float turnRate = 0.0f;
        float acceleration = 0.0f;
        float topSpeed = 0.0f;
        float starvedTurnRate = 0.0f;
        float starvedAcceleration = 0.0f;
        float starvedTopSpeed = 0.0f;
        int price = 0;
        std::string name;
        std::string hoverText;
        std::string description;
    };

    // The four weapon records start with the same fifteen fields, shipHitDamage to bounces.
    struct ForwardWeaponInfo {
        float shipHitDamage = 0.0f;
        float cooldown = 0.0f;
        float shipHitChance = 0.0f;
        float shipHitRange = 0.0f;
        int lifetime = 0;
        float size = 0.0f;
        float hullDamageMin = 0.0f;
        float hullDamageMax = 0.0f;
        float energyDamageMin = 0.0f;
        float energyDamageMax = 0.0f;
        float spread = 0.0f;
        int texture = 0;
        float energyCost = 0.0f;
        float speed = 0.0f;
        int bounces = 0;
        bool glow = false;
        float glowRed = 0.0f;
        float glowGreen = 0.0f;
        float glowBlue = 0.0f;
        float glowAlpha = 0.0f;
        float glowSize = 0.0f;
        float lengthScale = 0.0f;
        float velocityInheritance = 0.0f;
        int price = 0;
        std::string name;
        std::string hoverText;
        std::string description;
        bool altSound = false;
    };

    struct EnergyBombInfo {
        float shipHitDamage = 0.0f;
        float cooldown = 0.0f;
        float shipHitChance = 0.0f;
        float shipHitRange = 0.0f;
        int lifetime = 0;
        float size = 0.0f;
        float hullDamageMin = 0.0f;
        float hullDamageMax = 0.0f;
        float energyDamageMin = 0.0f;
        float energyDamageMax = 0.0f;
        float spread = 0.0f;
        int texture = 0;
        float energyCost = 0.0f;
        float speed = 0.0f;
        int bounces = 0;
        float velocityInheritance = 0.0f;
        int price = 0;
        int explosionAnimation = 0;
        int explosionFrames = 0;
        float explosionSize = 0.0f;
        bool glow = false;
        float glowRed = 0.0f;
        float glowGreen = 0.0f;
        float glowBlue = 0.0f;
        float glowAlpha = 0.0f;
        float glowSize = 0.0f;
        std::string name;
        std::string hoverText;
        std::string description;
    };

    // A child missile released when its parent dies by age or on a wall.
    // owner, x, y and parentAngle are stamped when the parent dies.
    struct PostDeathShell {
        int kind = 0;
        int missileType = 0;
        float angleOffset = 0.0f;
        float extraTurnRate = 0.0f;
        int owner = 0;
        float x = 0.0f;
        float y = 0.0f;
        bool consumed = false;
        float parentAngle = 0.0f;
    };

    struct MissleLauncherInfo {
        float shipHitDamage = 0.0f;
        float cooldown = 0.0f;
        float shipHitChance = 0.0f;
        float shipHitRange = 0.0f;
        int lifetime = 0;
        float size = 0.0f;
        float hullDamageMin = 0.0f;
        float hullDamageMax = 0.0f;
        float energyDamageMin = 0.0f;
        float energyDamageMax = 0.0f;
        float spread = 0.0f;
        int texture = 0;
        float energyCost = 0.0f;
        float speed = 0.0f;
        int bounces = 0;
        float velocityInheritance = 0.0f;
        float acceleration = 0.0f;
        int accelerationFrames = 0;
        int price = 0;
        int explosionAnimation = 0;
        int explosionFrames = 0;
        float turnRate = 0.0f;
        float explosionSize = 0.0f;
        bool glow = false;
        float glowRed = 0.0f;
        float glowGreen = 0.0f;
        float glowBlue = 0.0f;
        float glowAlpha = 0.0f;
        float glowSize = 0.0f;
        std::string name;
        std::string hoverText;
        std::string description;
        std::vector<PostDeathShell> postDeathShells;
    };

    struct MineLayerInfo {
        float shipHitDamage = 0.0f;
        float cooldown = 0.0f;
        float shipHitChance = 0.0f;
        float shipHitRange = 0.0f;
        int lifetime = 0;
        float size = 0.0f;
        float hullDamageMin = 0.0f;
        float hullDamageMax = 0.0f;
        float energyDamageMin = 0.0f;
        float energyDamageMax = 0.0f;
        float spread = 0.0f;
        int texture = 0;
        float energyCost = 0.0f;
        float speed = 0.0f;
        int bounces = 0;
        float velocityInheritance = 0.0f;
        float acceleration = 0.0f;
        int accelerationFrames = 0;
        float turnRate = 0.0f;
        int price = 0;
        // Only its sign counts: every exploding mine shows the space explosion.
        int explosionAnimation = 0;
        int explosionFrames = 0;
        float explosionSize = 0.0f;
        bool glow = false;
        float glowRed = 0.0f;
        float glowGreen = 0.0f;
        float glowBlue = 0.0f;
        float glowAlpha = 0.0f;
        float glowSize = 0.0f;
        std::string name;
        std::string hoverText;
        std::string description;
    };

    // A wingman's place relative to the leader, in units of the formation spacing.
    struct Formation {
        int gridX = 0;
        int gridY = 0;
        bool unusedFlag = false;
    };

    struct MenuItem {
        std::string label;
        std::string hint;
    };

    void InitMe();
    void SaveOutData();
    void CreateFontWidths();

    void CreateShipChassisInfo();
    void CreateStaticCapitalShips();
    void CreateEnergyStorageInfo();
    void CreatePowerPlantInfo();
    void CreateEngineInfo();
    void CreateForwardWeaponsInfo();
    void CreateEnergyBombsInfo();
    void CreateMissleLaunchersInfo();
    void CreateMineLayersInfo();
    void CreateQuickBattleForwardGuns();
    void CreateQuickBattleEnergyBombs();
    void CreateQuickBattleMissleLaunchers();
    void CreateQuickBattleMineLaunchers();
    void CreateQuickBattlePowerPlants();
    void CreateQuickBattleEnergyStores();
    void CreateQuickBattleEngines();
    void CreateFormations();
    void CreateKillMessages();
    void CreateBotNames();
    void CreateQuickBattleMainMenu();
    void CreateQuitMessages();
    void CreateEntranceMessages();

    // A binding comes from the key file unchecked and is -1 while the rebind
    // screen waits; only a binding that passes this may index the key table.
    static bool KeyBindingInRange(int keyCode);

    // The heartbeat thread reads the name while the game thread may rewrite it.
    std::string PlayerName() const;
    void SetPlayerName(std::string name);

    int gameMode = 0;
    int detailLevel = 0;
    int resolutionIndex = 0;
    // Read by the heartbeat and main threads while the game thread writes them.
    std::atomic<int> gameState{0};
    std::atomic<bool> quitRequested{false};
    float screenWidth = 0.0f;
    float screenHeight = 0.0f;
    int startingChassis = 0;
    int botCount = 0;
    int flyingScheme = 0;
    std::array<int, FONT_CHARACTER_COUNT> fontWidths{};
    bool localPlayerSpawned = false;
    std::array<int, KEY_ACTION_COUNT> keyBindings{};
    int startingCredits = 0;
    std::string joinAddress;
    std::atomic<bool> lanGame{false};
    std::string chatLine;
    bool chatTyping = false;
    // What was typed since the previous frame: every character in order, and
    // whether there was any and the last of them (a space when none).
    std::string typedChars;
    bool charTyped = false;
    char typedChar = 0;
    bool glowsEnabled = false;
    bool backgroundObjectsEnabled = false;
    std::atomic<bool> networkGame{false};
    std::atomic<bool> isHost{false};
    double localGuid = 0.0;
    // Why the player was sent back to the title menu, which shows it until
    // his next press; empty when there is nothing to explain.
    std::string titleNotice;

    std::vector<ShipChassisInfo> shipChassisInfo;
    std::vector<StaticCapitalInfo> staticCapitalShips;
    std::vector<EnergyStorageInfo> energyStorageInfo;
    std::vector<EngineInfo> engineInfo;
    std::vector<PowerPlantInfo> powerPlantInfo;
    std::vector<ForwardWeaponInfo> forwardWeaponsInfo;
    std::vector<EnergyBombInfo> energyBombsInfo;
    std::vector<MissleLauncherInfo> missleLaunchersInfo;
    std::vector<MineLayerInfo> mineLayersInfo;

    // Each pair of lists runs in step: entry i of one belongs with entry i of the other.
    std::vector<std::string> shipKillMiddles;
    std::vector<std::string> shipKillEnds;
    std::vector<std::string> capitalLostStarts;
    std::vector<std::string> capitalKillMiddles;
    std::vector<std::string> killedByCapitalMiddles;
    std::vector<std::string> capitalKillEnds;
    std::vector<std::string> killedByCapitalEnds;
    std::vector<std::string> capitalLostEnds;
    std::vector<std::string> quitMessages;
    std::vector<std::string> entranceMessages;
    std::vector<std::string> botNames;
    std::vector<std::string> capitalShipNames;

    // Catalogue rows in the order the shop lists them; the first entries are the default fittings.
    std::vector<int> quickBattleForwardGuns;
    std::vector<int> quickBattleEnergyBombs;
    std::vector<int> quickBattleMissleLaunchers;
    std::vector<int> quickBattleMineLaunchers;
    std::vector<int> quickBattlePowerPlants;
    std::vector<int> quickBattleEnergyStores;
    std::vector<int> quickBattleEngines;

    std::vector<MenuItem> quickBattleMainMenu;

    // Indexed [ShipClass][wingmen - 1][slot].
    std::vector<std::vector<std::vector<Formation>>> formations;

private:
    void ReadSettingsFile();
    void ReadKeyBindingsFile();
    void ApplyResolution();
    void ApplyDetailLevel();

    mutable std::mutex playerNameMutex;
    std::string playerName;
};
