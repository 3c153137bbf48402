/*
 * Puts one process-wide object in front of an exchangeable back end and forwards nearly every call
 * to it. The private backend() creates that back end on demand, so even a stop or a volume change
 * may be what opens the sound device. The two volumes are kept here as well, which lets
 * setBackend() pass them on to each back end it installs. Calls that take a path drop null and
 * empty ones first.
 */
#include "SimpleAudioEngine.h"

#include <algorithm>

#include "MixerAudioBackend.h"
#include "SilentAudioBackend.h"

namespace CocosDenshion {

namespace {
SimpleAudioEngine* s_engine = nullptr;

// The back ends take std::string, and building one from a null pointer is undefined, so paths pass
// through this check before they are forwarded.
bool empty(const char* p) { return !p || !*p; }
} // namespace

SimpleAudioEngine* SimpleAudioEngine::getInstance()
{
    if (!s_engine) s_engine = new SimpleAudioEngine();
    return s_engine;
}

void SimpleAudioEngine::end()
{
    delete s_engine;
    // Cleared so that the next getInstance() builds a new engine, with both volumes back at 1.
    s_engine = nullptr;
}

void SimpleAudioEngine::setBackend(std::unique_ptr<AudioBackend> backend)
{
    _backend = std::move(backend);
    // A null back end is accepted: the next call that needs one goes through backend() and picks a
    // default again.
    if (_backend) {
        _backend->setMusicVolume(_musicVolume);
        _backend->setEffectsVolume(_effectsVolume);
    }
}

AudioBackend* SimpleAudioEngine::getBackend() { return backend(); }

AudioBackend* SimpleAudioEngine::backend()
{
    if (!_backend) {
        std::unique_ptr<AudioBackend> b = MixerAudioBackend::open();
        if (!b) b = std::make_unique<SilentAudioBackend>();
        // Goes through setBackend() so that volumes set earlier reach the new back end too.
        setBackend(std::move(b));
    }
    return _backend.get();
}

void SimpleAudioEngine::preloadBackgroundMusic(const char* filePath)
{
    if (!empty(filePath)) backend()->preloadMusic(filePath);
}

void SimpleAudioEngine::playBackgroundMusic(const char* filePath, bool loop)
{
    if (!empty(filePath)) backend()->playMusic(filePath, loop);
}

void SimpleAudioEngine::stopBackgroundMusic(bool releaseData) { backend()->stopMusic(releaseData); }
void SimpleAudioEngine::pauseBackgroundMusic() { backend()->pauseMusic(); }
void SimpleAudioEngine::resumeBackgroundMusic() { backend()->resumeMusic(); }
void SimpleAudioEngine::rewindBackgroundMusic() { backend()->rewindMusic(); }
bool SimpleAudioEngine::isBackgroundMusicPlaying() { return backend()->isMusicPlaying(); }

void SimpleAudioEngine::setBackgroundMusicVolume(float volume)
{
    // Stored before backend() runs, so a back end created by this very call already starts with
    // the new value. A volume of 1.5 is kept as 1 and -0.2 as 0.
    _musicVolume = std::clamp(volume, 0.0f, 1.0f);
    backend()->setMusicVolume(_musicVolume);
}

void SimpleAudioEngine::setEffectsVolume(float volume)
{
    _effectsVolume = std::clamp(volume, 0.0f, 1.0f);
    backend()->setEffectsVolume(_effectsVolume);
}

unsigned int SimpleAudioEngine::playEffect(const char* filePath, bool loop, float pitch, float pan, float gain)
{
    if (empty(filePath)) return 0;
    return backend()->playEffect(filePath, loop, pitch, pan, gain);
}

void SimpleAudioEngine::pauseEffect(unsigned int soundId) { backend()->pauseEffect(soundId); }
void SimpleAudioEngine::pauseAllEffects() { backend()->pauseAllEffects(); }
void SimpleAudioEngine::resumeEffect(unsigned int soundId) { backend()->resumeEffect(soundId); }
void SimpleAudioEngine::resumeAllEffects() { backend()->resumeAllEffects(); }
void SimpleAudioEngine::stopEffect(unsigned int soundId) { backend()->stopEffect(soundId); }
void SimpleAudioEngine::stopAllEffects() { backend()->stopAllEffects(); }

void SimpleAudioEngine::preloadEffect(const char* filePath)
{
    if (!empty(filePath)) backend()->preloadEffect(filePath);
}

void SimpleAudioEngine::unloadEffect(const char* filePath)
{
    if (!empty(filePath)) backend()->unloadEffect(filePath);
}

} // namespace CocosDenshion
