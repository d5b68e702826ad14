#pragma once

// The identifier byte that opens every game message; the networking
// library's own identifiers lie below these.
enum NetworkMessageId {
    MSG_NO_PACKET = 81,
    MSG_CREATE_PLAYER = 82,
    MSG_DAMAGE_PLAYER = 83,
    MSG_UPDATE_PLAYER_POWER_PLANT = 84,
    MSG_UPDATE_PLAYER_WEAPON = 85,
    MSG_UPDATE_PLAYER_ENERGY_STORAGE = 86,
    MSG_PLAYER_CONTROL = 87,
    MSG_PLAYER_RAW_DATA = 88,
    MSG_QUIT_PLAYER = 89,
    MSG_PLAYER_RESPAWN = 90,
    MSG_PLAYER_DIED = 91,
    MSG_FIRE_BULLETS = 92,
    MSG_SWITCH_TEAM = 93,
    MSG_SEND_STRING = 94,
    MSG_SERVER_RESET = 95,
    MSG_PLAYER_KICK = 96,
    // The host's answer to an announcement it cannot take.
    MSG_JOIN_REFUSED = 97,
};
