/*
 * Puts one centred picture behind the role screen and seeds rand() before the role layer is
 * created, since createScene makes this layer first.
 */
#include "login/CreateRoleLayerBk.h"

#include "login/CreateRoleLayer.h"

USING_NS_CC;

bool CreateRoleLayerBk::init()
{
    if (!BaseLayer::init()) return false;
    Director* director = Director::getInstance();
    _winSize = director->getWinSize();
    _visibleOrigin = director->getVisibleOrigin();
    _background = Sprite::create("login/creat_hero_background.png");
    if (_background) {
        _background->setAnchorPoint(Vec2(0.5f, 0.5f));
        _background->setPosition(Vec2(_winSize.width / 2, _winSize.height / 2));
        addChild(_background, 0);
    }
    CreateRoleLayer::seedRandom();
    scheduleUpdate();
    return true;
}

void CreateRoleLayerBk::onExit()
{
    unscheduleAllCallbacks();
    removeAllChildren();
    // The sprite was only a child, so the pointer is invalid once the children are gone.
    _background = nullptr;
    Director::getInstance()->purgeCachedData();
    BaseLayer::onExit();
}
