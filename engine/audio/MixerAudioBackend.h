// Sound through SDL_mixer: WAV and OGG effects on mixer channels, one music stream.
#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "AudioBackend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace CocosDenshion {

class MixerAudioBackend : public AudioBackend {
public:
    // Null when the audio device cannot be opened (the caller then goes silent).
    static std::unique_ptr<MixerAudioBackend> open();
    ~MixerAudioBackend() override;

    void preloadMusic(const std::string& path) override;
    void playMusic(const std::string& path, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void rewindMusic() override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override;

    unsigned int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned int handle) override;
    void stopAllEffects() override;
    void pauseEffect(unsigned int handle) override;
    void pauseAllEffects() override;
    void resumeEffect(unsigned int handle) override;
    void resumeAllEffects() override;
    void preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;
    void setEffectsVolume(float volume) override;

private:
    MixerAudioBackend() = default;
    Mix_Chunk* chunkFor(const std::string& path);
    bool loadMusic(const std::string& path);
    // The channel currently playing the handle's effect, or -1 once it has ended or been reused.
    int channelOf(unsigned int handle) const;

    std::unordered_map<std::string, Mix_Chunk*> _chunks;
    std::vector<unsigned int> _channelHandle;
    std::vector<Mix_Chunk*> _channelChunk;
    std::vector<float> _channelGain;
    unsigned int _nextHandle = 0;
    float _effectsVolume = 1.0f;
    Mix_Music* _music = nullptr;
    std::string _musicPath;
};

} // namespace CocosDenshion
