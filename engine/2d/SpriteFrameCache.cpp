/*
 * Keeps sprite frames by name and fills itself from sprite sheets. The public loaders settle which
 * texture to use and pass it to load(), which parses the sheet, checks each frame against the
 * texture and registers it. Three maps work together: frames by name, aliases to frame names, and
 * the set of names each sheet brought in. The cache holds one reference per stored frame, and each
 * removal path gives it back.
 */
#include "2d/SpriteFrameCache.h"

#include "2d/SpriteSheetReader.h"
#include "base/Log.h"
#include "platform/FileUtils.h"
#include "platform/PlistReader.h"
#include "platform/RelativeName.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace cocos2d {

namespace {
SpriteFrameCache* s_spriteFrameCache = nullptr;
} // namespace

SpriteFrameCache* SpriteFrameCache::getInstance()
{
    if (!s_spriteFrameCache) s_spriteFrameCache = new SpriteFrameCache();
    return s_spriteFrameCache;
}

void SpriteFrameCache::destroyInstance()
{
    delete s_spriteFrameCache;
    s_spriteFrameCache = nullptr;
}

SpriteFrameCache::~SpriteFrameCache() { removeSpriteFrames(); }

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) { load(plist, nullptr); }

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName)
{
    // The texture is fetched before the sheet is read, so a missing image leaves the cache as it
    // was.
    Texture2D* t = TextureCache::getInstance()->addImage(textureFileName);
    if (!t) {
        log("sprite sheet %s: texture %s cannot be loaded", plist.c_str(), textureFileName.c_str());
        return;
    }
    load(plist, t);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture)
{
    if (!texture) return;
    load(plist, texture);
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const
{
    return _framesOfFile.count(plist) != 0;
}

void SpriteFrameCache::load(const std::string& plist, Texture2D* texture)
{
    ValueMap dict = PlistReader::readMapFromFile(plist);
    if (dict.empty()) return;
    SpriteSheetReader::Sheet sheet;
    std::string err;
    if (!SpriteSheetReader::read(dict, &sheet, &err)) {
        log("sprite sheet %s: %s", plist.c_str(), err.c_str());
        return;
    }
    // Frames the reader rejected are only reported; the good frames of the same sheet still load.
    for (const auto& p : sheet.problems) log("sprite sheet %s: frame %s", plist.c_str(), p.c_str());
    if (!texture) {
        std::string texPath;
        if (isPlainRelativeName(sheet.textureFileName)) {
            texPath = directoryOf(plist) + sheet.textureFileName;
        } else {
            if (!sheet.textureFileName.empty()) {
                log("sprite sheet %s: texture name %s refused", plist.c_str(), sheet.textureFileName.c_str());
            }
            // With no usable texture name, "ui/hero.plist" leads to "ui/hero.png".
            auto dot = plist.rfind('.');
            texPath = (dot == std::string::npos ? plist : plist.substr(0, dot)) + ".png";
        }
        texture = TextureCache::getInstance()->addImage(texPath);
        if (!texture) {
            log("sprite sheet %s: texture %s cannot be loaded", plist.c_str(), texPath.c_str());
            return;
        }
    }
    // The entry is made only once sheet and texture are both available, so a failed load does not
    // count as loaded.
    auto& names = _framesOfFile[plist];
    for (const auto& f : sheet.frames) {
        // The stored rectangle must lie inside the texture, or drawing would read past it.
        float w = f.rotated ? f.rect.size.height : f.rect.size.width;
        // A rotated frame takes up its height across and its width down. A rotated 60x40 frame at
        // (80, 0) needs 80 + 40 = 120 by 60 and fits a 128x64 texture; measured unrotated it would
        // need 140 and be left out.
        float h = f.rotated ? f.rect.size.width : f.rect.size.height;
        if (f.rect.origin.x + w > texture->getPixelsWide() || f.rect.origin.y + h > texture->getPixelsHigh()) {
            log("sprite sheet %s: frame %s lies outside the %dx%d texture", plist.c_str(), f.name.c_str(),
                texture->getPixelsWide(), texture->getPixelsHigh());
            continue;
        }
        SpriteFrame* frame = SpriteFrame::createWithTexture(texture, f.rect, f.rotated, f.offset, f.originalSize);
        // The new frame is autoreleased, so the reference taken in addSpriteFrame() is what keeps
        // it beyond the current pool.
        addSpriteFrame(frame, f.name);
        names.insert(f.name);
        for (const auto& alias : f.aliases) _aliases[alias] = f.name;
    }
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& frameName)
{
    if (!frame) return;
    // Taken before the old entry is released, so adding a frame again under its own name cannot
    // destroy it. A different frame under an existing name replaces the old one.
    frame->retain();
    auto it = _frames.find(frameName);
    if (it != _frames.end()) {
        it->second->release();
        it->second = frame;
    } else {
        _frames[frameName] = frame;
    }
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const
{
    auto it = _frames.find(name);
    if (it == _frames.end()) {
        // Real names win over aliases. An alias may outlive its frame, in which case the second
        // lookup also ends at end() and the result is null.
        auto a = _aliases.find(name);
        if (a != _aliases.end()) it = _frames.find(a->second);
    }
    return it == _frames.end() ? nullptr : it->second;
}

void SpriteFrameCache::removeSpriteFrames()
{
    // The references must be given back before clear(), because the map holds raw pointers and
    // would not release them.
    for (auto& [name, f] : _frames) f->release();
    _frames.clear();
    _aliases.clear();
    _framesOfFile.clear();
}

void SpriteFrameCache::removeUnusedSpriteFrames()
{
    for (auto it = _frames.begin(); it != _frames.end();) {
        // A count of 1 is the cache's own reference. A frame still waiting in an autorelease pool
        // counts higher and stays until a later call.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            // Has to come before the erase below, which destroys the key string used here.
            for (auto& [file, names] : _framesOfFile) names.erase(it->first);
            it = _frames.erase(it);
        } else {
            ++it;
        }
    }
    // Sheets with no names left are forgotten, so isSpriteFramesWithFileLoaded() answers false for
    // them.
    for (auto it = _framesOfFile.begin(); it != _framesOfFile.end();) {
        it = it->second.empty() ? _framesOfFile.erase(it) : std::next(it);
    }
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name)
{
    // Looks at real names only; passing an alias removes nothing.
    auto it = _frames.find(name);
    if (it == _frames.end()) return;
    it->second->release();
    _frames.erase(it);
    for (auto& [file, names] : _framesOfFile) names.erase(name);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist)
{
    auto it = _framesOfFile.find(plist);
    if (it == _framesOfFile.end()) return;
    for (const auto& name : it->second) {
        auto f = _frames.find(name);
        // A listed name may already have no frame, so a miss is skipped.
        if (f != _frames.end()) {
            f->second->release();
            _frames.erase(f);
        }
    }
    _framesOfFile.erase(it);
}

} // namespace cocos2d
