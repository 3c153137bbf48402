// The town (screen 5): the sand table with its ten buildings, their name plates with the "new"
// badges, looping effects, two guards and three drifting clouds. A tap on a building hands its
// feature to the overlay (tag 42), which opens the window or switches the scene; while the
// overlay is busy the town takes no touches. Opening the town also takes the player's saved
// options from the record and sets the battle's carried values back.
#pragma once
#include <vector>

#include "cocos2d.h"
#include "windows/WindowLayer.h"

class QZSprite;

class MainMenuLayer : public WindowLayer {
public:
    static constexpr int kTownMusic = 9002;
    static constexpr int kBadgeTag = 1000;
    // The plates that can carry a badge have their building's feature as tag.
    enum BadgeKind : int { kBadgeMail = 0, kBadgeShop = 1, kBadgeSkillShop = 2, kBadgeHeroHouse = 3 };

    // The town's scene: the town (z 2, tag 5), the overlay (z 3, tag 42) and the guide (z 4).
    static cocos2d::Scene* createScene();
    CREATE_FUNC(MainMenuLayer);
    bool init() override;
    void onExit() override;
    void update(float dt) override { moveClouds(); }

    bool onTouchBegan(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchMoved(cocos2d::Touch* touch, cocos2d::Event* event) override {}
    void onTouchEnded(cocos2d::Touch* touch, cocos2d::Event* event) override;

    // Puts the "new" badge on every plate whose content is new and carries none yet.
    void refreshBuildingBadges();
    // Takes the badge of a kind away and clears its bit; other kinds do nothing.
    void removeBuildingBadge(int kind) override;

    void moveClouds();
    void buildTown();
    // The player's options from the packed word of the record (value 45), when it is positive.
    static void unpackPlayerWord();

    // What a player sees, for tests.
    const std::vector<QZSprite*>& getTouchableBuildings() const { return _touchable; }
    QZSprite* getBuilding(int featureTag) const;
    QZSprite* getGeyser() const { return _geyser; }
    cocos2d::Node* getPlate(int featureTag) const { return getChildByTag(featureTag); }
    const std::vector<cocos2d::Sprite*>& getClouds() const { return _clouds; }

private:
    MainMenuLayer();
    // Sprite, position, z (the offsets are from the centre, in design units).
    cocos2d::Sprite* place(cocos2d::Sprite* sprite, float dx, float dy, int z, int tag = -1);
    void startCloud(size_t index, float fromX);
    // The overlay over the town, or null.
    class MainMenuExtLayer* overlay() const;

    std::vector<QZSprite*> _touchable; // in tap order
    QZSprite* _geyser = nullptr;
    std::vector<cocos2d::Sprite*> _clouds;
    cocos2d::Size _visibleSize;
};
