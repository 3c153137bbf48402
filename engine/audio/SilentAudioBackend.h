// The back end used when no sound device can be opened: nothing is heard, but the game's
// calls succeed and handles are handed out as usual.
#pragma once
#include "AudioBackend.h"

namespace CocosDenshion {

class SilentAudioBackend : public AudioBackend {
public:
    void preloadMusic(const std::string&) override {}
    void playMusic(const std::string&, bool) override { _musicPlaying = true; }
    void stopMusic(bool) override { _musicPlaying = false; }
    void pauseMusic() override {}
    void resumeMusic() override {}
    void rewindMusic() override {}
    bool isMusicPlaying() const override { return _musicPlaying; }
    void setMusicVolume(float) override {}
    unsigned int playEffect(const std::string&, bool, float, float, float) override
    {
        if (++_nextHandle == 0) ++_nextHandle;
        return _nextHandle;
    }
    void stopEffect(unsigned int) override {}
    void stopAllEffects() override {}
    void pauseEffect(unsigned int) override {}
    void pauseAllEffects() override {}
    void resumeEffect(unsigned int) override {}
    void resumeAllEffects() override {}
    void preloadEffect(const std::string&) override {}
    void unloadEffect(const std::string&) override {}
    void setEffectsVolume(float) override {}

private:
    bool _musicPlaying = false;
    unsigned int _nextHandle = 0;
};

} // namespace CocosDenshion
