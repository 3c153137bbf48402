// The one timed visual effect of the game: every flash, explosion, hit mark, aura, trail, badge
// and banner. An effect id names a row of effect_time.csv, whose up to ten entries each start
// a part (a row of effect.csv: particles, a frame animation or an image with a built-in action)
// at its delay; the sprite removes itself when the row's lifetime has passed.
//
// Ownership: create() follows the rule of CreatorHeldSprite. A caller that only adds the effect
// gives the creator's reference back at once; one that keeps a pointer (decorations, marks,
// badges) may hide, move or remove the effect after it ended, until the scene ends.
//
// Callers place, rotate, tag and add the sprite; its timeline starts when it enters the running
// scene (the engine holds the actions of a node outside it).
#pragma once
#include <functional>
#include <vector>

#include "cocos2d.h"
#include "effects/CreatorHeldSprite.h"

struct _effect_data_Info;
struct _overlay_effect_data_Info;
struct _overlay_effect_part;

class EffectSprite : public CreatorHeldSprite {
public:
    // kind 1 or 2 plays (other kinds show the base picture only and stay until removed);
    // facing 2 left, 3 right, 4 up, 5 down, 0 or 1 none; scaleToUi exactly 1 scales the sprite
    // by uiScale. Null when the base picture "effectbk.png" cannot be loaded.
    static EffectSprite* create(int kind, int effectId, int facing, int scaleToUi);

    // More animation frames than any part needs: a hostile frame count in a downloaded table
    // must not freeze the frame loop. Frames past it are left out.
    static constexpr int kMaxPartFrames = 512;

    bool init() override;
    // Nothing: the timeline runs on actions, never on a per-frame update.
    void update(float dt) override;
    // A looping part sound ends with the sprite.
    void onExit() override;

    int getKind() const { return _kind; }
    int getEffectId() const { return _effectId; }
    int getFacing() const { return _facing; }
    float getBaseWidth() const { return _baseWidth; }
    float getBaseHeight() const { return _baseHeight; }
    // The timeline row, or null (no row, or a kind that does not play).
    const _overlay_effect_data_Info* getTimelineRow() const { return _timelineRow; }

    // Plays one timeline entry: its sound, then its part node.
    void playEffectPart(const _overlay_effect_part& entry);
    // Attaches the particle system of a type-1 part row under a part node.
    void addParticlePart(cocos2d::Node* part, int attachedParticleId, int attachAtEdge);
    // The secondary action of a part row (context 1 particle part, 2 image part).
    void runPartActions(cocos2d::Node* part, int extraAction, int context, const _effect_data_Info* row);
    // Ends one part (its removal timer), with a looping sound it started.
    void removePart(cocos2d::Node* part);

    // The random numbers of type 18's wander; rand() unless a test hands in its own (an empty
    // function restores rand()).
    static void setRandomSource(std::function<int()> source);

    ~EffectSprite() override;

private:
    EffectSprite() = default;
    bool initWithKind(int kind, int effectId, int facing);

    void startTimeline();
    void scheduleSubEffect(int index, float delay);
    void playSubEffect(int index);
    void scheduleRemoval(float delay);
    void removeSelf();

    // Part building (the part language of effect.csv). Each adds the part and starts its
    // actions but not its removal; `removable` false keeps it until the sprite goes.
    cocos2d::Node* makeParticlePart(const _overlay_effect_part& entry, const _effect_data_Info& row);
    cocos2d::Node* makeAnimationPart(const _overlay_effect_part& entry, const _effect_data_Info& row,
                                     bool& removable);
    cocos2d::Node* makeImagePart(const _overlay_effect_part& entry, const _effect_data_Info& row);
    void placePart(cocos2d::Node* part, const _overlay_effect_part& entry, int z, const _effect_data_Info& row);
    void schedulePartRemoval(cocos2d::Node* part, int partLifetime);
    void turnByFacing(cocos2d::Node* part) const;
    void mirrorByFacing(cocos2d::Sprite* part) const;
    void showDirectionImage(cocos2d::Sprite* part, const _effect_data_Info& row) const;
    // Starts the row's sound; the handle of a looping one, else 0 with `looping` false.
    unsigned int startPartSound(const _effect_data_Info& row, bool& looping);
    void stopLoops(const cocos2d::Node* part);
    void stopAllLoops();

    float _baseWidth = 0;
    float _baseHeight = 0;
    int _kind = 0;
    int _effectId = 0;
    int _facing = 0;
    const _overlay_effect_data_Info* _timelineRow = nullptr; // borrowed from the table manager

    // Looping sounds still playing, with the part that started them (retained, so the entry
    // never names a freed node; null for a part that showed nothing: it ends with the sprite).
    struct LoopingSound {
        cocos2d::Node* part;
        unsigned int handle;
    };
    std::vector<LoopingSound> _loops;
};
