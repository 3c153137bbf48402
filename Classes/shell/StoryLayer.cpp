/*
 * Shows one story picture per scene and turns pages by replacing the whole scene with one built
 * for the neighbouring page. Both buttons reach the same handler, which tells them apart by tag.
 * Going forward from the last page leaves through the loading screen instead.
 */
#include "shell/StoryLayer.h"

#include "base/AutoreleaseCreate.h"
#include "common/ScreenId.h"
#include "common/ScreenScale.h"
#include "shell/TransitionLoadingLayer.h"
#include "sound/SoundPlayback.h"

USING_NS_CC;

namespace {
constexpr int kStoryZ = 45;
constexpr float kButtonMargin = 10;
} // namespace

Scene* StoryLayer::createScene(int page)
{
    StoryLayer* story = StoryLayer::create(page);
    if (!story) return nullptr;
    Scene* scene = Scene::create();
    scene->addChild(story, kStoryZ);
    return scene;
}

StoryLayer* StoryLayer::create(int page)
{
    return autoreleaseIfInit(new StoryLayer(), [&](StoryLayer* s) { return s->initWithPage(page); });
}

bool StoryLayer::initWithPage(int page)
{
    if (!BaseLayer::init()) return false;
    _page = page;
    addOwnTouchListener(true);
    const Size win = Director::getInstance()->getWinSize();
    // A picture that cannot be loaded leaves the page blank but still adds the buttons, so the
    // player can go on.
    if (Sprite* picture = Sprite::create("story/story_" + std::to_string(page) + ".png")) {
        picture->setScale(uiScale);
        picture->setPosition(Vec2(win.width / 2, win.height / 2));
        addChild(picture, 1);
    }
    // Page 1 gets no back button, so _prev stays null there and no button asks for page 0.
    if (page > 1) _prev = addPageButton("story/prev_page.png", kPrevTag, true);
    _next = addPageButton("story/next_page.png", kNextTag, false);
    return true;
}

MenuItem* StoryLayer::addPageButton(const std::string& image, int tag, bool atLeft)
{
    MenuItemImage* item = MenuItemImage::create(image, image, [this](Ref* sender) { onPageButton(sender); });
    if (!item) return nullptr;
    item->setScale(uiScale);
    item->setTag(tag);
    const Size size = item->getContentSize();
    const float halfWidth = uiScale * size.width / 2;
    // The position is the button's centre, so half the scaled width keeps its edge at the margin:
    // a picture 100 wide at scale 1 sits at x = 60 on the left.
    const float x = atLeft ? halfWidth + kButtonMargin : Director::getInstance()->getWinSize().width - halfWidth - kButtonMargin;
    Menu* menu = Menu::create(item, nullptr);
    menu->setPosition(Vec2(x, uiScale * size.height / 2 + kButtonMargin));
    addChild(menu, 2);
    return item;
}

void StoryLayer::onPageButton(Ref* sender)
{
    auto* button = dynamic_cast<Node*>(sender);
    if (!button) return;
    Director* director = Director::getInstance();
    switch (button->getTag()) {
    case kNextTag:
        // Tested before the page is built: page 4 opens page 5, while page 5 has no successor to
        // create.
        if (_page >= kLastPage) {
            TransitionLoadingLayer::switchTo(kScreenRoleCreation);
            return;
        }
        playSoundEffect(kPageTurnSound, false);
        if (Scene* next = createScene(_page + 1)) director->replaceScene(TransitionPageTurn::create(kPageTurnSeconds, next, false));
        return;
    case kPrevTag:
        if (Scene* previous = createScene(_page - 1))
            director->replaceScene(TransitionPageTurn::create(kPageTurnSeconds, previous, true));
        return;
    default:
        return;
    }
}

void StoryLayer::onExit()
{
    removeAllChildrenWithCleanup(true);
    // The buttons went with their menus above, so the getters must not hand out the old pointers.
    _prev = _next = nullptr;
    unscheduleUpdate();
    Director::getInstance()->purgeCachedData();
    BaseLayer::onExit();
}
