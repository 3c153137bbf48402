// What the battle calls to keep the HUD current (item buttons, the attack icon, HP rings, radar,
// boss bar, score, stat figures), the start effect that opens the input, the end banner and the
// result screen, and the quick chat of online battles.
#include <string>

#include "battle/InputLayer.h"
#include "common/ResourcePath.h"
#include "common/ScreenId.h"
#include "common/ScreenScale.h"
#include "effects/EffectSprite.h"
#include "entities/BattleLayerInterface.h"
#include "entities/BattleStatusSprite.h"
#include "entities/BossBloodSprite.h"
#include "entities/HudStatPanel.h"
#include "entities/IronmaulBlood.h"
#include "entities/PVPStartSprite.h"
#include "entities/PlayButtonSprite.h"
#include "entities/RadarSprite.h"
#include "entities/TankSprite.h"
#include "net/GameGlobals.h"
#include "net/MessageCommand.h"
#include "net/PlayerInfo.h"
#include "result/BattleResultLayer.h"
#include "shell/ButtonSprite.h"
#include "shell/CellListCtronller.h"
#include "shell/DialogLayer.h"
#include "tables/BattleRoomInfo.h"
#include "tables/TablesManager.h"

USING_NS_CC;

namespace {
constexpr int kHudIconZ = 8;
constexpr int kHudZ = 10;
// The four layers stack as icons on their button (8), HUD parts (10), the end backdrop (90) and
// the result screen (100), so the backdrop covers the HUD but never the result.
constexpr int kResultZ = 100;
constexpr int kBackdropZ = 90;
constexpr int kWinBanner = 1;
constexpr int kLoseBanner = 2;
constexpr int kChatListWidth = 230;
constexpr int kChatListHeight = 340;
constexpr int kChatCellWidth = 153;
constexpr int kChatCellHeight = 46;
constexpr int kChatListWindowId = 2;

// Adds a one-off effect at HUD depth. The creator's reference is given up only after addChild,
// when the parent already holds the effect; an effect that cannot be made is skipped.
void addEffect(Node* parent, int effectId, const Vec2& position)
{
    EffectSprite* effect = EffectSprite::create(1, effectId, 0, 1);
    if (!effect) return;
    effect->setPosition(position);
    parent->addChild(effect, kHudZ);
    effect->releaseCreatorReference();
}
} // namespace

// --- item buttons and the attack icon ---

void InputLayer::refreshItemButtons()
{
    // Each slot is one packed word holding an item id and a count. A count of zero clears number
    // and icon whatever id the word still carries.
    for (int k = 0; k < 3; ++k) {
        PlayButtonSprite* button = _itemButtons[k];
        if (!button) continue;
        const int32_t word = playerInfo.values[_PlayerInfo::kValueItemSlot1 + k];
        if (int count = _PlayerInfo::itemSlotCount(word)) {
            // Set here as well as in setItemButton, which returns before its own setQuantity when
            // the item table has no row for the id; the number is then right even though the icon
            // stays as it was.
            button->setQuantity(count);
            setItemButton(k, _PlayerInfo::itemSlotId(word), count);
        } else {
            button->clearQuantity();
            button->clearIcon();
        }
    }
}

void InputLayer::setItemButton(int index, int itemId, int count)
{
    PlayButtonSprite* button = getItemButton(index);
    if (!button) return;
    const _item_data_Info* item = TablesManager::getInstance()->GetItemDataInfo(itemId);
    if (!item) return;
    button->setOrCreateIcon(buttonIconPath(item->buttonImage), kHudIconZ, 0);
    button->setQuantity(count);
}

// Shared by the bomb and lifted-attack icons. An id without a table row leaves the present icon in
// place.
void InputLayer::setAttackIconFromItem(int itemId)
{
    if (!_attackButton) return;
    if (const _item_data_Info* item = TablesManager::getInstance()->GetItemDataInfo(itemId))
        _attackButton->setIcon(buttonIconPath(item->buttonImage), 0);
}

// Puts back the icon that belongs to the normal attack. Bomb mode (roomGameMode 1) is tested first
// because the equipped weapon plays no part there: pressActionButtons sends kBombItemId in that
// mode too. With no weapon, or one without a table row, the icon is left alone.
void InputLayer::refreshAttackButtonIcon()
{
    if (!_attackButton) return;
    if (battleRoomInfo.roomGameMode == 1) {
        setAttackIconFromItem(kBombItemId);
        return;
    }
    const int weaponId = playerInfo.values[_PlayerInfo::kValueWeaponId];
    if (weaponId == 0) return;
    if (const _weapon_data_Info* weapon = TablesManager::getInstance()->GetWeaponDataInfo(weaponId))
        _attackButton->setIcon(buttonIconPath(weapon->buttonImage), 0);
}

// This icon is not remembered anywhere, so a later refreshAttackButtonIcon replaces it.
void InputLayer::setEffectAttackIcon()
{
    setAttackIconFromItem(kLiftedAttackItemId);
}

void InputLayer::setBombAttackIcon()
{
    setAttackIconFromItem(kBombItemId);
}

// --- HP rings, radar, boss bar, score, stat figures ---

void InputLayer::setHeroBloodPercent(uint32_t playerIdLow, uint32_t playerIdHigh, float percent)
{
    // leaveBattle sets this flag; from then on the rings and the radar ignore whatever the battle
    // still reports.
    if (_hudHidden) return;
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // Both halves are unsigned, so a low half with its top bit set does not spill into the high
    // one. High 1 and low 5 give 4294967301.
    const int64_t playerId = static_cast<int64_t>(static_cast<uint64_t>(playerIdHigh) << 32 | playerIdLow);
    for (IronmaulBlood* bar : _bloodBars) {
        if (bar->getPlayerId() == playerId) {
            bar->setPercent(percent);
            return;
        }
    }
}

void InputLayer::clearRadar()
{
    if (_radar && !_hudHidden) _radar->clearPoints();
}

void InputLayer::setRadarCenter(const Vec2& center)
{
    if (_radar && !_hudHidden) _radar->setCenter(center);
}

void InputLayer::setRadarPoint(int side, const Vec2& position, int kind)
{
    if (_radar && !_hudHidden) _radar->setPoint(side, position, kind);
}

// Only ever shows the radar, never hides it. Offline game types pass whatever the flag is, a PVP
// room passes only with flag 1, and the other types leave both radar and pause backdrop as they
// are.
void InputLayer::showRadar(int flag)
{
    if (!isOfflineGameType(GameType) && !(GameType == kGameTypePvpRoom && flag == 1)) return;
    if (_radar) _radar->setVisible(true);
    if (_pauseBackdrop) _pauseBackdrop->setVisible(true);
}

void InputLayer::addBossBloodBar(BossBloodSprite* bar)
{
    if (!bar) return;
    // The centre is placed half the scaled height below the top edge: a window 640 high, uiScale 2
    // and a bar of height 40 give y = 600. The bar's own scale is not set here.
    bar->setPosition(_winSize.width / 2, _winSize.height - uiScale * bar->getContentSize().height / 2);
    addChild(bar, kHudZ);
}

// The counter is built on the first call and reused after that, so scale and position are set
// once. If it cannot be created, the next call tries again.
void InputLayer::showBattleScore(int killed, int total)
{
    if (!_score) {
        _score = BattleStatusSprite::create("comm/battle");
        if (!_score) return;
        _score->setScale(uiScale);
        _score->setPosition(_winSize.width / 2, _winSize.height - 25);
        addChild(_score, kHudZ);
    }
    _score->setNumbers(std::to_string(killed), std::to_string(total));
    // Decided anew on each call. In the other game types the numbers are still updated, but the
    // counter stays hidden.
    _score->setVisible(isOfflineGameType(GameType) || GameType == kGameTypeBossWar || GameType == kGameTypeUnionPve);
}

void InputLayer::setAttackStat(int trend, int value)
{
    if (!_statPanel) return;
    _statPanel->showAttackTrend(trend);
    _statPanel->setAttackValue(value);
}

// Changes the figure alone; the trend mark last set through setAttackStat stays.
void InputLayer::setAttackValue(int value)
{
    if (_statPanel) _statPanel->setAttackValue(value);
}

void InputLayer::setSpeedStat(int trend, int value)
{
    if (!_statPanel) return;
    _statPanel->showSpeedTrend(trend);
    _statPanel->setSpeedValue(value);
}

void InputLayer::setSpeedValue(int value)
{
    if (_statPanel) _statPanel->setSpeedValue(value);
}

// --- start and end ---

void InputLayer::playPvpStartEffect()
{
    const float s = uiScale;
    if (PVPStartSprite* start = PVPStartSprite::create("effect_knife_merge_empty.png")) {
        start->setPosition(_winSize.width / 2, _winSize.height / 2);
        start->setScale(s);
        addChild(start, kResultZ);
        const Size size = start->getContentSize();
        // Both pictures are placed from the middle of start, at equal distances: with s = 1 and a
        // content width of 200, x is -700 on the left and 900 on the right.
        start->addLeftImage("effect_knife_left.png", Vec2(size.width / 2 - 800 * s, size.height / 2));
        start->addRightImage("effect_knife_right.png", Vec2(size.width / 2 + 800 * s, size.height / 2));
        start->playCountdown();
    }
    // Timed on the layer, not on the picture: a missing picture must not keep the input shut.
    runAction(Sequence::create(DelayTime::create(kStartDelaySeconds),
                               CallFunc::create([this] { onStartEffectDone(); }), nullptr));
}

// Opens the two gates that update checks: the battle's own input switch and this layer's _active.
// If no battle is running by now, _active is not set and the layer goes on ignoring the stick and
// the buttons.
void InputLayer::onStartEffectDone()
{
    BattleLayerInterface* battle = BattleLayerInterface::running();
    if (!battle) return;
    battle->enableInput();
    _active = true;
}

void InputLayer::showEndBanner(int kind)
{
    // The second test compares numbers, so it relies on kGameTypeUnionPve being the highest game
    // type that has a banner. A new type numbered above it gets none.
    if (GameType == kGameTypeTraining || GameType > kGameTypeUnionPve) return;
    const float s = uiScale;
    const Vec2 middle(_winSize.width / 2, _winSize.height / 2 + 60 * s);
    if (kind == kLoseBanner) {
        addEffect(this, 1101, middle);
    } else if (kind == kWinBanner) {
        addEffect(this, 1100, middle);
        // Only a win has this second effect, centred 10 units above the top edge. A kind that is
        // neither win nor lose shows nothing.
        addEffect(this, 1103, Vec2(_winSize.width / 2, _winSize.height + 10));
    }
}

// Can be called repeatedly: the flag covers the wait before the result appears, and _resultLayer
// covers the time after.
void InputLayer::scheduleBattleResult()
{
    if (_resultLayer || _resultScheduled) return;
    _resultScheduled = true;
    // The carrier exists only to run the delay, so it sits far off screen. As the action runs on
    // the carrier, and the carrier is a child of this layer, both captured pointers are alive when
    // the callback fires. Without a carrier the result comes up at once, with another backdrop and
    // a scale 1.15 times larger.
    if (Sprite* carrier = Sprite::create(resolveGameEffectPath("effect_knife_merge_empty.png"))) {
        carrier->setPosition(-4096, -4096);
        addChild(carrier, 1);
        carrier->runAction(Sequence::create(DelayTime::create(kResultDelaySeconds),
                                            CallFunc::create([this, carrier] { showBattleResult(carrier); }),
                                            nullptr));
        return;
    }
    addResultScreen("blockbk.png", 1.15f * uiScale);
}

void InputLayer::showBattleResult(Node* carrier)
{
    addResultScreen("role/creat_hero_background_dark.png", uiScale);
    // Comes last because removing the carrier also stops the action that is making this call.
    if (carrier) carrier->removeFromParent();
}

void InputLayer::addResultScreen(const char* backdrop, float scale)
{
    // A backdrop that is already there is kept with its own picture and scale; the arguments then
    // affect only the result layer.
    if (!_darkBackground) {
        _darkBackground = Sprite::create(backdrop);
        if (_darkBackground) {
            _darkBackground->setPosition(_winSize.width / 2, _winSize.height / 2);
            _darkBackground->setScale(scale);
            addChild(_darkBackground, kBackdropZ);
        }
    }
    _resultLayer = BattleResultLayer::create();
    if (_resultLayer) {
        _resultLayer->setScale(scale);
        addChild(_resultLayer, kResultZ, kTagBattleResult);
    }
    _resultShown = true;
}

// --- quick chat ---

void InputLayer::createChatBox()
{
    const float s = uiScale;
    const float w = _winSize.width;
    const float h = _winSize.height;
    // hideChatPanel only moves the panel away, so an existing one is slid back and its list is not
    // built again. With w = 960, s = 1 and a panel 250 wide, x becomes 710 and the right edge
    // meets the window's edge.
    if (_chatPanel) {
        const Size size = _chatPanel->getContentSize();
        _chatPanel->setPosition(w - size.width * s, h / 2 - size.height / 2 * s);
        return;
    }
    _chatPanel = DialogLayer::create(Size(kChatPanelWidth, kChatPanelHeight));
    if (!_chatPanel) return;
    _chatPanel->setSwallowAll(false);
    _chatPanel->setBackground("comm/chat/chat_box.png", false);
    _chatPanel->setAnchorPoint(Vec2::ZERO);
    _chatPanel->setPosition(w - kChatPanelWidth * s, h / 2 - kChatPanelHeight / 2.0f * s);
    _chatPanel->setScale(s);
    addChild(_chatPanel, kHudZ);

    _chatList = CellListCtronller::create(Size(kChatListWidth, kChatListHeight));
    if (!_chatList) return;
    _chatList->setupTable(22, CellListCtronller::kDirectionVertical, kChatCellWidth, kChatCellHeight, 1);
    _chatList->setPopupScale(s);
    _chatList->setWindowId(kChatListWindowId);
    // Centres the list in the panel by halving the space left over on each axis. The float divisor
    // keeps the half when that space is odd.
    _chatList->setPosition((kChatPanelWidth - kChatListWidth) / 2.0f, (kChatPanelHeight - kChatListHeight) / 2.0f);
    _chatList->setAnchorPoint(Vec2::ZERO);
    _chatList->owner = this;
    _chatPanel->addChild(_chatList, 5);

    TablesManager* tables = TablesManager::getInstance();
    // Walks the phrases by row index, not by id, and stops at the first index without a row. A
    // cell whose picture fails to load is skipped and the walk goes on.
    for (int i = 0; const _game_talk* talk = tables->GetGameTalkByIndex(i); ++i) {
        const char* image = "comm/chat/chat_bk.png";
        Sprite* cell = Sprite::create(image);
        if (!cell) continue;
        const Size size = cell->getContentSize();
        CellListCtronller::addSelectionFrame(cell, image, image, image, Vec2(size.width / 2, size.height / 2), 3);
        Label* text = Label::createWithSystemFont(talk->text, "", 25);
        text->setAnchorPoint(Vec2(0, 0.5f));
        text->setColor(Color3B(142, 86, 49));
        // The anchor is the middle of the label's left edge, so the text starts 5 units in and is
        // centred at 46 / 2 = 23.
        text->setPosition(5, kChatCellHeight / 2.0f);
        cell->addChild(text, 5);
        // The cell carries the phrase id, not the row index, because onListCellTouched passes its
        // tag on as the phrase to send.
        cell->setTag(talk->id);
        auto* item = new _CellInfo();
        item->itemId = talk->id;
        // Sprite::create returns an autoreleased node and no parent has taken it yet, so without
        // this reference the cell could be freed once the frame ends.
        cell->retain();
        item->node = cell;
        _chatList->addItem(item);
    }
}

int InputLayer::onListCellTouched(int tag)
{
    sendQuickChat(tag);
    return 0;
}

// Sends the phrase under the seat of the own tank. Without a running battle or a tank nothing is
// sent, but the panel closes all the same.
void InputLayer::sendQuickChat(int phraseId)
{
    BattleLayerInterface* battle = BattleLayerInterface::running();
    TankSprite* hero = battle ? battle->getOwnTank() : nullptr;
    if (hero) MessageCommand::getInstance()->SendGameChat(battleRoomInfo.roomId, phraseId, hero->getSeatIndex());
    hideChatPanel();
}

void InputLayer::hideChatPanel()
{
    if (!_chatPanel) return;
    // Puts the panel's left edge on the window's right edge, just out of view, and keeps its cells
    // for the next createChatBox.
    _chatPanel->setPosition(_winSize.width, _winSize.height / 2 - _chatPanel->getContentSize().height / 2 * uiScale);
}

void InputLayer::removeChatPanel()
{
    if (!_chatPanel) return;
    // The items are cleared while the list still exists. The list is a child of the panel and goes
    // with it, so both pointers are reset together and createChatBox can build a new pair.
    if (_chatList) _chatList->clearItems();
    _chatPanel->removeFromParent();
    _chatPanel = nullptr;
    _chatList = nullptr;
}
