/*
 * Writes the server's syncs and replies into playerInfo and then brings the visible screens up to
 * date. Syncs of values, mails and goods share one masked walk, which hands each handler a slot of
 * the record and the index of its entry in the packet. The record is written before a screen is
 * refreshed, because the screens read from it. Screens are looked up at that moment and skipped
 * when absent, so a packet may arrive in any scene. Replies first end the waiting display,
 * whatever their result.
 */
#include "town/PlayerDataHandlers.h"

#include <algorithm>

#include "Game.pb.h"
#include "battle/BattleHud.h"
#include "common/ScreenId.h"
#include "net/MaskedSlotSync.h"
#include "net/NetGlobals.h"
#include "net/PlayerInfo.h"
#include "shell/LocalizedText.h"
#include "shell/ScreenFanOut.h"
#include "shell/ScreenLookup.h"
#include "town/MainMenuExtLayer.h"
#include "town/MainMenuLayer.h"

namespace game = com::Qandorix::protocol::game;

namespace {
void showKey(const char* key)
{
    showMessageOnScreen(getLocalizedText(key));
}

MainMenuExtLayer* townOverlay()
{
    return findOnScreen<MainMenuExtLayer>(kTagTownOverlay);
}

_PlayerMailInfo mailFrom(const game::ProtocolPlayerMailDataInfo& e)
{
    _PlayerMailInfo mail; // a zeroed slot, then the copies, each cut to its width
    mail.mailId = e.field1();
    mail.setTitle(e.field2());
    mail.giftKind = e.field3();
    mail.giftId = e.field4();
    mail.amount = e.field5();
    mail.mailKind = e.field6();
    mail.state = e.field7();
    mail.setBody(e.field8());
    mail.setSender(e.field9());
    return mail;
}

_PlayerProductInfo productFrom(const game::ProtocolPlayerProductDataInfo& e)
{
    _PlayerProductInfo product;
    product.productId = e.field1();
    product.kind = e.field2();
    product.count = e.field3();
    product.value4 = e.field4();
    product.value5 = e.field5();
    product.equipped = e.field6();
    product.value7 = e.field7();
    return product;
}
} // namespace

void onPlayerBaseAttrSync(const game::ProtocolPlayerBaseAttrSyncPacket_1043& sync)
{
    // The packet lists only changed slots, so slot and k differ: slot is the place in the record,
    // k the place in the list. The limit passed is the last valid index, not the count.
    applyMaskedSlotSync(sync.field2(), sync.field3_size(), _PlayerInfo::kValueCount - 1,
                        [&](int slot, int k) { playerInfo.values[slot] = sync.field3(k); });
    if (currentSceneId == kScreenTown) {
        if (MainMenuExtLayer* overlay = townOverlay()) overlay->refreshPlayerPanel();
    }
    // The item slots are values too: in an online battle the server's counts reach the buttons.
    if (BattleHud* hud = BattleHud::running()) hud->refreshItemButtons();
}

void onPlayerMailDataSync(const game::ProtocolPlayerMailDataSyncPacket_1044& sync)
{
    applyMaskedSlotSync(sync.field2(), sync.field3_size(), _PlayerInfo::kMailSlots - 1, [&](int slot, int k) {
        const game::ProtocolPlayerMailDataInfo& e = sync.field3(k);
        playerInfo.storeMail(slot, mailFrom(e));
        cocos2d::logDebug("ID_ProtocolPlayerMailDataSyncPacket_1044:%s", playerInfo.mails[slot].getSender().c_str());
    });
    // The badge check reads playerInfo.mails, so it has to follow the walk. It can add the mail
    // badge but does not take one away.
    if (MainMenuLayer* town = findOnScreen<MainMenuLayer>(kScreenTown)) town->refreshBuildingBadges();
    WindowLayer::refreshOpenWindow(kScreenMail);
}

void onPlayerProductDataSync(const game::ProtocolPlayerProductDataSyncPacket_1045& sync)
{
    // A nonzero first field drops the whole packet and leaves the goods as they were.
    if (sync.field1() != 0) return;
    // The backpack's size bounds the walk, the record's hundred slots bound the backpack.
    const int last = std::min(playerInfo.values[_PlayerInfo::kValueBackpackSize], _PlayerInfo::kProductSlots) - 1;
    applyMaskedSlotSync(sync.field2(), sync.field3_size(), last, [&](int slot, int k) {
        cocos2d::logDebug("nIndex:%d", slot);
        playerInfo.storeProduct(slot, productFrom(sync.field3(k)));
    });
}

void onPlayerEquipItemAck(const game::ProtocolPlayerEquipItemAckPacket_1047&)
{
    hideWaitingOnAllScreens();
}

void onPlayerTakeOffEquipItemAck(const game::ProtocolPlayerTakeOffEquipItemAckPacket_1049& ack)
{
    hideWaitingOnAllScreens();
    switch (ack.field1()) {
    case 1: showKey("UserError"); break;
    case 2: showKey("ItemNotExist"); break;
    case 3: showKey("BackpackFull"); break;
    // Other codes, 0 among them, show no text.
    default: break;
    }
}

void onPlayerSaleItemAck(const game::ProtocolPlayerSaleItemAckPacket_1051& ack)
{
    hideWaitingOnAllScreens();
    // A refused sale ends the wait without a message and leaves the panel alone.
    if (ack.field1() != 0) return;
    if (MainMenuExtLayer* overlay = townOverlay()) overlay->refreshPlayerPanel();
}

void onPlayerEquipHeroAck(const game::ProtocolPlayerEquipHeroPacketAck_1067& ack)
{
    hideWaitingOnAllScreens();
    if (ack.field1() != 0) {
        // The code is appended to the localized text, so a 5 ends the message with "(ID:5)". The
        // hero in use stays unchanged.
        const std::string text = getLocalizedText("OperationFailed") + "(ID:" + std::to_string(ack.field1()) + ")";
        showTextOnScreens(text.c_str());
        return;
    }
    // Stored before the portrait is refreshed. Only the record changes here; currentHeroId is
    // copied from it when the town is initialised.
    playerInfo.heroId = ack.field2();
    if (MainMenuExtLayer* overlay = townOverlay()) overlay->refreshHeroPortrait();
}

void onPlayerHeroDataSync(const game::ProtocolPlayerHeroDataSyncPacket_1077& sync)
{
    // Heroes arrive as one field that is handed over whole, without the masked walk, and no screen
    // is refreshed here.
    playerInfo.setHeroData(sync.field1());
}
