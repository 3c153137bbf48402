// The overlay's standing content: chat preview, side buttons, bar toggle and menu bars, the
// player panel, the scrolling notice, the picture panel, and the overlay's own touches.
#include "town/MainMenuExtLayer.h"

#include "common/ScreenScale.h"
#include "net/GameGlobals.h"
#include "net/PlayerInfo.h"
#include "shell/DialogLayer.h"
#include "shell/GuideGlobals.h"
#include "shell/MenuButtonSprite.h"
#include "shell/TransitionLoadingLayer.h"
#include "sound/SoundPlayback.h"
#include "tables/GameSwitches.h"
#include "tables/TablesManager.h"
#include "town/MenuButtonLayer.h"
#include "windows/ChatBoardLayer.h"

// Builds what stands on the overlay and turns touches into actions. The build methods run once
// from init and keep pointers to what later changes; those pointers stay null when a picture is
// missing, so the refresh methods test them. A touch goes first to the bar toggle, then to the
// chat button, and otherwise to the base class, whose pad buttons are handled in onButton. The
// toggle's state decides where the two menu bars slide, and their cell ids are acted on in
// onMenuBarButton.
USING_NS_CC;

namespace {
// Longer than the 0.4 second slide, so the bars have come to rest before the toggle takes another
// press.
constexpr float kToggleLockSeconds = 0.5f;
constexpr float kBarSlideSeconds = 0.4f;
constexpr float kBarHiddenDistance = 2048;
constexpr float kNoticeSeconds = 20;
constexpr size_t kShortestNotice = 5; // a notice of this many bytes or fewer shows no line
// The guide steps completed by showing and by hiding the bars.
constexpr int kGuideStepBarsShown = 51;
constexpr int kGuideStepBarsHidden = 60;

struct SideButton {
    const char* image;
    int actionId;
    float dy; // below the top edge
};
// The offsets are 76 units apart and are multiplied by uiScale when the buttons are placed.
const SideButton kSideButtons[] = {
    {"SandUI/sandbox_button_attendance.png", MainMenuExtLayer::kActionSignIn, 174},
    {"SandUI/sandbox_button_daily_prize.png", MainMenuExtLayer::kActionWeeklyGift, 250},
    {"SandUI/sandbox_button_special_offer.png", MainMenuExtLayer::kActionSpecialOffers, 326},
    {"SandUI/sandbox_button_online_awards.png", MainMenuExtLayer::kActionOnlineGift, 402},
};

// The guide step the bar toggle completes, with its run-time mark.
void completeBarGuideStep(int step)
{
    // The step is compared before advanceGuide is called, so using the toggle during another guide
    // step does not move the guide on. The row is marked only after the guide has really advanced.
    if (guideStepId != step || !advanceGuide(kGuideTargetControl)) return;
    if (_guide_info* row = TablesManager::getInstance()->GetGuideInfo(step)) row->shown = 1;
}

// The font size is left unscaled and the node is scaled instead. The label is autoreleased, so the
// caller must add it to a parent to keep it.
Label* panelLabel(const std::string& text, float fontSize, const Color4B& colour, const Vec2& anchor)
{
    Label* label = Label::createWithSystemFont(text, "", fontSize);
    label->setTextColor(colour);
    label->setAnchorPoint(anchor);
    label->setScale(uiScale);
    return label;
}

// Only levels 1 to 6 have a picture: 3 gives the vip3 file, while 0 or 7 gives an empty string,
// which callers take as no badge.
std::string vipBadgeImage(int vip)
{
    return vip >= 1 && vip <= 6 ? "SandUI/sandbox_hero_vip" + std::to_string(vip) + ".png" : std::string();
}

// An empty string means that the hero has no row or the row has no portrait name.
std::string heroPortraitImage()
{
    const _heroInfo* hero = TablesManager::getInstance()->GetHeroInfo(playerInfo.heroId);
    return hero && !hero->portraitImage.empty() ? "SandUI/" + hero->portraitImage + ".png" : std::string();
}
} // namespace

void MainMenuExtLayer::buildButtons()
{
    const float u = uiScale;
    const float w = _winSize.width, h = _winSize.height;
    _barToggleButton = ButtonSprite::create("SandUI/sandbox_button_left.png", "SandUI/sandbox_button_right.png",
                                            "SandUI/sandbox_button_right.png");
    if (_barToggleButton) {
        _barToggleButton->setBaseScale(u);
        _barToggleButton->setState(0);
        // The position is the button's centre, which leaves a gap of 12 units to the right and
        // bottom edges. At scale 1 a button 80 wide has its centre at w - 52.
        _barToggleButton->setPosition(Vec2(w - 12 * u - u * _barToggleButton->getWidth() / 2,
                                           12 * u + u * _barToggleButton->getHeight() / 2));
        addChild(_barToggleButton, 10);
    }
    _chatButton = addChatButton(20);
    for (const SideButton& s : kSideButtons) {
        // The three states share one picture because a press is shown by growth.
        if (ButtonSprite* b = addButton(s.image, s.image, s.image, s.actionId, Vec2(57 * u, h - s.dy * u)))
            b->setBaseScale(u);
    }
    if (helpEnabled) {
        const char* image = "SandUI/helperbtn.png";
        // Created at zero because its place depends on its own size, known only afterwards; 0.35
        // is half of the 0.7 scale factor.
        if (ButtonSprite* help = addButton(image, image, image, kActionHelp, Vec2::ZERO)) {
            help->setBaseScale(0.7f * u);
            help->setPosition(Vec2(w - help->getWidth() * 0.35f - 10 * u, h - help->getHeight() * 0.35f - 10 * u));
        }
    }

    // The bar is anchored at its lower left corner, so its width is taken off to leave 20 units at
    // the right edge: at scale 1 and w = 1136, x is 1136 - 888 - 20 = 228.
    _menuBar1ShownPos = Vec2(w - 888 * u - 20 * u, 20 * u);
    _menuBar1 = makeMenuBar(Size(888, 83), MenuButtonLayer::kDirectionRow, "SandUI/sandbox_button_down_1.png",
                            _menuBar1ShownPos, Vec2(kBarHiddenDistance * u, 0));
    addBarCell(_menuBar1, "SandUI/sandbox_button_down_experience.png", 1);
    addBarCell(_menuBar1, "SandUI/sandbox_button_warriors_list.png", 5);
    addBarCell(_menuBar1, "SandUI/sandbox_button_down_friends.png", 6);
    _menuBar2ShownPos = Vec2(w - 83 * u - 20 * u, 20 * u);
    _menuBar2 = makeMenuBar(Size(83, 438), MenuButtonLayer::kDirectionColumn, "SandUI/sandbox_button_down_2.png",
                            _menuBar2ShownPos, Vec2(0, -kBarHiddenDistance * u));
    // The ids given to the cells must match the cases in onMenuBarButton. A cell whose switch is
    // off is not made at all, so its id cannot be pressed.
    addBarCell(_menuBar2, "SandUI/sandbox_button_set.png", 8);
    if (shareEnabled) addBarCell(_menuBar2, "SandUI/sandbox_button_down_share.png", 10);
    if (clientServiceEnabled) addBarCell(_menuBar2, "SandUI/sandbox_button_down_service.png", 11);
}

MenuButtonLayer* MainMenuExtLayer::makeMenuBar(const Size& size, int direction, const char* background,
                                               const Vec2& shownPos, const Vec2& hiddenOffset)
{
    MenuButtonLayer* bar = MenuButtonLayer::create(size);
    // Callers may pass the null on: addBarCell and slideBars both accept a missing bar.
    if (!bar) return nullptr;
    bar->setDirection(direction);
    bar->setBackground(background);
    bar->setCellSpacing(100);
    bar->setMargin(100);
    bar->setReverse(1);
    bar->setDelegate(this);
    bar->setAnchorPoint(Vec2::ZERO);
    bar->setScale(uiScale);
    // The bar starts in its hidden place, which agrees with the toggle's first state, 0.
    bar->setPosition(shownPos + hiddenOffset);
    addChild(bar, 5);
    return bar;
}

void MainMenuExtLayer::addBarCell(MenuButtonLayer* bar, const char* image, int id)
{
    if (!bar) return;
    Sprite* picture = Sprite::create(image);
    if (!picture) return;
    auto* cell = new _CellInfo();
    // Sprite::create returns an autoreleased sprite and the cell holds a bare pointer, so this
    // reference keeps the picture alive for it.
    picture->retain();
    cell->node = picture;
    bar->addCell(cell, id);
}

void MainMenuExtLayer::buildPlayerPanel()
{
    const float u = uiScale;
    const float h = _winSize.height;
    const int32_t* values = playerInfo.values;
    const std::string portrait = heroPortraitImage();
    // The member is assigned inside the condition: it stays null if there is no picture name or
    // the file does not load.
    if (!portrait.empty() && (_heroPortrait = Sprite::create(portrait))) {
        _heroPortrait->setScale(u);
        _heroPortrait->setPosition(Vec2(67 * u, h - 57 * u));
        addChild(_heroPortrait, 1);
    }
    _nameLabel = panelLabel(playerInfo.getName(), 18, Color4B(38, 64, 77, 255), Vec2(0.5f, 0.5f));
    _nameLabel->setPosition(Vec2(67 * u, h - 120 * u));
    addChild(_nameLabel, 10);
    const std::string vip = vipBadgeImage(values[_PlayerInfo::kValueVipLevel]);
    if (!vip.empty() && (_vipBadge = Sprite::create(vip))) {
        _vipBadge->setScale(u);
        _vipBadge->setPosition(Vec2(27 * u, h - 27 * u));
        addChild(_vipBadge, 1);
    }
    _levelLabel = Label::createWithSystemFont(std::to_string(values[_PlayerInfo::kValueLevel]), "", 17, Size(80, 30),
                                              TextHAlignment::CENTER, TextVAlignment::CENTER);
    _levelLabel->setTextColor(Color4B::WHITE);
    _levelLabel->setScale(u);
    _levelLabel->setPosition(Vec2(150 * u, h - 86 * u));
    addChild(_levelLabel, 3);
    if (Sprite* frame = Sprite::create("SandUI/sandbox_hero_property.png")) {
        frame->setScale(u);
        frame->setPosition(Vec2(342 * u, h - 41 * u));
        addChild(frame, 1);
    }
    const Color4B valueColour(142, 86, 49, 255);
    // The three arrays are read by the same index, so an entry moved in one must move in the
    // others: the first label shows value 5 at x = 167.
    Label** labels[] = {&_valueLabel5, &_valueLabel38, &_valueLabel37};
    const int indexes[] = {5, _PlayerInfo::kValuePointsB, _PlayerInfo::kValuePointsA};
    const float xs[] = {167, 313, 452};
    for (int i = 0; i < 3; ++i) {
        // Anchored at its left edge, so a number that gains digits grows to the right and keeps
        // its start.
        Label* label = panelLabel(std::to_string(values[indexes[i]]), 25, valueColour, Vec2(0, 0.5f));
        label->setPosition(Vec2(xs[i] * u, h - 39 * u));
        addChild(label, 3);
        *labels[i] = label;
    }
}

// Rewrites the three counters and the VIP badge; the name and the level keep the text set when the
// panel was built.
void MainMenuExtLayer::refreshPlayerPanel()
{
    const int32_t* values = playerInfo.values;
    if (_valueLabel5) _valueLabel5->setString(std::to_string(values[5]));
    if (_valueLabel38) _valueLabel38->setString(std::to_string(values[_PlayerInfo::kValuePointsB]));
    if (_valueLabel37) _valueLabel37->setString(std::to_string(values[_PlayerInfo::kValuePointsA]));
    const std::string vip = vipBadgeImage(values[_PlayerInfo::kValueVipLevel]);
    if (vip.empty()) return;
    if (_vipBadge) {
        _vipBadge->setTexture(vip);
    } else if ((_vipBadge = Sprite::create(vip))) {
        _vipBadge->setScale(uiScale);
        _vipBadge->setPosition(Vec2(27 * uiScale, _winSize.height - 27 * uiScale));
        addChild(_vipBadge, 1);
    }
}

// Swaps the picture of an existing portrait and leaves it alone when the hero has none to offer.
void MainMenuExtLayer::refreshHeroPortrait()
{
    const std::string portrait = heroPortraitImage();
    if (_heroPortrait && !portrait.empty()) _heroPortrait->setTexture(portrait);
}

void MainMenuExtLayer::showNotice()
{
    // The length is in bytes, not characters: two Chinese characters take 6 bytes in UTF-8 and
    // pass, while a text of 5 plain letters does not. Removing the label also ends its scrolling.
    if (systemNotice.size() <= kShortestNotice) {
        if (_noticeLabel) {
            _noticeLabel->removeFromParentAndCleanup(true);
            _noticeLabel = nullptr;
        }
        return;
    }
    // A new text replaces the old one in mid-scroll; starting the action again here would leave
    // two moves running on one label.
    if (_noticeLabel) {
        _noticeLabel->setString(systemNotice);
        return;
    }
    _noticeLabel = panelLabel(systemNotice, 30, Color4B(249, 75, 92, 255), Vec2(0, 1));
    _noticeLabel->setPosition(Vec2(_winSize.width + 100 * uiScale, _winSize.height));
    addChild(_noticeLabel, 100, kNoticeTag);
    // The time is fixed, so the speed depends on the window: at width 1000 and scale 1 the label
    // goes from 1100 to -2000, 3100 units in 20 seconds or 155 per second. The far end leaves room
    // for a text up to two windows long to pass out of sight.
    _noticeLabel->runAction(RepeatForever::create(
        Sequence::create(MoveTo::create(kNoticeSeconds, Vec2(-2 * _winSize.width, _winSize.height)),
                         CallFuncN::create([this](Node* label) { restartNotice(label); }), nullptr)));
}

void MainMenuExtLayer::restartNotice(Node* label)
{
    // MoveTo starts from wherever the label is, so without this jump back to the right the next
    // round would begin at its own target and the notice would not move.
    label->setPosition(Vec2(_winSize.width + 100 * uiScale, _winSize.height));
}

// --- touches ---------------------------------------------------------------------------------

bool MainMenuExtLayer::onTouchBegan(Touch* touch, Event* event)
{
    // Refusing the touch here leaves it to the windows above.
    if (_popupOpen) return false;
    const Vec2 point = convertTouchToNodeSpace(touch);
    // The toggle and the chat button are tested here before the base class sees the touch.
    // Returning true claims it, without which onTouchEnded would not be called.
    if (_barToggleButton && _barToggleButton->containsPoint(point)) return true;
    if (_chatButton && _chatButton->getBoundingBox().containsPoint(point)) return true;
    return WindowLayer::onTouchBegan(touch, event);
}

bool MainMenuExtLayer::pressesButton(int id) const
{
    // The range test relies on the ids from sign-in (100) to help (104) being consecutive; the
    // props shop button, 105, falls just outside it.
    return (id >= kActionSignIn && id <= kActionHelp) || id == kActionOnlinePlayers;
}

void MainMenuExtLayer::onTouchEnded(Touch* touch, Event* event)
{
    // Tested again because a window may have opened between press and release.
    if (_popupOpen) return;
    const Vec2 point = convertTouchToNodeSpace(touch);
    if (_barToggleButton && _barToggleButton->containsPoint(point)) {
        // A press while the last one still runs is ignored.
        if (_barToggleButton->getNumberOfRunningActions() > 0) return;
        playSoundEffect(kClickSound, false);
        // The delay changes nothing on screen: it counts as a running action for half a second,
        // and the test above uses that as a lock.
        _barToggleButton->runAction(DelayTime::create(kToggleLockSeconds));
        // The state must change before toggleButtonBar, which reads it to choose the direction.
        _barToggleButton->setState(_barToggleButton->getState() == 1 ? 0 : 1);
        toggleButtonBar();
        return;
    }
    if (_chatButton && _chatButton->getBoundingBox().containsPoint(point)) {
        if (_chatButton->getNumberOfRunningActions() == 0) openFeature(kScreenChatDialog);
        return;
    }
    WindowLayer::onTouchEnded(touch, event);
}

void MainMenuExtLayer::onButton(int id)
{
    switch (id) {
    case kActionSignIn: openFeature(kScreenDailySignIn); break;
    case kActionWeeklyGift: openFeature(kScreenDailyGift); break;
    case kActionSpecialOffers: openFeature(kScreenDailyPrivilege); break;
    case kActionOnlineGift: openFeature(kScreenOnlineGift); break;
    case kActionHelp: openFeature(kScreenHelper); break;
    case kActionShopProps:
        // The flag surrounds the call so that only this button leads to the props tab; a shop
        // opened from elsewhere finds it at 0.
        shopOpensOnProps = 1;
        openFeature(kScreenShop);
        shopOpensOnProps = 0;
        break;
    case kActionOnlinePlayers: openFeature(kScreenOnlinePlayer); break;
    default: break;
    }
}

void MainMenuExtLayer::toggleButtonBar()
{
    // State 1 means that the bars are out. Without a toggle button the bars are sent to their
    // hidden places.
    const bool shown = _barToggleButton && _barToggleButton->getState() == 1;
    slideBars(shown);
    completeBarGuideStep(shown ? kGuideStepBarsShown : kGuideStepBarsHidden);
}

// The first bar leaves to the right and the second downwards. The targets are fixed places rather
// than steps from the current one, so a repeated call does not push the bars further away.
void MainMenuExtLayer::slideBars(bool shown)
{
    const float d = kBarHiddenDistance;
    if (_menuBar1)
        _menuBar1->runAction(MoveTo::create(kBarSlideSeconds, shown ? _menuBar1ShownPos : _menuBar1ShownPos + Vec2(d, 0)));
    if (_menuBar2)
        _menuBar2->runAction(MoveTo::create(kBarSlideSeconds, shown ? _menuBar2ShownPos : _menuBar2ShownPos + Vec2(0, -d)));
}

void MainMenuExtLayer::onMenuBarButton(int cellId)
{
    switch (cellId) {
    case 1:
        // Quick battle: a training battle on its fixed map, no server needed.
        playSoundEffect(kClickSound, false);
        // The map and the game type are set before the switch so that the battle starts with them.
        // This case does not go through openFeature, so it plays its own click and has no level
        // gate or guide step.
        battleMapId = kQuickBattleMapId;
        GameType = kGameTypeTraining;
        TransitionLoadingLayer::switchTo(kScreenBattle);
        break;
    case 2: openFeature(kScreenFriendWar); break;
    case 3: openFeature(kScreenBossWar); break;
    case 4: openFeature(kScreenTask); break;
    case 5: openFeature(kScreenHeroLeader); break;
    case 6: openFeature(kScreenFriends); break;
    case 8: openFeature(kScreenGameSetting); break;
    case 9: showServicePanel(); break;
    case 10: openFeature(kScreenGameShare); break;
    case 11: openFeature(kScreenClientService); break;
    default: break;
    }
}

void MainMenuExtLayer::showServicePanel()
{
    // One panel at a time: the pointer is reset on close, and a second request before that does
    // nothing.
    if (_servicePanel) return;
    const float u = uiScale;
    const Size size(437 * u, 495 * u);
    _servicePanel = DialogLayer::create(size);
    if (!_servicePanel) return;
    _servicePanel->setAnchorPoint(Vec2::ZERO);
    _servicePanel->setOwner(this);
    // With the anchor at zero this is the lower left corner: at scale 1 and a window 1136 wide, x
    // is 568 - 218.5 = 349.5.
    _servicePanel->setPosition(Vec2(_winSize.width / 2 - size.width / 2, _winSize.height / 2 - size.height / 2));
    addChild(_servicePanel, 5);
    if (Sprite* picture = Sprite::create("SandUI/sandbox_video.png")) {
        picture->setAnchorPoint(Vec2::ZERO);
        picture->setPosition(Vec2::ZERO);
        _servicePanel->addChild(picture, -1, 100);
    }
    const char* close = "SandUI/sandbox_service_close.png";
    if (MenuItemImage* item = MenuItemImage::create(close, close, [this](Ref* sender) { onServicePanelClose(sender); })) {
        // onServicePanelClose checks this tag, so without it the button would not close the panel.
        item->setTag(kServicePanelCloseTag);
        _servicePanel->addMenuItem(item, Vec2(414, 481));
    }
}

void MainMenuExtLayer::onServicePanelClose(Ref* sender)
{
    auto* item = dynamic_cast<Node*>(sender);
    // A null sender, another item or a panel already closed is ignored, so a repeated call does no
    // harm.
    if (!item || item->getTag() != kServicePanelCloseTag || !_servicePanel) return;
    _servicePanel->removeAllChildrenWithCleanup(true);
    _servicePanel->removeFromParentAndCleanup(true);
    _servicePanel = nullptr;
}
