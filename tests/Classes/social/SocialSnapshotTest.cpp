// The chat window and the friend window as a player sees them over the town.
#include <gtest/gtest.h>

#include <SDL.h>

#include "HeadlessRenderer.h"
#include "SnapshotCompare.h"
#include "SocialTestKit.h"
#include "net/PlayerInfo.h"
#include "shell/GuideGlobals.h"

namespace {

class SocialSnapshotTest : public SocialTest {
protected:
    // The surface from frame() is the caller's to free, so it goes as soon as the comparison is
    // done and the expectation reads only the result.
    void expectFrame(HeadlessRenderer& renderer, const char* name)
    {
        SDL_Surface* frame = renderer.frame();
        SnapshotResult r = compareWithReference(frame, std::string(QZ_TEST_DATA_DIR "/snapshots/") + name, 8, 80);
        SDL_FreeSurface(frame);
        EXPECT_TRUE(r.match) << r.report;
    }
};

TEST_F(SocialSnapshotTest, ChatWindow)
{
    useFrameSize(568, 320);
    HeadlessRenderer renderer(568, 320);
    // Slots 0 and 1 set bits 0 and 1 of the first mask word, which makes it 3.
    giveFriends({{0, 7001, "Ann", 1}, {1, 7002, "Bob", 0}});
    chatLine(1, "Ann", "hello");
    chatLine(1, "Sandy", "hi Ann");
    renderer.show(SceneRegistry::getInstance().createScene(kScreenTown));
    // The layer can be removed only once show has made the scene run; left in place, it could be
    // drawn into the compared frame.
    runningScene()->removeChildByTag(kTagGuideLayer);
    overlay()->openFeature(kScreenChatDialog);
    // The same thirty steps openWindow waits for the pop-in to end.
    renderer.step(30);
    expectFrame(renderer, "chat_window.png");
}

TEST_F(SocialSnapshotTest, FriendWindow)
{
    useFrameSize(568, 320);
    HeadlessRenderer renderer(568, 320);
    giveFriends({{0, 7001, "Ann", 1}, {1, 7002, "Bob", 0}});
    _PlayerProductInfo weapon;
    weapon.productId = 1;
    weapon.kind = 1;
    weapon.count = 1;
    playerInfo.storeProduct(0, weapon);
    weapon.productId = 2;
    // Only productId has changed, so kind 1 and count 1 hold here too.
    playerInfo.storeProduct(1, weapon);
    renderer.show(SceneRegistry::getInstance().createScene(kScreenTown));
    runningScene()->removeChildByTag(kTagGuideLayer);
    overlay()->openFeature(kScreenFriends);
    renderer.step(30);
    expectFrame(renderer, "friend_window.png");
}
} // namespace
