// Hostile records for every entry of the game's dispatch table, handed to the dispatcher of a
// running login screen or town: the first byte picks the entry, the second is the record's arg,
// whether the client made it and, when the running screen has to be made again (at the start
// and after a switch), which of the two it is; the rest is the body. A few frames run after each
// record. Whatever arrives, the handlers keep every text inside its field, and a scene switch or a
// dropped screen leaves a usable game.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>

#include "DispatchTable.h"
#include "FuzzQuietLog.h"
#include "FuzzScratchFolder.h"
#include "HeadlessDirector.h"
#include "cocos2d.h"
#include "common/ResourcePath.h"
#include "common/ScreenId.h"
#include "login/LoginScenes.h"
#include "login/UserLoginLayer.h"
#include "net/NetGlobals.h"
#include "net/NetThreads.h"
#include "net/PlayerInfo.h"
#include "net/SafeQueue.h"
#include "net/_NetPacketInfo.h"
#include "shell/EventLayer.h"
#include "shell/MessageDispatcher.h"
#include "shell/SceneRegistry.h"
#include "tables/TablesManager.h"
#include "social/SocialScenes.h"
#include "town/TownScenes.h"

USING_NS_CC;

namespace {
constexpr int kFramesAfterEachRecord = 3;

// Every layer that leaves drops the unused textures, so each rebuilt screen used to decode all
// its images again: most of an input's time. A texture of the bundle that a screen showed is held
// here, so the cache keeps it across inputs (bounded by the bundle's images).
void keepBundleTextures(Node* node)
{
    static std::unordered_set<Texture2D*> kept;
    if (auto* sprite = dynamic_cast<Sprite*>(node)) {
        Texture2D* texture = sprite->getTexture();
        if (texture && !texture->getPath().empty() &&
            TextureCache::getInstance()->getTextureForKey(texture->getPath()) == texture && kept.insert(texture).second)
            texture->retain();
    }
    for (Node* child : node->getChildren()) keepBundleTextures(child);
}

EventLayer* screensEventLayer(int screen)
{
    Scene* scene = Director::getInstance()->getRunningScene();
    // Either screen serves: making one is costly, so it is made again only when needed.
    bool usable = scene && (scene->getChildByTag(kScreenLogin) || scene->getChildByTag(kScreenTown)) &&
                  !Director::getInstance()->hasPendingScene();
    if (!usable) {
        HeadlessDirector::reset();
        HeadlessDirector::runScene(SceneRegistry::getInstance().createScene(screen));
        scene = Director::getInstance()->getRunningScene();
    }
    return dynamic_cast<EventLayer*>(scene->getChildByTag(kTagEventLayer));
}

void setUpOnce()
{
    static const bool done = [] {
        quietFuzzLog();
        FileUtils::getInstance()->setWritablePath(fuzzScratchFolder());
        writableRoot = fuzzScratchFolder();
        TablesManager::getInstance()->LoadAll();
        udpLocalPort = 0;
        registerLoginScenes();
        registerTownScenes();
        registerSocialScenes();
        EventLayer::installDispatcher(&gameDispatchTable());
        return true;
    }();
    (void)done;
}

bool terminated(const char* text, size_t size) { return std::memchr(text, 0, size) != nullptr; }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    setUpOnce();
    const auto& entries = gameDispatchTable().entries();
    const MessageDispatcher::Entry& entry = entries[data[0] % entries.size()];
    _NetPacketInfo record;
    record.msgId = entry.msgId;
    // The flag is the fuzzer's: a record that claims the wrong side must change nothing.
    record.local = (data[1] & 0x80) ? !entry.local : entry.local;
    record.arg = data[1] & 0x3F;
    record.body.assign(reinterpret_cast<const char*>(data + 2), size - 2);

    screensEventLayer((data[1] & 0x40) ? kScreenTown : kScreenLogin)->dispatchMessage(&record);
    // What a handler leaves for later frames (actions, scheduled calls, a scene switch) runs too.
    HeadlessDirector::step(kFramesAfterEachRecord);
    if (Scene* scene = Director::getInstance()->getRunningScene()) keepBundleTextures(scene);

    if (!terminated(openId, sizeof openId) || !terminated(playerInfo.name, sizeof playerInfo.name) ||
        !terminated(gameServerName, sizeof gameServerName) || !terminated(gameServerHost, sizeof gameServerHost))
        std::abort();
    // Threads a handler started, sockets it opened and records it pushed go before the next input.
    if (accountThreadRunning.load() || gameThreadRunning.load() || udpSocket.load() >= 0 || recvQueue.count() > 0)
        resetNetwork();
    netRunning = 1;
    return 0;
}
