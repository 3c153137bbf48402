/*
 * Turns the server's shop and backpack replies into changes on screen. Each reply handler reads
 * its result from field1, where 0 means success. The purchase, sale and hero handlers then look up
 * the open window concerned and pass over one that is not open, while refused purchases and gift
 * codes end in a text chosen by the two key functions.
 */
#include "shop/ShopHandlers.h"

#include "Game.pb.h"
#include "common/ScreenId.h"
#include "shell/LocalizedText.h"
#include "shell/ScreenFanOut.h"
#include "shop/BackpackLayer.h"
#include "shop/MineLayer.h"
#include "shop/ShopLayer.h"
#include "tables/TablesManager.h"
#include "windows/WindowLayer.h"

namespace game = com::Qandorix::protocol::game;

// Different results can share a text: 1 and 5 both name a missing item, 2 and 7 both report too
// few gems. Result 0 and unknown numbers give null, which the caller must test before looking up a
// text.
const char* buyResultKey(int result)
{
    switch (result) {
    case 1: return "ItemNotExist";
    case 2: return "GemIsInsufficient";
    case 3: return "LevelIsNotEnough";
    case 4: return "VIPLevelIsNotEnough";
    case 5: return "ItemNotExist";
    case 6: return "BackpackFull";
    case 7: return "GemIsInsufficient";
    default: return nullptr;
    }
}

const char* gameCodeResultKey(int result)
{
    switch (result) {
    case 1: return "TheUsersExisted";
    case 2: return "GiftCodeError";
    case 3: return "HasAlreadyReceived";
    default: return nullptr;
    }
}

void onBuyProductAck(const game::ProtocolBuyProductAck_2001& ack)
{
    // Comes before any return, so a refused purchase also takes the waiting sign away.
    hideWaitingOnAllScreens();
    if (ack.field1() != 0) {
        if (const char* key = buyResultKey(ack.field1())) showMessageOnScreen(getLocalizedText(key));
        return;
    }
    const _shop_data_Info* row = TablesManager::getInstance()->GetShopDataInfo(ack.field2());
    // Without its row the product's category is unknown, and the town panel's refresh below is
    // skipped as well.
    if (!row) return;
    switch (row->category) {
    case 2:
        if (MineLayer* mine = WindowLayer::findOpenWindow<MineLayer>()) mine->showBuySuccess();
        break;
    case 1:
    case 3:
    case 4:
    case 5:
        if (ShopLayer* shop = WindowLayer::findOpenWindow<ShopLayer>()) shop->showBuySuccess();
        break;
    default: break;
    }
    // The town's panel shows the currencies the purchase changed, whatever the goods' window.
    if (WindowLayer* town = findOnScreen<WindowLayer>(kTagTownOverlay)) town->refreshPlayerPanel();
}

void onGameCodeAck(const game::ProtocolPlayerGameCodeAck_7003& ack)
{
    hideWaitingOnAllScreens();
    if (const char* key = gameCodeResultKey(ack.field1())) showMessageOnScreen(getLocalizedText(key));
}

void refreshOpenBackpack()
{
    if (BackpackLayer* backpack = WindowLayer::findOpenWindow<BackpackLayer>()) backpack->refreshAll();
}

void onBackpackSaleAck(const game::ProtocolPlayerSaleItemAckPacket_1051& ack)
{
    // A refused sale changes nothing on screen.
    if (ack.field1() != 0) return;
    if (WindowLayer* town = findOnScreen<WindowLayer>(kTagTownOverlay)) town->refreshPlayerPanel();
    if (BackpackLayer* backpack = WindowLayer::findOpenWindow<BackpackLayer>()) {
        backpack->refreshAll();
        backpack->showSaleGain(ack.field2());
    }
}

void onBackpackHeroAck(const game::ProtocolPlayerEquipHeroPacketAck_1067& ack)
{
    if (ack.field1() != 0) return;
    if (BackpackLayer* backpack = WindowLayer::findOpenWindow<BackpackLayer>()) backpack->onHeroChanged();
}
