// The folders of the user and of the program: where the game keeps its progress, where it runs
// from, and the move of a save out of the folder that earlier builds used.
#include "engine/platform/Platform.h"

#include <SDL.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/base/Log.h"

namespace engine::platform {

std::string prefPath() {
    // One folder named after the game; earlier builds passed SDL the organisation/application
    // pair as the same name twice, so their save sits one level deeper.
    char* p = SDL_GetPrefPath("", "torqal");
    if (!p) {
        log::writef("platform: no folder for user data: %s", SDL_GetError());
        return {};
    }
    std::string out(p);
    SDL_free(p);
    moveOldSave(out + "torqal/", out);
    return out;
}

std::string basePath() {
    char* p = SDL_GetBasePath();
    if (!p) return {};
    std::string out(p);
    SDL_free(p);
    return out;
}

int moveOldSave(const std::string& from, const std::string& to) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(from, ec)) return 0;
    // A save is several files (snapshots and journals of a few generations): two saves are never
    // mixed in one folder. A folder that already holds a save keeps it, and the old one stays.
    auto holdsSave = [&](const fs::path& folder) {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec))
            if (entry.is_regular_file(ec) && entry.path().filename().string().rfind("torqal", 0) == 0) return true;
        return false;
    };
    if (fs::is_directory(to, ec) && holdsSave(to)) {
        if (holdsSave(from)) log::writef("platform: kept the old save in %s: %s already holds one", from.c_str(), to.c_str());
        fs::remove(from, ec);  // only when it is empty
        return 0;
    }
    std::vector<fs::path> files;  // listed first: the folder is not changed while it is read
    for (const fs::directory_entry& entry : fs::directory_iterator(from, ec))
        if (entry.is_regular_file(ec)) files.push_back(entry.path());
    int moved = 0;
    for (const fs::path& file : files) {
        const fs::path target = fs::path(to) / file.filename();
        if (fs::exists(target, ec)) {  // never overwrite
            log::writef("platform: kept the old %s: %s already exists", file.c_str(), target.c_str());
            continue;
        }
        fs::rename(file, target, ec);
        if (ec) {
            log::writef("platform: cannot move the old save %s: %s", file.c_str(), ec.message().c_str());
            continue;
        }
        ++moved;
    }
    if (moved > 0) log::writef("platform: moved %d saved file(s) from %s to %s", moved, from.c_str(), to.c_str());
    fs::remove(from, ec);  // only when it is empty now
    return moved;
}

}  // namespace engine::platform
