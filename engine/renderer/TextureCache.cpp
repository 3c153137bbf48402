/*
 * Maps resolved file paths, or keys chosen by the caller, to shared textures, holding one
 * reference per entry. Lookups return the pointer without retaining it, so a caller that keeps a
 * texture must retain it to outlast its removal. Removing an entry releases only the cache's
 * reference.
 */
#include "renderer/TextureCache.h"

#include <vector>

#include "platform/FileUtils.h"

namespace cocos2d {

namespace {
TextureCache* s_textureCache = nullptr;
}

TextureCache* TextureCache::getInstance()
{
    if (!s_textureCache) s_textureCache = new TextureCache();
    return s_textureCache;
}

void TextureCache::destroyInstance()
{
    delete s_textureCache;
    s_textureCache = nullptr;
}

TextureCache::~TextureCache() { removeAllTextures(); }

std::string TextureCache::keyFor(const std::string& path) const
{
    return FileUtils::getInstance()->fullPathForFilename(path);
}

Texture2D* TextureCache::addImage(const std::string& filepath)
{
    if (filepath.empty()) return nullptr;
    std::string key = keyFor(filepath);
    auto it = _textures.find(key);
    if (it != _textures.end()) return it->second;
    auto* t = new Texture2D();
    if (!t->initWithImageFile(filepath)) {
        t->release();
        return nullptr;
    }
    // The reference that came with new becomes the cache's own, so there is no retain here. Failed
    // loads are not stored, and a later call tries the file again.
    _textures[key] = t;
    return t;
}

void TextureCache::addTexture(Texture2D* texture, const std::string& key)
{
    if (!texture) return;
    // Retained before the old entry is released, so registering the same texture again under its
    // key cannot destroy it in between.
    texture->retain();
    auto it = _textures.find(key);
    if (it != _textures.end()) it->second->release();
    _textures[key] = texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const
{
    auto it = _textures.find(key);
    // The key is tried as given first, which finds names passed to addTexture, then as a file path
    // resolved the way addImage stores it.
    if (it == _textures.end()) it = _textures.find(keyFor(key));
    return it == _textures.end() ? nullptr : it->second;
}

void TextureCache::removeTexture(Texture2D* texture)
{
    for (auto it = _textures.begin(); it != _textures.end(); ++it) {
        if (it->second == texture) {
            it->second->release();
            _textures.erase(it);
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key)
{
    auto it = _textures.find(key);
    if (it == _textures.end()) it = _textures.find(keyFor(key));
    if (it == _textures.end()) return;
    it->second->release();
    _textures.erase(it);
}

void TextureCache::removeUnusedTextures()
{
    for (auto it = _textures.begin(); it != _textures.end();) {
        // A count of 1 means the cache's reference is the last, so the release destroys the
        // texture.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures()
{
    for (auto& [key, t] : _textures) t->release();
    _textures.clear();
}

} // namespace cocos2d
