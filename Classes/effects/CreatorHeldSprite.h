// The project's one ownership rule for classes whose create() hands the caller an extra
// reference (effect sprites, the joystick, and the battle's tanks, projectiles and blocks):
//
//   1. create() returns the object holding one reference for its creator, not autoreleased:
//      write it with holdIfInit below, the counterpart of autoreleaseIfInit.
//   2. Whoever stores the object gives that reference back with releaseCreatorReference()
//      when it removes the object, never with release(). A caller that keeps no pointer (a
//      hit, an explosion: add it and forget it) gives it back as soon as it has added it.
//   3. A reference nobody gave back is given back when the scene that holds the object ends
//      (CreatorReferenceKeeper), so an object that ended by itself is reclaimed then at the
//      latest, and a plain pointer to it stays usable (hide, show, move, remove) until then.
//
// The leak checker of the sanitizer build holds every test to this rule.
#pragma once
#include <cstddef>

#include "cocos2d.h"

class CreatorReferenceKeeper;

class CreatorHeldSprite : public cocos2d::Sprite {
public:
    // The holder's side of the rule: gives the creator's reference back, after adding the
    // object or after removing it (an object in no tree is cleaned up: it is done with).
    // Calling it again, or after the scene's end gave it back, does nothing. The object may be
    // gone afterwards.
    void releaseCreatorReference();
    // True while the creator's reference is still held (by the creator or its scene).
    bool holdsCreatorReference() const { return _hold == Hold::Keeper; }

    // Entering a scene hands the creator's reference to that scene's keeper.
    void onEnter() override;

protected:
    CreatorHeldSprite() = default;
    ~CreatorHeldSprite() override;

private:
    friend class CreatorReferenceKeeper;
    template <typename T, typename Init>
    friend T* holdIfInit(T* object, Init&& init);

    enum class Hold {
        None,       // not made by holdIfInit (yet)
        Keeper,     // a keeper holds the creator's reference
        GivenBack,  // the holder gave it back: never taken again
        SceneEnded, // the scene's end gave it back; a new scene takes it again
    };
    void takeCreatorReference();

    Hold _hold = Hold::None;
    CreatorReferenceKeeper* _keeper = nullptr; // valid while _hold is Keeper
    size_t _keeperIndex = 0;
};

// create() for classes under the rule above: the new object keeps its first reference for the
// creator when init succeeds; a failed init deletes it and gives null.
template <typename T, typename Init>
T* holdIfInit(T* object, Init&& init)
{
    if (object && init(object)) {
        object->takeCreatorReference();
        return object;
    }
    delete object;
    return nullptr;
}
