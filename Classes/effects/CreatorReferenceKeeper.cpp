#include "effects/CreatorReferenceKeeper.h"

#include "effects/CreatorHeldSprite.h"

USING_NS_CC;

CreatorReferenceKeeper* CreatorReferenceKeeper::forScene(Scene* scene)
{
    if (!scene) {
        // Never destroyed: objects made before any scene may still wait in it at exit.
        static CreatorReferenceKeeper* loose = new CreatorReferenceKeeper();
        return loose;
    }
    Ref* user = scene->getUserObject();
    if (!user) {
        auto* keeper = new CreatorReferenceKeeper();
        scene->setUserObject(keeper);
        keeper->release();
        return keeper;
    }
    return dynamic_cast<CreatorReferenceKeeper*>(user);
}

CreatorReferenceKeeper::~CreatorReferenceKeeper()
{
    releaseAll();
    // Objects made while no scene ran and never placed end with the first scene that ends.
    CreatorReferenceKeeper* loose = forScene(nullptr);
    if (loose != this) loose->releaseAll();
}

void CreatorReferenceKeeper::adopt(CreatorHeldSprite* object)
{
    object->_keeper = this;
    object->_keeperIndex = _held.size();
    object->_hold = CreatorHeldSprite::Hold::Keeper;
    _held.push_back(object);
}

void CreatorReferenceKeeper::drop(CreatorHeldSprite* object)
{
    size_t i = object->_keeperIndex;
    if (i >= _held.size() || _held[i] != object) return;
    _held[i] = _held.back();
    _held[i]->_keeperIndex = i;
    _held.pop_back();
    object->_keeper = nullptr;
}

void CreatorReferenceKeeper::releaseAll()
{
    std::vector<CreatorHeldSprite*> held;
    held.swap(_held);
    for (CreatorHeldSprite* object : held) {
        object->_keeper = nullptr;
        // Still shown in a running scene (a scene that was inside a transition, a node moved
        // over): that scene's end decides.
        Scene* scene = object->getScene();
        CreatorReferenceKeeper* next = (scene && scene->isRunning()) ? forScene(scene) : nullptr;
        if (next && next != this) {
            next->adopt(object);
            continue;
        }
        // Never placed, or removed without cleanup: its waiting actions and timers would keep it
        // alive (the engine holds a node while it has actions), so they end with it.
        if (!object->getParent()) object->cleanup();
        // Through the pool: whatever else this frame still does with the object stays safe.
        object->_hold = CreatorHeldSprite::Hold::SceneEnded;
        object->autorelease();
    }
}
