#include "engine/assets/SpriteFrameCache.h"

#include <pugixml.hpp>

#include <cstdio>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/assets/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/platform/AssetFile.h"

namespace engine {
namespace {

std::unordered_map<std::string, Ptr<SpriteFrame>> gFrames;
std::unordered_set<std::string> gLoadedSheets;
std::unordered_set<std::string> gReportedMissing;

// "{{x,y},{w,h}}"; false when the text is not of that shape.
bool parseRect(const char* text, Rect& out) {
    float x, y, w, h;
    if (std::sscanf(text, " {{%f,%f},{%f,%f}}", &x, &y, &w, &h) != 4) return false;
    out = {x, y, w, h};
    return w >= 0 && h >= 0;
}

// The value node that follows <key>name</key> inside a <dict>.
pugi::xml_node dictValue(pugi::xml_node dict, const char* key) {
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key"))
        if (std::string_view(k.text().get()) == key) return k.next_sibling();
    return {};
}

std::string folderOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

Ptr<SpriteFrame> SpriteFrame::create(const std::string& file, Rect rect) {
    return createWithTexture(textures::get(file), rect, file);
}

Ptr<SpriteFrame> SpriteFrame::createWithTexture(Ptr<TextureAsset> texture, Rect rect, std::string name) {
    auto f = std::make_shared<SpriteFrame>();
    f->texture_ = std::move(texture);
    f->rect_ = rect;
    f->name_ = std::move(name);
    return f;
}

namespace frames {

bool addSpriteFramesWithFile(const std::string& plist) {
    if (gLoadedSheets.count(plist)) return true;
    std::string path = files::fullPath(plist);
    if (path.empty()) {
        log::writef("missing sprite sheet: %s", plist.c_str());
        return false;
    }
    std::vector<uint8_t> bytes;
    std::string readError;
    if (!assetfile::read(path, bytes, readError)) {
        log::writef("broken sprite sheet: %s (%s)", plist.c_str(), readError.c_str());
        return false;
    }
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(bytes.data(), bytes.size());
    pugi::xml_node root = doc.child("plist").child("dict");
    pugi::xml_node framesDict = dictValue(root, "frames");
    pugi::xml_node meta = dictValue(root, "metadata");
    std::string picture = dictValue(meta, "textureFileName").text().get();
    if (!parsed || !framesDict || picture.empty()) {
        log::writef("broken sprite sheet: %s (%s)", plist.c_str(),
                    parsed ? "no frames or picture name" : parsed.description());
        return false;
    }
    // The sheet picture lies beside the sheet; ask for it by its path under the asset root.
    std::string dir = folderOf(plist);
    Ptr<TextureAsset> texture = textures::get(dir + picture);
    Size pictureSize = texture->size();
    int added = 0;
    for (pugi::xml_node k = framesDict.child("key"); k; k = k.next_sibling("key")) {
        std::string name = k.text().get();
        pugi::xml_node frameDict = k.next_sibling();
        Rect rect;
        if (std::string_view(frameDict.name()) != "dict" ||
            !parseRect(dictValue(frameDict, "frame").text().get(), rect)) {
            log::writef("sprite sheet %s: frame %s has no valid rectangle", plist.c_str(), name.c_str());
            continue;
        }
        if (!texture->isMissing() && (rect.maxX() > pictureSize.width || rect.maxY() > pictureSize.height)) {
            log::writef("sprite sheet %s: frame %s lies outside its picture", plist.c_str(), name.c_str());
            continue;
        }
        gFrames[name] = SpriteFrame::createWithTexture(texture, rect, name);
        ++added;
    }
    gLoadedSheets.insert(plist);
    return added > 0;
}

void addSpriteFrame(const Ptr<SpriteFrame>& frame, const std::string& name) {
    if (!frame) return;
    frame->name_ = name;
    gFrames[name] = frame;
}

Ptr<SpriteFrame> getSpriteFrameByName(const std::string& name) {
    auto it = gFrames.find(name);
    if (it != gFrames.end()) return it->second;
    if (gReportedMissing.insert(name).second) log::writef("missing sprite frame: %s", name.c_str());
    return nullptr;
}

bool hasSpriteFrame(const std::string& name) { return gFrames.count(name) != 0; }

int count() { return static_cast<int>(gFrames.size()); }

void clear() {
    gFrames.clear();
    gLoadedSheets.clear();
    gReportedMissing.clear();
}

}  // namespace frames
}  // namespace engine
