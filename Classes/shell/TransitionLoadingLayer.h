// The loading screen that performs every scene switch after the first: a progress bar with a glow
// at its head, a random background picture, a random tip and a "loading" text with running dots,
// for 60 frames; then the running scene is replaced with the target screen's scene. The battle
// target switches on the first frame instead and preloads the battle's sprite sheets.
#pragma once
#include <functional>

#include "cocos2d.h"

class ActionProcessSprite;

// The background picture chosen for a battle switch (the battle's own loading view shows it
// again) and the tip id after the one shown last.
extern int loadingBackgroundIndex;
extern int nextLoadingTipId;

class TransitionLoadingLayer : public cocos2d::Layer {
public:
    static constexpr int kFrameTotal = 60;

    // The loading scene for a switch to the target screen; callers hand it to replaceScene.
    static cocos2d::Scene* createScene(int target);
    // The switch itself: the running scene is replaced by the loading scene of the target on
    // the next frame. false (nothing requested) when the loading scene cannot be built.
    static bool switchTo(int target);
    // A switch was requested and takes effect on the next frame: whatever arrives meanwhile
    // belongs to the next scene.
    static bool isSwitchPending();
    CREATE_FUNC(TransitionLoadingLayer);
    ~TransitionLoadingLayer() override;
    bool init() override;
    void update(float dt) override;
    void onExit() override;

    // The random numbers of the picture and tip choice: by default rand(), reseeded from the
    // clock at every switch; tests hand in their own (an empty function restores the default).
    static void setRandomSource(std::function<int()> source);

    int getTarget() const { return _target; }
    int getFrameCount() const { return _frameCount; }
    bool hasSwitched() const { return _switched; }
    ActionProcessSprite* getProgressBar() const { return _progressBar; }
    cocos2d::ParticleSystem* getParticle() const { return _particle; }
    cocos2d::Label* getLabel() const { return _label; }
    cocos2d::Label* getTipLabel() const { return _tipLabel; }
    cocos2d::Sprite* getBackground() const { return _background; }

private:
    void buildView();
    void showLoadingTip();
    void switchToTarget();
    void preloadBattleSheets();

    int _target = 0;
    ActionProcessSprite* _progressBar = nullptr;
    cocos2d::ParticleSystem* _particle = nullptr; // one extra reference held until the switch
    int _frameTotal = kFrameTotal;
    int _frameCount = 0;
    int _dotCounter = 0;
    int _dotPhase = 0;
    bool _switched = false;
    bool _purged = false; // the caches were purged at the switch
    cocos2d::Label* _label = nullptr;
    cocos2d::Label* _tipLabel = nullptr;
    cocos2d::Sprite* _background = nullptr;
    cocos2d::Size _winSize;
    cocos2d::Vec2 _visibleOrigin;
};
