/*
 * Turns asset names into paths of existing files and remembers each answer, misses included, so a
 * file that appears later stays unfound until a root change or a new search folder empties the
 * map.
 */
#include "engine/assets/FileUtils.h"

#include <unordered_map>

#include "engine/base/PathNames.h"
#include "engine/platform/AssetFile.h"

namespace engine::files {
namespace {

std::string gRoot = "assets";
std::vector<std::string> gSearch;
std::unordered_map<std::string, std::string> gResolved;  // name -> full path ("" = missing)

std::string join(const std::string& a, std::string_view b) { return paths::join(a, b); }

}  // namespace

void setRoot(const std::string& directory) {
    gRoot = directory;
    gResolved.clear();
}


void addSearchPath(const std::string& subfolder) {
    for (const auto& s : gSearch)
        if (s == subfolder) return;
    gSearch.push_back(subfolder);
    // A name remembered as missing may exist in the new folder.
    gResolved.clear();
}


bool exists(const std::string& path) { return assetfile::exists(path); }

std::string fullPath(std::string_view name) {
    if (name.empty()) return {};
    std::string key(name);
    if (auto it = gResolved.find(key); it != gResolved.end()) return it->second;
    std::string found;
    // A name with its own root is tried only as given.
    if (paths::hasRoot(name)) {
        if (exists(key)) found = key;
    } else if (std::string p = join(gRoot, name); exists(p)) {
        found = p;
    } else {
        // With folders Gun and Map added in that order, a file present in both resolves to Gun's.
        for (const auto& sub : gSearch) {
            p = join(join(gRoot, sub), name);
            if (exists(p)) {
                found = p;
                break;
            }
        }
    }
    gResolved.emplace(std::move(key), found);
    return found;
}

}  // namespace engine::files
