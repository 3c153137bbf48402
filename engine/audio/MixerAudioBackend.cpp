/*
 * Plays music and effects through SDL_mixer. Effects are loaded once per path and cached, while a
 * single music track is held at a time. Each started effect gets a new handle, stored under its
 * mixer channel; later calls search for the channel by handle, so one whose effect has ended finds
 * nothing. The tables for handle, chunk and gain share the channel number as index.
 */
#include "MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "base/Log.h"
#include "platform/FileUtils.h"

namespace CocosDenshion {

namespace {
const int kChannels = 32;

// Rounds to the mixer's scale, where MIX_MAX_VOLUME is 128: 0.5 gives 64, and 2.0 is clamped to
// 128.
int toMixVolume(float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }

std::string resolve(const std::string& path) { return cocos2d::FileUtils::getInstance()->fullPathForFilename(path); }
} // namespace

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::open()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        cocos2d::log("audio: no sound device (%s), playing silently", SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        cocos2d::log("audio: cannot open the mixer (%s), playing silently", Mix_GetError());
        // Undoes the steps taken so far, as no object exists whose destructor would do it.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int channels = Mix_AllocateChannels(kChannels);
    std::unique_ptr<MixerAudioBackend> b(new MixerAudioBackend());
    // Sized by the count the mixer granted, which may differ from the one requested.
    b->_channelHandle.assign(channels, 0);
    b->_channelChunk.assign(channels, nullptr);
    b->_channelGain.assign(channels, 1.0f);
    return b;
}

MixerAudioBackend::~MixerAudioBackend()
{
    // Playback stops before the data it reads is freed, and the data is freed before the mixer
    // closes.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [path, chunk] : _chunks) Mix_FreeChunk(chunk);
    if (_music) Mix_FreeMusic(_music);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudioBackend::chunkFor(const std::string& path)
{
    auto it = _chunks.find(path);
    if (it != _chunks.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(resolve(path).c_str());
    if (!chunk) {
        // A failed load is not cached, so the next request tries the file again.
        cocos2d::log("audio: cannot load effect %s (%s)", path.c_str(), Mix_GetError());
        return nullptr;
    }
    _chunks[path] = chunk;
    return chunk;
}

bool MixerAudioBackend::loadMusic(const std::string& path)
{
    // A preload followed by a play of the same path loads the track once.
    if (_music && _musicPath == path) return true;
    // The old track goes before the new one loads, so a failed load leaves no music at all.
    if (_music) {
        Mix_HaltMusic();
        Mix_FreeMusic(_music);
        _music = nullptr;
        _musicPath.clear();
    }
    _music = Mix_LoadMUS(resolve(path).c_str());
    if (!_music) {
        cocos2d::log("audio: cannot load music %s (%s)", path.c_str(), Mix_GetError());
        return false;
    }
    _musicPath = path;
    return true;
}

void MixerAudioBackend::preloadMusic(const std::string& path) { loadMusic(path); }

void MixerAudioBackend::playMusic(const std::string& path, bool loop)
{
    if (!loadMusic(path)) return;
    // Here 1 means one play, whereas Mix_PlayChannel counts extra repeats and takes 0 for the
    // same; -1 loops without end in both.
    Mix_PlayMusic(_music, loop ? -1 : 1);
}

void MixerAudioBackend::stopMusic(bool releaseData)
{
    Mix_HaltMusic();
    if (releaseData && _music) {
        Mix_FreeMusic(_music);
        _music = nullptr;
        _musicPath.clear();
    }
}

void MixerAudioBackend::pauseMusic() { Mix_PauseMusic(); }
void MixerAudioBackend::resumeMusic() { Mix_ResumeMusic(); }
void MixerAudioBackend::rewindMusic() { Mix_RewindMusic(); }
// Mix_PlayingMusic also reports paused music, hence the second test.
bool MixerAudioBackend::isMusicPlaying() const { return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0; }
void MixerAudioBackend::setMusicVolume(float volume) { Mix_VolumeMusic(toMixVolume(volume)); }

int MixerAudioBackend::channelOf(unsigned int handle) const
{
    if (handle == 0) return -1;
    for (size_t c = 0; c < _channelHandle.size(); ++c) {
        // A handle stays in the table after its effect ends, so the channel must also be active.
        // Paused channels count as active, which lets resumeEffect find them.
        if (_channelHandle[c] == handle && Mix_Playing(static_cast<int>(c))) return static_cast<int>(c);
    }
    return -1;
}

unsigned int MixerAudioBackend::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain)
{
    // SDL_mixer cannot change pitch; effects play at their recorded pitch.
    Mix_Chunk* chunk = chunkFor(path);
    if (!chunk) return 0;
    // Channel -1 asks for the first free one; when all are busy the call fails and no effect
    // plays.
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= static_cast<int>(_channelHandle.size())) return 0;
    // When the unsigned counter wraps round to 0 it moves on to 1, since 0 means that nothing
    // plays.
    if (++_nextHandle == 0) ++_nextHandle;
    _channelHandle[channel] = _nextHandle;
    _channelChunk[channel] = chunk;
    // The gain is kept apart from the overall volume so that setEffectsVolume can combine them
    // afresh. Gain 0.5 at volume 0.5 gives mixer volume 32.
    _channelGain[channel] = std::clamp(gain, 0.0f, 1.0f);
    Mix_Volume(channel, toMixVolume(_channelGain[channel] * _effectsVolume));
    float p = std::clamp(pan, -1.0f, 1.0f);
    // Panning only lowers the far side: 0.5 gives left 127 and right 255, and 0 leaves both at
    // 255.
    Uint8 left = static_cast<Uint8>(255 * std::min(1.0f, 1.0f - p));
    Uint8 right = static_cast<Uint8>(255 * std::min(1.0f, 1.0f + p));
    Mix_SetPanning(channel, left, right);
    return _nextHandle;
}

void MixerAudioBackend::stopEffect(unsigned int handle)
{
    int c = channelOf(handle);
    if (c >= 0) Mix_HaltChannel(c);
}

// Channel -1 stands for all channels, here and in the pause and resume calls.
void MixerAudioBackend::stopAllEffects() { Mix_HaltChannel(-1); }

void MixerAudioBackend::pauseEffect(unsigned int handle)
{
    int c = channelOf(handle);
    if (c >= 0) Mix_Pause(c);
}

void MixerAudioBackend::pauseAllEffects() { Mix_Pause(-1); }

void MixerAudioBackend::resumeEffect(unsigned int handle)
{
    int c = channelOf(handle);
    if (c >= 0) Mix_Resume(c);
}

void MixerAudioBackend::resumeAllEffects() { Mix_Resume(-1); }

void MixerAudioBackend::preloadEffect(const std::string& path) { chunkFor(path); }

void MixerAudioBackend::unloadEffect(const std::string& path)
{
    auto it = _chunks.find(path);
    if (it == _chunks.end()) return;
    // A chunk must not be freed while a channel still plays it.
    for (size_t c = 0; c < _channelChunk.size(); ++c) {
        // The entry outlives the effect, so this may match a channel that has gone quiet; halting
        // it then changes nothing.
        if (_channelChunk[c] == it->second) {
            Mix_HaltChannel(static_cast<int>(c));
            _channelChunk[c] = nullptr;
            _channelHandle[c] = 0;
        }
    }
    Mix_FreeChunk(it->second);
    _chunks.erase(it);
}

void MixerAudioBackend::setEffectsVolume(float volume)
{
    _effectsVolume = std::clamp(volume, 0.0f, 1.0f);
    for (size_t c = 0; c < _channelGain.size(); ++c) {
        // Applies at once to effects already playing, each scaled by its own gain.
        Mix_Volume(static_cast<int>(c), toMixVolume(_channelGain[c] * _effectsVolume));
    }
}

} // namespace CocosDenshion
