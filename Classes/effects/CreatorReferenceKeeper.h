// Holds the creator's references of CreatorHeldSprite objects until their scene ends (rule 3
// in CreatorHeldSprite.h). Each scene gets one keeper on first use, kept as the scene's user
// object, so it goes when the scene object goes: after the scene's own nodes, so nothing in
// the scene can still read a reclaimed object. Objects made while no scene runs wait in a
// loose keeper until they enter one, or until the next scene ends.
#pragma once
#include <cstddef>
#include <vector>

#include "cocos2d.h"

class CreatorHeldSprite;

class CreatorReferenceKeeper : public cocos2d::Ref {
public:
    // The keeper of the scene, made on first use; for null, the loose keeper. Null when the
    // scene's user object is taken by something else (the object then stays where it is).
    static CreatorReferenceKeeper* forScene(cocos2d::Scene* scene);

    // How many creator's references this keeper holds.
    size_t size() const { return _held.size(); }

    ~CreatorReferenceKeeper() override;

private:
    friend class CreatorHeldSprite;
    CreatorReferenceKeeper() = default;

    // Takes over the object's creator's reference (from another keeper or from none).
    void adopt(CreatorHeldSprite* object);
    // Forgets the object without touching its reference.
    void drop(CreatorHeldSprite* object);
    // Ends the keeper's hold on every object: each one that sits in a running scene moves to
    // that scene's keeper, the others get their reference back through the autorelease pool.
    void releaseAll();

    std::vector<CreatorHeldSprite*> _held;
};
