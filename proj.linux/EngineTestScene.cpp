/*
 * Fills one scene with a sample of engine features, so that drawing, text, particles, clipping and
 * sound can be checked by eye and ear. init builds the nodes and skips pictures that do not load;
 * update then moves the progress bar each frame through _bar, which the scene keeps alive as its
 * child.
 */
#include "EngineTestScene.h"

USING_NS_CC;

bool EngineTestScene::init()
{
    if (!Scene::init()) return false;
    Size win = Director::getInstance()->getWinSize();
    addChild(LayerColor::create(Color4B(30, 40, 60, 255)));

    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("engine_test/sheet.plist");
    const char* frames[] = {"engine_test/frame_a.png", "engine_test/frame_b.png", "engine_test/frame_c.png",
                            "engine_test/frame_d.png"};
    // Sprite i stands at (i + 1)/13 of the width, from 1/13 to 12/13, so the margins match the
    // gaps. A turn takes 2, 3 or 4 seconds; with four pictures, the twelve pairings of picture and
    // speed all differ.
    for (int i = 0; i < 12; ++i) {
        if (Sprite* s = Sprite::createWithSpriteFrameName(frames[i % 4])) {
            s->setPosition(Vec2(win.width * (i + 1) / 13.0f, win.height * 0.75f));
            s->runAction(RepeatForever::create(RotateBy::create(2.0f + i % 3, 360)));
            addChild(s);
        }
    }

    Label* title = Label::createWithSystemFont("引擎测试场景  Engine test scene", "", 36);
    title->setPosition(Vec2(win.width / 2, win.height * 0.5f));
    addChild(title);

    if (Sprite* bg = Sprite::create("data/res/gameEffect/login_excessive1.png")) {
        bg->setPosition(Vec2(win.width / 2, win.height * 0.3f));
        addChild(bg);
    }
    if (Sprite* fill = Sprite::create("data/res/gameEffect/login_excessive2.png")) {
        _bar = ProgressTimer::create(fill);
        _bar->setType(ProgressTimer::Type::BAR);
        // Midpoint x 0 with a change rate of (1, 0) makes the bar grow from its left edge, at full
        // height.
        _bar->setMidpoint(Vec2(0, 0));
        _bar->setBarChangeRate(Vec2(1, 0));
        _bar->setPosition(Vec2(win.width / 2, win.height * 0.3f));
        addChild(_bar);
    }
    if (auto* glow = ParticleSystemQuad::create("effect/effect_jindu.plist")) {
        glow->setPosition(Vec2(win.width / 2, win.height * 0.3f));
        addChild(glow);
    }
    auto* button = MenuItemImage::create("engine_test/button_normal.png", "engine_test/button_selected.png",
                                         [](Ref*) { CocosDenshion::SimpleAudioEngine::getInstance()->playEffect("engine_test/tone.wav"); });
    if (button) {
        // Menu children are placed from the screen's centre: 0.5 - 0.35 puts the button at 0.15 of
        // the height, where the spotlight is.
        button->setPosition(Vec2(0, -win.height * 0.35f));
        addChild(Menu::create(button, nullptr));
    }
    // A guide-like spotlight: the screen's lower part dimmed except round the button.
    Node* stencil = Node::create();
    if (Sprite* spot = Sprite::create("engine_test/spot.png")) {
        spot->setPosition(Vec2(win.width / 2, win.height * 0.15f));
        stencil->addChild(spot);
    }
    ClippingNode* clip = ClippingNode::create(stencil);
    // Inverted, the clip draws the dimming layer only outside the spot; spot pixels with an alpha
    // of 0.05 or less do not count as part of it.
    clip->setInverted(true);
    clip->setAlphaThreshold(0.05f);
    clip->addChild(LayerColor::create(Color4B(0, 0, 0, 110), win.width, win.height * 0.25f));
    addChild(clip, 5);
    scheduleUpdate();
    return true;
}

void EngineTestScene::update(float dt)
{
    // 25 points a second fill the bar in four seconds; it then starts again from 0.
    _percent += dt * 25;
    if (_percent > 100) _percent = 0;
    if (_bar) _bar->setPercentage(_percent);
}
