// The asset folder's list in the browser. The page's packages (web/pack_assets.py) come with the
// list of every file they hold, which the page puts at kIndexFile before the game starts: a name
// is looked up there instead of in the in-memory file system, where a name that is not found
// costs a thrown JavaScript error. The title looks up hundreds of names (every monster frame
// it registers) while the larger package is still on its way, so the list also answers for the
// files still to come; the page holds input until they have arrived.
#include <cstdio>
#include <string>
#include <unordered_set>

#include "engine/platform/WebHooks.h"

namespace engine::platform::web {
namespace {

constexpr const char* kIndexFile = "/torqal/asset-index.txt";  // one path a line, e.g. /assets/npc/e0001.png
constexpr std::string_view kAssetFolder = "/assets/";           // where the packages mount their files

struct Index {
    bool read = false;
    bool present = false;
    std::unordered_set<std::string> files;
};

Index& index() {
    static Index* i = new Index();
    if (!i->read) {
        i->read = true;
        // Read whole, with C's calls: the streams' line reading costs a JavaScript call a line here.
        std::string text;
        if (std::FILE* in = std::fopen(kIndexFile, "rb")) {
            char buffer[8192];
            for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) text.append(buffer, n);
            std::fclose(in);
        }
        for (size_t at = 0; at < text.size();) {
            size_t end = text.find('\n', at);
            if (end == std::string::npos) end = text.size();
            if (end > at) i->files.emplace(text, at, end - at);
            at = end + 1;
        }
        i->present = !i->files.empty();
    }
    return *i;
}

}  // namespace

std::optional<bool> assetListed(const std::string& path) {
    if (path.compare(0, kAssetFolder.size(), kAssetFolder) != 0) return std::nullopt;
    const Index& i = index();
    if (!i.present) return std::nullopt;
    return i.files.count(path) > 0;
}

}  // namespace engine::platform::web
