// Music and sound effects for the game, as one process-wide object.
// The back end is chosen on first use: SDL_mixer when a sound device opens, otherwise a silent
// one, so a machine without sound runs the game unchanged. Tests install a recording back end.
#pragma once
#include <memory>

#include "AudioBackend.h"

namespace CocosDenshion {

class SimpleAudioEngine {
public:
    static SimpleAudioEngine* getInstance();
    // Releases the engine and its back end (sounds stop).
    static void end();

    // Replaces the back end (tests); the previous one is destroyed.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend* getBackend();

    void preloadBackgroundMusic(const char* filePath);
    void playBackgroundMusic(const char* filePath, bool loop = false);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool willPlayBackgroundMusic() { return true; }
    bool isBackgroundMusicPlaying();
    float getBackgroundMusicVolume() const { return _musicVolume; }
    // Clamped to 0..1.
    void setBackgroundMusicVolume(float volume);

    float getEffectsVolume() const { return _effectsVolume; }
    void setEffectsVolume(float volume);
    // Returns the effect's handle, 0 when nothing was played (empty path, unreadable file).
    unsigned int playEffect(const char* filePath, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                            float gain = 1.0f);
    void pauseEffect(unsigned int soundId);
    void pauseAllEffects();
    void resumeEffect(unsigned int soundId);
    void resumeAllEffects();
    void stopEffect(unsigned int soundId);
    void stopAllEffects();
    void preloadEffect(const char* filePath);
    void unloadEffect(const char* filePath);

private:
    SimpleAudioEngine() = default;
    AudioBackend* backend();

    std::unique_ptr<AudioBackend> _backend;
    float _musicVolume = 1.0f;
    float _effectsVolume = 1.0f;
};

} // namespace CocosDenshion
