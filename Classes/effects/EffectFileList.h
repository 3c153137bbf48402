// The picture files a set of effects will show, in the order the effects' parts name them, so
// the battle can load them into the texture cache before play starts. Particle lists and the
// particles attached under parts are not listed. Paths are as the game-effect resolver gives
// them; nothing is checked for existence, and an effect added twice is listed twice.
#pragma once
#include <string>
#include <vector>

class EffectFileList {
public:
    EffectFileList() = default;

    // Appends the pictures of one effect (an effect_time.csv id, as EffectSprite::create takes).
    void AddEffectFiles(int effectId);
    // A copy of the path at index; "" outside 0 .. count - 1.
    std::string GetFile(int index) const;
    int GetCount() const { return static_cast<int>(_files.size()); }

private:
    void add(const std::string& name);
    std::vector<std::string> _files;
};
