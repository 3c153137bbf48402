// Textures by file: each image is decoded once and shared by every sprite that shows it.
#pragma once
#include <string>
#include <unordered_map>

#include "renderer/Texture2D.h"

namespace cocos2d {

class TextureCache {
public:
    static TextureCache* getInstance();
    static void destroyInstance();

    // The texture of the file (resolved through FileUtils), decoded on first use; null when the
    // file is missing or not an image. The cache holds one reference.
    Texture2D* addImage(const std::string& filepath);
    // Registers an already decoded texture under a key (retained).
    void addTexture(Texture2D* texture, const std::string& key);
    Texture2D* getTextureForKey(const std::string& key) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    // Drops the textures nothing else references.
    void removeUnusedTextures();
    void removeAllTextures();
    size_t count() const { return _textures.size(); }

private:
    TextureCache() = default;
    ~TextureCache();
    std::string keyFor(const std::string& path) const;

    std::unordered_map<std::string, Texture2D*> _textures;
};

} // namespace cocos2d
