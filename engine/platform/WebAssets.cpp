// The asset folder's list in the browser. The page's packages (web/pack_assets.py) come with the
// list of every file they hold, which the page puts at kIndexFile before the game starts: a name
// is looked up there instead of in the in-memory file system, where a name that is not found
// costs a thrown JavaScript error. The title looks up hundreds of names (every monster frame
// it registers) while the larger package is still on its way, so the list also answers for the
// files still to come; the page holds input until they have arrived. Beside it the page puts
// the pictures' sizes, read from their headers when the packages were made: a picture's size is
// known without opening it (the title registers its sheets' frames before their pictures come).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "engine/platform/WebHooks.h"

namespace engine::platform::web {
namespace {

constexpr const char* kIndexFile = "/torqal/asset-index.txt";  // one path a line, e.g. /assets/npc/e0001.png
constexpr const char* kSizesFile = "/torqal/picture-sizes.txt";  // "PATH<tab>W<tab>H" a line
constexpr std::string_view kAssetFolder = "/assets/";           // where the packages mount their files

// A file's lines, read whole with C's calls: the streams' line reading costs a JavaScript call a
// line here.
template <typename Line>
void readLines(const char* file, Line line) {
    std::string text;
    if (std::FILE* in = std::fopen(file, "rb")) {
        char buffer[8192];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) text.append(buffer, n);
        std::fclose(in);
    }
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        if (end > at) line(std::string_view(text).substr(at, end - at));
        at = end + 1;
    }
}

struct Index {
    bool read = false;
    bool present = false;
    std::unordered_set<std::string> files;
    std::unordered_map<std::string, std::pair<int, int>> sizes;
};

Index& index() {
    static Index* i = new Index();
    if (!i->read) {
        i->read = true;
        readLines(kIndexFile, [&](std::string_view line) { i->files.emplace(line); });
        i->present = !i->files.empty();
        readLines(kSizesFile, [&](std::string_view line) {
            const size_t tab = line.find('\t');
            if (tab == std::string_view::npos) return;
            const std::string numbers(line.substr(tab + 1));
            char* end = nullptr;
            const long w = std::strtol(numbers.c_str(), &end, 10);
            const long h = *end == '\t' ? std::strtol(end + 1, &end, 10) : 0;
            if (*end == '\0' && w >= 1 && h >= 1 && w <= 16384 && h <= 16384)
                i->sizes.emplace(std::string(line.substr(0, tab)), std::make_pair(int(w), int(h)));
        });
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

bool listedPictureSize(const std::string& path, int& w, int& h) {
    const Index& i = index();
    const auto found = i.sizes.find(path);
    if (found == i.sizes.end()) return false;
    w = found->second.first;
    h = found->second.second;
    return true;
}

}  // namespace engine::platform::web
