#include "engine/assets/TextureCache.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/assets/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/platform/Graphics.h"
#include "engine/platform/PictureHeader.h"

namespace engine {
namespace {

std::unordered_map<std::string, Ptr<TextureAsset>> gTextures;
int gDecoded = 0;
int64_t gDrawnFrames = 0;        // frames drawn so far; the one being drawn is gDrawnFrames
bool gSceneChanged = false;
int64_t gLastIdleSweep = 0;
std::vector<TextureAsset*>* gLooking = nullptr;  // set during decodeAhead's look: collects, decodes nothing
constexpr int kDecodeThreads = 4;

// Lets go every decoded picture last drawn before `frame`.
void releaseDrawnBefore(int64_t frame) {
    for (auto& [name, asset] : gTextures)
        if (asset->isDecoded() && asset->lastDrawnFrame() < frame) asset->release();
}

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
    if (gLooking) {
        if (!decoded_ && !broken_ && !path_.empty()) gLooking->push_back(this);
        return texture_;
    }
    drawnFrame_ = gDrawnFrames;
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

void TextureAsset::adopt(Texture* texture) {
    if (decoded_ || !texture) {
        gfx::destroyTexture(texture);
        return;
    }
    size();
    texture_ = texture;
    decoded_ = true;
    ++gDecoded;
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
    gSceneChanged = false;
    gLastIdleSweep = gDrawnFrames;
}

int decodedCount() { return gDecoded; }

void sceneChanged() { gSceneChanged = true; }

void frameDrawn() {
    const int64_t frame = gDrawnFrames++;
    if (gSceneChanged) {
        gSceneChanged = false;
        releaseDrawnBefore(frame);  // not drawn in the new scene's first frame
        gLastIdleSweep = frame;
    } else if (frame - gLastIdleSweep >= kIdleFrames) {
        releaseDrawnBefore(frame - kIdleFrames + 1);
        gLastIdleSweep = frame;
    }
}

int heldCount() {
    int n = 0;
    for (auto& [name, asset] : gTextures) n += asset->isDecoded() && !asset->isMissing();
    return n;
}

int64_t heldBytes() { return bytesDrawnSince(-1); }

int64_t drawnFrames() { return gDrawnFrames; }

// The pictures that look() would draw, found by running it with drawing suppressed.
static std::vector<TextureAsset*> picturesLookedAt(const std::function<void()>& look) {
    std::vector<TextureAsset*> wanted;
    gLooking = &wanted;
    gfx::setSuppressed(true);
    look();
    gfx::setSuppressed(false);
    gLooking = nullptr;
    return wanted;
}

void decodeAhead(const std::function<void()>& look) {
    std::vector<TextureAsset*> wanted = picturesLookedAt(look);
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    if (wanted.size() < 2) return;  // one picture: the frame decodes it as it draws
    // The largest first, so that the longest decode is not the one started last.
    auto pixels = [](TextureAsset* a) { return a->size().width * a->size().height; };
    std::stable_sort(wanted.begin(), wanted.end(), [&](TextureAsset* a, TextureAsset* b) { return pixels(a) > pixels(b); });

    // Decoding is the slow part and needs no renderer: several workers; uploading stays here.
    std::vector<Picture*> decoded(wanted.size(), nullptr);
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i; (i = next++) < wanted.size();) decoded[i] = gfx::decodePicture(wanted[i]->path());
    };
    std::vector<std::thread> workers;
    const size_t extra = std::min<size_t>(kDecodeThreads, wanted.size()) - 1;
    for (size_t i = 0; i < extra; ++i) {
        try {
            workers.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // fewer workers: this thread takes their share
        }
    }
    work();
    for (auto& t : workers) t.join();
    for (size_t i = 0; i < wanted.size(); ++i) {
        // A picture that did not decode is left to the frame, which logs it and shows a placeholder.
        if (decoded[i]) wanted[i]->adopt(gfx::uploadPicture(decoded[i], wanted[i]->path()));
    }
}

void uploadDecodedElsewhere(const std::function<void()>& look) {
    for (TextureAsset* asset : picturesLookedAt(look)) {
        // (asked for twice, it is decoded the second time round)
        if (asset->isDecoded() || !gfx::decodedElsewhere(asset->path())) continue;
        // One that does not come through is left to the frame, which logs it and shows a placeholder.
        if (Picture* picture = gfx::decodePicture(asset->path())) asset->adopt(gfx::uploadPicture(picture, asset->path()));
    }
}

int64_t bytesDrawnSince(int64_t frame) {
    int64_t bytes = 0;
    for (auto& [name, asset] : gTextures) {
        if (!asset->isDecoded() || asset->isMissing() || asset->lastDrawnFrame() < frame) continue;
        int w = 0, h = 0;
        gfx::textureSize(asset->decodedTexture(), w, h);
        bytes += int64_t{w} * h * 4;
    }
    return bytes;
}

}  // namespace textures
}  // namespace engine
