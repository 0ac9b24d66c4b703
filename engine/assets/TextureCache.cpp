#include "engine/assets/TextureCache.h"

#include <unordered_map>

#include "engine/assets/FileUtils.h"
#include "engine/assets/PictureHeader.h"
#include "engine/base/Log.h"
#include "engine/platform/Graphics.h"

namespace engine {
namespace {

std::unordered_map<std::string, Ptr<TextureAsset>> gTextures;
int gDecoded = 0;

}  // namespace

TextureAsset::TextureAsset(std::string name, std::string path)
    : name_(std::move(name)), path_(std::move(path)) {
    if (path_.empty()) log::writef("missing picture: %s", name_.c_str());
}

Size TextureAsset::size() {
    if (!sizeKnown_) {
        sizeKnown_ = true;
        int w = 0, h = 0;
        if (!path_.empty() && gfx::readImageSize(path_, w, h) && pictures::isSaneSize(w, h)) {
            size_ = {static_cast<float>(w), static_cast<float>(h)};
        } else {
            if (!path_.empty()) {
                log::writef("broken picture: %s", path_.c_str());
                broken_ = true;
            }
            size_ = {textures::kPlaceholderSize, textures::kPlaceholderSize};
        }
    }
    return size_;
}

void TextureAsset::release() {
    gfx::destroyTexture(texture_);
    texture_ = nullptr;
    decoded_ = false;
}

Texture* TextureAsset::texture() {
    if (decoded_) return texture_;
    decoded_ = true;
    Size s = size();
    if (!broken_ && !path_.empty()) {
        texture_ = gfx::loadImage(path_);
        if (texture_) {
            ++gDecoded;
            return texture_;
        }
        log::writef("broken picture: %s", path_.c_str());
        broken_ = true;
        // Its header promised pixels that are not there: from now on it is a placeholder,
        // which is drawn stretched over the size the layout already took from that header.
        size_ = s = {textures::kPlaceholderSize, textures::kPlaceholderSize};
    }
    texture_ = gfx::createPlaceholder(static_cast<int>(s.width), static_cast<int>(s.height));
    return texture_;
}

namespace textures {

Ptr<TextureAsset> get(const std::string& name) {
    auto it = gTextures.find(name);
    if (it != gTextures.end()) return it->second;
    auto asset = std::make_shared<TextureAsset>(name, files::fullPath(name));
    gTextures.emplace(name, asset);
    return asset;
}

void clear() {
    for (auto& [name, asset] : gTextures) asset->release();
    gTextures.clear();
}

int decodedCount() { return gDecoded; }

}  // namespace textures
}  // namespace engine
