// Music and sound effects by their id in the sound table (sounds.csv).
#pragma once
#include <string>

// Sound on or off for the whole process; 1 at start. Nothing plays while it is 0.
extern unsigned char soundEnabled;

// What playSoundEffect returns when nothing was played.
constexpr unsigned int kNoSoundEffect = 0xFFFFFFFFu;

// Plays the row's file as looping background music. Id 0, an id without a row and a row whose
// file name is refused play nothing.
void playMusic(int soundId);
// Plays the row's file as an effect and returns the audio engine's effect id, or kNoSoundEffect.
unsigned int playSoundEffect(int soundId, bool loop);
void stopSoundEffect(unsigned int effectId);

// The file the id plays, as handed to the audio engine (the writable tree's full path or a
// bundle-relative one), whether sound is on or not; "" for id 0, an id without a row and a
// refused file name. Lets callers tell a missing file from silence.
std::string soundFilePath(int soundId);

// Loads every row of the sound table ahead of its first play, from where playback takes it
// (music rows as background music, the others as effects), so no screen stalls on a first play.
void preloadSounds();
