/*
 * Registers the layer's touch handling and builds the battle's on-screen controls. init draws
 * nothing: it stores the window size and adds the listener, and buildHud later creates the stick,
 * buttons, HP bars, radar and pause before it starts the per-frame update. What appears is decided
 * once, from the game type, battleRoomInfo and playerInfo as they stand when buildHud runs, so
 * these must be filled first. A control that cannot be created leaves its pointer null and the
 * rest is still built, so users of those pointers must check them.
 */
#include "battle/InputLayer.h"

#include "common/ResourcePath.h"
#include "common/ScreenScale.h"
#include "entities/IronmaulBlood.h"
#include "entities/JoyStickCtrl.h"
#include "entities/PlayButtonSprite.h"
#include "entities/RadarSprite.h"
#include "net/GameGlobals.h"
#include "net/PlayerInfo.h"
#include "net/WordPacking.h"
#include "shell/ButtonSprite.h"
#include "tables/BattleRoomInfo.h"
#include "tables/GameSwitches.h"
#include "tables/TablesManager.h"

USING_NS_CC;

namespace {
constexpr float kJoystickRadius = 155.0f;
constexpr int kJoystickZ = 10;
// Orders the layer's own children, like the joystick and blood bar depths; kIconZ instead counts
// inside a button.
constexpr int kButtonZ = 6;
constexpr int kIconZ = 8;
constexpr int kBloodBarZ = 5;
// Seats 0 to 3 form one side and 4 to 7 the other.
constexpr int kOwnHalfSeats = 4;
} // namespace

bool InputLayer::init()
{
    if (!BaseLayer::init()) return false;
    _winSize = Director::getInstance()->getWinSize();

    auto* listener = EventListenerTouchOneByOne::create();
    // A touch that onTouchBegan claims by returning true goes no further to listeners behind this
    // layer.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    listener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
    listener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    // Binding the listener to this node ends it with the node, so the raw this in the lambdas
    // cannot outlive the layer.
    _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void InputLayer::onEnter()
{
    BaseLayer::onEnter();
}

void InputLayer::onExit()
{
    // The stick is still a child here, so the parent's reference keeps it alive after this one is
    // given back.
    if (_joystick) _joystick->releaseCreatorReference();
    removeChatPanel();
    // Drops only cached textures and sprite frames that nothing uses; pictures still held by live
    // nodes stay.
    Director::getInstance()->purgeCachedData();
    BaseLayer::onExit();
}

PlayButtonSprite* InputLayer::getItemButton(int index) const
{
    // Null also stands for a slot whose button is not built or could not be created.
    return index >= 0 && index < 3 ? _itemButtons[index] : nullptr;
}

std::string InputLayer::buttonIconPath(const std::string& imageName)
{
    return resolveButtonImagePath(imageName + ".png");
}

void InputLayer::buildHud()
{
    createJoystick();
    createButtons();
    createBloodBars();
    createRadarAndPause();
    // Comes last, so the first update already finds the whole HUD in place.
    scheduleUpdate();
}

void InputLayer::createJoystick()
{
    joystickSize = static_cast<int>(kJoystickRadius);
    // The player's size setting on top of the screen scale: 80 percent at uiScale 1.5 gives 1.2.
    // The float divisor keeps the fraction.
    const float scale = joystickSizePercent / 100.0f * uiScale;
    if (joystickStyle != 0) {
        _joystick = JoyStickCtrl::create("comm/JoyStick/joystick.png");
        if (!_joystick) return;
        _joystick->setHighlightMode(1);
        _joystick->addLeftHighlight("comm/JoyStick/joystick_left.png");
        _joystick->addRightHighlight("comm/JoyStick/joystick_right.png");
        _joystick->addUpHighlight("comm/JoyStick/joystick_up.png");
        _joystick->addDownHighlight("comm/JoyStick/joystick_down.png");
    } else {
        _joystick = JoyStickCtrl::create("comm/JoyStick/Joystick_edge.png");
        if (!_joystick) return;
        _joystick->setHighlightMode(0);
        _joystick->setThumb("comm/JoyStick/Joystick_button.png");
    }
    _joystick->setScale(scale);
    // Follows uiScale only, so another size percentage does not move the stick.
    _joystick->setPosition(120 * uiScale, 120 * uiScale);
    _joystick->setRadius(kJoystickRadius);
    _joystick->setDeadZone(static_cast<float>(joystickDeadRadius));
    addChild(_joystick, kJoystickZ);
}

void InputLayer::createButtons()
{
    const float w = _winSize.width;
    const float s = uiScale;
    createAttackButton();
    // Mode 1 has no skill button: _skillButton and _skillMask stay null, and the items move up one
    // place in _buttons. Find a button by its type or its own pointer, not by a fixed index.
    if (battleRoomInfo.roomGameMode != 1) createSkillButton();
    _itemButtons[0] = createItemButton(0, Vec2(w - 226 * s, 41 * s));
    _itemButtons[1] = createItemButton(1, Vec2(w - 206 * s, 132 * s));
    _itemButtons[2] = createItemButton(2, Vec2(w - 149 * s, 203 * s));
    createChatButton();
}

// The button must not be null; the callers check that first. The scale is relative: 0.7 at uiScale
// 1.5 gives 1.05.
void InputLayer::placeActionButton(PlayButtonSprite* button, int type, const Vec2& position, float scale)
{
    button->setType(type);
    button->setPosition(position);
    button->setScale(scale * uiScale);
    addChild(button, kButtonZ);
    _buttons.pushBack(button);
}

ProgressTimer* InputLayer::addCooldownMask(PlayButtonSprite* button, Sprite* face, int z)
{
    if (!face) return nullptr;
    ProgressTimer* mask = ProgressTimer::create(face);
    mask->setType(ProgressTimer::Type::RADIAL);
    // The button's unscaled size is right here: the mask is its child, so the scale set later by
    // placeActionButton applies to both.
    const Size size = button->getContentSize();
    mask->setPosition(size.width / 2, size.height / 2);
    button->addChild(mask, z);
    return mask;
}

void InputLayer::createAttackButton()
{
    PlayButtonSprite* button = PlayButtonSprite::create("button_attackButton.png");
    if (!button) return;
    button->addFrameChild("button_attack_1.png", 1);
    _attackMask = addCooldownMask(button, Sprite::createWithSpriteFrameName("button_attack_2.png"), 1);
    button->addFrameChild("button_attack_3.png", 3);
    button->addFrameChild("button_attack_4.png", 10);
    std::string icon;
    // In this mode the bomb's picture is shown whatever weapon the player carries. Otherwise
    // weapon id 0 or a missing table row leaves the icon name empty.
    if (battleRoomInfo.roomGameMode == 1) {
        if (const _item_data_Info* bomb = TablesManager::getInstance()->GetItemDataInfo(kBombItemId))
            icon = bomb->buttonImage;
    } else if (int weaponId = playerInfo.values[_PlayerInfo::kValueWeaponId]) {
        if (const _weapon_data_Info* weapon = TablesManager::getInstance()->GetWeaponDataInfo(weaponId))
            icon = weapon->buttonImage;
    }
    // An empty name would turn into the path ".png"; the button is placed without an icon instead.
    if (!icon.empty()) button->setOrCreateIcon(buttonIconPath(icon), kIconZ, 0);
    placeActionButton(button, kBattleEventFire, Vec2(_winSize.width - 81 * uiScale, 81 * uiScale), 0.7f);
    _attackButton = button;
}

void InputLayer::createSkillButton()
{
    PlayButtonSprite* button = PlayButtonSprite::create("skill_ButtonBk.png");
    if (!button) return;
    button->addFrameChild("skill_ButtonShadow.png", 10);
    button->addFrameChild("skill_ButtonShadow1.png", 15);
    const int skillId = playerInfo.values[_PlayerInfo::kValueSkillId];
    const _skill_data_Info* skill = skillId ? TablesManager::getInstance()->GetSkillDataInfo(skillId) : nullptr;
    // Without a skill the button is still placed, but bare, and _skillMask stays null.
    if (skill) {
        const std::string icon = buttonIconPath(skill->buttonImage);
        button->setOrCreateIcon(icon, kIconZ, 0);
        // A second sprite of the icon's own picture serves as the mask, so the cool-down sweeps in
        // the icon's shape.
        _skillMask = addCooldownMask(button, Sprite::create(icon), 14);
        button->addFrameChild("skill_cd.png", 11);
    }
    placeActionButton(button, kBattleEventSkill, Vec2(_winSize.width - 48 * uiScale, 224 * uiScale), 0.8f);
    _skillButton = button;
}

PlayButtonSprite* InputLayer::createItemButton(int slot, const Vec2& position)
{
    PlayButtonSprite* button = PlayButtonSprite::create("item_button_bk.png");
    if (!button) return nullptr;
    button->addFrameChild("item_button_pop.png", 10);
    button->addQuantityBadge();
    // One word packs both the item id and the count, with the count in the low byte: runOffline
    // rewrites just that byte when it uses one up.
    const int32_t word = playerInfo.values[_PlayerInfo::kValueItemSlot1 + slot];
    if (int count = _PlayerInfo::itemSlotCount(word)) {
        if (const _item_data_Info* item = TablesManager::getInstance()->GetItemDataInfo(_PlayerInfo::itemSlotId(word)))
            button->setOrCreateIcon(buttonIconPath(item->buttonImage), kIconZ, 0);
        button->setQuantity(count);
    } else {
        // An empty slot keeps its button; sendControlCommand refuses its command while the count
        // is zero.
        button->clearQuantity();
    }
    // Slots 0 to 2 become commands 8 to 10; slotWord reverses this sum to find the slot's word, so
    // both must change together.
    placeActionButton(button, kBattleEventItem1 + slot, position, 0.8f);
    return button;
}

void InputLayer::createChatButton()
{
    // Both conditions must hold: with a threshold of 3, a level 2 player gets no button, and
    // _chatButton stays null.
    if (playerInfo.values[_PlayerInfo::kValueVipLevel] < talkThreshold || GameType < kGameTypePvpRoom) return;
    const char* image = "comm/chat/chat_btn.png";
    _chatButton = ButtonSprite::create(image, image, image);
    if (!_chatButton) return;
    _chatButton->setBaseScale(uiScale);
    _chatButton->setPosition(_winSize.width - 40 * uiScale, _winSize.height / 2 + 50 * uiScale);
    addChild(_chatButton, 10);
}

IronmaulBlood* InputLayer::addBloodBar(int heroId, int64_t playerId, float percent)
{
    IronmaulBlood* bar = IronmaulBlood::create(heroId);
    if (!bar) return nullptr;
    bar->setPercent(percent);
    // Made unsigned before the shift, so the high half is filled with zeros. The id 0x500000007
    // splits into low 7 and high 5.
    const uint64_t id = static_cast<uint64_t>(playerId);
    bar->setPlayerId(static_cast<uint32_t>(id), static_cast<uint32_t>(id >> 32));
    // Anchored at the middle of the left edge, so bars of different scale still line up at their
    // x.
    bar->setAnchorPoint(Vec2(0, 0.5f));
    addChild(bar, kBloodBarZ);
    _bloodBars.pushBack(bar);
    return bar;
}

void InputLayer::createBloodBars()
{
    const float h = _winSize.height;
    const float s = uiScale;
    if (isOfflineGameType(GameType)) {
        if (IronmaulBlood* bar = addBloodBar(playerInfo.heroId, playerInfo.playerId, 100)) {
            bar->setPosition(0, h - 70 * s);
            bar->setScale(0.9f * s);
        }
        return;
    }
    if (GameType > kGameTypeUnionPve) return;
    const int ownSeat = battleRoomInfo.seatOfPlayer(playerInfo.playerId);
    // Seat 5 makes this false, and seats 4 to 7 are shown. A player without a seat leaves the flag
    // as it was, true at the start.
    if (ownSeat >= 0) _ownSideFirst = ownSeat < kOwnHalfSeats;
    const int first = _ownSideFirst ? 0 : kOwnHalfSeats;
    int others = 0;
    for (int i = first; i < first + kOwnHalfSeats; ++i) {
        const _RoomSeatInfo& seat = battleRoomInfo.seats[i];
        // Skipped seats leave no gap, since others counts only the ally bars really placed.
        if (seat.playerId == 0) continue;
        IronmaulBlood* bar = addBloodBar(seat.heroId, seat.playerId, 70);
        if (!bar) continue;
        if (seat.playerId == playerInfo.playerId) {
            bar->setPosition(0, h - 70 * s);
            bar->setScale(0.9f * s);
        } else {
            // Allies stack downwards below the own bar: with h 720 and s 1 the own bar is at 650
            // and the allies at 550, 450 and 350.
            bar->setPosition(20, h - 170 * s - others * 100 * s);
            bar->setScale(0.4f * s);
            bar->setName(seat.name);
            ++others;
        }
    }
}

void InputLayer::createRadarAndPause()
{
    const float w = _winSize.width;
    const float h = _winSize.height;
    const float s = uiScale;
    _radar = RadarSprite::create();
    if (_radar) {
        // Hidden until showRadar or, offline, the end of this method shows it.
        _radar->setVisible(false);
        _radar->setPosition(w - 90 * s, h - 103 * s);
        _radar->setScale(s);
        addChild(_radar, 2);
    }
    _pauseBackdrop = Sprite::createWithSpriteFrameName("play_stop_bk.png");
    if (_pauseBackdrop) {
        _pauseBackdrop->setVisible(false);
        _pauseBackdrop->setPosition(w - 30 * s, h - 30 * s);
        _pauseBackdrop->setScale(s);
        addChild(_pauseBackdrop, 2);
    }
    // Unlike its backdrop, the button is not hidden online; it shares the backdrop's position and
    // lies one depth above it.
    _pauseButton = ButtonSprite::createWithSpriteFrameName("play_stop_btn.png", "play_stop_btn.png", "play_stop_btn.png");
    if (_pauseButton) {
        _pauseButton->setPosition(w - 30 * s, h - 30 * s);
        _pauseButton->setBaseScale(s);
        addChild(_pauseButton, 3);
    }
    if (isOfflineGameType(GameType)) {
        if (_radar) _radar->setVisible(true);
        if (_pauseBackdrop) _pauseBackdrop->setVisible(true);
    }
}
