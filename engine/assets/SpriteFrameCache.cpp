/*
 * Keeps sprite frames in a map by name and fills it from property-list sheets. A sheet's path is
 * resolved, its bytes are read and parsed into plain rectangles, and those that fit the sheet's
 * picture become frames sharing one texture. Parsing touches no shared state, while the loading
 * and lookup around it rely on file-level containers. Lookups load nothing, so a sheet has to be
 * added before its frames are asked for.
 */
#include "engine/assets/SpriteFrameCache.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/assets/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/platform/AssetFile.h"
#include "engine/platform/PictureHeader.h"

namespace engine {
namespace {

std::unordered_map<std::string, Ptr<SpriteFrame>> gFrames;
std::unordered_set<std::string> gLoadedSheets;
std::unordered_set<std::string> gReportedMissing;

// A coordinate of a frame: a finite number inside the largest picture there can be.
bool inPicture(float v) { return std::isfinite(v) && v >= 0 && v <= static_cast<float>(pictures::kMaxSide); }

// "{{x,y},{w,h}}"; false when the text is not of that shape or the rectangle cannot lie in a picture.
bool parseRect(const char* text, Rect& out) {
    float x, y, w, h;
    if (std::sscanf(text, " {{%f,%f},{%f,%f}}", &x, &y, &w, &h) != 4) return false;
    // The far edges are tested as well, since x and w can each be within the limit while x + w is
    // past it. The output is written only once everything has passed.
    if (!inPicture(x) || !inPicture(y) || !inPicture(w) || !inPicture(h) || !inPicture(x + w) || !inPicture(y + h))
        return false;
    out = {x, y, w, h};
    return true;
}

// The value node that follows <key>name</key> inside a <dict>.
pugi::xml_node dictValue(pugi::xml_node dict, const char* key) {
    // Keys and values are siblings, so a value is the node right after its key. A missing key
    // gives an empty node, on which pugixml lets further lookups run and yield nothing, so callers
    // can chain without checks.
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key"))
        if (std::string_view(k.text().get()) == key) return k.next_sibling();
    return {};
}

// The slash is kept: ui/menu.plist gives ui/, and a bare file name gives an empty string.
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

Sheet parseSheet(std::string_view xml) {
    Sheet sheet;
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    pugi::xml_node root = doc.child("plist").child("dict");
    pugi::xml_node framesDict = dictValue(root, "frames");
    pugi::xml_node meta = dictValue(root, "metadata");
    sheet.picture = dictValue(meta, "textureFileName").text().get();
    if (!parsed || !framesDict || sheet.picture.empty()) {
        sheet.error = parsed ? "no frames or picture name" : parsed.description();
        sheet.picture.clear();
        return sheet;
    }
    for (pugi::xml_node k = framesDict.child("key"); k; k = k.next_sibling("key")) {
        std::string name = k.text().get();
        pugi::xml_node frameDict = k.next_sibling();
        SheetFrame frame{name, {}, false};
        // A frame that fails either test is still listed, marked invalid, so that the loader can
        // name it in the log.
        frame.valid = std::string_view(frameDict.name()) == "dict" &&
                      parseRect(dictValue(frameDict, "frame").text().get(), frame.rect);
        sheet.frames.push_back(std::move(frame));
    }
    return sheet;
}

bool addSpriteFramesWithFile(const std::string& plist) {
    if (gLoadedSheets.count(plist)) return true;
    std::string path = files::fullPath(plist);
    if (path.empty()) {
        log::writef("missing sprite sheet: %s", plist.c_str());
        return false;
    }
    std::vector<uint8_t> bytes;
    std::string readError;
    Sheet sheet = assetfile::read(path, bytes, readError)
                      ? parseSheet(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))
                      : Sheet{{}, {}, "cannot be read: " + readError};
    if (!sheet.error.empty()) {
        log::writef("broken sprite sheet: %s (%s)", plist.c_str(), sheet.error.c_str());
        return false;
    }
    // The sheet picture lies beside the sheet; ask for it by its path under the asset root.
    Ptr<TextureAsset> texture = textures::get(folderOf(plist) + sheet.picture);
    // This has to come before isMissing() below: reading the header is what marks a broken picture
    // as missing.
    Size pictureSize = texture->size();
    int added = 0;
    for (const SheetFrame& frame : sheet.frames) {
        const Rect& rect = frame.rect;
        if (!frame.valid) {
            log::writef("sprite sheet %s: frame %s has no valid rectangle", plist.c_str(), frame.name.c_str());
            continue;
        }
        // A missing picture has only the 64 by 64 placeholder size, against which a frame reaching
        // x = 300 would be refused, so the bounds are checked for real pictures only.
        if (!texture->isMissing() && (rect.maxX() > pictureSize.width || rect.maxY() > pictureSize.height)) {
            log::writef("sprite sheet %s: frame %s lies outside its picture", plist.c_str(), frame.name.c_str());
            continue;
        }
        gFrames[frame.name] = SpriteFrame::createWithTexture(texture, rect, frame.name);
        ++added;
    }
    gLoadedSheets.insert(plist);
    return added > 0;
}

void addSpriteFrame(const Ptr<SpriteFrame>& frame, const std::string& name) {
    if (!frame) return;
    // The caller's own frame is renamed, not a copy, so others holding it see the new name too.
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
    // The sheet names must go with the frames, or loading a sheet again would return true and
    // leave the map empty.
    gLoadedSheets.clear();
    gReportedMissing.clear();
}

}  // namespace frames
}  // namespace engine
