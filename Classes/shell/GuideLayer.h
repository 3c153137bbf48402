// The new-player guide's overlay, carried by every guided scene (tag 65, above the screen).
// While the current step is placed on its screen it darkens everything but a spotlight hole
// at the target, marks the target with a pointer, and swallows every touch outside the marker;
// a touch on the marker passes through to the control below, whose handler advances the guide
// (advanceGuide). When a step with a dialog is completed, a king character slides in from the
// left with a text panel from below, and a touch anywhere slides them out.
//
// The placement (placeGuideStep, called by the event layer each frame) calls showStep; the
// guide's state is in the process-wide values of GuideGlobals.h.
#pragma once
#include <string>

#include "cocos2d.h"
#include "shell/BaseLayer.h"

class EffectSprite;
struct _guide_info;

class GuideLayer : public BaseLayer {
public:
    static constexpr int kDialogLabelTag = 100;
    static constexpr int kPointerEffectId = 966;
    static constexpr int kKingEffectId = 985;
    static constexpr float kSlideSeconds = 0.2f;

    CREATE_FUNC(GuideLayer);
    ~GuideLayer() override;
    bool init() override;
    void onExit() override;
    void update(float dt) override {}

    // Draws the current step at the target point (scene coordinates), or its completed
    // predecessor's dialog first.
    void showStep(const cocos2d::Vec2& target);
    // 0 when the dialog of guidePrevStepId is (now) shown, -1 when that step has none.
    int showDialog();
    // Slides the dialog out; after the final step's dialog the guide ends.
    void closeDialog();
    // Removes the spotlight and the target marker.
    void removeSpotlight();

    bool onTouchBegan(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchEnded(cocos2d::Touch* touch, cocos2d::Event* event) override;

    cocos2d::Node* getMarker() const { return _marker; }
    cocos2d::ClippingNode* getSpotlight() const { return _spotlight; }
    EffectSprite* getKing() const { return _king; }
    cocos2d::Sprite* getDialogPanel() const { return _panel; }
    bool isDialogShown() const { return _dialogShown; }

private:
    void buildSpotlight(const _guide_info& row, const cocos2d::Vec2& target);
    void removeClipping();
    void removeMarker();
    void slide(cocos2d::Node* node, const cocos2d::Vec2& designPoint);
    void addPointer(cocos2d::Node* marker);

    cocos2d::Node* _marker = nullptr;            // a child
    cocos2d::ClippingNode* _spotlight = nullptr; // a child
    cocos2d::Node* _spotlightStencil = nullptr;  // the spotlight's stencil
    std::string _spotlightImage;                 // the picture of its hole
    EffectSprite* _king = nullptr;               // a child; the creator's reference held
    cocos2d::Sprite* _panel = nullptr;           // a child
    bool _ready = false;
    bool _dialogShown = false;
};
