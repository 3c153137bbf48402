#include "effects/CreatorHeldSprite.h"

#include "effects/CreatorReferenceKeeper.h"

USING_NS_CC;

CreatorHeldSprite::~CreatorHeldSprite()
{
    // Only a failed create deletes an object a keeper could know; keep no stale entry.
    if (_hold == Hold::Keeper && _keeper) _keeper->drop(this);
}

void CreatorHeldSprite::takeCreatorReference()
{
    CreatorReferenceKeeper* keeper = CreatorReferenceKeeper::forScene(Director::getInstance()->getRunningScene());
    if (!keeper) keeper = CreatorReferenceKeeper::forScene(nullptr);
    keeper->adopt(this);
}

void CreatorHeldSprite::releaseCreatorReference()
{
    if (_hold == Hold::Keeper) {
        if (_keeper) _keeper->drop(this);
        _hold = Hold::GivenBack;
        // Given back while in no tree: done with. Its waiting actions would otherwise keep it
        // alive, since the engine holds a node while it has actions.
        if (!getParent()) cleanup();
        release();
    } else if (_hold == Hold::SceneEnded) {
        _hold = Hold::GivenBack; // the scene's end already handed it to the pool
    }
}

void CreatorHeldSprite::onEnter()
{
    Sprite::onEnter();
    if (_hold != Hold::Keeper && _hold != Hold::SceneEnded) return;
    Scene* scene = getScene();
    CreatorReferenceKeeper* keeper = scene ? CreatorReferenceKeeper::forScene(scene) : nullptr;
    if (!keeper || keeper == _keeper) return;
    if (_hold == Hold::SceneEnded) {
        // Its old scene ended while it was kept elsewhere: holders in this scene may keep
        // plain pointers again, so this scene holds a reference until it ends.
        retain();
    } else if (_keeper) {
        _keeper->drop(this);
    }
    keeper->adopt(this);
}
