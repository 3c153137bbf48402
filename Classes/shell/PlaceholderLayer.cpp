/*
 * Shows a label with the screen's number and name and, for a positive backTo, a Back item that
 * switches to that screen. create hands both ids to initWithScreen, which stores them before it
 * builds the view. onEnter then sets the shared current scene id to the screen this layer stands
 * for.
 */
#include "shell/PlaceholderLayer.h"

#include "base/AutoreleaseCreate.h"

#include "common/ScreenScale.h"
#include "net/NetGlobals.h"
#include "shell/SceneRegistry.h"
#include "shell/TransitionLoadingLayer.h"

USING_NS_CC;

Scene* PlaceholderLayer::createScene(int screenId, int backTo)
{
    Scene* scene = Scene::create();
    if (PlaceholderLayer* layer = create(screenId, backTo)) scene->addChild(layer, 2, screenId);
    return scene;
}

PlaceholderLayer* PlaceholderLayer::create(int screenId, int backTo)
{
    return autoreleaseIfInit(new PlaceholderLayer(), [&](PlaceholderLayer* l) { return l->initWithScreen(screenId, backTo); });
}

bool PlaceholderLayer::initWithScreen(int screenId, int backTo)
{
    if (!BaseLayer::init()) return false;
    _screenId = screenId;
    _backTo = backTo;
    const Size win = Director::getInstance()->getWinSize();
    const char* name = SceneRegistry::screenName(screenId);
    // screenName gives null for an unknown id, and null must not be added to a string, so "?"
    // takes its place.
    std::string title = "Screen " + std::to_string(screenId) + ": " + (name ? name : "?");
    Label* label = Label::createWithSystemFont(title, "", 32);
    // Offsets grow with the scale: at uiScale 2 the label sits 80 above the centre and the Back
    // menu 120 below it.
    label->setPosition(Vec2(win.width * 0.5f, win.height * 0.5f + 40 * uiScale));
    label->setScale(uiScale);
    addChild(label, 1);
    if (backTo > 0) {
        Label* back = Label::createWithSystemFont("Back", "", 32);
        _backItem = MenuItemLabel::create(back, [this](Ref*) {
            TransitionLoadingLayer::switchTo(_backTo);
        });
        Menu* menu = Menu::create(_backItem, nullptr);
        menu->setPosition(Vec2(win.width * 0.5f, win.height * 0.5f - 60 * uiScale));
        menu->setScale(uiScale);
        addChild(menu, 1);
    }
    return true;
}

void PlaceholderLayer::onEnter()
{
    BaseLayer::onEnter();
    // It stands where the screen would be, so the player is in that screen.
    currentSceneId = _screenId;
}
