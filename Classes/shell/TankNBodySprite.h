// The hero figure outside the battle field (room seats, the backpack's hero view, some battle
// items): the hero built from part pictures over a base picture, turned to one of four
// directions, with a walking foot, an idle bob and up to four direction-bound decorations.
//
// Part pictures live in the hero's folder under data/hero/ (the hero row's picture folder F):
//   model type 0:    F/F<word><part>.png      words left, right, back, down
//   model types 1-5: F/F_<word>_<part>.png    words left, right, up, down
// Every picture that cannot be loaded is skipped: a part stays absent or keeps its picture.
//
// A screen shows a hero with create(id), setMoving(0), loadPartImages(5) and
// playPoseAnimation(5), and calls playBobAnimation(0.2) from its update while isMoving() is 0.
#pragma once
#include <string>

#include "cocos2d.h"

class EffectSprite;

class TankNBodySprite : public cocos2d::Sprite {
public:
    enum Direction : int { kNoDirection = 0, kLeft = 2, kRight = 3, kUp = 4, kDown = 5 };
    // The part nodes. The eyes slot holds the eyes of model types 1 to 5 and the expression of
    // model type 0; the trousers exist for model type 0 only.
    enum Part : int { kBody, kHead, kWeapon, kFoot, kEyes, kTrousers, kPartCount };
    // The decorations, one per direction.
    enum Decoration : int { kDecorationLeft, kDecorationRight, kDecorationUp, kDecorationDown, kDecorationCount };
    // Foot frames read from a hero row beyond this are left out: a downloaded table must not
    // make one turn load pictures without end.
    static constexpr int kMaxFootFrames = 512;

    // Null when "herobk.png" cannot be loaded or the hero has no row. No part is loaded yet;
    // the figure is scaled by uiScale.
    static TankNBodySprite* create(int heroId);
    ~TankNBodySprite() override;

    // Loads or replaces the part pictures for the direction; nothing when it is the current one.
    void loadPartImages(int direction);
    // The walk of the foot part, when it has a foot that is not moving already: once for model
    // types 0 to 4, forever for type 5.
    void playPoseAnimation(int direction);
    // Turns the figure: walk, stop, parts back in place, the direction's pictures and its
    // decoration.
    void setDirection(int direction);
    // Every present part stops and goes back to the figure centre.
    void layoutParts();
    // Replaces the decorations with the effects of these ids; only the down one shows.
    void setDecorations(int leftEffectId, int rightEffectId, int upEffectId, int downEffectId);
    // The idle bob over `duration` per move; restarted only on parts that are at rest.
    void playBobAnimation(float duration);
    void setMoving(int moving) { _moving = moving; }
    int isMoving() const { return _moving; }
    // Only the battle's hero entity changes it.
    void setModelType(int modelType) { _modelType = modelType; }
    int getModelType() const { return _modelType; }
    // Nothing per frame: the figure moves by actions.
    void update(float dt) override {}

    int getDirection() const { return _direction; }
    cocos2d::Sprite* getPart(Part part) const { return _parts[part]; }
    EffectSprite* getDecoration(Decoration which) const { return _decorations[which]; }
    const std::string& getPictureFolder() const { return _folder; }
    int getFootFrameCount() const { return _footFrames; }
    int getDecorationHeight() const { return _decorationHeight; }
    cocos2d::Vec2 getFigureCentre() const { return cocos2d::Vec2(_width / 2, _height / 2); }

    // The direction word of a model type's file names; empty for a direction outside 2 to 5.
    static std::string directionWord(int modelType, int direction);
    // The file name of a part picture (before the hero folder is resolved); empty when the
    // model type has no such part.
    static std::string partFileName(const std::string& folder, int modelType, int direction, Part part);
    // The file name of one walking foot frame.
    static std::string footFrameName(const std::string& folder, int modelType, int direction, int frame);

private:
    TankNBodySprite() = default;
    bool initWithHero(int heroId);
    void showDecorationFor(int direction);
    void removeDecorations();

    cocos2d::Sprite* _parts[kPartCount] = {}; // children
    EffectSprite* _decorations[kDecorationCount] = {}; // children; the creator's reference held
    std::string _folder;
    int _footFrames = 0;
    int _decorationHeight = 0;
    int _heroValue14 = 0; // copied from the hero row, not used by the figure
    int _heroValue16 = 0;
    int _heroValue17 = 0;
    int _heroValue18 = 0;
    int _direction = kNoDirection;
    int _modelType = 0;
    float _width = 0;
    float _height = 0;
    int _moving = 0;
};
