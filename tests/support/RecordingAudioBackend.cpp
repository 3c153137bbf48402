/*
 * Each call the engine makes is appended to _calls, and a small model of music state and running
 * effects is kept beside it for the query methods. Volume changes only update that model and are
 * not logged. Clearing the log leaves the model as it was.
 */
#include "RecordingAudioBackend.h"

#include <memory>

RecordingAudioBackend* RecordingAudioBackend::install()
{
    auto* rec = new RecordingAudioBackend();
    // The engine takes ownership; the raw pointer kept here only lets the test look at the
    // recording.
    CocosDenshion::SimpleAudioEngine::getInstance()->setBackend(std::unique_ptr<CocosDenshion::AudioBackend>(rec));
    return rec;
}

std::vector<RecordingAudioBackend::Call> RecordingAudioBackend::effectsPlayed() const
{
    std::vector<Call> out;
    for (const auto& c : _calls) {
        if (c.what == "playEffect") out.push_back(c);
    }
    return out;
}

void RecordingAudioBackend::record(const std::string& what, const std::string& path, unsigned int handle)
{
    Call c;
    c.what = what;
    c.path = path;
    c.handle = handle;
    // Appended at the end, so a caller can fill in the remaining fields through _calls.back()
    // right after.
    _calls.push_back(c);
}

void RecordingAudioBackend::preloadMusic(const std::string& path) { record("preloadMusic", path); }

void RecordingAudioBackend::playMusic(const std::string& path, bool loop)
{
    record("playMusic", path);
    _calls.back().loop = loop;
    _music = path;
    _musicLoop = loop;
    _musicPlaying = true;
    _musicPaused = false;
}

void RecordingAudioBackend::stopMusic(bool releaseData)
{
    // Recorded before the name is cleared, so the entry still tells which music was stopped.
    // Without releaseData, currentMusic() keeps naming it.
    record("stopMusic", _music);
    _calls.back().release = releaseData;
    _musicPlaying = false;
    _musicPaused = false;
    if (releaseData) _music.clear();
}

void RecordingAudioBackend::pauseMusic()
{
    record("pauseMusic", _music);
    _musicPaused = true;
}

void RecordingAudioBackend::resumeMusic()
{
    record("resumeMusic", _music);
    // Only lifts the pause: after stopMusic, isMusicPlaying() stays false.
    _musicPaused = false;
}

void RecordingAudioBackend::rewindMusic() { record("rewindMusic", _music); }

unsigned int RecordingAudioBackend::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain)
{
    // The first handle is 1, which keeps effects apart from the 0 that entries without a handle
    // carry.
    unsigned int h = ++_nextHandle;
    record("playEffect", path, h);
    Call& c = _calls.back();
    c.loop = loop;
    c.pitch = pitch;
    c.pan = pan;
    c.gain = gain;
    _active.insert(h);
    return h;
}

void RecordingAudioBackend::stopEffect(unsigned int handle)
{
    record("stopEffect", "", handle);
    // An unknown handle changes nothing in the set, but the call is still recorded.
    _active.erase(handle);
}

void RecordingAudioBackend::stopAllEffects()
{
    record("stopAllEffects");
    _active.clear();
}

// Pausing and resuming leave _active alone, so a paused effect still counts as active.
void RecordingAudioBackend::pauseEffect(unsigned int handle) { record("pauseEffect", "", handle); }
void RecordingAudioBackend::pauseAllEffects() { record("pauseAllEffects"); }
void RecordingAudioBackend::resumeEffect(unsigned int handle) { record("resumeEffect", "", handle); }
void RecordingAudioBackend::resumeAllEffects() { record("resumeAllEffects"); }
void RecordingAudioBackend::preloadEffect(const std::string& path) { record("preloadEffect", path); }
void RecordingAudioBackend::unloadEffect(const std::string& path) { record("unloadEffect", path); }
