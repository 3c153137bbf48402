// The story pages (ScreenId 45) before role creation: page pictures story/story_<page>.png at
// the window centre, turned with "previous" and "next" buttons; "next" on the fifth page goes
// on to role creation through the loading screen.
#pragma once
#include "cocos2d.h"
#include "shell/BaseLayer.h"

class StoryLayer : public BaseLayer {
public:
    static constexpr int kLastPage = 5;
    static constexpr int kPrevTag = 1;
    static constexpr int kNextTag = 2;
    static constexpr int kPageTurnSound = 9068;
    static constexpr float kPageTurnSeconds = 0.5f;

    // A scene holding a story layer that shows the page (z-order 45, no tag).
    static cocos2d::Scene* createScene(int page);
    static StoryLayer* create(int page);
    void onExit() override;

    // Both page buttons: tag 2 turns forward (or ends the story), tag 1 back.
    void onPageButton(cocos2d::Ref* sender);
    // The touches that miss the page buttons do nothing.
    bool onTouchBegan(cocos2d::Touch* touch, cocos2d::Event* event) override { return true; }

    int getPage() const { return _page; }
    cocos2d::MenuItem* getPrevButton() const { return _prev; }
    cocos2d::MenuItem* getNextButton() const { return _next; }

private:
    StoryLayer() = default;
    bool initWithPage(int page);
    cocos2d::MenuItem* addPageButton(const std::string& image, int tag, bool atLeft);

    int _page = 1;
    cocos2d::MenuItem* _prev = nullptr; // in a child menu
    cocos2d::MenuItem* _next = nullptr;
};
