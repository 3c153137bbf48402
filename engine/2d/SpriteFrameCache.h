// Sprite frames by name, loaded from property-list sprite sheets.
#pragma once
#include <set>
#include <string>
#include <unordered_map>

#include "2d/SpriteFrame.h"

namespace cocos2d {

class Texture2D;

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    // Loads every frame of the sheet; the texture is the metadata's file (next to the plist),
    // else the plist's name with ".png". A sheet that cannot be read, or whose texture cannot
    // be loaded, adds nothing (logged); frames outside the texture are left out (logged).
    void addSpriteFramesWithFile(const std::string& plist);
    void addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName);
    void addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    void addSpriteFrame(SpriteFrame* frame, const std::string& frameName);
    // Null when no frame has that name.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;

    void removeSpriteFrames();
    // Drops the frames nothing else references.
    void removeUnusedSpriteFrames();
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& plist);
    size_t count() const { return _frames.size(); }

private:
    SpriteFrameCache() = default;
    ~SpriteFrameCache();
    void load(const std::string& plist, Texture2D* texture);

    std::unordered_map<std::string, SpriteFrame*> _frames;
    std::unordered_map<std::string, std::string> _aliases;
    std::unordered_map<std::string, std::set<std::string>> _framesOfFile;
};

} // namespace cocos2d
