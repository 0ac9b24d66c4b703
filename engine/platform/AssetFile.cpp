#include "engine/platform/AssetFile.h"

#include <SDL.h>
#include <sys/stat.h>

#include <map>
#include <memory>
#include <utility>

#include "engine/base/PathNames.h"

#ifdef __EMSCRIPTEN__  // web
#include "engine/platform/WebHooks.h"
#endif

namespace engine::assetfile {
namespace {

using Bytes = std::shared_ptr<const std::vector<uint8_t>>;

struct Mounts {
    std::map<std::string, Bytes> files;
    std::vector<Bytes> retired;  // unmounted, but a font or music stream may still read them
};

Mounts& mounts() {
    static Mounts m;
    return m;
}

const Bytes* mounted(const std::string& path) {
    auto& files = mounts().files;
    auto it = files.find(path);
    return it == files.end() ? nullptr : &it->second;
}

}  // namespace

bool exists(const std::string& path) {
    if (path.empty()) return false;
    if (mounted(path)) return true;
#ifdef __EMSCRIPTEN__  // web: the packages' list answers for the asset folder (WebAssets.cpp)
    if (const auto listed = platform::web::assetListed(path)) return *listed;
#endif
    struct stat st{};
    if (::stat(path.c_str(), &st) == 0) return S_ISREG(st.st_mode);
    if (paths::hasRoot(path)) return false;  // an absolute path names the file system only
    // Not on the file system: it may still be inside the package (Android reads a relative
    // path from the APK's assets).
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return false;
    SDL_RWclose(rw);
    return true;
}

SDL_RWops* open(const std::string& path) {
    if (path.empty()) return nullptr;
    if (const Bytes* bytes = mounted(path)) {
        if ((*bytes)->empty()) {
            SDL_SetError("%s is empty", path.c_str());
            return nullptr;
        }
        return SDL_RWFromConstMem((*bytes)->data(), static_cast<int>((*bytes)->size()));
    }
    struct stat st{};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        SDL_SetError("%s is not a file", path.c_str());
        return nullptr;
    }
    return SDL_RWFromFile(path.c_str(), "rb");
}

bool read(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    bytes.clear();
    error.clear();
    if (const Bytes* b = mounted(path)) {
        bytes = **b;
        return true;
    }
    SDL_RWops* rw = open(path);
    if (!rw) {
        error = std::string("cannot open: ") + SDL_GetError();
        return false;
    }
    const Sint64 size = SDL_RWsize(rw);  // -1 when the stream cannot tell
    if (size > kMaxBytes) {
        SDL_RWclose(rw);
        error = "too large (" + std::to_string(size) + " bytes)";
        return false;
    }
    if (size > 0) bytes.reserve(static_cast<size_t>(size));
    uint8_t chunk[16384];
    for (;;) {
        const size_t got = SDL_RWread(rw, chunk, 1, sizeof chunk);
        if (got == 0) break;
        if (static_cast<int64_t>(bytes.size() + got) > kMaxBytes) {
            SDL_RWclose(rw);
            bytes.clear();
            error = "too large (more than " + std::to_string(kMaxBytes) + " bytes)";
            return false;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    SDL_RWclose(rw);
    // A short read of a file whose size was known is damage (or a folder), not an empty file.
    if (size > 0 && static_cast<Sint64>(bytes.size()) != size) {
        error = "read " + std::to_string(bytes.size()) + " of " + std::to_string(size) + " bytes";
        bytes.clear();
        return false;
    }
    return true;
}

void mount(const std::string& path, std::vector<uint8_t> bytes) {
    auto& m = mounts();
    auto fresh = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
    auto [it, added] = m.files.emplace(path, fresh);
    if (!added) {
        m.retired.push_back(std::move(it->second));
        it->second = std::move(fresh);
    }
}

void unmountAll() {
    auto& m = mounts();
    for (auto& [path, bytes] : m.files) m.retired.push_back(std::move(bytes));
    m.files.clear();
}

}  // namespace engine::assetfile
