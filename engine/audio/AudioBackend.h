// What SimpleAudioEngine plays through: SDL_mixer, a silent driver, or a test recorder.
// Paths arrive as the game passed them; a back end that opens files resolves them itself.
#pragma once
#include <string>

namespace CocosDenshion {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual void preloadMusic(const std::string& path) = 0;
    virtual void playMusic(const std::string& path, bool loop) = 0;
    virtual void stopMusic(bool releaseData) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void rewindMusic() = 0;
    virtual bool isMusicPlaying() const = 0;
    virtual void setMusicVolume(float volume) = 0;

    // Returns a handle (never 0) for the playing effect, or 0 when nothing plays.
    virtual unsigned int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) = 0;
    virtual void stopEffect(unsigned int handle) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseEffect(unsigned int handle) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeEffect(unsigned int handle) = 0;
    virtual void resumeAllEffects() = 0;
    virtual void preloadEffect(const std::string& path) = 0;
    virtual void unloadEffect(const std::string& path) = 0;
    virtual void setEffectsVolume(float volume) = 0;
};

} // namespace CocosDenshion
