#pragma once

#include <string>
#include <vector>

// Every file the game opens at start-up, in its load order, as the game names them.
class AssetList {
public:
    enum class Loader { PLAIN, BLEND_OUT };

    struct Texture {
        const char* path;
        Loader loader;
    };

    static const std::vector<Texture>& Textures();    // by texture slot, 0 to 82
    static const std::vector<std::string>& Sounds();  // by sound id, 0 to 5
    static std::string Music();
    static std::vector<std::string> ExplosionFrames();
    static std::string Font();
    static std::string FontWidths();
    static std::string Settings();
    static std::string KeyBindings();
    static std::string Map();

    static constexpr int EXPLOSION_FRAMES = 29;
};
