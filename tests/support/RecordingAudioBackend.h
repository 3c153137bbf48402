// An audio back end that plays nothing and records every call, so tests can assert what the
// game played: RecordingAudioBackend::install() puts a fresh one into SimpleAudioEngine and
// returns it (owned by the engine; valid until the next install or SimpleAudioEngine::end()).
#pragma once
#include <set>
#include <string>
#include <vector>

#include "SimpleAudioEngine.h"

class RecordingAudioBackend : public CocosDenshion::AudioBackend {
public:
    struct Call {
        std::string what; // "playMusic", "stopMusic", "playEffect", "stopEffect", ...
        std::string path;
        bool loop = false;
        unsigned int handle = 0;
        float pitch = 1, pan = 0, gain = 1;
        bool release = false;
    };

    static RecordingAudioBackend* install();

    const std::vector<Call>& calls() const { return _calls; }
    // The effects played so far, in order.
    std::vector<Call> effectsPlayed() const;
    // Handles of effects started and not stopped (looping or not: nothing ever ends here).
    const std::set<unsigned int>& activeEffects() const { return _active; }
    const std::string& currentMusic() const { return _music; }
    bool musicLooping() const { return _musicLoop; }
    float musicVolume() const { return _musicVolume; }
    float effectsVolume() const { return _effectsVolume; }
    void clear() { _calls.clear(); }

    void preloadMusic(const std::string& path) override;
    void playMusic(const std::string& path, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void rewindMusic() override;
    bool isMusicPlaying() const override { return _musicPlaying && !_musicPaused; }
    void setMusicVolume(float volume) override { _musicVolume = volume; }
    unsigned int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned int handle) override;
    void stopAllEffects() override;
    void pauseEffect(unsigned int handle) override;
    void pauseAllEffects() override;
    void resumeEffect(unsigned int handle) override;
    void resumeAllEffects() override;
    void preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;
    void setEffectsVolume(float volume) override { _effectsVolume = volume; }

private:
    void record(const std::string& what, const std::string& path = "", unsigned int handle = 0);

    std::vector<Call> _calls;
    std::set<unsigned int> _active;
    unsigned int _nextHandle = 0;
    std::string _music;
    bool _musicLoop = false;
    bool _musicPlaying = false;
    bool _musicPaused = false;
    float _musicVolume = 1;
    float _effectsVolume = 1;
};
