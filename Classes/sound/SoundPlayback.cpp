#include "sound/SoundPlayback.h"

#include <string>

#include "SimpleAudioEngine.h"
#include "common/ResourcePath.h"
#include "tables/TablesManager.h"

unsigned char soundEnabled = 1;

// The row's file: in the writable tree when the row says it was downloaded, else the
// bundle-relative path the audio engine resolves itself. There is no fallback from one tree to
// the other.
std::string soundFilePath(int soundId)
{
    if (soundId == 0) return "";
    const _sound_data_Info* row = TablesManager::getInstance()->GetSoundDataInfo(soundId);
    if (!row) return "";
    std::string relative;
    if (!joinResourceName("data/res/sounds/", row->fileName, relative)) return "";
    return row->downloaded ? writableRoot + relative : relative;
}

namespace {

// Empty when nothing should play.
std::string soundPath(int soundId)
{
    return soundEnabled ? soundFilePath(soundId) : std::string();
}

} // namespace

void playMusic(int soundId)
{
    std::string path = soundPath(soundId);
    if (!path.empty()) CocosDenshion::SimpleAudioEngine::getInstance()->playBackgroundMusic(path.c_str(), true);
}

unsigned int playSoundEffect(int soundId, bool loop)
{
    std::string path = soundPath(soundId);
    if (path.empty()) return kNoSoundEffect;
    return CocosDenshion::SimpleAudioEngine::getInstance()->playEffect(path.c_str(), loop, 1.0f, 0.0f, 1.0f);
}

void stopSoundEffect(unsigned int effectId)
{
    CocosDenshion::SimpleAudioEngine::getInstance()->stopEffect(effectId);
}

void preloadSounds()
{
    TablesManager* tables = TablesManager::getInstance();
    auto* audio = CocosDenshion::SimpleAudioEngine::getInstance();
    for (int i = 0; const _sound_data_Info* row = tables->GetSoundDataInfoByIndex(i); ++i) {
        std::string path = soundFilePath(row->id);
        if (path.empty()) continue;
        if (row->isMusic == 1)
            audio->preloadBackgroundMusic(path.c_str());
        else
            audio->preloadEffect(path.c_str());
    }
}
