// Makes every data file the game loads, from nothing but code and the DejaVu fonts,
// into the game's folder given as the only argument. Same input, same bytes, every run;
// the settings files are written only where the player has none.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "tools/datamaker/arenamap.h"
#include "tools/datamaker/assetlist.h"
#include "tools/datamaker/buttonart.h"
#include "tools/datamaker/datafolder.h"
#include "tools/datamaker/effectart.h"
#include "tools/datamaker/explosionart.h"
#include "tools/datamaker/fontatlas.h"
#include "tools/datamaker/menuart.h"
#include "tools/datamaker/musictrack.h"
#include "tools/datamaker/projectileart.h"
#include "tools/datamaker/settingsfiles.h"
#include "tools/datamaker/shipart.h"
#include "tools/datamaker/soundeffects.h"
#include "tools/datamaker/worldart.h"

namespace {

// Compares the folder with AssetList once the makers are done, so a listed file that no maker
// produces fails the run. It names each missing file instead of stopping at the first.
bool EveryListedFileExists(const DataFolder& folder)
{
    std::vector<std::string> paths = AssetList::Sounds();
    for (const AssetList::Texture& texture : AssetList::Textures()) {
        paths.emplace_back(texture.path);
    }
    for (const std::string& frame : AssetList::ExplosionFrames()) {
        paths.push_back(frame);
    }
    for (const std::string& path : {AssetList::Music(), AssetList::Font(), AssetList::FontWidths(),
                                    AssetList::Settings(), AssetList::KeyBindings(), AssetList::Map()}) {
        paths.push_back(path);
    }
    bool complete = true;
    for (const std::string& path : paths) {
        // Tests existence and not content; a directory of that name does not count.
        if (!std::filesystem::is_regular_file(folder.Path(path))) {
            std::fprintf(stderr, "datamaker: nothing made for %s\n", path.c_str());
            complete = false;
        }
    }
    return complete;
}

}  // namespace

// Exit code 2 means a wrong argument count, 1 a missing font, a failed maker or a missing file,
// and 0 success.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: datamaker <game folder>\n");
        return 2;
    }
    const DataFolder folder(argv[1]);
    const std::string fontFolder = ZV_DEJAVU_DIR;
    // Both fonts are checked before any maker starts, so a missing one ends the run before the
    // makers write anything. The names begin with a slash because the folder is joined to them as
    // plain text.
    for (const char* font : {"/DejaVuSans.ttf", "/DejaVuSans-Bold.ttf"}) {
        if (!std::filesystem::is_regular_file(fontFolder + font)) {
            std::fprintf(stderr, "datamaker: missing font %s%s (package fonts-dejavu-core)\n", fontFolder.c_str(),
                         font);
            return 1;
        }
    }
    // Made once, ahead of the makers, because two of them read it: the map file and the world art
    // must show the same arena. The makers hold it, the folder and the font path by reference, so
    // all three have to outlive the threads.
    const ArenaMap map = ArenaMap::Standard();

    // The makers share nothing and each writes its own files, so they run side by side.
    const std::vector<std::function<bool()>> makers = {
        [&] { return folder.WriteText(AssetList::Map(), map.FileText()) && SettingsFiles::Write(folder); },
        [&] { return FontAtlas(fontFolder + "/DejaVuSans.ttf").Write(folder); },
        [&] { return ShipArt::Write(folder) && ProjectileArt::Write(folder); },
        [&] { return EffectArt::Write(folder) && WorldArt::Write(folder, map); },
        [&] { return ExplosionArt::Write(folder); },
        [&] { return ButtonArt::Write(folder, fontFolder); },
        [&] { return MenuArt::Write(folder, fontFolder); },
        [&] { return SoundEffects::Write(folder); },
        [&] { return MusicTrack::Write(folder); },
    };
    std::vector<std::future<bool>> running;
    for (const auto& maker : makers) {
        // With launch::async each maker starts on a thread of its own at once. The futures are
        // kept because the destructor of a dropped one would wait for its maker, turning the loop
        // into a sequential run.
        running.push_back(std::async(std::launch::async, maker));
    }
    bool made = true;
    for (auto& job : running) {
        // get() stands first so that each job is waited for even after a failure; it also rethrows
        // an exception that left the maker.
        made = job.get() && made;
    }
    made = EveryListedFileExists(folder) && made;
    return made ? 0 : 1;
}
