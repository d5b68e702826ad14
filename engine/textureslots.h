/*
 * Names the numbers by which textures, sounds, music and animations are addressed. Each enum
 * counts from 0 on its own, so a number means nothing without its kind. A texture's number is the
 * index TextureLibrary::AddTexture returns, one higher per call, and LoadAnimation numbers
 * animations the same way, so these values hold only while the calls keep this order. An entry put
 * in the middle shifts all later ones and needs its load at the same place.
 */
#pragma once

// Resource numbers. Every resource is loaded once at start-up in a fixed
// order, and its position in that order is its number for the whole run;
// catalogue rows, screens and drawing code refer to resources only by these.

enum TextureSlot {
    TEX_LOADING_SCREEN = 0,
    TEX_MENU_BACKGROUND = 1,
    TEX_BUTTON_PLAY = 2,
    TEX_STAR = 3,
    TEX_SHIP_FIGHTER = 4,
    TEX_SHIP_BOMBER = 5,
    TEX_SHIP_SCOUT = 6,
    TEX_SHELL = 7,
    TEX_BIG_BULLET = 8,
    TEX_ROCKET = 9,
    TEX_MINE = 10,
    TEX_PARTICLE = 11,
    TEX_LOW_HEALTH = 12,
    TEX_ENGINE_TRAIL = 13,
    TEX_YELLOW_LASER = 14,
    TEX_FONT = 15,
    TEX_BLUE_LASER = 16,
    TEX_WHITE = 17,
    TEX_WALL = 18,
    TEX_GAUSS = 19,
    TEX_PLASMA_BALL = 20,
    TEX_BTN_SCOUT = 21,
    TEX_BTN_FIGHTER = 22,
    TEX_BTN_BOMBER = 23,
    TEX_BLOCK_1 = 24,
    TEX_BLOCK_2 = 25,
    TEX_BLOCK_3 = 26,
    TEX_SPOT = 27,
    // The names skip a 2, so arithmetic on TEX_SPOT does not follow them: TEX_SPOT + 2 is 29,
    // which is TEX_SPOT_4.
    TEX_SPOT_3 = 28,
    TEX_SPOT_4 = 29,
    TEX_SPOT_5 = 30,
    TEX_SPOT_6 = 31,
    TEX_LIGHTNING_1 = 32,
    TEX_LIGHTNING_2 = 33,
    TEX_LIGHTNING_3 = 34,
    TEX_MINIMAP = 35,
    TEX_SHELL_2 = 36,
    TEX_MASS_DRIVER_BULLET = 37,
    TEX_BTN_PLAY = 38,
    TEX_BTN_OPTIONS = 39,
    TEX_OPTIONS_BACKGROUND = 40,
    TEX_SHIP_CONFIG_BACKGROUND = 41,
    TEX_TAB_POWER_PLANT = 42,
    TEX_TAB_ENERGY_STORAGE = 43,
    TEX_TAB_ENGINE = 44,
    TEX_TAB_FORWARD_GUNS = 45,
    TEX_TAB_ENERGY_BOMBS = 46,
    TEX_TAB_MISSLES = 47,
    TEX_TAB_MINES = 48,
    TEX_BTN_YES = 49,
    TEX_BTN_NO = 50,
    TEX_BTN_RETURN = 51,
    TEX_RED_LASER = 52,
    TEX_ROCK = 53,
    TEX_BLUE_SHELL = 54,
    TEX_RED_BOMB = 55,
    TEX_GREEN_BOMB = 56,
    TEX_PURPLE_BOMB = 57,
    TEX_SLIDER = 58,
    TEX_KNOB = 59,
    TEX_SHIP_POINTER = 60,
    TEX_CAPITAL_TILE_1 = 61,
    TEX_CAPITAL_TILE_2 = 62,
    TEX_CAPITAL_TILE_3 = 63,
    TEX_CAPITAL_TILE_4 = 64,
    TEX_CAPITAL_TILE_5 = 65,
    TEX_CAPITAL_TILE_6 = 66,
    TEX_CAPITAL_TILE_7 = 67,
    TEX_CAPITAL_TILE_8 = 68,
    TEX_CAPITAL_GUN_TURRET = 69,
    TEX_CAPITAL_LAUNCHER_TURRET = 70,
    TEX_SMOKE = 71,
    TEX_CROSSHAIR = 72,
    TEX_LOBBY_BACKGROUND = 73,
    TEX_SPACE_BEACON = 74,
    TEX_BTN_JOIN = 75,
    TEX_BTN_HOST = 76,
    TEX_BTN_SINGLE = 77,
    TEX_BTN_LAN = 78,
    TEX_BTN_NET = 79,
    TEX_BTN_MAIN_MENU = 80,
    TEX_BTN_EXIT = 81,
    TEX_WEAPON_LOCATION = 82,
};

// One past the last slot, 82 + 1. The enum does not update it, so a slot added at the end must
// raise it too.
constexpr int TEXTURE_SLOT_COUNT = 83;

enum SoundId {
    SND_GUN = 0,
    SND_BOMB = 1,
    SND_MISSILE = 2,
    SND_MINE = 3,
    SND_GUN_ALT = 4,
    SND_EXPLOSION = 5,
};

constexpr int SOUND_COUNT = 6;

enum MusicId {
    MUS_MAIN = 0,
};

enum AnimationId {
    ANIM_SPACE_EXPLOSION = 0,
};

// Given to LoadAnimation as its frame count, 29 asks for files numbered 0000 to 0028.
constexpr int EXPLOSION_FRAMES = 29;
